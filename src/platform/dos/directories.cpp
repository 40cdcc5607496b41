// The drive and directory services of the DOS kernel, the searches and the disk figures.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos/dos.h"
#include "platform/dos/names.h"

namespace vexta {

namespace {
constexpr uint8_t DEFAULT_DRIVE = 0;
constexpr uint8_t DRIVE_C_FROM_ONE = DRIVE_C + 1;
constexpr uint8_t DRIVES = DRIVE_C + 1;  // A: to C:, as function 0Eh counts them
constexpr uint64_t SECTOR_BYTES = 512;

bool onDriveC(uint8_t driveFromOne) { return driveFromOne == DEFAULT_DRIVE || driveFromOne == DRIVE_C_FROM_ONE; }

std::vector<std::string> namesOfEntry(const HostDrive::Entry& entry)
{
    std::vector<std::string> names = entry.parent.names;
    names.push_back(entry.name);
    return names;
}
}  // namespace

// Only C: exists; asking for another leaves C: current.
uint8_t Dos::selectDrive(uint8_t) { return DRIVES; }

DirectoryResult Dos::currentDirectory(uint8_t drive) const
{
    if (!onDriveC(drive)) return {DOS_ERROR_INVALID_DRIVE, {}};
    return {DOS_ERROR_NONE, joinDosNames(currentDirectory_)};
}

DosResult Dos::changeDirectory(std::string_view path)
{
    DosPath dosPath = parse(path);
    if (!dosPath.ok()) return {dosPath.error};
    HostDrive::Directory directory = drive_.openDirectory(dosPath.names);
    if (!directory.ok()) return {directory.error};
    currentDirectory_ = std::move(directory.names);
    return {};
}

DosResult Dos::makeDirectory(std::string_view path)
{
    DosPath dosPath = parse(path);
    if (hasWildcards(dosPath.names.empty() ? std::string_view{} : dosPath.names.back()))
        return {DOS_ERROR_PATH_NOT_FOUND};
    HostDrive::Entry entry = drive_.resolveEntry(dosPath);
    if (!entry.ok()) return {dosPath.ok() && dosPath.names.empty() ? DOS_ERROR_ACCESS_DENIED : entry.error};
    if (entry.exists) return {DOS_ERROR_ACCESS_DENIED};
    if (::mkdirat(entry.parent.fd.get(), entry.name.c_str(), 0777) != 0) return {DOS_ERROR_ACCESS_DENIED};
    return {};
}

DosResult Dos::removeDirectory(std::string_view path)
{
    HostDrive::Entry entry = drive_.resolveEntry(parse(path));
    if (!entry.ok()) return {entry.error};
    if (!entry.exists || !S_ISDIR(entry.st.st_mode)) return {DOS_ERROR_PATH_NOT_FOUND};
    if (namesOfEntry(entry) == currentDirectory_) return {DOS_ERROR_CURRENT_DIRECTORY};
    if (::unlinkat(entry.parent.fd.get(), entry.name.c_str(), AT_REMOVEDIR) != 0) return {DOS_ERROR_ACCESS_DENIED};
    return {};
}

// Cluster counts from the file system's own block size; what the user may still write is free.
DiskSpaceResult Dos::diskFreeSpace(uint8_t drive)
{
    if (!onDriveC(drive)) return {DOS_ERROR_INVALID_DRIVE};
    struct statvfs figures {};
    if (drive_.rootFd() < 0 || ::fstatvfs(drive_.rootFd(), &figures) != 0) return {DOS_ERROR_INVALID_DRIVE};
    uint64_t block = figures.f_frsize ? figures.f_frsize : figures.f_bsize;
    DiskSpaceResult result;
    bool wholeSectors = block % SECTOR_BYTES == 0;
    result.bytesPerSector = wholeSectors ? SECTOR_BYTES : block;
    result.sectorsPerCluster = wholeSectors ? block / SECTOR_BYTES : 1;
    result.totalClusters = figures.f_blocks;
    result.freeClusters = figures.f_bavail;
    return result;
}

// The mount's own number where the kernel gives it (a bind mount of the same device is another
// mount), the device otherwise.
VolumeResult Dos::volumeOf(std::string_view path)
{
    DosPath dosPath = parse(path);
    if (!dosPath.ok()) return {dosPath.error};
    HostDrive::Directory directory = drive_.openDirectory(dosPath.names);
    if (!directory.ok()) return {directory.error};
    struct statx figures {};
    if (::statx(directory.fd.get(), "", AT_EMPTY_PATH, STATX_MNT_ID, &figures) == 0 && (figures.stx_mask & STATX_MNT_ID))
        return {DOS_ERROR_NONE, figures.stx_mnt_id};
    return {DOS_ERROR_NONE, static_cast<uint64_t>(directory.device)};
}

DosResult Dos::findFirst(std::string_view spec, uint8_t mask) { return findFirst(spec, mask, 0); }

DosResult Dos::findFirst(std::string_view spec, uint8_t mask, uint8_t required)
{
    return {searches_.findFirst(parse(spec), mask, dta_, required)};
}

DosResult Dos::findNext() { return {searches_.findNext(dta_)}; }

// Names that exist take the host's spelling; a last name that does not exist stays as given.
HostPathResult Dos::hostPath(std::string_view path, Links links)
{
    DosPath dosPath = parse(path);
    if (!dosPath.ok()) return {dosPath.error, {}};
    if (dosPath.names.empty()) return {DOS_ERROR_NONE, drive_.root()};
    HostDrive::Entry entry = drive_.resolveEntry(dosPath, links);
    if (!entry.ok()) return {entry.error, {}};
    return {DOS_ERROR_NONE, drive_.hostPath(namesOfEntry(entry))};
}

}  // namespace vexta
