/*
 * Resolves DOS names to open host directories below one root, each step taken relative to a
 * descriptor already held. openDirectory tries the whole path in one kernel call and falls back to
 * a walk name by name, where findName settles differences of case. resolveEntry opens the parent
 * that way and looks for the last name in it, while openForSearch first tries the recently reached
 * directories. The root's descriptor and device, set once in the constructor, anchor every walk,
 * and the answers about kernel file systems are kept between walks.
 */
#include "platform/host/drive/hostdrive.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <linux/openat2.h>
#include <sys/statfs.h>
#include <sys/syscall.h>

#include <algorithm>
#include <array>

#include "platform/dos/names.h"

namespace vexta {

namespace fs = std::filesystem;

namespace {

// File systems that show the kernel's state, not files: a walk never goes into them.
// clang-format off
constexpr std::array<unsigned long, 19> KERNEL_FILE_SYSTEMS = {
    PROC_SUPER_MAGIC, SYSFS_MAGIC,    CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC, DEVPTS_SUPER_MAGIC,
    DEBUGFS_MAGIC,    TRACEFS_MAGIC,  SECURITYFS_MAGIC,   PSTOREFS_MAGIC,      BPF_FS_MAGIC,
    0x62656570 /* configfs */,        0x65735543 /* fusectl */,                 0x19800202 /* mqueue */,
    BINFMTFS_MAGIC,   EFIVARFS_MAGIC, SELINUX_MAGIC,      SMACK_MAGIC,         NSFS_MAGIC,
    AUTOFS_SUPER_MAGIC,
};
// clang-format on

}  // namespace

// A root that cannot be opened raises nothing here: rootFd_ stays invalid, and openDirectory then
// answers path not found.
HostDrive::HostDrive(fs::path root) : root_(std::move(root)), user_(HostUser::current())
{
    // O_PATH needs no read permission on the directory and still serves as the base of the openat
    // and fstatat calls.
    rootFd_.reset(::open(root_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat st {};
    if (rootFd_.valid() && ::fstat(rootFd_.get(), &st) == 0) {
        // The first step of a walk compares its device with this one.
        rootDevice_ = st.st_dev;
        rootInode_ = st.st_ino;
    }
}

bool HostDrive::kernelFileSystem(int fd, dev_t device)
{
    // Asked once per device: the answer is kept for the life of the drive, so a walk that crosses
    // the same mount again makes no fstatfs call.
    auto known = kernelDevices_.find(device);
    if (known != kernelDevices_.end()) return known->second;
    struct statfs fsInfo {};
    bool kernel = ::fstatfs(fd, &fsInfo) == 0 &&
                  std::find(KERNEL_FILE_SYSTEMS.begin(), KERNEL_FILE_SYSTEMS.end(),
                            static_cast<unsigned long>(fsInfo.f_type)) != KERNEL_FILE_SYSTEMS.end();
    kernelDevices_.emplace(device, kernel);
    return kernel;
}

// Only a device change can bring a kernel file system, so most steps ask nothing more.
bool HostDrive::entered(const struct stat& st, int fd, dev_t parentDevice)
{
    return st.st_dev == parentDevice || !kernelFileSystem(fd, st.st_dev);
}

// The exact spelling wins without reading the directory: with both "Readme" and "README" there,
// asking for "README" gives "README". Nothing comes back both when no name matches and when the
// directory cannot be read.
std::optional<std::string> HostDrive::findName(int dirFd, std::string_view name) const
{
    std::string exact(name);
    struct stat st {};
    if (::fstatat(dirFd, exact.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return exact;
    UniqueFd listing = openForListing(dirFd);
    if (!listing.valid()) return std::nullopt;
    DIR* dir = ::fdopendir(listing.get());
    // A failed fdopendir has not taken the descriptor, so it must still belong to listing here;
    // releasing it any earlier would leak it.
    if (!dir) return std::nullopt;
    listing.release();  // the stream owns it now
    std::optional<std::string> found;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view candidate = entry->d_name;
        if (candidate == "." || candidate == "..") continue;
        // The name is copied because the next readdir may overwrite the entry that candidate
        // points into.
        if (equalFolded(candidate, name) && (!found || lessFolded(candidate, *found))) found = std::string(candidate);
    }
    ::closedir(dir);
    return found;
}

// Opening "." makes a new open file with its own read position, so two readings never disturb each
// other. It is also needed because an O_PATH descriptor cannot be read.
UniqueFd HostDrive::openForListing(int dirFd) const
{
    return UniqueFd(::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// The names as spelled, opened in one step when nothing on the way is a link, a mount point or
// spelled otherwise on the host; else nothing, and the names are taken one at a time.
UniqueFd HostDrive::openSpelled(std::span<const std::string> names) const
{
    std::string relative;
    for (const std::string& name : names) {
        // A slash inside a name would make the kernel take one name as two steps.
        if (name.find('/') != std::string::npos) return {};
        if (!relative.empty()) relative += '/';
        relative += name;
    }
    open_how how{};
    how.flags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    // RESOLVE_NO_XDEV keeps the call on the root's own mount, which is why this way asks nothing
    // of kernelFileSystem. A path over a mount point fails here and is checked step by step in the
    // walk.
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS | RESOLVE_NO_XDEV;
    return UniqueFd(static_cast<int>(::syscall(SYS_openat2, rootFd_.get(), relative.c_str(), &how, sizeof how)));
}

// The quick way serves both kinds of links: it fails on any link, and the walk below then refuses
// or follows it as asked.
HostDrive::Directory HostDrive::openDirectory(std::span<const std::string> names, Links links)
{
    // No names would give openat2 an empty path, which it refuses, so the root goes straight to
    // the code below.
    if (!names.empty() && rootFd_.valid()) {
        Directory directory;
        directory.fd = openSpelled(names);
        struct stat st {};
        if (directory.fd.valid() && ::fstat(directory.fd.get(), &st) == 0) {
            directory.names.assign(names.begin(), names.end());
            directory.device = st.st_dev;
            directory.inode = st.st_ino;
            directory.st = st;
            return directory;
        }
    }
    Directory directory;
    // The result owns its descriptor and may close it, so the root is opened anew instead of
    // handing out rootFd_.
    directory.fd.reset(rootFd_.valid() ? ::openat(rootFd_.get(), ".", O_PATH | O_DIRECTORY | O_CLOEXEC) : -1);
    if (!directory.fd.valid()) return {DOS_ERROR_PATH_NOT_FOUND, {}, {}};
    struct stat st {};
    // Stands in for the stat of a previous step, so that the first name has a parent device to be
    // compared with.
    st.st_dev = rootDevice_;
    st.st_ino = rootInode_;
    const int STEP = O_PATH | O_DIRECTORY | O_CLOEXEC | (links == Links::Stay ? O_NOFOLLOW : 0);
    for (const std::string& name : names) {
        // The name as spelled opens at once; only a miss reads the directory for another case.
        std::string hostName = name;
        UniqueFd next(::openat(directory.fd.get(), hostName.c_str(), STEP));
        // Only a missing name is worth a search by case. A link under Links::Stay or a plain file
        // fails with ENOTDIR, and the walk ends there.
        if (!next.valid() && errno == ENOENT) {
            std::optional<std::string> other = findName(directory.fd.get(), name);
            if (!other) return {DOS_ERROR_PATH_NOT_FOUND, {}, {}};
            hostName = std::move(*other);
            next.reset(::openat(directory.fd.get(), hostName.c_str(), STEP));
        }
        // Saved first, as fstat overwrites st with the next directory's data.
        dev_t device = st.st_dev;
        if (!next.valid() || ::fstat(next.get(), &st) != 0 || !entered(st, next.get(), device))
            return {DOS_ERROR_PATH_NOT_FOUND, {}, {}};
        directory.fd = std::move(next);
        directory.names.push_back(std::move(hostName));
    }
    // With no names the loop has not run, and st holds just the device and inode; the times and
    // size are read here.
    if (names.empty() && ::fstat(directory.fd.get(), &st) != 0) return {DOS_ERROR_PATH_NOT_FOUND, {}, {}};
    directory.device = st.st_dev;
    directory.inode = st.st_ino;
    directory.st = st;
    return directory;
}

// Tries three ways, cheapest first: the directory itself if recently reached, one step below a
// recent one, then openDirectory from the root. The first leaves fd empty and the others move it
// into shared, so a caller takes the descriptor from shared.
HostDrive::Directory HostDrive::openForSearch(std::span<const std::string> names, DriveChanges::Moment now)
{
    RecentDirectories::Found near = recent_.nearest(names, changes_.last(), now);
    Directory directory;
    struct stat st {};
    if (near.names == names.size() && near.fd >= 0) {
        // Reached a moment ago by a search: while its name still leads to it, its first search
        // starts from that descriptor, and reads through it when nobody has.
        bool reached = near.parentFd >= 0;
        // The read position belongs to the open descriptor, so only one search may read the
        // entries through it; later ones get readable as false and open their own.
        bool unread = reached && recent_.takeReached(near);
        bool found = reached ? ::fstatat(near.parentFd, near.name->c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                                   st.st_dev == near.st->st_dev && st.st_ino == near.st->st_ino
                             : ::fstat(near.fd, &st) == 0;
        if (found) {
            directory.shared = near.held;
            directory.recentNames = near.hostNames;
            directory.device = st.st_dev;
            directory.inode = st.st_ino;
            directory.st = st;
            directory.readable = unread;
            return directory;
        }
        // The name now leads elsewhere or nowhere. With the stale record gone and directory.fd
        // still invalid, the code below walks from the root.
        recent_.forget(names);
    }
    if (near.fd >= 0 && near.names < names.size()) {
        // Opened for reading at once: a search reads it next.
        open_how how{};
        how.flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS | RESOLVE_NO_XDEV;
        const std::string& last = names.back();
        if (last.find('/') == std::string::npos)
            directory.fd.reset(static_cast<int>(::syscall(SYS_openat2, near.fd, last.c_str(), &how, sizeof how)));
        directory.names = *near.hostNames;
        directory.names.push_back(last);
        // Set before the open is checked: if it failed, the result of openDirectory replaces the
        // whole structure, and readable is false again.
        directory.readable = true;
    }
    if (!directory.fd.valid() || ::fstat(directory.fd.get(), &st) != 0) {
        // Spelled otherwise on the host, a link, a mount point: the whole way from the root.
        directory = openDirectory(names);
        if (!directory.ok()) return directory;
    } else {
        directory.device = st.st_dev;
        directory.inode = st.st_ino;
        directory.st = st;
    }
    // Kept by the recent directories and by the search alike, not copied.
    directory.shared = std::make_shared<const UniqueFd>(std::move(directory.fd));
    recent_.remember(names, directory.names, directory.shared, directory.st, now);
    return directory;
}

// A missing last name is no error: the result is ok with exists false and the name as given, while
// a missing parent is an error.
HostDrive::Entry HostDrive::resolveEntry(const DosPath& path, Links links)
{
    Entry entry;
    if (!path.ok() || path.names.empty()) {
        entry.error = DOS_ERROR_PATH_NOT_FOUND;
        return entry;
    }
    std::span<const std::string> names(path.names);
    entry.parent = openDirectory(names.first(names.size() - 1), links);
    if (!entry.parent.ok()) {
        entry.error = entry.parent.error;
        return entry;
    }
    const std::string& last = path.names.back();
    std::optional<std::string> hostName = findName(entry.parent.fd.get(), last);
    entry.name = hostName.value_or(last);
    // An entry that vanishes between the two lookups counts as not existing.
    entry.exists =
        hostName && ::fstatat(entry.parent.fd.get(), entry.name.c_str(), &entry.st, AT_SYMLINK_NOFOLLOW) == 0;
    return entry;
}

// Joins the names as given, with no lookup and no matching of case; no names give the root itself.
fs::path HostDrive::hostPath(std::span<const std::string> names) const
{
    fs::path path = root_;
    for (const std::string& name : names) path /= name;
    return path;
}

std::optional<std::vector<std::string>> HostDrive::namesOf(const fs::path& host) const
{
    std::error_code error;
    fs::path root = fs::weakly_canonical(root_, error);
    if (error) return std::nullopt;
    fs::path target = fs::weakly_canonical(host, error);
    if (error) return std::nullopt;
    // Compared by whole components: with root /srv/c, /srv/c/A/B gives A and B, while /srv/cd is
    // outside. The root itself gives an empty list, not nothing.
    auto [rootEnd, targetAt] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
    // An empty component left over comes from a trailing slash on the root and does not count as a
    // difference.
    if (rootEnd != root.end() && !rootEnd->empty()) return std::nullopt;
    std::vector<std::string> names;
    for (auto it = targetAt; it != target.end(); ++it)
        if (!it->empty() && *it != "/") names.push_back(it->string());
    return names;
}

}  // namespace vexta
