#ifndef VEXTA_PLATFORM_HOST_DRIVE_RECENTDIRECTORIES_H
#define VEXTA_PLATFORM_HOST_DRIVE_RECENTDIRECTORIES_H

#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/host/drive/changes.h"
#include "platform/host/fd.h"

namespace vexta {

// The directories searches reached last, by the names they were asked for, so that the next
// search of one of them, or of a directory right below one, starts from its descriptor instead
// of walking the path from the root again. A directory is taken only for a short while after
// it was reached, and never once the drive has changed since: so it is what an open search of
// it would be reading anyway.
class RecentDirectories {
public:
    static constexpr DriveChanges::Moment FRESH = 100'000'000;
    // More than the levels a walk goes down, with the directory it searches.
    static constexpr size_t KEPT = 16;

    struct Found {
        int fd = -1;  // held's
        std::shared_ptr<const UniqueFd> held;
        const std::vector<std::string>* hostNames = nullptr;
        size_t names = 0;                 // how many of the asked names it stands for
        const struct stat* st = nullptr;  // what fstat told of it
        bool unread = false;              // opened for reading, and nobody has read it yet
        // For one remembered as a search reached it, until its first search: the directory it
        // was found in, and its name there.
        int parentFd = -1;
        const std::string* name = nullptr;
        size_t slot = KEPT;  // where the directory of all the names is kept
    };
    // The directory of these names, or else of all but the last; fd -1 when neither is known.
    // now: the clock as the caller read it, a moment ago.
    Found nearest(std::span<const std::string> names, DriveChanges::Moment lastChange,
                  DriveChanges::Moment now = DriveChanges::now()) const;
    // Keeps the descriptor, and what fstat told of it; at: when it was opened, or before.
    void remember(std::span<const std::string> names, const std::vector<std::string>& hostNames,
                  std::shared_ptr<const UniqueFd> fd, const struct stat& st,
                  DriveChanges::Moment at = DriveChanges::now());
    // The same for a subdirectory a search has just returned by its name in parent, for the
    // search of it that comes next; unread: opened for reading, and nobody has read it.
    void rememberReached(std::span<const std::string> names, const std::vector<std::string>& hostNames,
                         std::shared_ptr<const UniqueFd> fd, const struct stat& st,
                         std::shared_ptr<const UniqueFd> parent, bool unread, DriveChanges::Moment at);
    // Once, for the first search of a directory remembered as reached, as nearest found it just
    // now: whether it is unread (that search reads it through its descriptor). Its name is to
    // be looked up again first.
    bool takeReached(const Found& found);
    // Its name no longer leads to it: it is not taken again.
    void forget(std::span<const std::string> names);
    // What fstat told of the directory of these names a moment ago, when it is known.
    std::optional<struct stat> statOf(std::span<const std::string> names, DriveChanges::Moment lastChange,
                                      DriveChanges::Moment now = DriveChanges::now()) const;

private:
    struct Recent {
        std::vector<std::string> names;
        uint64_t hash = 0;  // of names: most that differ are told apart by it alone
        std::vector<std::string> hostNames;
        std::shared_ptr<const UniqueFd> fd;
        struct stat st {};
        DriveChanges::Moment at = 0;
        bool unread = false;
        std::shared_ptr<const UniqueFd> parent;  // of one remembered as reached
    };
    static uint64_t hashOf(std::span<const std::string> names);
    Recent* exactly(std::span<const std::string> names);
    Recent& store(std::span<const std::string> names, const std::vector<std::string>& hostNames,
                  std::shared_ptr<const UniqueFd> fd, const struct stat& st, DriveChanges::Moment at);
    size_t replaced(std::span<const std::string> names);
    bool fresh(const Recent& recent, DriveChanges::Moment lastChange, DriveChanges::Moment now) const
    {
        return recent.fd && recent.fd->valid() && recent.at > lastChange && now - recent.at < FRESH;
    }

    std::array<Recent, KEPT> recent_{};
    size_t next_ = 0;
};

}  // namespace vexta

#endif
