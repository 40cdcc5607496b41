// The handle services of the DOS kernel: open, create, read, write, seek, close, and the
// calls that name a file (delete, rename, attributes).
#include <limits>

#include "platform/dos/dos.h"
#include "platform/dos/names.h"

namespace vexta {

namespace {

constexpr uint8_t ACCESS_READ = 0;
constexpr uint8_t ACCESS_WRITE = 1;
constexpr uint8_t ACCESS_READ_WRITE = 2;
// Masking comes before the range check, so a mode of 0x42 becomes 2 and opens for reading and
// writing, while 0x43 becomes 3 and is refused.
constexpr uint8_t ACCESS_MODE_BITS = 0x07;  // the sharing bits above them have no meaning here

// Returns a reference, so a path without names needs an object that outlives the call; the static
// serves for that.
const std::string& lastName(const DosPath& path)
{
    static const std::string none;
    return path.names.empty() ? none : path.names.back();
}
}  // namespace

// The pointer leads into files_ and is good only until that slot is reset. Slots below
// FIRST_FILE_HANDLE are never filled by adopt, so standard handles must be dealt with before
// calling this.
OpenFile* Dos::file(int handle)
{
    if (handle < 0 || handle >= MAX_HANDLES || !files_[static_cast<size_t>(handle)]) return nullptr;
    return &*files_[static_cast<size_t>(handle)];
}

// Takes the lowest free slot, which leaves room for 15 handles (5 to 19). When none is free, the
// opened file is destroyed on return without its close being called.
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

// A device handle carries no DriveFile, so read, write and seek must test the device before they
// touch the file pointer.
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
    // Devices are matched on the last name alone and before the drive is asked, so the directory
    // in front of a device name is never looked up.
    if (Device device = deviceNamed(lastName(dosPath), emsPresent_); device != Device::None)
        return openDevice(device, access != ACCESS_READ);
    if (hasWildcards(lastName(dosPath))) return {DOS_ERROR_FILE_NOT_FOUND, -1};
    // Access 0 gives a handle that only reads, 1 one that only writes, 2 one that does both; the
    // drive itself is told only whether writing is wanted.
    return adoptFile(drive_->open(dosPath, access != ACCESS_READ), access != ACCESS_WRITE, access != ACCESS_READ);
}

HandleResult Dos::adoptFile(FileResult opened, bool readable, bool writable)
{
    if (!opened.ok()) return {opened.error, -1};
    OpenFile file;
    file.file = std::move(opened.file);
    file.readable = readable;
    file.writable = writable;
    return adopt(std::move(file));
}

// The program's own file is the host's, wherever it lies; it is opened as DOS opens a file of
// the drive, with the same checks.
HandleResult Dos::openHostFile(const std::filesystem::path& file, uint8_t accessMode)
{
    uint8_t access = accessMode & ACCESS_MODE_BITS;
    if (access > ACCESS_READ_WRITE) return {DOS_ERROR_INVALID_ACCESS, -1};
    return adoptFile(drive_->openHost(file, access != ACCESS_READ), access != ACCESS_WRITE, access != ACCESS_READ);
}

HandleResult Dos::createAside(std::string_view path, uint8_t attributes, bool replace)
{
    DosPath dosPath = parse(path);
    if (!dosPath.ok()) return {dosPath.error, -1};
    if (Device device = deviceNamed(lastName(dosPath), emsPresent_); device != Device::None)
        return openDevice(device, true);
    // A wildcard here answers path not found, where openFile answers file not found.
    if (hasWildcards(lastName(dosPath))) return {DOS_ERROR_PATH_NOT_FOUND, -1};
    if (attributes & (ATTR_DIRECTORY | ATTR_VOLUME)) return {DOS_ERROR_ACCESS_DENIED, -1};
    // Of the attributes only read-only reaches the drive. The handle can be written even then, so
    // a new read-only file can still be filled.
    return adoptFile(drive_->create(dosPath, replace, (attributes & ATTR_READ_ONLY) != 0), true, true);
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
    // Reading a device gives zero bytes without an error, which a caller sees as end of file.
    if (opened->device != Device::None) return {DOS_ERROR_NONE, 0};
    // The count is kept within 16 bits: a buffer of 70000 bytes gets at most 65535 in one call.
    return opened->file->read(buffer.first(std::min<size_t>(buffer.size(), std::numeric_limits<uint16_t>::max())));
}

TransferResult Dos::writePrinter(std::span<const uint8_t> bytes)
{
    // The cast loses nothing, since write cuts the span to 65535 bytes before it comes here.
    auto all = static_cast<uint16_t>(bytes.size());
    for (;;) {
        if (host_.printerWrite(bytes)) return {DOS_ERROR_NONE, all};
        // Without a handler the failure counts as Fail, so the loop cannot spin on a printer that
        // is not ready.
        CriticalAction action =
            criticalError_ ? criticalError_({true, CRITICAL_NOT_READY, "PRN"}) : CriticalAction::Fail;
        switch (action) {
        case CriticalAction::Ignore: return {DOS_ERROR_NONE, all};
        // This continues the for loop, not the switch: the whole span is offered to the host
        // again.
        case CriticalAction::Retry: continue;
        // terminate never returns, so control does not fall into the Fail case.
        case CriticalAction::Abort: terminate(0);
        case CriticalAction::Fail: return {DOS_ERROR_FAIL_ON_INT24, 0};
        }
        // Reached only when the handler answers with a value outside the four actions; it is
        // treated as Fail.
        return {DOS_ERROR_FAIL_ON_INT24, 0};
    }
}

// A write of no bytes sets the end of the file at the current position, as DOS does.
TransferResult Dos::write(int handle, std::span<const uint8_t> bytes)
{
    bytes = bytes.first(std::min<size_t>(bytes.size(), std::numeric_limits<uint16_t>::max()));
    // The standard outputs are served before the handle table is consulted, because file() would
    // not find them there.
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
    // Devices other than the printer swallow the bytes and report them all as written.
    if (opened->device != Device::None) return {DOS_ERROR_NONE, static_cast<uint16_t>(bytes.size())};
    // Tested after the devices, so only a drive file is truncated, and DriveFile::write is never
    // handed an empty span.
    if (bytes.empty()) return {opened->file->truncate().error, 0};
    return opened->file->write(bytes);
}

SeekResult Dos::seek(int handle, int32_t offset, uint8_t method)
{
    OpenFile* opened = file(handle);
    if (!opened) return {DOS_ERROR_INVALID_HANDLE, 0};
    // Checked ahead of the device test, so a bad method fails on devices too.
    if (method > 2) return {DOS_ERROR_INVALID_FUNCTION, 0};
    if (opened->device != Device::None) return {DOS_ERROR_NONE, 0};
    return opened->file->seek(offset, method);
}

DosResult Dos::close(int handle)
{
    // Closing a standard handle succeeds and changes nothing; it stays usable.
    if (handle >= 0 && handle < FIRST_FILE_HANDLE) return {};
    OpenFile* opened = file(handle);
    if (!opened) return {DOS_ERROR_INVALID_HANDLE};
    // The result is taken before the reset destroys the file. The slot is freed even when closing
    // fails, so the handle cannot be closed a second time.
    DosResult closed = opened->file ? opened->file->close() : DosResult{};
    files_[static_cast<size_t>(handle)].reset();
    return closed;
}

void Dos::abandon(int handle)
{
    // Destroys the file without calling its close, the step that would put the written copy in
    // place. Unknown and standard handles are ignored.
    if (file(handle)) files_[static_cast<size_t>(handle)].reset();
}

DosResult Dos::deleteFile(std::string_view path)
{
    DosPath dosPath = parse(path);
    if (!dosPath.ok()) return {dosPath.error};
    if (deviceNamed(lastName(dosPath), emsPresent_) != Device::None) return {DOS_ERROR_ACCESS_DENIED};
    if (hasWildcards(lastName(dosPath))) return {DOS_ERROR_FILE_NOT_FOUND};
    return drive_->remove(dosPath);
}

// The new name must be free: DOS never renames over a file.
DosResult Dos::renameFile(std::string_view from, std::string_view to)
{
    DosPath fromPath = parse(from);
    DosPath toPath = parse(to);
    // When both paths are bad, the error of the old name is the one reported.
    if (!fromPath.ok()) return {fromPath.error};
    if (!toPath.ok()) return {toPath.error};
    if (hasWildcards(lastName(fromPath)) || hasWildcards(lastName(toPath))) return {DOS_ERROR_FILE_NOT_FOUND};
    return drive_->rename(fromPath, toPath);
}

// Files reach the disk when they are closed; what may still sit in the host's caches is the
// file system of the drive, renames in its directories included.
void Dos::resetDisk() { drive_->flush(); }

AttributeResult Dos::getAttributes(std::string_view path)
{
    DosPath dosPath = parse(path);
    if (hasWildcards(lastName(dosPath))) return {DOS_ERROR_FILE_NOT_FOUND, 0};
    return drive_->attributes(dosPath);
}

LinkCountResult Dos::linkCount(std::string_view path)
{
    DosPath dosPath = parse(path);
    if (!dosPath.ok()) return {dosPath.error, 0};
    if (hasWildcards(lastName(dosPath))) return {DOS_ERROR_FILE_NOT_FOUND, 0};
    return drive_->linkCount(dosPath);
}

DosResult Dos::deleteSharedName(std::string_view path)
{
    DosPath dosPath = parse(path);
    if (!dosPath.ok()) return {dosPath.error};
    if (deviceNamed(lastName(dosPath), emsPresent_) != Device::None) return {DOS_ERROR_ACCESS_DENIED};
    if (hasWildcards(lastName(dosPath))) return {DOS_ERROR_FILE_NOT_FOUND};
    // Whether the file has other names is left to the drive, which refuses one that has not.
    return drive_->removeSharedName(dosPath);
}

// Only read-only can be set: hidden is the name, archive and system are the kind of file.
DosResult Dos::setAttributes(std::string_view path, uint8_t attributes)
{
    if (attributes & (ATTR_DIRECTORY | ATTR_VOLUME)) return {DOS_ERROR_ACCESS_DENIED};
    DosPath dosPath = parse(path);
    if (hasWildcards(lastName(dosPath))) return {DOS_ERROR_FILE_NOT_FOUND};
    // The call clears as well as sets: attributes without the read-only bit make the file writable
    // again, and the remaining bits are dropped without an error.
    return drive_->setReadOnly(dosPath, (attributes & ATTR_READ_ONLY) != 0);
}

}  // namespace vexta
