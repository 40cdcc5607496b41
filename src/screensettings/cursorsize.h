#ifndef VEXTA_SCREENSETTINGS_CURSORSIZE_H
#define VEXTA_SCREENSETTINGS_CURSORSIZE_H

namespace vexta {

struct Shell;

// The cursor size dialog; it lands with its own issue and returns at once until then.
void showCursorSize(Shell& shell);

}  // namespace vexta

#endif
