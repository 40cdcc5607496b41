/*
 * Helpers for comparing what a DOS search reports with what the host's directories and files hold.
 * Searches and host listings are both gathered into vectors that a test can compare whole, and a
 * scope guard makes permission bits count even when the tests run as root.
 */
#ifndef VEXTA_TESTS_SUPPORT_DOSTREE_H
#define VEXTA_TESTS_SUPPORT_DOSTREE_H

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/find.h"

namespace vexta::test {

// Every entry a search finds, in order, with its attribute byte.
struct Found {
    std::string name;
    uint8_t attributes;
    bool operator==(const Found&) const = default;
};

// The record must be set as the transfer area before the search, because each hit is read back
// from it. Any result that is not ok ends the list, so a failed first search gives an empty one.
// The transfer area set earlier is not put back.
inline std::vector<Found> searchAll(Dos& dos, std::string_view spec, uint8_t mask)
{
    std::array<uint8_t, LONG_FIND_RECORD_SIZE> record{};
    dos.setDta(record);
    std::vector<Found> found;
    for (DosResult r = dos.findFirst(spec, mask); r.ok(); r = dos.findNext())
        found.push_back({std::string(foundName(record)), foundAttributes(record)});
    return found;
}

inline std::vector<std::string> namesOf(const std::vector<Found>& found)
{
    std::vector<std::string> names;
    for (const Found& f : found) names.push_back(f.name);
    return names;
}

inline std::string contentOf(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::string> hostListing(const std::filesystem::path& directory)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) names.push_back(entry.path().filename());
    // Directory iteration has no fixed order; sorting makes listings comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// Root reads every directory whatever its permissions; while this lives the process's
// effective capabilities lack that override, so permission bits count as for any user.
class WithoutFileOverride {
public:
    WithoutFileOverride()
    {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (::syscall(SYS_capget, &header_, saved_.data()) != 0) return;
        auto lowered = saved_;
        // Both capabilities have to go, since either lets root read directories. Their bits, 1 and
        // 2, lie in the first of the two words. The permitted set is untouched, which lets the
        // destructor raise them again.
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        active_ = ::syscall(SYS_capset, &header_, lowered.data()) == 0;
    }
    ~WithoutFileOverride()
    {
        if (active_) ::syscall(SYS_capset, &header_, saved_.data());
    }
    WithoutFileOverride(const WithoutFileOverride&) = delete;
    WithoutFileOverride& operator=(const WithoutFileOverride&) = delete;

private:
    // A pid of 0 means the calling thread, so create and destroy the guard on the same one.
    __user_cap_header_struct header_{};
    std::array<__user_cap_data_struct, 2> saved_{};
    bool active_ = false;
};

}  // namespace vexta::test

#endif
