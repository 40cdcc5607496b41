#ifndef VEXTA_PLATFORM_HOST_SETTINGSHOME_H
#define VEXTA_PLATFORM_HOST_SETTINGSHOME_H

#include <filesystem>
#include <optional>
#include <string>

#include "platform/settingsfiles.h"

namespace vexta {

inline constexpr char SYSTEM_SETTINGS_FILE[] = "/etc/vexta/settings";

// What decides where a run's settings live.
struct SettingsPlaceFacts {
    bool privateCopy = false;                 // the executable is one this user may rewrite, outside the system folders
    bool root = false;                        // the administrator, whose settings are the system's
    std::optional<std::string> named{};       // VEXTA_SETTINGS: one file for reading and saving
    std::optional<std::string> configHome{};  // XDG_CONFIG_HOME
    std::optional<std::string> home{};        // HOME
    std::filesystem::path systemFile = SYSTEM_SETTINGS_FILE;
};

SettingsHome settingsHome(const SettingsPlaceFacts& facts);

// An executable this user may rewrite (it and its folder), that lies in none of the folders
// packages install programs into.
bool privateCopy(const std::filesystem::path& executable);

// This run's home, from its executable, its user and its environment; Save::Nowhere when the
// file saves would go to cannot be written by this user.
SettingsHome settingsHomeOfThisRun(const std::filesystem::path& executable, SettingsFiles& files);

}  // namespace vexta

#endif
