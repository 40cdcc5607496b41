#ifndef VEXTA_SERVICES_MAINSCREEN_H
#define VEXTA_SERVICES_MAINSCREEN_H

#include <array>
#include <cstdint>
#include <string_view>

#include "screen/video.h"

namespace vexta {

struct Shell;

// Shown while no header has been designed.
inline constexpr std::string_view EXAMPLE_HEADER = " <<<<<  Exclusively Designed Example Header  >>>>>";

// Index 0 to 6 as DOS reports the weekday; each name carries a blank on either side.
// clang-format off
inline constexpr std::array<std::string_view, 7> DAY_NAMES = {" Sunday ",   " Monday ", " Tuesday ", " Wednesday ",
                                                             " Thursday ", " Friday ", " Saturday "};
// clang-format on
// Index 1 to 12.
// clang-format off
inline constexpr std::array<std::string_view, 13> MONTH_NAMES = {
    "",        " January ", " February ", " March ",     " April ",   " May ",      " June ",
    " July ", " August ",  " September ", " October ", " November ", " December "};
// clang-format on

// A lock-key indicator on row 24: shown in its attribute while its bit of the shift state is set.
struct LockIndicator {
    uint8_t bit;
    std::string_view text;
    int column;
    TextAttr attrOn;
};

// In the order they are refreshed: Num, Caps, Scroll, Alt, Ctrl, Insert.
inline constexpr std::array<LockIndicator, 6> LOCK_INDICATORS = {{
    {0x20, " Num ", 62, 0x20},
    {0x40, "Caps", 67, 0x20},
    {0x10, " Scroll ", 71, 0x20},
    {0x08, " Alt ", 13, 0x60},
    {0x04, "Ctrl", 9, 0x60},
    {0x80, " Insert ", 1, 0x60},
}};

// The inside of the main screen: work area, top frame line, tag, Julian date, header, the two
// letter columns, check marks, Switch Sys and menu legends, descriptions and directory line.
void redrawMainScreen(Shell& shell);

// Start-up's main screen: the body, frame sides, bottom frame line, screen digit "1", the
// selection legend, the clock and the date.
void drawMainScreen(Shell& shell);

void showClock(Shell& shell);           // row 22 from column 62, when the seconds changed
void showDate(Shell& shell);            // row 22 from column 5, when the weekday differs from DateShownDay
void showLockIndicators(Shell& shell);  // row 24; follows Alt with MenuRequest
// The idle work of the dialogs that keep the clock, the date and the Julian date running.
void refreshClockAndDates(Shell& shell);
void showHeader(Shell& shell);  // row 3, centred
// The header shown: the header text once one is designed, the example until then.
FixedText headerText(const Shell& shell);
void showScreenDigit(Shell& shell, uint8_t digit);
void buildCurrentDirText(Shell& shell);

// "Z" and "- Switch Sys" on row 16; then whether alternative CONFIG files exist in the root of
// the boot drive (CONFIG.SYS and at least one other CONFIG.*), which highlights the "Z".
void showSwitchSysLegend(Shell& shell);
void checkSwitchSys(Shell& shell);

}  // namespace vexta

#endif
