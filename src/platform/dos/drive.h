#ifndef VEXTA_PLATFORM_DOS_DRIVE_H
#define VEXTA_PLATFORM_DOS_DRIVE_H

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/attributes.h"
#include "platform/dos/paths.h"
#include "platform/dos/results.h"

namespace vexta {

// A file of the drive behind a handle. Writing goes to a private copy that takes the file's
// place when the handle is closed, so a write cut short leaves the file as it was.
class DriveFile {
public:
    virtual ~DriveFile() = default;
    virtual TransferResult read(std::span<uint8_t> buffer) = 0;
    // A full disk writes short; a write of no bytes is not asked for.
    virtual TransferResult write(std::span<const uint8_t> bytes) = 0;
    // Ends the file at the current position.
    virtual DosResult truncate() = 0;
    // Method 0 from the start, 1 from the current position, 2 from the end.
    virtual SeekResult seek(int32_t offset, uint8_t method) = 0;
    // Puts what was written in the file's place; a file only read has nothing to put.
    virtual DosResult close() = 0;
};

struct FileResult {
    uint16_t error = DOS_ERROR_NONE;
    std::unique_ptr<DriveFile> file;
    bool ok() const { return error == DOS_ERROR_NONE; }
};

// The entries of one directory, for one search: their names in the order the host gave them,
// what their types tell without a lookup, and their stamps as they are when asked for.
class DirectoryEntries {
public:
    virtual ~DirectoryEntries() = default;
    virtual size_t size() const = 0;
    virtual std::string_view name(size_t i) const = 0;
    // Directory, system and hidden, as far as the entry's type and name tell.
    virtual uint8_t typeAttributes(size_t i) const = 0;
    // The type was given: whether the entry is a directory is known without a lookup.
    virtual bool typeKnown(size_t i) const = 0;
    // Nothing when the entry is gone.
    virtual std::optional<Stamp> stamp(size_t i) = 0;
    // The same for a subdirectory the caller enters next: looked up by opening it where it can
    // be, so that the search of it starts from what was opened.
    virtual std::optional<Stamp> stampToEnter(size_t i) = 0;
    // The directory itself ("."), or its parent ("..").
    virtual std::optional<Stamp> ownStamp(bool parent) = 0;
    // The search will return these entries, in this order: their lookups may start now.
    virtual void willReturn(std::span<const uint32_t> entries) = 0;
    // A walker is likely to enter these subdirectories soon, in this order.
    virtual void willEnter(std::span<const uint32_t> entries) = 0;
    // Puts these entries in the order searches return them. Only what a search found is put in
    // order, not the whole directory.
    virtual void sortAsFound(std::span<uint32_t> entries) const = 0;
};

struct EntriesResult {
    uint16_t error = DOS_ERROR_NONE;
    std::unique_ptr<DirectoryEntries> entries;
    bool ok() const { return error == DOS_ERROR_NONE; }
};

// A directory reached by its names, in the host's spelling.
struct NamesResult {
    uint16_t error = DOS_ERROR_NONE;
    std::vector<std::string> names;
    bool ok() const { return error == DOS_ERROR_NONE; }
};

// Drive C: as the DOS kernel reaches it. Names are looked up exactly as spelled, else without
// regard to case; no path leaves the drive's root. The host hands the drive out.
class Drive {
public:
    virtual ~Drive() = default;

    virtual FileResult open(const DosPath& path, bool forWriting) = 0;
    // A file of the host by its host path, on the drive or not: the program's own executable.
    virtual FileResult openHost(const std::filesystem::path& file, bool forWriting) = 0;
    // replace: over a file of that name; otherwise only while the name is free.
    virtual FileResult create(const DosPath& path, bool replace, bool readOnly) = 0;
    virtual DosResult remove(const DosPath& path) = 0;
    // The new name must be free.
    virtual DosResult rename(const DosPath& from, const DosPath& to) = 0;
    virtual AttributeResult attributes(const DosPath& path) = 0;
    virtual DosResult setReadOnly(const DosPath& path, bool readOnly) = 0;
    // How many names the file has; a directory counts as one.
    virtual LinkCountResult linkCount(const DosPath& path) = 0;
    // Removes a name of a file that has others too, read-only or not; refuses a file of one name.
    virtual DosResult removeSharedName(const DosPath& path) = 0;
    // Writes what the drive holds in memory to its disk.
    virtual void flush() = 0;

    virtual NamesResult enter(std::span<const std::string> names) = 0;
    virtual DosResult makeDirectory(const DosPath& path) = 0;
    // The current directory cannot be removed.
    virtual DosResult removeDirectory(const DosPath& path, std::span<const std::string> current) = 0;
    virtual DiskSpaceResult freeSpace() = 0;
    virtual VolumeResult volume(std::span<const std::string> names) = 0;
    // entering: the search returns only directories, which its caller enters one by one.
    virtual EntriesResult list(std::span<const std::string> names, bool entering) = 0;

    // Names that exist take the host's spelling; a last name that does not exist stays as given.
    virtual HostPathResult hostPath(const DosPath& path, Links links) = 0;
    virtual std::filesystem::path hostPathOf(std::span<const std::string> names) const = 0;
    // The names below the root of a host path inside the drive, or nothing.
    virtual std::optional<std::vector<std::string>> namesOf(const std::filesystem::path& host) const = 0;
};

}  // namespace vexta

#endif
