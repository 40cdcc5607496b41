#ifndef VEXTA_PLATFORM_HOST_MOUSEREPORT_H
#define VEXTA_PLATFORM_HOST_MOUSEREPORT_H

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/inputevent.h"
#include "platform/host/inputsequence.h"
#include "platform/mouse.h"

namespace vexta {

// What a program in the console asked its terminal for, as libvterm reports it (0 none,
// 1 clicks, 2 drags, 3 all motion): the same reporting of the user's terminal, in SGR form.
std::string mouseReportingFor(int mode);

// VEXTA_MOUSE=0 keeps the mouse the terminal's own.
bool mouseWanted();

// One SGR report, ESC [ < button ; column ; row M (press) or m (release).
std::optional<MouseReport> mouseReportOf(const SequenceParameters& parameters, bool pressed);
// The bytes of one key as the terminal sent them, when they are an SGR report.
std::optional<MouseReport> sgrMouseReport(std::string_view bytes);

// A press of the left button without modifiers is a click on the cell; releases, the other
// buttons, the wheel and motion say nothing. With Shift, Alt or Ctrl the terminal's selection
// has the mouse.
void decodeSgrMouse(const SequenceParameters& parameters, bool pressed, std::vector<InputEvent>& out);

}  // namespace vexta

#endif
