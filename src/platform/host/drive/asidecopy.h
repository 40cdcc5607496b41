#ifndef VEXTA_PLATFORM_HOST_DRIVE_ASIDECOPY_H
#define VEXTA_PLATFORM_HOST_DRIVE_ASIDECOPY_H

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/fd.h"

namespace vexta {

// A file opened for writing is written as a private copy beside it, which takes the file's
// place in one rename when the handle is closed, so no interrupted write leaves a broken file.
class AsideCopy {
public:
    static std::optional<AsideCopy> make(int directory, std::string_view name, int* fd);
    AsideCopy(AsideCopy&& other) noexcept;
    AsideCopy& operator=(AsideCopy&& other) noexcept;
    AsideCopy(const AsideCopy&) = delete;
    ~AsideCopy();

    // Puts the copy in the file's place: replacing whatever has the name, or only while the name
    // is still free. The file keeps mode and owner when keep is given. An update of an original
    // (open, with keep as it was then) replaces it only while it is there unchanged.
    uint16_t commit(int fd, bool replace, const struct stat* keep, bool readOnly, int original = -1);

private:
    AsideCopy(UniqueFd directory, std::string name, std::string tempName)
        : directory_(std::move(directory)), name_(std::move(name)), tempName_(std::move(tempName))
    {
    }
    bool linkIn(int fd);
    bool stillInPlace(int original, const struct stat& then) const;
    bool syncDirectory() const;
    void discard();

    UniqueFd directory_;
    std::string name_;
    std::string tempName_;  // a visible name while the copy has one
};

// Removes the private copies that programs of this shell, killed while saving, left in the
// directory: only names of the copies' own pattern, and only when no process of the number
// the name records is alive.
void removeStaleAsideCopies(const std::filesystem::path& directory);
// The same in an open directory, with no allocation: for the saves themselves.
void removeStaleAsideCopiesAt(int directory);

// The DOS error for a failed host call.
uint16_t dosErrorFor(int hostErrno);

// Copies everything from one descriptor to another from their current positions.
bool copyContent(int from, int to);

}  // namespace vexta

#endif
