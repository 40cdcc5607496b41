#ifndef VEXTA_PLATFORM_DOS_RESULTS_H
#define VEXTA_PLATFORM_DOS_RESULTS_H

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/dos/memory.h"

namespace vexta {

// Result of a handle read or write (3Fh, 40h): bytes moved, or an error.
struct TransferResult {
    uint16_t error = DOS_ERROR_NONE;
    uint16_t count = 0;
    bool ok() const { return error == DOS_ERROR_NONE; }
};

// Result of the calls that report only success or an error.
struct DosResult {
    uint16_t error = DOS_ERROR_NONE;
    bool ok() const { return error == DOS_ERROR_NONE; }
};

// Result of open and create (3Dh, 3Ch, 5Bh).
struct HandleResult {
    uint16_t error = DOS_ERROR_NONE;
    int handle = -1;
    bool ok() const { return error == DOS_ERROR_NONE; }
};

// Result of a seek (42h): the new position from the start of the file.
struct SeekResult {
    uint16_t error = DOS_ERROR_NONE;
    uint32_t position = 0;
    bool ok() const { return error == DOS_ERROR_NONE; }
};

// Result of get attributes (43h, AL = 0).
struct AttributeResult {
    uint16_t error = DOS_ERROR_NONE;
    uint8_t attributes = 0;
    bool ok() const { return error == DOS_ERROR_NONE; }
};

// Result of get current directory (47h): the path below the root, without leading backslash.
struct DirectoryResult {
    uint16_t error = DOS_ERROR_NONE;
    std::string path;
    bool ok() const { return error == DOS_ERROR_NONE; }
};

// Result of get disk free space (36h). Host disks are far larger than 16-bit cluster counts,
// so the counts are 64-bit and so are the products.
struct DiskSpaceResult {
    uint16_t error = DOS_ERROR_NONE;
    uint64_t sectorsPerCluster = 0;
    uint64_t bytesPerSector = 0;
    uint64_t freeClusters = 0;
    uint64_t totalClusters = 0;
    bool ok() const { return error == DOS_ERROR_NONE; }
    uint64_t totalBytes() const { return sectorsPerCluster * bytesPerSector * totalClusters; }
    uint64_t freeBytes() const { return sectorsPerCluster * bytesPerSector * freeClusters; }
};

// Result of linkCount: how many names a file has on its file system, its own included.
struct LinkCountResult {
    uint16_t error = DOS_ERROR_NONE;
    uint64_t count = 0;
    bool ok() const { return error == DOS_ERROR_NONE; }
};

// Result of volumeOf: the mounted file system a directory lies on.
struct VolumeResult {
    uint16_t error = DOS_ERROR_NONE;
    uint64_t volume = 0;
    bool ok() const { return error == DOS_ERROR_NONE; }
};

// A DOS path as the host sees it, for the parts of the model PC that hand paths to the host.
struct HostPathResult {
    uint16_t error = DOS_ERROR_NONE;
    std::filesystem::path path;
    bool ok() const { return error == DOS_ERROR_NONE; }
};

}  // namespace vexta

#endif
