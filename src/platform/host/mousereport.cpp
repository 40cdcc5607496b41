/*
 * Builds the escape bytes that set a terminal's mouse reporting and turns SGR mouse reports back
 * into values. Both readers, one from parsed parameters and one from raw bytes, end in reportOf,
 * which checks the fields and splits the button code. decodeSgrMouse then narrows a report to a
 * plain left click event.
 */
#include "platform/host/mousereport.h"

#include <cstdlib>

namespace vexta {

namespace {

constexpr int BUTTON_MASK = 0x03;
constexpr int NO_BUTTON = 3;
constexpr int SHIFT_BIT = 0x04;
constexpr int ALT_BIT = 0x08;
constexpr int CTRL_BIT = 0x10;
constexpr int MOTION_BIT = 0x20;
constexpr int WHEEL_BIT = 0x40;
constexpr int EXTRA_BUTTONS_BIT = 0x80;
constexpr int LONGEST_FIELD = 5;

constexpr std::string_view MOUSE_TRACKING[] = {"", "\x1b[?1000h", "\x1b[?1002h", "\x1b[?1003h"};
constexpr std::string_view SGR_ENCODING = "\x1b[?1006h";

std::optional<MouseReport> reportOf(int code, int column, int row, bool pressed)
{
    // SGR cells count from 1 and the report's from 0, so a position below 1 is refused.
    if (code < 0 || column < 1 || row < 1 || (code & EXTRA_BUTTONS_BIT)) return std::nullopt;
    MouseReport report;
    report.pressed = pressed;
    report.motion = code & MOTION_BIT;
    report.row = row - 1;
    report.column = column - 1;
    report.shift = code & SHIFT_BIT;
    report.alt = code & ALT_BIT;
    report.ctrl = code & CTRL_BIT;
    int button = code & BUTTON_MASK;
    // Code 0 gives button 1, 2 gives 3, and 3 gives 0 for none; with the wheel bit, 64 gives 4 and
    // 65 gives 5.
    if (code & WHEEL_BIT)
        report.button = 4 + (button & 1);
    else
        report.button = button == NO_BUTTON ? 0 : button + 1;
    return report;
}

// Digits and ';' alone, no number longer than a screen needs.
bool plainFields(std::string_view text)
{
    // Restarts at each ';', so "123;45678" passes and a sixth digit in one field fails; ':' fails
    // too, which keeps sub-fields out.
    size_t digits = 0;
    for (char c : text) {
        if (c == ';')
            digits = 0;
        else if (c < '0' || c > '9' || ++digits > LONGEST_FIELD)
            return false;
    }
    return true;
}

}  // namespace

std::string mouseReportingFor(int mode)
{
    std::string bytes(MOUSE_REPORTING_OFF);
    // Mode 0 and modes outside the table get MOUSE_REPORTING_OFF alone; the others put it first.
    if (mode > 0 && mode < static_cast<int>(std::size(MOUSE_TRACKING))) {
        bytes += MOUSE_TRACKING[mode];
        bytes += SGR_ENCODING;
    }
    return bytes;
}

bool mouseWanted()
{
    const char* setting = std::getenv("VEXTA_MOUSE");
    return !setting || std::string_view(setting) != "0";
}

std::optional<MouseReport> mouseReportOf(const SequenceParameters& parameters, bool pressed)
{
    // The -1 defaults make reportOf refuse a report with an empty or absent field.
    return reportOf(parameters.value(0, 0, -1), parameters.value(1, 0, -1), parameters.value(2, 0, -1), pressed);
}

std::optional<MouseReport> sgrMouseReport(std::string_view bytes)
{
    constexpr std::string_view START = "\x1b[<";
    if (!bytes.starts_with(START) || bytes.size() < START.size() + 1) return std::nullopt;
    char last = bytes.back();
    if (last != 'M' && last != 'm') return std::nullopt;
    std::string_view text = bytes.substr(START.size(), bytes.size() - START.size() - 1);
    if (!plainFields(text)) return std::nullopt;
    // Here an empty field counts 0.
    SequenceParameters parameters(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    // An empty button thus reads as the left button, while an empty column or row is still
    // refused.
    return reportOf(parameters.value(0, 0, 0), parameters.value(1, 0, 0), parameters.value(2, 0, 0), last == 'M');
}

void decodeSgrMouse(const SequenceParameters& parameters, bool pressed, std::vector<InputEvent>& out)
{
    std::optional<MouseReport> report = mouseReportOf(parameters, pressed);
    if (!report || !report->pressed || report->motion || report->button != 1) return;
    if (report->shift || report->alt || report->ctrl) return;
    InputEvent click;
    click.kind = InputEvent::Kind::MouseClick;
    click.row = report->row;
    click.column = report->column;
    out.push_back(click);
}

}  // namespace vexta
