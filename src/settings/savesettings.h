#ifndef VEXTA_SETTINGS_SAVESETTINGS_H
#define VEXTA_SETTINGS_SAVESETTINGS_H

namespace vexta {

struct Shell;

// When the block holds unsaved changes, asks "Save Changes (Y/N)" and on Y writes the whole
// block back. Returns in every case; any other key leaves the dialog on the screen.
void saveSettingsOnExit(Shell& shell);

// Clears everything but saverMinutes, in memory and in the executable.
void resetSettings(Shell& shell);

// Writes the password and what it protects to the executable at once.
void savePasswordRecord(Shell& shell);

}  // namespace vexta

#endif
