#include "platform/host/drive/asidecopy.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <limits>

#include "platform/dos/memory.h"
#include "platform/host/drive/hoststat.h"

namespace vexta {

namespace {

// tempNameFor writes this prefix and copyOwner looks for it, followed by the process id, a dash
// and the attempt number.
constexpr std::string_view TEMP_PREFIX = ".~vexta-";

// Held while a file is replaced, so that two programs updating the same file take turns.
class ReplaceLock {
public:
    explicit ReplaceLock(int fd) : fd_(fd)
    {
        // A signal can interrupt the wait, so it is taken up again; a negative descriptor means
        // there is no file to lock.
        if (fd_ >= 0)
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {}
    }
    ~ReplaceLock()
    {
        if (fd_ >= 0) ::flock(fd_, LOCK_UN);
    }
    ReplaceLock(const ReplaceLock&) = delete;
    ReplaceLock& operator=(const ReplaceLock&) = delete;

private:
    int fd_;
};

// The file is as it was when it was opened: same size, not written to, not replaced by another.
// A file system without owners (FAT) refuses chown, yet the copy may already have the owner.
bool ownedAs(int fd, const struct stat& wanted)
{
    struct stat now {};
    return ::fstat(fd, &now) == 0 && now.st_uid == wanted.st_uid && now.st_gid == wanted.st_gid;
}

// The file is as it was when it was opened: same size, not written to, not replaced by another.
bool unchangedSince(const struct stat& now, const struct stat& then)
{
    // The change time is compared as well because a program can set the modification time back
    // after writing, but not the change time.
    return now.st_dev == then.st_dev && now.st_ino == then.st_ino && now.st_size == then.st_size &&
           sameTime(now.st_mtim, then.st_mtim) && sameTime(now.st_ctim, then.st_ctim);
}

// The process a copy's name records, when the name is one the shell gives its copies.
std::optional<pid_t> copyOwner(std::string_view name)
{
    if (!name.starts_with(TEMP_PREFIX)) return std::nullopt;
    name.remove_prefix(TEMP_PREFIX.size());
    size_t dash = name.find('-');
    auto digits = [](std::string_view text) {
        // Ten digits fit a 64-bit long, so stol does not overflow; 9999999999 passes here and is
        // rejected by the pid_t range check below.
        return !text.empty() && text.size() <= 10 && text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    if (dash == std::string_view::npos || !digits(name.substr(0, dash)) || !digits(name.substr(dash + 1)))
        return std::nullopt;
    long pid = std::stol(std::string(name.substr(0, dash)));
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return std::nullopt;
    return static_cast<pid_t>(pid);
}

std::string tempNameFor(unsigned attempt)
{
    char text[48];
    std::snprintf(text, sizeof text, "%s%ld-%u", TEMP_PREFIX.data(), static_cast<long>(::getpid()), attempt);
    return text;
}
}  // namespace

uint16_t dosErrorFor(int hostErrno)
{
    switch (hostErrno) {
    case ENOENT: return DOS_ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return DOS_ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE: return DOS_ERROR_TOO_MANY_FILES;
    case EEXIST: return DOS_ERROR_FILE_EXISTS;
    default: return DOS_ERROR_ACCESS_DENIED;
    }
}

bool copyContent(int from, int to)
{
    for (;;) {
        // Null offsets make the kernel use and advance both descriptors' own positions, so the
        // read and write loop below carries on where this one stopped.
        ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
        if (n == 0) return true;
        if (n > 0) continue;
        if (errno == EINTR) continue;
        // These errors say that the kernel cannot copy between these two files, which plain reads
        // and writes still can; anything else is a real failure.
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
        break;
    }
    std::array<char, 65536> block;
    for (;;) {
        ssize_t n = ::read(from, block.data(), block.size());
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may take only part of the block, so the rest is offered again from done onwards.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(to, block.data() + done, static_cast<size_t>(n - done));
            if (w < 0 && errno != EINTR) return false;
            if (w > 0) done += w;
        }
    }
}

// An unnamed file where the file system has them, so nothing is left behind by a crash;
// otherwise a hidden name beside the file.
std::optional<AsideCopy> AsideCopy::make(int directory, std::string_view name, int* fd)
{
    // The copy holds its own handle on the directory, so later steps reach the same directory even
    // if its path is renamed. An O_PATH handle serves the *at calls but cannot be synced.
    UniqueFd dir(::openat(directory, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid()) return std::nullopt;
    *fd = ::openat(dir.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (*fd >= 0) return AsideCopy(std::move(dir), std::string(name), {});
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::string temp = tempNameFor(attempt);
        *fd = ::openat(dir.get(), temp.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
        if (*fd >= 0) return AsideCopy(std::move(dir), std::string(name), std::move(temp));
        if (errno != EEXIST) break;
    }
    return std::nullopt;
}

AsideCopy::AsideCopy(AsideCopy&& other) noexcept
    : directory_(std::move(other.directory_)), name_(std::move(other.name_)), tempName_(std::move(other.tempName_))
{
    // A moved-from string may keep its text, and the other object's destructor would then delete
    // the file this one now owns.
    other.tempName_.clear();
}

AsideCopy& AsideCopy::operator=(AsideCopy&& other) noexcept
{
    if (this != &other) {
        // The copy held so far must go first, while its directory and name are still known.
        discard();
        directory_ = std::move(other.directory_);
        name_ = std::move(other.name_);
        tempName_ = std::exchange(other.tempName_, {});
    }
    return *this;
}

AsideCopy::~AsideCopy() { discard(); }

void AsideCopy::discard()
{
    if (!tempName_.empty() && directory_.valid()) ::unlinkat(directory_.get(), tempName_.c_str(), 0);
    tempName_.clear();
}

// Gives an unnamed copy a temporary name in the directory.
bool AsideCopy::linkIn(int fd)
{
    if (!tempName_.empty()) return true;
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        std::string temp = tempNameFor(attempt);
        int linked = ::linkat(AT_FDCWD, self, directory_.get(), temp.c_str(), AT_SYMLINK_FOLLOW);
        if (linked != 0 && errno == ENOENT) linked = ::linkat(fd, "", directory_.get(), temp.c_str(), AT_EMPTY_PATH);
        if (linked == 0) {
            tempName_ = std::move(temp);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

bool AsideCopy::syncDirectory() const
{
    UniqueFd dir(::openat(directory_.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Syncing needs a readable descriptor, hence the reopening; EINVAL means the file system does
    // not support syncing a directory and counts as success.
    return dir.valid() && (::fsync(dir.get()) == 0 || errno == EINVAL);
}

// An update takes the place of the file it was made from only while that file still stands
// there unchanged: what another program wrote in the meantime is never silently lost.
bool AsideCopy::stillInPlace(int original, const struct stat& then) const
{
    struct stat named {};
    struct stat held {};
    // Two questions are settled: whether the name still leads to the file held open as original,
    // and whether that file is as it was in then.
    if (::fstatat(directory_.get(), name_.c_str(), &named, 0) != 0 || ::fstat(original, &held) != 0) return false;
    return named.st_dev == held.st_dev && named.st_ino == held.st_ino && unchangedSince(held, then);
}

uint16_t AsideCopy::commit(int fd, bool replace, const struct stat* keep, bool readOnly, int original)
{
    if (keep) {
        // Root writes other users' files: the copy takes their owner, or it does not replace theirs.
        if (::geteuid() == 0 && ::fchown(fd, keep->st_uid, keep->st_gid) != 0 && !ownedAs(fd, *keep))
            return DOS_ERROR_ACCESS_DENIED;
        ::fchmod(fd, keep->st_mode & 07777);
    }
    if (readOnly) {
        struct stat st {};
        if (::fstat(fd, &st) == 0) ::fchmod(fd, st.st_mode & 07555);
    }
    if (::fsync(fd) != 0 && errno != EINVAL) return DOS_ERROR_ACCESS_DENIED;
    if (!linkIn(fd)) return DOS_ERROR_ACCESS_DENIED;
    ReplaceLock lock(original);
    if (original >= 0 && (!keep || !stillInPlace(original, *keep))) {
        discard();
        return DOS_ERROR_ACCESS_DENIED;
    }
    int moved =
        replace ? ::renameat(directory_.get(), tempName_.c_str(), directory_.get(), name_.c_str())
                : ::renameat2(directory_.get(), tempName_.c_str(), directory_.get(), name_.c_str(), RENAME_NOREPLACE);
    if (moved != 0) {
        uint16_t error = dosErrorFor(errno);
        ::unlinkat(directory_.get(), tempName_.c_str(), 0);
        tempName_.clear();
        return error == DOS_ERROR_FILE_EXISTS ? DOS_ERROR_ACCESS_DENIED : error;
    }
    tempName_.clear();
    // Until the directory is on the disk, a power cut can bring the old file back.
    return syncDirectory() ? DOS_ERROR_NONE : DOS_ERROR_ACCESS_DENIED;
}

void removeStaleAsideCopies(const std::filesystem::path& directory)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        std::optional<pid_t> owner = copyOwner(entry.path().filename().native());
        // Copies of this very process are left alone, since they may still be in use.
        if (!owner || *owner == ::getpid() || !entry.is_regular_file(error) || entry.is_symlink(error)) continue;
        // Signal 0 only tests whether the process exists; EPERM means it runs under another user,
        // so only ESRCH permits removal.
        if (::kill(*owner, 0) == 0 || errno != ESRCH) continue;  // its program may still be saving
        std::filesystem::remove(entry.path(), error);
    }
}

// Read with getdents64 into a buffer of its own, so that a save's system calls do not depend on
// what the allocator happens to hold.
void removeStaleAsideCopiesAt(int directory)
{
    UniqueFd listing(::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!listing.valid()) return;
    alignas(8) std::array<char, 4096> buffer;
    for (;;) {
        long n = ::syscall(SYS_getdents64, listing.get(), buffer.data(), buffer.size());
        if (n <= 0) return;
        for (long at = 0; at < n;) {
            struct Entry {
                uint64_t inode;
                int64_t offset;
                unsigned short length;
                unsigned char type;
                char name[1];
            };
            const auto* entry = reinterpret_cast<const Entry*>(buffer.data() + at);
            at += entry->length;
            std::string_view name(entry->name);
            std::optional<pid_t> owner = copyOwner(name);
            struct stat st {};
            bool regular = entry->type == DT_REG ||
                           (entry->type == DT_UNKNOWN &&
                            ::fstatat(directory, entry->name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode));
            if (!owner || *owner == ::getpid() || !regular) continue;
            if (::kill(*owner, 0) == 0 || errno != ESRCH) continue;  // its program may still be saving
            ::unlinkat(directory, entry->name, 0);
        }
    }
}

}  // namespace vexta
