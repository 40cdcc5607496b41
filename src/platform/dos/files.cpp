/*
 * Tells device names from file names by looking up the base name, regardless of case, in a fixed
 * table.
 */
#include "platform/dos/files.h"

#include <array>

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

}  // namespace

Device deviceNamed(std::string_view name, bool emsPresent)
{
    // The extension is dropped first, so "prn.txt" still means the printer.
    std::string_view base = splitName(name).base;
    for (const DeviceName& device : DEVICES) {
        if (!equalFolded(base, device.name)) continue;
        // Without EMS this name is treated like any file name.
        if (device.device == Device::Ems && !emsPresent) return Device::None;
        return device.device;
    }
    return Device::None;
}

}  // namespace vexta
