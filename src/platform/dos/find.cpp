#include "platform/dos/find.h"

#include <algorithm>
#include <cstring>

#include "platform/dos/attributes.h"
#include "platform/dos/names.h"

namespace vexta {

namespace {

// The reserved bytes: drive, search number, position in the search, attribute mask.
constexpr size_t RESERVED_DRIVE = 0;
constexpr size_t RESERVED_SEARCH = 1;
constexpr size_t RESERVED_POSITION = 5;
constexpr size_t RESERVED_MASK = 9;

uint16_t word(std::span<const uint8_t> record, size_t at)
{
    return static_cast<uint16_t>(record[at] | (record[at + 1] << 8));
}
uint32_t doubleWord(std::span<const uint8_t> record, size_t at)
{
    return static_cast<uint32_t>(word(record, at) | (static_cast<uint32_t>(word(record, at + 2)) << 16));
}
void putWord(std::span<uint8_t> record, size_t at, uint16_t value)
{
    record[at] = static_cast<uint8_t>(value);
    record[at + 1] = static_cast<uint8_t>(value >> 8);
}
void putDoubleWord(std::span<uint8_t> record, size_t at, uint32_t value)
{
    putWord(record, at, static_cast<uint16_t>(value));
    putWord(record, at + 2, static_cast<uint16_t>(value >> 16));
}

// Whether an entry can have the required attributes, as far as its type tells before a lookup:
// only the directory bit is known then, and only when the entry's type was given.
bool mayHave(const DirectoryEntries& listing, size_t i, uint8_t required)
{
    if (!(required & ATTR_DIRECTORY) || !listing.typeKnown(i)) return true;
    return (listing.typeAttributes(i) & ATTR_DIRECTORY) != 0;
}

}  // namespace

uint8_t foundAttributes(std::span<const uint8_t> record) { return record[FIND_ATTRIBUTE]; }
uint16_t foundTime(std::span<const uint8_t> record) { return word(record, FIND_TIME); }
uint16_t foundDate(std::span<const uint8_t> record) { return word(record, FIND_DATE); }
uint32_t foundSize(std::span<const uint8_t> record) { return doubleWord(record, FIND_SIZE); }
std::string_view foundName(std::span<const uint8_t> record)
{
    std::string_view field(reinterpret_cast<const char*>(record.data() + FIND_NAME), record.size() - FIND_NAME);
    return asciiz(field);
}

Searches::Search* Searches::find(uint32_t id)
{
    auto it = std::find_if(searches_.begin(), searches_.end(), [id](const Search& s) { return s.id == id; });
    return it == searches_.end() ? nullptr : &*it;
}

void Searches::forget(uint32_t id)
{
    auto gone = std::find_if(searches_.begin(), searches_.end(), [id](const Search& s) { return s.id == id; });
    if (gone == searches_.end()) return;
    // Its candidates' room serves the next search: a walk opens a search for every directory.
    if (spareCandidates_.size() < MAX_SEARCHES) {
        gone->candidates.clear();
        spareCandidates_.push_back(std::move(gone->candidates));
    }
    searches_.erase(gone);
}

Searches::Search& Searches::open(std::unique_ptr<DirectoryEntries> listing, uint8_t mask, uint8_t required)
{
    if (searches_.size() >= MAX_SEARCHES) {
        auto oldest = std::min_element(searches_.begin(), searches_.end(),
                                       [](const Search& a, const Search& b) { return a.lastUse < b.lastUse; });
        forget(oldest->id);
    }
    uint32_t id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;
    std::vector<uint32_t> candidates;
    if (!spareCandidates_.empty()) {
        candidates = std::move(spareCandidates_.back());
        spareCandidates_.pop_back();
    }
    searches_.push_back({id, std::move(listing), std::move(candidates), mask, required, ++uses_});
    return searches_.back();
}

uint16_t Searches::findFirst(const DosPath& spec, uint8_t mask, std::span<uint8_t> record, uint8_t required)
{
    if (record.size() < FIND_RECORD_SIZE) return DOS_ERROR_INVALID_FUNCTION;
    std::fill(record.begin(), record.begin() + FIND_RESERVED_SIZE, 0);
    if (!spec.ok()) return spec.error;
    if (spec.names.empty() || mask == ATTR_VOLUME) return DOS_ERROR_NO_MORE_FILES;  // no root entry, no label

    std::span<const std::string> names(spec.names);
    EntriesResult listed = drive_.list(names.first(names.size() - 1), (required & ATTR_DIRECTORY) != 0);
    if (!listed.ok()) return listed.error;

    const std::string& pattern = spec.names.back();
    Search& search = open(std::move(listed.entries), mask, required);
    DirectoryEntries& listing = *search.listing;
    // "." and ".." lead every directory but the root, as DOS keeps them.
    if (names.size() > 1 && (mask & ATTR_DIRECTORY)) {
        if (matchesPattern(".", pattern)) search.candidates.push_back(DOT);
        if (matchesPattern("..", pattern)) search.candidates.push_back(DOT_DOT);
    }
    size_t dots = search.candidates.size();
    const NameParts patternParts = splitName(pattern);
    for (uint32_t i = 0; i < listing.size(); ++i)
        if (maskAdmits(mask, listing.typeAttributes(i)) && mayHave(listing, i, required) &&
            matchesPattern(listing.name(i), patternParts))
            search.candidates.push_back(i);
    listing.sortAsFound(std::span<uint32_t>(search.candidates).subspan(dots));
    // The first entry is entered right after it is returned: it is read by the walker itself.
    search.aheadTo = dots + 1;
    // The first entry is looked up by the first advance; the others may be looked up meanwhile.
    if (search.candidates.size() > dots + 1)
        listing.willReturn(std::span<const uint32_t>(search.candidates).subspan(dots + 1));

    record[RESERVED_DRIVE] = DRIVE_C + 1;
    putDoubleWord(record, RESERVED_SEARCH, search.id);
    record[RESERVED_MASK] = mask;
    return advance(search, 0, record);
}

uint16_t Searches::findNext(std::span<uint8_t> record)
{
    if (record.size() < FIND_RECORD_SIZE) return DOS_ERROR_INVALID_FUNCTION;
    Search* search = find(doubleWord(record, RESERVED_SEARCH));
    if (!search) return DOS_ERROR_NO_MORE_FILES;
    return advance(*search, doubleWord(record, RESERVED_POSITION), record);
}

std::optional<Stamp> Searches::stampOf(Search& search, uint32_t candidate)
{
    if (candidate == DOT || candidate == DOT_DOT) return search.listing->ownStamp(candidate == DOT_DOT);
    // A search that returns only directories is a walker's: it enters what it finds.
    if (search.required & ATTR_DIRECTORY) return search.listing->stampToEnter(candidate);
    return search.listing->stamp(candidate);
}

// A walker enters the subdirectories that a search of directories returns, one after the other:
// those up to READ_AHEAD entries beyond the one returned are read ahead, asked for half of that
// at a time.
void Searches::readAhead(Search& search, uint32_t next)
{
    if (!(search.mask & ATTR_DIRECTORY) || search.aheadTo >= search.candidates.size() ||
        search.aheadTo > next + READ_AHEAD / 2)
        return;
    size_t end = std::min(search.candidates.size(), static_cast<size_t>(next) + READ_AHEAD);
    std::vector<uint32_t> ahead;
    for (size_t at = std::max<size_t>(search.aheadTo, next); at < end; ++at) {
        uint32_t candidate = search.candidates[at];
        if (candidate != DOT && candidate != DOT_DOT && (search.listing->typeAttributes(candidate) & ATTR_DIRECTORY))
            ahead.push_back(candidate);
    }
    search.aheadTo = end;
    if (!ahead.empty()) search.listing->willEnter(ahead);
}

uint16_t Searches::advance(Search& search, uint32_t position, std::span<uint8_t> record)
{
    search.lastUse = ++uses_;
    size_t nameRoom = record.size() - FIND_NAME;
    while (position < search.candidates.size()) {
        uint32_t candidate = search.candidates[position++];
        std::string_view name = candidate == DOT ? "." : candidate == DOT_DOT ? ".." : search.listing->name(candidate);
        if (name.size() >= nameRoom) continue;
        std::optional<Stamp> stamp = stampOf(search, candidate);
        if (!stamp || !maskAdmits(search.mask, stamp->attributes)) continue;  // gone since find-first
        if ((stamp->attributes & search.required) != search.required) continue;

        record[FIND_ATTRIBUTE] = stamp->attributes;
        putWord(record, FIND_TIME, stamp->changed.time);
        putWord(record, FIND_DATE, stamp->changed.date);
        putDoubleWord(record, FIND_SIZE, stamp->size);
        std::fill(record.begin() + FIND_NAME, record.end(), 0);
        std::memcpy(record.data() + FIND_NAME, name.data(), name.size());
        putDoubleWord(record, RESERVED_POSITION, position);
        readAhead(search, position);
        return DOS_ERROR_NONE;
    }
    forget(search.id);
    putDoubleWord(record, RESERVED_SEARCH, 0);
    return DOS_ERROR_NO_MORE_FILES;
}

}  // namespace vexta
