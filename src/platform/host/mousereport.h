#ifndef VEXTA_PLATFORM_HOST_MOUSEREPORT_H
#define VEXTA_PLATFORM_HOST_MOUSEREPORT_H

#include <string_view>
#include <vector>

#include "platform/host/keydecoder.h"

namespace vexta {

// xterm's mouse reporting of button presses and releases (1000) in its SGR form (1006), which
// has no limit of 223 columns and tells a release from a press.
inline constexpr std::string_view MOUSE_REPORTING_ON = "\x1b[?1000h\x1b[?1006h";
inline constexpr std::string_view MOUSE_REPORTING_OFF = "\x1b[?1006l\x1b[?1000l";

// VEXTA_MOUSE=0 keeps the mouse the terminal's own.
bool mouseWanted();

// The fields of an SGR report, ESC [ < button ; column ; row M (press) or m (release): a press
// of the left button without modifiers is a click on the cell; releases, the other buttons, the
// wheel and motion say nothing. With Shift, Alt or Ctrl the terminal's selection has the mouse.
void decodeSgrMouse(const std::vector<std::vector<int>>& fields, bool pressed, std::vector<InputEvent>& out);

}  // namespace vexta

#endif
