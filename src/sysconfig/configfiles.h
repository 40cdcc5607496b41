#ifndef VEXTA_SYSCONFIG_CONFIGFILES_H
#define VEXTA_SYSCONFIG_CONFIGFILES_H

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vexta {

struct Shell;

inline constexpr std::string_view SYS_EXTENSION = "SYS";

// A file's name in a path of the boot drive's root: what follows "C:\".
std::string_view rootName(std::string_view path);
// What follows "CONFIG." in a name the CONFIG pattern matched; empty for plain CONFIG.
std::string_view configExtension(std::string_view name);
// CONFIG.SYS in any case: host names keep theirs, and config.sys is the same file to the user.
bool isConfigSys(std::string_view name);

// The CONFIG files of the boot drive's root other than CONFIG.SYS, in the order DOS returns
// them and by their host names, as many as `names` holds; the number found.
size_t findOtherConfigs(Shell& shell, std::span<std::string> names);
// CONFIG.SYS and at least one other CONFIG file: the test of the main screen's Z.
bool alternativeConfigExists(Shell& shell);
// CONFIG.SYS as a path of the boot drive in the host's spelling; nothing when there is none.
std::optional<std::string> configSysOnDisk(Shell& shell);

}  // namespace vexta

#endif
