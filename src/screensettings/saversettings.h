#ifndef VEXTA_SCREENSETTINGS_SAVERSETTINGS_H
#define VEXTA_SCREENSETTINGS_SAVERSETTINGS_H

namespace vexta {

struct Shell;

// The screen saver settings dialog; it lands with its own issue and returns at once until then.
void showSaverSettings(Shell& shell);

}  // namespace vexta

#endif
