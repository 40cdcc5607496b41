/*
 * Searches the boot drive's root for CONFIG files and takes their names apart. The path templates
 * come from the start-up state, and their drive letter must be set before a search. Both searches
 * make ConfigFindRecord the DTA and leave it so, and each overwrites the other's result, so a name
 * is copied out before the next search begins.
 */
#include "sysconfig/configfiles.h"

#include <algorithm>

#include "platform/dos/names.h"
#include "platform/pc.h"
#include "screen/fields.h"
#include "services/process.h"
#include "shell.h"

namespace vexta {

namespace {

constexpr std::string_view CONFIG_BASE = "CONFIG.";
constexpr uint8_t NORMAL_FILES = 0;
constexpr size_t DRIVE_PREFIX = 3;  // "C:\"

std::string_view foundConfigName(Shell& shell) { return foundName(shell.switchSys.ConfigFindRecord); }

// A host name may hold a backslash or a wildcard: no DOS path names that file, and one with a
// backslash names another, below a folder, that the switch would rename in its place.
bool dosCanName(std::string_view name) { return name.find_first_of("\\*?") == std::string_view::npos; }

}  // namespace

std::string_view rootName(std::string_view path) { return path.substr(std::min(path.size(), DRIVE_PREFIX)); }

std::string_view configExtension(std::string_view name)
{
    // CONFIG.VXT gives VXT; CONFIG and CONFIG. both give an empty view. The prefix itself is not
    // checked.
    return name.size() > CONFIG_BASE.size() ? name.substr(CONFIG_BASE.size()) : std::string_view{};
}

bool isConfigSys(std::string_view name) { return equalFolded(configExtension(name), SYS_EXTENSION); }

size_t findOtherConfigs(Shell& shell, std::span<std::string> names)
{
    Dos& dos = shell.pc.dos;
    dos.setDta(shell.switchSys.ConfigFindRecord);
    size_t count = 0;
    for (bool found = dos.findFirst(textOf(shell.startup.ConfigPattern), NORMAL_FILES).ok();
         found && count < names.size(); found = dos.findNext().ok()) {
        if (isConfigSys(foundConfigName(shell)) || !dosCanName(foundConfigName(shell))) continue;
        names[count++] = foundConfigName(shell);
    }
    return count;
}

bool alternativeConfigExists(Shell& shell)
{
    std::string other;
    // One string is room enough: the search stops at the first file that counts.
    return configSysOnDisk(shell) && findOtherConfigs(shell, std::span(&other, 1)) == 1;
}

std::optional<std::string> configSysOnDisk(Shell& shell)
{
    Dos& dos = shell.pc.dos;
    std::string_view path = textOf(shell.startup.ConfigSysPath);
    dos.setDta(shell.switchSys.ConfigFindRecord);
    if (!dos.findFirst(path, NORMAL_FILES).ok()) return std::nullopt;
    // The template gives "C:\", the find record the name as the host spells it, such as
    // config.sys.
    return std::string(path.substr(0, DRIVE_PREFIX)).append(foundConfigName(shell));
}

}  // namespace vexta
