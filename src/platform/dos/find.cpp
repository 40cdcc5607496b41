#include "platform/dos/find.h"

#include <dirent.h>
#include <fcntl.h>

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

// What the directory entry's type already tells, before anything is looked up.
uint8_t attributesFromType(std::string_view name, unsigned char type)
{
    uint8_t attributes = 0;
    if (type == DT_DIR) attributes |= ATTR_DIRECTORY;
    if (type == DT_CHR || type == DT_BLK || type == DT_FIFO || type == DT_SOCK) attributes |= ATTR_SYSTEM;
    if (name.front() == '.') attributes |= ATTR_HIDDEN;
    return attributes;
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
    std::erase_if(searches_, [id](const Search& s) { return s.id == id; });
}

Searches::Search& Searches::open(UniqueFd directory, uint8_t mask)
{
    if (searches_.size() >= MAX_SEARCHES) {
        auto oldest = std::min_element(searches_.begin(), searches_.end(),
                                       [](const Search& a, const Search& b) { return a.lastUse < b.lastUse; });
        searches_.erase(oldest);
    }
    uint32_t id = nextId_++;
    if (nextId_ == 0) nextId_ = 1;
    searches_.push_back({id, std::move(directory), {}, mask, ++uses_});
    return searches_.back();
}

uint16_t Searches::findFirst(const DosPath& spec, uint8_t mask, std::span<uint8_t> record)
{
    if (record.size() < FIND_RECORD_SIZE) return DOS_ERROR_INVALID_FUNCTION;
    std::fill(record.begin(), record.begin() + FIND_RESERVED_SIZE, 0);
    if (!spec.ok()) return spec.error;
    if (spec.names.empty() || mask == ATTR_VOLUME) return DOS_ERROR_NO_MORE_FILES;  // no root entry, no label

    std::span<const std::string> names(spec.names);
    HostDrive::Directory directory = drive_.openDirectory(names.first(names.size() - 1));
    if (!directory.ok()) return directory.error;
    UniqueFd listing = drive_.openForListing(directory.fd.get());
    DIR* stream = listing.valid() ? ::fdopendir(listing.get()) : nullptr;
    if (!stream) return DOS_ERROR_PATH_NOT_FOUND;
    listing.release();

    const std::string& pattern = spec.names.back();
    Search& search = open(std::move(directory.fd), mask);
    // Sorted by the folded name, then the name itself: the order lessFolded gives, with the
    // folding done once per name.
    struct Sorted {
        std::string key;
        std::string name;
        bool operator<(const Sorted& other) const { return key != other.key ? key < other.key : name < other.name; }
    };
    std::vector<Sorted> named;
    while (dirent* entry = ::readdir(stream)) {
        std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (!maskAdmits(mask, attributesFromType(name, entry->d_type)) || !matchesPattern(name, pattern)) continue;
        std::string key(name);
        std::transform(key.begin(), key.end(), key.begin(), foldCase);
        named.push_back({std::move(key), std::string(name)});
    }
    ::closedir(stream);
    std::sort(named.begin(), named.end());

    // "." and ".." lead every directory but the root, as DOS keeps them.
    if (names.size() > 1 && (mask & ATTR_DIRECTORY))
        for (const char* dots : {".", ".."})
            if (matchesPattern(dots, pattern)) search.candidates.push_back({dots, true});
    search.candidates.reserve(search.candidates.size() + named.size());
    for (Sorted& entry : named) search.candidates.push_back({std::move(entry.name), false});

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

uint16_t Searches::advance(Search& search, uint32_t position, std::span<uint8_t> record)
{
    search.lastUse = ++uses_;
    size_t nameRoom = record.size() - FIND_NAME;
    while (position < search.candidates.size()) {
        const Candidate& candidate = search.candidates[position++];
        struct stat st {};
        int flags = candidate.dotEntry ? 0 : AT_SYMLINK_NOFOLLOW;
        const char* lookup = candidate.name == "." ? "" : candidate.name.c_str();
        if (candidate.name == ".") flags |= AT_EMPTY_PATH;
        if (::fstatat(search.directory.get(), lookup, &st, flags) != 0) continue;  // gone since find-first
        uint8_t attributes = dosAttributes(candidate.name, st, drive_.user());
        if (!maskAdmits(search.mask, attributes) || candidate.name.size() >= nameRoom) continue;

        PackedDateTime stamp = packDateTime(st.st_mtime);
        record[FIND_ATTRIBUTE] = attributes;
        putWord(record, FIND_TIME, stamp.time);
        putWord(record, FIND_DATE, stamp.date);
        putDoubleWord(record, FIND_SIZE, S_ISDIR(st.st_mode) ? 0 : dosSize(st.st_size));
        std::fill(record.begin() + FIND_NAME, record.end(), 0);
        std::memcpy(record.data() + FIND_NAME, candidate.name.data(), candidate.name.size());
        putDoubleWord(record, RESERVED_POSITION, position);
        return DOS_ERROR_NONE;
    }
    forget(search.id);
    putDoubleWord(record, RESERVED_SEARCH, 0);
    return DOS_ERROR_NO_MORE_FILES;
}

}  // namespace vexta
