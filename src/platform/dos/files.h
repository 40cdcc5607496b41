#ifndef VEXTA_PLATFORM_DOS_FILES_H
#define VEXTA_PLATFORM_DOS_FILES_H

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/dos/drive.h"

namespace vexta {

// The handles of a process: 0 to 4 are the standard devices, files take the others.
inline constexpr int MAX_HANDLES = 20;
inline constexpr int FIRST_FILE_HANDLE = 5;

// Character devices a name can open wherever it stands and whatever its extension.
enum class Device : uint8_t { None, Printer, Null, Ems };
Device deviceNamed(std::string_view name, bool emsPresent);

// A handle: a device, or a file of the drive.
struct OpenFile {
    Device device = Device::None;
    std::unique_ptr<DriveFile> file;
    bool readable = false;
    bool writable = false;
};

}  // namespace vexta

#endif
