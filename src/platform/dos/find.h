#ifndef VEXTA_PLATFORM_DOS_FIND_H
#define VEXTA_PLATFORM_DOS_FIND_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/drive.h"
#include "platform/dos/paths.h"

namespace vexta {

// The find record that functions 4Eh and 4Fh fill in the disk transfer area. Bytes 0 to 20
// belong to DOS: they carry the search position, so every record continues its own search.
inline constexpr size_t FIND_RECORD_SIZE = 43;
inline constexpr size_t FIND_RESERVED_SIZE = 21;
inline constexpr size_t FIND_ATTRIBUTE = 21;
inline constexpr size_t FIND_TIME = 22;
inline constexpr size_t FIND_DATE = 24;
inline constexpr size_t FIND_SIZE = 26;
inline constexpr size_t FIND_NAME = 30;
inline constexpr size_t FIND_NAME_FIELD = 13;  // an 8.3 name and its zero
// Host names are kept whole; a record of this size holds any name the host can have. A name
// that does not fit the record it is found into is passed over, never cut.
inline constexpr size_t HOST_NAME_LENGTH = 255;
inline constexpr size_t LONG_FIND_RECORD_SIZE = FIND_NAME + HOST_NAME_LENGTH + 1;

// Reading a filled record.
uint8_t foundAttributes(std::span<const uint8_t> record);
uint16_t foundTime(std::span<const uint8_t> record);
uint16_t foundDate(std::span<const uint8_t> record);
uint32_t foundSize(std::span<const uint8_t> record);
std::string_view foundName(std::span<const uint8_t> record);

// The searches in progress. Find-first reads the directory (or takes the listing the last
// search of it read, when nothing has changed since) and keeps the matching entries; the record
// holds the search's number and the position among them. Find-next returns an entry only while
// it exists: a listing that changed is looked up afresh entry by entry, so an entry deleted in
// between is passed over and a search survives any change to its directory. The oldest
// searches are forgotten when too many are open.
class Searches {
public:
    explicit Searches(Drive& drive) : drive_(drive) {}
    Searches(const Searches&) = delete;
    Searches& operator=(const Searches&) = delete;

    // 4Eh; with required, 714Eh's attributes that every entry found must have.
    uint16_t findFirst(const DosPath& spec, uint8_t mask, std::span<uint8_t> record, uint8_t required = 0);
    uint16_t findNext(std::span<uint8_t> record);  // 4Fh

    static constexpr size_t MAX_SEARCHES = 64;

private:
    // Entries of the listing, and "." and ".." that lead a subdirectory's entries.
    static constexpr uint32_t DOT = UINT32_MAX;
    static constexpr uint32_t DOT_DOT = UINT32_MAX - 1;
    struct Search {
        uint32_t id;
        std::unique_ptr<DirectoryEntries> listing;
        std::vector<uint32_t> candidates;
        uint8_t mask;
        uint8_t required;
        uint64_t lastUse;
        size_t aheadTo = 0;  // candidates before this one were read ahead, or are not to be
    };
    Search* find(uint32_t id);
    Search& open(std::unique_ptr<DirectoryEntries> listing, uint8_t mask, uint8_t required);
    uint16_t advance(Search& search, uint32_t position, std::span<uint8_t> record);
    std::optional<Stamp> stampOf(Search& search, uint32_t candidate);
    void readAhead(Search& search, uint32_t next);
    void forget(uint32_t id);

    // A walker enters the subdirectories a search of directories returns; so many of them
    // beyond the one returned are read ahead.
    static constexpr size_t READ_AHEAD = 32;

    Drive& drive_;
    std::vector<Search> searches_;
    std::vector<std::vector<uint32_t>> spareCandidates_;  // emptied, with their room
    uint32_t nextId_ = 1;
    uint64_t uses_ = 0;
};

}  // namespace vexta

#endif
