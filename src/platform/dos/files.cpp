#include "platform/dos/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>

#include "platform/dos/names.h"

namespace vexta {

namespace {

struct DeviceName {
    std::string_view name;
    Device device;
};
constexpr std::array<DeviceName, 4> DEVICES = {{
    {"PRN", Device::Printer},
    {"LPT1", Device::Printer},
    {"NUL", Device::Null},
    {"EMMXXXX0", Device::Ems},
}};

std::string tempNameFor(unsigned attempt)
{
    char text[48];
    std::snprintf(text, sizeof text, ".~vexta-%ld-%u", static_cast<long>(::getpid()), attempt);
    return text;
}
}  // namespace

Device deviceNamed(std::string_view name, bool emsPresent)
{
    std::string_view base = splitName(name).base;
    for (const DeviceName& device : DEVICES) {
        if (!equalFolded(base, device.name)) continue;
        if (device.device == Device::Ems && !emsPresent) return Device::None;
        return device.device;
    }
    return Device::None;
}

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
        ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
        if (n == 0) return true;
        if (n > 0) continue;
        if (errno == EINTR) continue;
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
    other.tempName_.clear();
}

AsideCopy& AsideCopy::operator=(AsideCopy&& other) noexcept
{
    if (this != &other) {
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
        if (linked != 0 && errno == ENOENT)
            linked = ::linkat(fd, "", directory_.get(), temp.c_str(), AT_EMPTY_PATH);
        if (linked == 0) {
            tempName_ = std::move(temp);
            return true;
        }
        if (errno != EEXIST) return false;
    }
    return false;
}

uint16_t AsideCopy::commit(int fd, bool replace, const struct stat* keep, bool readOnly)
{
    if (keep) {
        if (::geteuid() == 0) (void)::fchown(fd, keep->st_uid, keep->st_gid);
        ::fchmod(fd, keep->st_mode & 07777);
    }
    if (readOnly) {
        struct stat st {};
        if (::fstat(fd, &st) == 0) ::fchmod(fd, st.st_mode & 07555);
    }
    if (::fsync(fd) != 0 && errno != EINVAL) return DOS_ERROR_ACCESS_DENIED;
    if (!linkIn(fd)) return DOS_ERROR_ACCESS_DENIED;
    int moved = replace ? ::renameat(directory_.get(), tempName_.c_str(), directory_.get(), name_.c_str())
                        : ::renameat2(directory_.get(), tempName_.c_str(), directory_.get(), name_.c_str(), RENAME_NOREPLACE);
    if (moved != 0) {
        uint16_t error = dosErrorFor(errno);
        ::unlinkat(directory_.get(), tempName_.c_str(), 0);
        tempName_.clear();
        return error == DOS_ERROR_FILE_EXISTS ? DOS_ERROR_ACCESS_DENIED : error;
    }
    tempName_.clear();
    return DOS_ERROR_NONE;
}

}  // namespace vexta
