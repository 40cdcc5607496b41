#ifndef VEXTA_SETTINGS_SETTINGSPLACE_H
#define VEXTA_SETTINGS_SETTINGSPLACE_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "settings/selfimagewrite.h"

namespace vexta {

struct Shell;

// Start-up: the settings of the run from the places the host names, over the block the program
// was built with. A bad line of a file is told on standard error, with the file and line, and
// its field keeps the value from below. Values out of their range are taken as their default.
void loadSettings(Shell& shell);

// Writes the range of the block to the place saves go, over what it holds by now.
void storeSettings(Shell& shell, size_t offsetInBlock, size_t count, Writes writes = Writes::Changes);

// /RESET: a user's file is removed, so what lies below it shows again; any other place gets the
// block cleared but for the saver minutes.
void resetStoredSettings(Shell& shell);

// A dialog changed a setting that is saved on exit. When nothing can be saved, row 24 says so
// the first time.
void markSettingsChanged(Shell& shell);
// Row 24's word that nothing can be saved, the first time only.
void tellNothingSaved(Shell& shell);

// Where nothing can be saved: why, and where the settings could go. Empty when they can be.
std::string whyNothingSaved(const Shell& shell);

// --export-settings: the settings in use, as a settings file.
std::string exportedSettings(const Shell& shell);

// --import-settings: the file checked whole and, when every line is good, written to the place
// saves go. The lines for standard error: unknown names as notes, or the first bad line.
struct ImportResult {
    bool written = false;
    std::vector<std::string> messages;
};
ImportResult importSettings(Shell& shell, std::string_view file, std::string_view text);

}  // namespace vexta

#endif
