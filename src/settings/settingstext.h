#ifndef VEXTA_SETTINGS_SETTINGSTEXT_H
#define VEXTA_SETTINGS_SETTINGSTEXT_H

#include <string>
#include <string_view>
#include <vector>

#include "settings/settingsblock.h"

namespace vexta {

// The settings as a text file: one "name = value" line per field of the block, texts in double
// quotes with \xNN for every byte that is not printable ASCII, "#" comments. The text holds
// every byte of the block, so reading it back gives the same block.
std::string settingsText(const SettingsBlock& block);
// Only the fields that differ from the block below, which the file is read over: a user's file
// then holds the user's own settings, and the administrator's later changes to the others show.
std::string settingsText(const SettingsBlock& block, const SettingsBlock& below);

// A line of a settings file that was not taken.
struct SettingsProblem {
    int line = 0;
    std::string message;
    bool unknownName = false;  // a name of no field: ignored, as a newer vexta may write one
};

// Reads a settings file over the block: each good line sets its field, a bad line leaves the
// field as it was. Never fails; the lines not taken are listed in order.
std::vector<SettingsProblem> readSettingsText(std::string_view text, SettingsBlock& block);

// "FILE:LINE: what is wrong", as compilers and editors point at a line.
std::string problemText(std::string_view file, const SettingsProblem& problem);

}  // namespace vexta

#endif
