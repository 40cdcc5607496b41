#ifndef VEXTA_SCREENSETTINGS_SAVERSETTINGS_H
#define VEXTA_SCREENSETTINGS_SAVERSETTINGS_H

#include <cstdint>

namespace vexta {

struct Shell;

inline constexpr uint8_t SAVER_MINUTES_MOST = 59;
inline constexpr int SAVER_MESSAGE_MOST = 25;

// The "Screen Saver" dialog: the saver on or off and its inactivity time, both saved with the
// settings, and the message shown above the saver's box, kept in memory only.
void showSaverSettings(Shell& shell);
// The message field of the dialog: Enter takes the typed text (none detaches the message),
// Esc leaves message and flag as they were.
void editSaverMessage(Shell& shell);

}  // namespace vexta

#endif
