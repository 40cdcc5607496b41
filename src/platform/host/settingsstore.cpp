/*
 * Reads, replaces and removes settings files, returning failures as text. Each of these opens the
 * file's folder first and reaches the file through that descriptor, so it stays with one folder
 * even if the path changes meanwhile. Saves and removals lock the folder before they look at the
 * file; plain reads take no lock and rely on the file being replaced by a rename. unwritable only
 * asks beforehand and changes nothing.
 */
#include "platform/host/settingsstore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/host/drive/asidecopy.h"
#include "platform/host/fd.h"
#include "platform/host/fdio.h"

namespace vexta {

namespace fs = std::filesystem;

namespace {

// A settings file is a few kilobytes; anything far larger is no settings file.
constexpr off_t LARGEST_FILE = 1 << 20;

std::string why(const fs::path& file, int error) { return file.string() + ": " + std::strerror(error); }

// The folder of a settings file, locked for one save, made with its parents when missing. A
// user's folders are the user's alone; the system's are readable by all.
class LockedFolder {
public:
    LockedFolder(const fs::path& folder, bool make)
    {
        std::error_code error;
        if (make && !fs::is_directory(folder, error)) {
            fs::create_directories(folder, error);
            if (!error && ::geteuid() != 0) fs::permissions(folder, fs::perms::owner_all, error);
        }
        fd_ = UniqueFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!fd_.valid()) return;
        // Waits until another holder is done; a signal only interrupts the wait. Any other failure
        // drops the descriptor, so fd() below 0 means not open or not locked.
        while (::flock(fd_.get(), LOCK_EX) != 0)
            if (errno != EINTR) {
                fd_ = UniqueFd();
                return;
            }
    }
    ~LockedFolder()
    {
        // Unlocked by hand because a flock lasts while any duplicate of the descriptor, such as a
        // forked child's, stays open.
        if (fd_.valid()) ::flock(fd_.get(), LOCK_UN);
    }
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;
    int fd() const { return fd_.get(); }

private:
    UniqueFd fd_;
};

SettingsFiles::Read readAt(int folder, const fs::path& file)
{
    using Status = SettingsFiles::Read::Status;
    UniqueFd fd(::openat(folder, file.filename().c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid()) return {errno == ENOENT ? Status::Missing : Status::Unreadable, {}, why(file, errno)};
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return {Status::Unreadable, {}, why(file, errno)};
    if (!S_ISREG(st.st_mode)) return {Status::Unreadable, {}, file.string() + ": not a regular file"};
    if (st.st_size > LARGEST_FILE) return {Status::Unreadable, {}, file.string() + ": far too large for settings"};
    SettingsFiles::Read read{Status::Found, {}, {}};
    std::array<char, 8192> block;
    for (;;) {
        ssize_t n = ::read(fd.get(), block.data(), block.size());
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return {Status::Unreadable, {}, why(file, errno)};
        }
        read.text.append(block.data(), static_cast<size_t>(n));
        // The size checked above is outdated if the file grows while it is read. Exactly 1048576
        // bytes still pass, one more does not.
        if (read.text.size() > static_cast<size_t>(LARGEST_FILE))
            return {Status::Unreadable, {}, file.string() + ": far too large for settings"};
    }
    return read;
}

// Writable by this user, and not made read-only by its mode, which even root keeps to.
bool canWrite(const fs::path& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) != 0 && ::access(path.c_str(), W_OK) == 0;
}

}  // namespace

SettingsFiles::Read HostSettingsFiles::read(const fs::path& file)
{
    UniqueFd folder(::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) {
        // A missing folder means there is no settings file, which is no error.
        if (errno == ENOENT) return {Read::Status::Missing, {}, {}};
        return {Read::Status::Unreadable, {}, why(file.parent_path(), errno)};
    }
    return readAt(folder.get(), file);
}

std::optional<std::string> HostSettingsFiles::update(const fs::path& file, const Update& update)
{
    LockedFolder folder(file.parent_path(), true);
    if (folder.fd() < 0) return why(file.parent_path(), errno);
    // Copies that a save killed half-way left here are no one's now.
    removeStaleAsideCopiesAt(folder.fd());
    // Read under the lock, so the change is applied to what another run saved last and does not
    // undo it.
    Read now = readAt(folder.fd(), file);
    // A file that is there but cannot be read is left alone; a missing one goes on with empty
    // text.
    if (now.status == Read::Status::Unreadable) return now.error;
    std::string text = update(now);

    std::string name = file.filename().string();
    struct stat existing {};
    bool keep = ::fstatat(folder.fd(), name.c_str(), &existing, 0) == 0;
    int fd = -1;
    std::optional<AsideCopy> copy = AsideCopy::make(folder.fd(), name, &fd);
    if (!copy) return why(file.parent_path(), errno);
    UniqueFd written(fd);
    if (!writeAll(fd, text)) return why(file, errno);
    // EIO stands in when errno is 0, which would read as success.
    if (copy->commit(fd, true, keep ? &existing : nullptr, false) != 0) return why(file, errno ? errno : EIO);
    return std::nullopt;
}

std::optional<std::string> HostSettingsFiles::remove(const fs::path& file)
{
    LockedFolder folder(file.parent_path(), false);
    // A missing folder or file counts as success, since nothing is left to remove.
    if (folder.fd() < 0) return errno == ENOENT ? std::nullopt : std::optional(why(file.parent_path(), errno));
    if (::unlinkat(folder.fd(), file.filename().c_str(), 0) != 0 && errno != ENOENT) return why(file, errno);
    // Makes the removal last through a power cut; EINVAL comes from file systems that cannot sync
    // a folder.
    if (::fsync(folder.fd()) != 0 && errno != EINVAL) return why(file.parent_path(), errno);
    return std::nullopt;
}

std::optional<std::string> HostSettingsFiles::unwritable(const fs::path& file)
{
    std::error_code error;
    if (fs::exists(file, error)) {
        if (!fs::is_regular_file(file, error)) return file.string() + " is not a regular file";
        if (!canWrite(file)) return file.string() + " is read-only";
    }
    // The nearest folder that exists must take the new file, or the folders on the way to it.
    fs::path folder = file.parent_path();
    // With only /home/x there, /home/x/.config/vexta/settings tries vexta, then .config, and stops
    // at /home/x. The root is its own parent, which ends the climb.
    while (!folder.empty() && !fs::exists(folder, error) && folder != folder.parent_path())
        folder = folder.parent_path();
    // Asked for an existing file too, since a save puts a new file into the folder.
    if (!canWrite(folder)) return "the folder " + folder.string() + " is read-only";
    return std::nullopt;
}

}  // namespace vexta
