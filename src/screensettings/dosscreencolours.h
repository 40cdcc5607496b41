#ifndef VEXTA_SCREENSETTINGS_DOSSCREENCOLOURS_H
#define VEXTA_SCREENSETTINGS_DOSSCREENCOLOURS_H

namespace vexta {

struct Shell;

// The DOS screen colours dialog, and the notice shown instead of it when the ANSI driver is
// missing. Both land with their own issue and return at once until then.
void showDosColours(Shell& shell);
void showNotInstalled(Shell& shell);

}  // namespace vexta

#endif
