// The DOS file services over a host directory: every name is looked up by the mapper, files
// are written aside and put in place on close, directories are read by the listings.
#include "platform/host/drive/filesystem.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host/drive/asidecopy.h"
#include "platform/host/drive/hostfile.h"

namespace vexta {

namespace {

constexpr uint64_t SECTOR_BYTES = 512;

// Builds the entry's path for openBeneath out of the host spellings. It has no leading slash,
// because the kernel refuses a full path under RESOLVE_BENEATH. Parents "docs" and "old" with the
// entry "a.txt" give "docs/old/a.txt"; an entry directly in the root gives just its name.
std::string relativePath(const HostDrive::Entry& entry)
{
    std::string path;
    for (const std::string& name : entry.parent.names) path += name + '/';
    return path + entry.name;
}

// Starts at "." so that an empty list still names the root itself, while "a" and "b" give "./a/b".
// The result stays relative, as openBeneath needs.
std::string joinHostNames(const std::vector<std::string>& names)
{
    std::string path = ".";
    for (const std::string& name : names) path += '/' + name;
    return path;
}

// Where a link with a full host path leads, when that is on the drive.
std::optional<std::vector<std::string>> linkTargetOnDrive(const HostDrive& drive, const HostDrive::Entry& entry)
{
    // The limit ends the walk when links lead round in a circle.
    constexpr int MAX_HOPS = 8;
    std::error_code error;
    std::filesystem::path at = drive.hostPath(entry.parent.names) / entry.name;
    for (int hop = 0; hop < MAX_HOPS && std::filesystem::is_symlink(at, error); ++hop) {
        std::filesystem::path target = std::filesystem::read_symlink(at, error);
        if (error) return std::nullopt;
        // A relative target counts from the directory that holds the link, not from the drive's
        // root or the working directory.
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    // The path may still hold ".." or pass through linked directories; namesOf resolves both
    // before it compares with the root.
    return drive.namesOf(at);
}

// The kernel itself checks each step of the path: one that leads out of the root, a link with a
// full host path included, fails with EXDEV. Other mounts below the root may be crossed. On
// failure the result is -1 with errno set, which openForReading goes on to examine.
int openBeneath(int root, const std::string& path)
{
    open_how how{};
    // O_NONBLOCK keeps the open from waiting when the name turns out to be a pipe without a
    // writer. openForReading takes the flag off again once it knows the file is regular.
    how.flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    return static_cast<int>(::syscall(SYS_openat2, root, path.c_str(), &how, sizeof how));
}

// Opens the file an entry names for reading. A link is followed only as long as it stays on the
// drive (a link with a full host path is taken when that path lies on the drive); anything but
// a regular file at its end is refused.
int openForReading(const HostDrive& drive, const HostDrive::Entry& entry, int* error)
{
    int fd = openBeneath(drive.rootFd(), relativePath(entry));
    if (fd < 0 && errno == EXDEV) {
        std::optional<std::vector<std::string>> names = linkTargetOnDrive(drive, entry);
        fd = names ? openBeneath(drive.rootFd(), joinHostNames(*names)) : -1;
        if (!names) errno = EXDEV;
    }
    if (fd < 0 && errno == ENOSYS)
        fd = ::openat(entry.parent.fd.get(), entry.name.c_str(),
                      O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) {
        *error = errno == EXDEV || errno == ELOOP ? EACCES : errno;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *error = EACCES;
        return -1;
    }
    ::fcntl(fd, F_SETFL, 0);
    return fd;
}

// Changes the mode of the very file the entry was found to be: the name is held without
// following a link, and a name that has become something else since is left alone.
bool changeModeOf(const HostDrive::Entry& entry, mode_t mode)
{
    // O_PATH needs no permission on the file itself, so a file the user cannot read can still have
    // its mode changed.
    UniqueFd held(::openat(entry.parent.fd.get(), entry.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!held.valid() || ::fstat(held.get(), &st) != 0) return false;
    // Device and inode together identify a file; a different pair means the name was given to
    // another file after the lookup.
    if (S_ISLNK(st.st_mode) || st.st_dev != entry.st.st_dev || st.st_ino != entry.st.st_ino) return false;
    // fchmod does not accept an O_PATH descriptor. The path under /proc/self/fd leads to the held
    // file even if its name is moved or replaced in the meantime.
    std::string self = "/proc/self/fd/" + std::to_string(held.get());
    return ::chmod(self.c_str(), mode) == 0;
}

std::vector<std::string> namesOfEntry(const HostDrive::Entry& entry)
{
    std::vector<std::string> names = entry.parent.names;
    names.push_back(entry.name);
    return names;
}
}  // namespace

std::unique_ptr<Drive> mountHostDrive(const std::filesystem::path& root)
{
    return std::make_unique<HostFileSystem>(root);
}

// The members are built in the order the class declares them. helpers_ needs the user from drive_,
// and listings_ needs both, so drive_ has to stay first and listings_ last.
HostFileSystem::HostFileSystem(std::filesystem::path root)
    : drive_(std::move(root)), helpers_(drive_.user()), listings_(drive_, helpers_)
{
}

// Needs an entry that exists, since the answer comes from its stat. For a link that is the stat of
// the link, not of its target.
bool HostFileSystem::isReadOnly(const HostDrive::Entry& entry) const
{
    return (dosAttributes(entry.name, entry.st, drive_.user()) & ATTR_READ_ONLY) != 0;
}

FileResult HostFileSystem::open(const DosPath& path, bool forWriting)
{
    HostDrive::Entry entry = drive_.resolveEntry(path);
    if (!entry.ok()) return {entry.error, nullptr};
    if (!entry.exists) return {DOS_ERROR_FILE_NOT_FOUND, nullptr};
    if (S_ISDIR(entry.st.st_mode)) return {DOS_ERROR_ACCESS_DENIED, nullptr};
    // Has to be asked before the open: the file is opened for reading even when it is to be
    // written, so the host would not object to a write-protected one.
    if (forWriting && isReadOnly(entry)) return {DOS_ERROR_ACCESS_DENIED, nullptr};

    int error = 0;
    UniqueFd original(openForReading(drive_, entry, &error));
    if (!original.valid()) return {dosErrorFor(error), nullptr};
    if (!forWriting) return {DOS_ERROR_NONE, std::make_unique<HostFile>(std::move(original))};
    // The original stays open for reading beside the copy that takes the writes, and the directory
    // and name tell where the copy goes on close.
    return HostFile::update(std::move(original), entry.parent.fd.get(), entry.name, drive_.changes());
}

FileResult HostFileSystem::openHost(const std::filesystem::path& file, bool forWriting)
{
    UniqueFd parent(::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.valid()) return {DOS_ERROR_PATH_NOT_FOUND, nullptr};
    std::string name = file.filename().string();
    struct stat st {};
    if (::fstatat(parent.get(), name.c_str(), &st, 0) != 0) return {DOS_ERROR_FILE_NOT_FOUND, nullptr};
    if (!S_ISREG(st.st_mode)) return {DOS_ERROR_ACCESS_DENIED, nullptr};
    if (forWriting && (dosAttributes(name, st, drive_.user()) & ATTR_READ_ONLY))
        return {DOS_ERROR_ACCESS_DENIED, nullptr};
    UniqueFd original(::openat(parent.get(), name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!original.valid()) return {dosErrorFor(errno), nullptr};
    if (!forWriting) return {DOS_ERROR_NONE, std::make_unique<HostFile>(std::move(original))};
    // A save killed between naming its private copy and the rename left the copy here.
    removeStaleAsideCopiesAt(parent.get());
    return HostFile::update(std::move(original), parent.get(), name, drive_.changes());
}

FileResult HostFileSystem::create(const DosPath& path, bool replace, bool readOnly)
{
    HostDrive::Entry entry = drive_.resolveEntry(path);
    if (!entry.ok()) return {entry.error, nullptr};
    // Stays empty for a new file and for a link, whose own mode says nothing about the file it
    // leads to. Only a regular file hands its mode and owner on to its replacement.
    std::optional<struct stat> keep;
    if (entry.exists) {
        if (!replace) return {DOS_ERROR_FILE_EXISTS, nullptr};
        if (!S_ISREG(entry.st.st_mode) && !S_ISLNK(entry.st.st_mode)) return {DOS_ERROR_ACCESS_DENIED, nullptr};
        if (isReadOnly(entry)) return {DOS_ERROR_ACCESS_DENIED, nullptr};
        if (S_ISREG(entry.st.st_mode)) keep = entry.st;
    }
    // replace is passed on because the name may be taken by someone else between this lookup and
    // the close.
    return HostFile::create(entry.parent.fd.get(), entry.name, replace, keep, readOnly, drive_.changes());
}

DosResult HostFileSystem::remove(const DosPath& path)
{
    HostDrive::Entry entry = drive_.resolveEntry(path);
    if (!entry.ok()) return {entry.error};
    if (!entry.exists) return {DOS_ERROR_FILE_NOT_FOUND};
    // The host asks for write permission on the directory, not on the file, so without this test a
    // read-only file would be deleted.
    if (S_ISDIR(entry.st.st_mode) || isReadOnly(entry)) return {DOS_ERROR_ACCESS_DENIED};
    if (::unlinkat(entry.parent.fd.get(), entry.name.c_str(), 0) != 0) return {dosErrorFor(errno)};
    // Noted only after success; from this moment, what searches remembered earlier no longer
    // counts.
    drive_.changes().note();
    return {};
}

DosResult HostFileSystem::rename(const DosPath& from, const DosPath& to)
{
    HostDrive::Entry source = drive_.resolveEntry(from);
    if (!source.ok()) return {source.error};
    if (!source.exists) return {DOS_ERROR_FILE_NOT_FOUND};
    HostDrive::Entry target = drive_.resolveEntry(to);
    if (!target.ok()) return {target.error};
    // The lookup disregards case, so a new name that differs from the old one only in case finds
    // the source itself and is refused.
    if (target.exists) return {DOS_ERROR_ACCESS_DENIED};
    // RENAME_NOREPLACE covers a target that appears after the lookup. Its "file exists" is turned
    // into access denied, so the caller gets the same answer as from the test above.
    if (::renameat2(source.parent.fd.get(), source.name.c_str(), target.parent.fd.get(), target.name.c_str(),
                    RENAME_NOREPLACE) != 0) {
        uint16_t error = dosErrorFor(errno);
        return {error == DOS_ERROR_FILE_EXISTS ? DOS_ERROR_ACCESS_DENIED : error};
    }
    drive_.changes().note();
    return {};
}

AttributeResult HostFileSystem::attributes(const DosPath& path)
{
    HostDrive::Entry entry = drive_.resolveEntry(path);
    if (!entry.ok()) return {entry.error, 0};
    if (!entry.exists) return {DOS_ERROR_FILE_NOT_FOUND, 0};
    return {DOS_ERROR_NONE, dosAttributes(entry.name, entry.st, drive_.user())};
}

LinkCountResult HostFileSystem::linkCount(const DosPath& path)
{
    HostDrive::Entry entry = drive_.resolveEntry(path);
    if (!entry.ok()) return {entry.error, 0};
    if (!entry.exists) return {DOS_ERROR_FILE_NOT_FOUND, 0};
    return {DOS_ERROR_NONE, S_ISDIR(entry.st.st_mode) ? 1 : static_cast<uint64_t>(entry.st.st_nlink)};
}

// The mode is left alone: it is the other names' too, and unlinking asks only the folder.
DosResult HostFileSystem::removeSharedName(const DosPath& path)
{
    HostDrive::Entry entry = drive_.resolveEntry(path);
    if (!entry.ok()) return {entry.error};
    if (!entry.exists) return {DOS_ERROR_FILE_NOT_FOUND};
    if (S_ISDIR(entry.st.st_mode) || entry.st.st_nlink < 2) return {DOS_ERROR_ACCESS_DENIED};
    if (::unlinkat(entry.parent.fd.get(), entry.name.c_str(), 0) != 0) return {dosErrorFor(errno)};
    drive_.changes().note();
    return {};
}

// A link has no permissions of its own and keeps the target's.
DosResult HostFileSystem::setReadOnly(const DosPath& path, bool readOnly)
{
    HostDrive::Entry entry = drive_.resolveEntry(path);
    if (!entry.ok()) return {entry.error};
    if (!entry.exists) return {DOS_ERROR_FILE_NOT_FOUND};
    if (S_ISLNK(entry.st.st_mode)) return {};
    mode_t mode = entry.st.st_mode & 07777;
    // Setting takes the write bits from everyone, clearing adds just what writeBitFor returns.
    // Mode 0664 becomes 0444, and if writeBitFor then gives 0200 it comes back as 0644, without
    // the group's bit.
    mode = readOnly ? mode & ~static_cast<mode_t>(0222) : mode | writeBitFor(entry.st, drive_.user());
    bool changed = changeModeOf(entry, mode);
    // Noted even when the change failed; that costs no more than a fresh lookup.
    drive_.changes().note();
    if (!changed) return {DOS_ERROR_ACCESS_DENIED};
    return {};
}

void HostFileSystem::flush() { ::syncfs(drive_.rootFd()); }

// Answers with the host's spelling of the names, the form in which removeDirectory compares the
// current directory.
NamesResult HostFileSystem::enter(std::span<const std::string> names)
{
    HostDrive::Directory directory = drive_.openDirectory(names);
    if (!directory.ok()) return {directory.error, {}};
    return {DOS_ERROR_NONE, std::move(directory.names)};
}

DosResult HostFileSystem::makeDirectory(const DosPath& path)
{
    HostDrive::Entry entry = drive_.resolveEntry(path);
    if (!entry.ok()) return {entry.error};
    if (entry.exists) return {DOS_ERROR_ACCESS_DENIED};
    // The process's umask narrows 0777. Whatever the reason for a failure, DOS is told access
    // denied.
    if (::mkdirat(entry.parent.fd.get(), entry.name.c_str(), 0777) != 0) return {DOS_ERROR_ACCESS_DENIED};
    drive_.changes().note();
    return {};
}

DosResult HostFileSystem::removeDirectory(const DosPath& path, std::span<const std::string> current)
{
    HostDrive::Entry entry = drive_.resolveEntry(path);
    if (!entry.ok()) return {entry.error};
    // The entry's stat does not follow links, so a link to a directory is not removed as one.
    if (!entry.exists || !S_ISDIR(entry.st.st_mode)) return {DOS_ERROR_PATH_NOT_FOUND};
    std::vector<std::string> names = namesOfEntry(entry);
    // Compared byte for byte, so current must be in the host's spelling. A directory above the
    // current one passes this test, but the host refuses to remove it because it is not empty.
    if (std::equal(names.begin(), names.end(), current.begin(), current.end())) return {DOS_ERROR_CURRENT_DIRECTORY};
    if (::unlinkat(entry.parent.fd.get(), entry.name.c_str(), AT_REMOVEDIR) != 0) return {DOS_ERROR_ACCESS_DENIED};
    drive_.changes().note();
    return {};
}

// Cluster counts from the file system's own block size; what the user may still write is free.
DiskSpaceResult HostFileSystem::freeSpace()
{
    struct statvfs figures {};
    if (drive_.rootFd() < 0 || ::fstatvfs(drive_.rootFd(), &figures) != 0) return {DOS_ERROR_INVALID_DRIVE};
    uint64_t block = figures.f_frsize ? figures.f_frsize : figures.f_bsize;
    DiskSpaceResult result;
    // Sector size times sectors per cluster gives the block size again: a block of 4096 is
    // reported as 8 sectors of 512. A block that is no multiple of 512 becomes a single sector of
    // its own size.
    bool wholeSectors = block % SECTOR_BYTES == 0;
    result.bytesPerSector = wholeSectors ? SECTOR_BYTES : block;
    result.sectorsPerCluster = wholeSectors ? block / SECTOR_BYTES : 1;
    result.totalClusters = figures.f_blocks;
    result.freeClusters = figures.f_bavail;
    return result;
}

// The mount's own number where the kernel gives it (a bind mount of the same device is another
// mount), the device otherwise.
VolumeResult HostFileSystem::volume(std::span<const std::string> names)
{
    HostDrive::Directory directory = drive_.openDirectory(names);
    if (!directory.ok()) return {directory.error};
    struct statx figures {};
    if (::statx(directory.fd.get(), "", AT_EMPTY_PATH, STATX_MNT_ID, &figures) == 0 &&
        (figures.stx_mask & STATX_MNT_ID))
        return {DOS_ERROR_NONE, figures.stx_mnt_id};
    return {DOS_ERROR_NONE, static_cast<uint64_t>(directory.device)};
}

EntriesResult HostFileSystem::list(std::span<const std::string> names, bool entering)
{
    // The moment the search began: the directory is reached, and then read, after it. What is
    // trusted for a while is trusted from this moment on, so for no longer than before; the
    // parent's times, trusted after the directory was reached, read the clock again.
    DriveChanges::Moment began = DriveChanges::now();
    HostDrive::Directory directory = drive_.openForSearch(names, began);
    if (!directory.ok()) return {directory.error, nullptr};
    std::optional<struct stat> parent;
    if (!names.empty()) parent = drive_.recentStat(names.first(names.size() - 1));
    std::unique_ptr<DirectoryEntries> entries = listings_.open(directory, parent, names, entering, began);
    if (!entries) return {DOS_ERROR_PATH_NOT_FOUND, nullptr};
    return {DOS_ERROR_NONE, std::move(entries)};
}

HostPathResult HostFileSystem::hostPath(const DosPath& path, Links links)
{
    // The root has no entry, so resolveEntry would call it path not found.
    if (path.names.empty()) return {DOS_ERROR_NONE, drive_.root()};
    HostDrive::Entry entry = drive_.resolveEntry(path, links);
    if (!entry.ok()) return {entry.error, {}};
    // Existence is not required: a last name that is not there yet keeps the spelling it was
    // given, which suits a file about to be made.
    return {DOS_ERROR_NONE, drive_.hostPath(namesOfEntry(entry))};
}

std::filesystem::path HostFileSystem::hostPathOf(std::span<const std::string> names) const
{
    return drive_.hostPath(names);
}

std::optional<std::vector<std::string>> HostFileSystem::namesOf(const std::filesystem::path& host) const
{
    return drive_.namesOf(host);
}

}  // namespace vexta
