#ifndef VEXTA_PLATFORM_HOST_MOUSEREPORT_H
#define VEXTA_PLATFORM_HOST_MOUSEREPORT_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/inputevent.h"
#include "platform/host/inputsequence.h"

namespace vexta {

// xterm's mouse reporting of button presses and releases (1000) in its SGR form (1006), which
// has no limit of 223 columns and tells a release from a press.
inline constexpr std::string_view MOUSE_REPORTING_ON = "\x1b[?1000h\x1b[?1006h";
// Every kind of reporting off: clicks, drags (1002) and all motion (1003).
inline constexpr std::string_view MOUSE_REPORTING_OFF = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";

// What a program in the console asked its terminal for, as libvterm reports it (0 none,
// 1 clicks, 2 drags, 3 all motion): the same reporting of the user's terminal, in SGR form.
std::string mouseReportingFor(int mode);

// VEXTA_MOUSE=0 keeps the mouse the terminal's own.
bool mouseWanted();

// One SGR report, ESC [ < button ; column ; row M (press) or m (release).
struct MouseReport {
    int button = 0;  // 1 left, 2 middle, 3 right, 4 and 5 the wheel; 0 for motion without one
    bool pressed = false;
    bool motion = false;
    int row = 0;  // from 0
    int column = 0;
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
};
std::optional<MouseReport> mouseReportOf(const SequenceParameters& parameters, bool pressed);
// The bytes of one key as the terminal sent them, when they are an SGR report.
std::optional<MouseReport> sgrMouseReport(std::string_view bytes);

// A press of the left button without modifiers is a click on the cell; releases, the other
// buttons, the wheel and motion say nothing. With Shift, Alt or Ctrl the terminal's selection
// has the mouse.
void decodeSgrMouse(const SequenceParameters& parameters, bool pressed, std::vector<InputEvent>& out);

}  // namespace vexta

#endif
