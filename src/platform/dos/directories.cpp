// The drive and directory services of the DOS kernel, the searches and the disk figures.
#include "platform/dos/dos.h"
#include "platform/dos/names.h"

namespace vexta {

namespace {
constexpr uint8_t DEFAULT_DRIVE = 0;
constexpr uint8_t DRIVE_C_FROM_ONE = DRIVE_C + 1;
constexpr uint8_t DRIVES = DRIVE_C + 1;  // A: to C:, as function 0Eh counts them

// 0 means the current drive, which is C: whatever selectDrive was asked for.
bool onDriveC(uint8_t driveFromOne) { return driveFromOne == DEFAULT_DRIVE || driveFromOne == DRIVE_C_FROM_ONE; }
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
    NamesResult directory = drive_->enter(dosPath.names);
    if (!directory.ok()) return {directory.error};
    // Stored only once the drive has entered it, so a failed change leaves the old directory
    // current; the names kept are those enter returned.
    currentDirectory_ = std::move(directory.names);
    return {};
}

DosResult Dos::makeDirectory(std::string_view path)
{
    DosPath dosPath = parse(path);
    // Tested before the parse error, so wildcards in the last name count as path not found. The
    // root has no names, and back() on an empty list would be undefined.
    if (hasWildcards(dosPath.names.empty() ? std::string_view{} : dosPath.names.back()))
        return {DOS_ERROR_PATH_NOT_FOUND};
    if (dosPath.ok() && dosPath.names.empty()) return {DOS_ERROR_ACCESS_DENIED};  // the root exists
    // A path that failed to parse is passed on too, its error inside.
    return drive_->makeDirectory(dosPath);
}

DosResult Dos::removeDirectory(std::string_view path)
{
    return drive_->removeDirectory(parse(path), currentDirectory_);
}

DiskSpaceResult Dos::diskFreeSpace(uint8_t drive)
{
    if (!onDriveC(drive)) return {DOS_ERROR_INVALID_DRIVE};
    return drive_->freeSpace();
}

VolumeResult Dos::volumeOf(std::string_view path)
{
    DosPath dosPath = parse(path);
    if (!dosPath.ok()) return {dosPath.error};
    return drive_->volume(dosPath.names);
}

DosResult Dos::findFirst(std::string_view spec, uint8_t mask) { return findFirst(spec, mask, 0); }

DosResult Dos::findFirst(std::string_view spec, uint8_t mask, uint8_t required)
{
    return {searches_.findFirst(parse(spec), mask, dta_, required)};
}

// Only the DTA goes in: the one findFirst filled has to be current again for the search to carry
// on.
DosResult Dos::findNext() { return {searches_.findNext(dta_)}; }

HostPathResult Dos::hostPath(std::string_view path, Links links)
{
    DosPath dosPath = parse(path);
    // An error comes back with an empty host path, before the drive is asked.
    if (!dosPath.ok()) return {dosPath.error, {}};
    return drive_->hostPath(dosPath, links);
}

}  // namespace vexta
