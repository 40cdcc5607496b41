// The handle services of the DOS kernel: open, create, read, write, seek, close, and the
// calls that name a file (delete, rename, attributes).
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "platform/dos/dos.h"
#include "platform/dos/names.h"

namespace vexta {

namespace {

constexpr uint8_t ACCESS_READ = 0;
constexpr uint8_t ACCESS_WRITE = 1;
constexpr uint8_t ACCESS_READ_WRITE = 2;
constexpr uint8_t ACCESS_MODE_BITS = 0x07;  // the sharing bits above them have no meaning here

std::string relativePath(const HostDrive::Entry& entry)
{
    std::string path;
    for (const std::string& name : entry.parent.names) path += name + '/';
    return path + entry.name;
}

std::string joinHostNames(const std::vector<std::string>& names)
{
    std::string path = ".";
    for (const std::string& name : names) path += '/' + name;
    return path;
}

// Where a link with a full host path leads, when that is on the drive.
std::optional<std::vector<std::string>> linkTargetOnDrive(const HostDrive& drive, const HostDrive::Entry& entry)
{
    constexpr int MAX_HOPS = 8;
    std::error_code error;
    std::filesystem::path at = drive.hostPath(entry.parent.names) / entry.name;
    for (int hop = 0; hop < MAX_HOPS && std::filesystem::is_symlink(at, error); ++hop) {
        std::filesystem::path target = std::filesystem::read_symlink(at, error);
        if (error) return std::nullopt;
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    return drive.namesOf(at);
}

int openBeneath(int root, const std::string& path)
{
    open_how how{};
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
        fd = ::openat(entry.parent.fd.get(), entry.name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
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

bool isReadOnly(const HostDrive& drive, const HostDrive::Entry& entry)
{
    return (dosAttributes(entry.name, entry.st, drive.user()) & ATTR_READ_ONLY) != 0;
}

// Changes the mode of the very file the entry was found to be: the name is held without
// following a link, and a name that has become something else since is left alone.
bool changeModeOf(const HostDrive::Entry& entry, mode_t mode)
{
    UniqueFd held(::openat(entry.parent.fd.get(), entry.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!held.valid() || ::fstat(held.get(), &st) != 0) return false;
    if (S_ISLNK(st.st_mode) || st.st_dev != entry.st.st_dev || st.st_ino != entry.st.st_ino) return false;
    std::string self = "/proc/self/fd/" + std::to_string(held.get());
    return ::chmod(self.c_str(), mode) == 0;
}

const std::string& lastName(const DosPath& path)
{
    static const std::string none;
    return path.names.empty() ? none : path.names.back();
}
}  // namespace

OpenFile* Dos::file(int handle)
{
    if (handle < 0 || handle >= MAX_HANDLES || !files_[static_cast<size_t>(handle)]) return nullptr;
    return &*files_[static_cast<size_t>(handle)];
}

HandleResult Dos::adopt(OpenFile opened)
{
    for (int handle = FIRST_FILE_HANDLE; handle < MAX_HANDLES; ++handle) {
        auto& slot = files_[static_cast<size_t>(handle)];
        if (slot) continue;
        slot.emplace(std::move(opened));
        return {DOS_ERROR_NONE, handle};
    }
    return {DOS_ERROR_TOO_MANY_FILES, -1};
}

HandleResult Dos::openDevice(Device device, bool forWriting)
{
    OpenFile opened;
    opened.device = device;
    opened.readable = device != Device::Printer;
    opened.writable = forWriting;
    return adopt(std::move(opened));
}

HandleResult Dos::openFile(std::string_view path, uint8_t accessMode)
{
    uint8_t access = accessMode & ACCESS_MODE_BITS;
    if (access > ACCESS_READ_WRITE) return {DOS_ERROR_INVALID_ACCESS, -1};
    DosPath dosPath = parse(path);
    if (!dosPath.ok()) return {dosPath.error, -1};
    if (Device device = deviceNamed(lastName(dosPath), emsPresent_); device != Device::None)
        return openDevice(device, access != ACCESS_READ);
    if (hasWildcards(lastName(dosPath))) return {DOS_ERROR_FILE_NOT_FOUND, -1};

    HostDrive::Entry entry = drive_.resolveEntry(dosPath);
    if (!entry.ok()) return {entry.error, -1};
    if (!entry.exists) return {DOS_ERROR_FILE_NOT_FOUND, -1};
    if (S_ISDIR(entry.st.st_mode)) return {DOS_ERROR_ACCESS_DENIED, -1};
    if (access != ACCESS_READ && isReadOnly(drive_, entry)) return {DOS_ERROR_ACCESS_DENIED, -1};

    int error = 0;
    UniqueFd original(openForReading(drive_, entry, &error));
    if (!original.valid()) return {dosErrorFor(error), -1};
    return openOpened(std::move(original), entry.parent.fd.get(), entry.name, access);
}

// A file open for reading becomes a handle. Writing goes to a copy beside it, which takes the
// file's place on close, so that a write cut short leaves the file as it was.
HandleResult Dos::openOpened(UniqueFd original, int parentFd, const std::string& name, uint8_t access)
{
    OpenFile opened;
    opened.readable = access != ACCESS_WRITE;
    opened.writable = access != ACCESS_READ;
    if (!opened.writable) {
        opened.fd = std::move(original);
        return adopt(std::move(opened));
    }
    struct stat st {};
    ::fstat(original.get(), &st);
    int asideFd = -1;
    opened.aside = AsideCopy::make(parentFd, name, &asideFd);
    opened.fd.reset(asideFd);
    if (!opened.aside) return {DOS_ERROR_ACCESS_DENIED, -1};
    if (!copyContent(original.get(), opened.fd.get()) || ::lseek(opened.fd.get(), 0, SEEK_SET) != 0)
        return {DOS_ERROR_ACCESS_DENIED, -1};
    opened.keep = st;
    opened.original = std::move(original);
    return adopt(std::move(opened));
}

// The program's own file is the host's, wherever it lies; it is opened as DOS opens a file of
// the drive, with the same checks.
HandleResult Dos::openHostFile(const std::filesystem::path& file, uint8_t accessMode)
{
    uint8_t access = accessMode & ACCESS_MODE_BITS;
    if (access > ACCESS_READ_WRITE) return {DOS_ERROR_INVALID_ACCESS, -1};
    UniqueFd parent(::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.valid()) return {DOS_ERROR_PATH_NOT_FOUND, -1};
    std::string name = file.filename().string();
    struct stat st {};
    if (::fstatat(parent.get(), name.c_str(), &st, 0) != 0) return {DOS_ERROR_FILE_NOT_FOUND, -1};
    if (!S_ISREG(st.st_mode)) return {DOS_ERROR_ACCESS_DENIED, -1};
    if (access != ACCESS_READ && (dosAttributes(name, st, drive_.user()) & ATTR_READ_ONLY)) return {DOS_ERROR_ACCESS_DENIED, -1};
    UniqueFd original(::openat(parent.get(), name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!original.valid()) return {dosErrorFor(errno), -1};
    return openOpened(std::move(original), parent.get(), name, access);
}

HandleResult Dos::createAside(std::string_view path, uint8_t attributes, bool replace)
{
    DosPath dosPath = parse(path);
    if (!dosPath.ok()) return {dosPath.error, -1};
    if (Device device = deviceNamed(lastName(dosPath), emsPresent_); device != Device::None)
        return openDevice(device, true);
    if (hasWildcards(lastName(dosPath))) return {DOS_ERROR_PATH_NOT_FOUND, -1};
    if (attributes & (ATTR_DIRECTORY | ATTR_VOLUME)) return {DOS_ERROR_ACCESS_DENIED, -1};

    HostDrive::Entry entry = drive_.resolveEntry(dosPath);
    if (!entry.ok()) return {entry.error, -1};
    OpenFile opened;
    if (entry.exists) {
        if (!replace) return {DOS_ERROR_FILE_EXISTS, -1};
        if (!S_ISREG(entry.st.st_mode) && !S_ISLNK(entry.st.st_mode)) return {DOS_ERROR_ACCESS_DENIED, -1};
        if (isReadOnly(drive_, entry)) return {DOS_ERROR_ACCESS_DENIED, -1};
        if (S_ISREG(entry.st.st_mode)) opened.keep = entry.st;
    }
    int asideFd = -1;
    opened.aside = AsideCopy::make(entry.parent.fd.get(), entry.name, &asideFd);
    opened.fd.reset(asideFd);
    if (!opened.aside) return {DOS_ERROR_ACCESS_DENIED, -1};
    opened.readable = true;
    opened.writable = true;
    opened.replace = replace;
    opened.readOnly = (attributes & ATTR_READ_ONLY) != 0;
    return adopt(std::move(opened));
}

HandleResult Dos::createFile(std::string_view path, uint8_t attributes) { return createAside(path, attributes, true); }

HandleResult Dos::createNewFile(std::string_view path, uint8_t attributes)
{
    return createAside(path, attributes, false);
}

TransferResult Dos::read(int handle, std::span<uint8_t> buffer)
{
    OpenFile* opened = file(handle);
    if (!opened) return {DOS_ERROR_INVALID_HANDLE, 0};
    if (!opened->readable) return {DOS_ERROR_ACCESS_DENIED, 0};
    if (opened->device != Device::None) return {DOS_ERROR_NONE, 0};
    buffer = buffer.first(std::min<size_t>(buffer.size(), std::numeric_limits<uint16_t>::max()));
    size_t done = 0;
    while (done < buffer.size()) {
        ssize_t n = ::read(opened->fd.get(), buffer.data() + done, buffer.size() - done);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return {DOS_ERROR_ACCESS_DENIED, static_cast<uint16_t>(done)};
        }
        done += static_cast<size_t>(n);
    }
    return {DOS_ERROR_NONE, static_cast<uint16_t>(done)};
}

TransferResult Dos::writePrinter(std::span<const uint8_t> bytes)
{
    auto all = static_cast<uint16_t>(bytes.size());
    for (;;) {
        if (host_.printerWrite(bytes)) return {DOS_ERROR_NONE, all};
        CriticalAction action = criticalError_ ? criticalError_({true, CRITICAL_NOT_READY, "PRN"}) : CriticalAction::Fail;
        switch (action) {
        case CriticalAction::Ignore: return {DOS_ERROR_NONE, all};
        case CriticalAction::Retry: continue;
        case CriticalAction::Abort: terminate(0);
        case CriticalAction::Fail: return {DOS_ERROR_FAIL_ON_INT24, 0};
        }
        return {DOS_ERROR_FAIL_ON_INT24, 0};
    }
}

// A write of no bytes sets the end of the file at the current position, as DOS does.
TransferResult Dos::write(int handle, std::span<const uint8_t> bytes)
{
    bytes = bytes.first(std::min<size_t>(bytes.size(), std::numeric_limits<uint16_t>::max()));
    if (handle == STDOUT || handle == STDERR) {
        host_.output(handle, bytes);
        if (console) console(bytes);
        return {DOS_ERROR_NONE, static_cast<uint16_t>(bytes.size())};
    }
    if (handle == STDPRN) return writePrinter(bytes);
    OpenFile* opened = file(handle);
    if (!opened) return {DOS_ERROR_INVALID_HANDLE, 0};
    if (!opened->writable) return {DOS_ERROR_ACCESS_DENIED, 0};
    if (opened->device == Device::Printer) return writePrinter(bytes);
    if (opened->device != Device::None) return {DOS_ERROR_NONE, static_cast<uint16_t>(bytes.size())};
    int fd = opened->fd.get();
    if (bytes.empty()) {
        off_t at = ::lseek(fd, 0, SEEK_CUR);
        if (at < 0 || ::ftruncate(fd, at) != 0) return {DOS_ERROR_ACCESS_DENIED, 0};
        return {DOS_ERROR_NONE, 0};
    }
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == ENOSPC || errno == EDQUOT)) break;  // a full disk writes short
        if (n < 0) return {DOS_ERROR_ACCESS_DENIED, static_cast<uint16_t>(done)};
        done += static_cast<size_t>(n);
    }
    return {DOS_ERROR_NONE, static_cast<uint16_t>(done)};
}

SeekResult Dos::seek(int handle, int32_t offset, uint8_t method)
{
    OpenFile* opened = file(handle);
    if (!opened) return {DOS_ERROR_INVALID_HANDLE, 0};
    if (method > 2) return {DOS_ERROR_INVALID_FUNCTION, 0};
    if (opened->device != Device::None) return {DOS_ERROR_NONE, 0};
    static constexpr int WHENCE[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    off_t at = ::lseek(opened->fd.get(), offset, WHENCE[method]);
    if (at < 0 || at > std::numeric_limits<uint32_t>::max()) return {DOS_ERROR_INVALID_FUNCTION, 0};
    return {DOS_ERROR_NONE, static_cast<uint32_t>(at)};
}

DosResult Dos::close(int handle)
{
    if (handle >= 0 && handle < FIRST_FILE_HANDLE) return {};
    OpenFile* opened = file(handle);
    if (!opened) return {DOS_ERROR_INVALID_HANDLE};
    uint16_t error = DOS_ERROR_NONE;
    if (opened->aside) {
        error = opened->aside->commit(opened->fd.get(), opened->replace, opened->keep ? &*opened->keep : nullptr,
                                      opened->readOnly, opened->original.get());
        drive_.watch().noteChange();  // the file replaced: searches must look again
    }
    files_[static_cast<size_t>(handle)].reset();
    return {error};
}

void Dos::abandon(int handle)
{
    if (file(handle)) files_[static_cast<size_t>(handle)].reset();
}

DosResult Dos::deleteFile(std::string_view path)
{
    DosPath dosPath = parse(path);
    if (!dosPath.ok()) return {dosPath.error};
    if (deviceNamed(lastName(dosPath), emsPresent_) != Device::None) return {DOS_ERROR_ACCESS_DENIED};
    if (hasWildcards(lastName(dosPath))) return {DOS_ERROR_FILE_NOT_FOUND};
    HostDrive::Entry entry = drive_.resolveEntry(dosPath);
    if (!entry.ok()) return {entry.error};
    if (!entry.exists) return {DOS_ERROR_FILE_NOT_FOUND};
    if (S_ISDIR(entry.st.st_mode) || isReadOnly(drive_, entry)) return {DOS_ERROR_ACCESS_DENIED};
    if (::unlinkat(entry.parent.fd.get(), entry.name.c_str(), 0) != 0) return {dosErrorFor(errno)};
    return {};
}

// The new name must be free: DOS never renames over a file.
DosResult Dos::renameFile(std::string_view from, std::string_view to)
{
    DosPath fromPath = parse(from);
    DosPath toPath = parse(to);
    if (!fromPath.ok()) return {fromPath.error};
    if (!toPath.ok()) return {toPath.error};
    if (hasWildcards(lastName(fromPath)) || hasWildcards(lastName(toPath))) return {DOS_ERROR_FILE_NOT_FOUND};
    HostDrive::Entry source = drive_.resolveEntry(fromPath);
    if (!source.ok()) return {source.error};
    if (!source.exists) return {DOS_ERROR_FILE_NOT_FOUND};
    HostDrive::Entry target = drive_.resolveEntry(toPath);
    if (!target.ok()) return {target.error};
    if (target.exists) return {DOS_ERROR_ACCESS_DENIED};
    if (::renameat2(source.parent.fd.get(), source.name.c_str(), target.parent.fd.get(), target.name.c_str(),
                    RENAME_NOREPLACE) != 0) {
        uint16_t error = dosErrorFor(errno);
        return {error == DOS_ERROR_FILE_EXISTS ? DOS_ERROR_ACCESS_DENIED : error};
    }
    return {};
}

// Files reach the disk when they are closed; what may still sit in the host's caches is the
// file system of the drive, renames in its directories included.
void Dos::resetDisk() { ::syncfs(drive_.rootFd()); }

AttributeResult Dos::getAttributes(std::string_view path)
{
    DosPath dosPath = parse(path);
    if (hasWildcards(lastName(dosPath))) return {DOS_ERROR_FILE_NOT_FOUND, 0};
    HostDrive::Entry entry = drive_.resolveEntry(dosPath);
    if (!entry.ok()) return {entry.error, 0};
    if (!entry.exists) return {DOS_ERROR_FILE_NOT_FOUND, 0};
    return {DOS_ERROR_NONE, dosAttributes(entry.name, entry.st, drive_.user())};
}

// Only read-only can be set: hidden is the name, archive and system are the kind of file. A
// link has no permissions of its own and keeps the target's.
DosResult Dos::setAttributes(std::string_view path, uint8_t attributes)
{
    if (attributes & (ATTR_DIRECTORY | ATTR_VOLUME)) return {DOS_ERROR_ACCESS_DENIED};
    DosPath dosPath = parse(path);
    if (hasWildcards(lastName(dosPath))) return {DOS_ERROR_FILE_NOT_FOUND};
    HostDrive::Entry entry = drive_.resolveEntry(dosPath);
    if (!entry.ok()) return {entry.error};
    if (!entry.exists) return {DOS_ERROR_FILE_NOT_FOUND};
    if (S_ISLNK(entry.st.st_mode)) return {};
    mode_t mode = entry.st.st_mode & 07777;
    mode = (attributes & ATTR_READ_ONLY) ? mode & ~static_cast<mode_t>(0222) : mode | writeBitFor(entry.st, drive_.user());
    if (!changeModeOf(entry, mode)) return {DOS_ERROR_ACCESS_DENIED};
    return {};
}

}  // namespace vexta
