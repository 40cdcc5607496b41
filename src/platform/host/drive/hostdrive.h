#ifndef VEXTA_PLATFORM_HOST_DRIVE_HOSTDRIVE_H
#define VEXTA_PLATFORM_HOST_DRIVE_HOSTDRIVE_H

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/paths.h"
#include "platform/host/drive/changes.h"
#include "platform/host/drive/hoststat.h"
#include "platform/host/drive/recentdirectories.h"
#include "platform/host/fd.h"

namespace vexta {

// Drive C: over a host directory. Every name is looked up from the root down, one directory at
// a time: exactly as spelled, else without regard to case. A symbolic link is never entered
// (unless the lookup follows links) and ".." never reaches the host, so no path leaves the root;
// directories on kernel file systems (proc, sysfs and their kind) are not entered either.
class HostDrive {
public:
    explicit HostDrive(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }
    int rootFd() const { return rootFd_.get(); }
    const HostUser& user() const { return user_; }
    // Every change made through the drive is noted here once it is made.
    DriveChanges& changes() { return changes_; }
    const DriveChanges& changes() const { return changes_; }

    // A directory reached by its names: a descriptor for lookups below it and its host names.
    struct Directory {
        uint16_t error = DOS_ERROR_NONE;
        UniqueFd fd;
        std::vector<std::string> names;
        dev_t device = 0;
        ino_t inode = 0;
        struct stat st {};  // of the directory, as it was reached
        // The descriptor was opened for reading its entries just now: the one reading may go
        // through it. Any other reading opens its own.
        bool readable = false;
        // Instead of fd, for searches: the descriptor, kept by the drive's recent directories too.
        std::shared_ptr<const UniqueFd> shared{};
        // Instead of names, for a search of a directory reached a moment ago: the host names the
        // recent directories keep, good until the drive reaches another directory.
        const std::vector<std::string>* recentNames = nullptr;
        std::span<const std::string> hostNames() const { return recentNames ? *recentNames : names; }
        bool ok() const { return error == DOS_ERROR_NONE; }
    };
    Directory openDirectory(std::span<const std::string> names, Links links = Links::Stay);
    // The same for a search, which may start from a directory a search reached a moment ago.
    // Nothing that changes the drive goes this way. now: the clock as the search read it when
    // it began.
    Directory openForSearch(std::span<const std::string> names, DriveChanges::Moment now = DriveChanges::now());
    // A subdirectory opened for reading a moment ago (with what fstat told of it), for the
    // search that is about to go into it.
    // Found by its last name in parent; unread: nobody has read its entries through that
    // descriptor.
    void rememberOpened(std::span<const std::string> names, const std::vector<std::string>& hostNames,
                        std::shared_ptr<const UniqueFd> fd, const struct stat& st,
                        std::shared_ptr<const UniqueFd> parent, bool unread, DriveChanges::Moment at)
    {
        recent_.rememberReached(names, hostNames, std::move(fd), st, std::move(parent), unread, at);
    }
    // What a search found of the directory of these names a moment ago, when it is known.
    std::optional<struct stat> recentStat(std::span<const std::string> names,
                                          DriveChanges::Moment now = DriveChanges::now()) const
    {
        return recent_.statOf(names, changes_.last(), now);
    }

    // The last name of a path inside its directory: the host's spelling when it exists.
    struct Entry {
        uint16_t error = DOS_ERROR_NONE;
        Directory parent;
        std::string name;  // host spelling, or as given when nothing of that name exists
        bool exists = false;
        struct stat st {};  // of the entry itself (a link is not followed)
        bool ok() const { return error == DOS_ERROR_NONE; }
    };
    // The root has no entry: a path of no names is path not found.
    Entry resolveEntry(const DosPath& path, Links links = Links::Stay);

    // The host's spelling of a DOS name in a directory, if any.
    std::optional<std::string> findName(int dirFd, std::string_view name) const;
    // A descriptor to read the directory's entries; invalid when it cannot be read.
    UniqueFd openForListing(int dirFd) const;

    std::filesystem::path hostPath(std::span<const std::string> names) const;
    // The names below the root of a host path inside the drive, or nothing.
    std::optional<std::vector<std::string>> namesOf(const std::filesystem::path& host) const;

private:
    bool entered(const struct stat& st, int fd, dev_t parentDevice);
    UniqueFd openSpelled(std::span<const std::string> names) const;
    bool kernelFileSystem(int fd, dev_t device);

    std::filesystem::path root_;
    UniqueFd rootFd_;
    dev_t rootDevice_ = 0;
    ino_t rootInode_ = 0;
    HostUser user_;
    std::map<dev_t, bool> kernelDevices_;
    DriveChanges changes_;
    RecentDirectories recent_;
};

}  // namespace vexta

#endif
