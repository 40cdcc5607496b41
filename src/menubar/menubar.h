#ifndef VEXTA_MENUBAR_MENUBAR_H
#define VEXTA_MENUBAR_MENUBAR_H

#include <array>
#include <cstdint>

#include "menubar/state.h"
#include "screen/video.h"

namespace vexta {

struct Shell;

inline constexpr int MENU_ROW = 0;
inline constexpr TextAttr MENU_BAR_ATTR = 0x70;
inline constexpr TextAttr MENU_KEY_ATTR = 0x74;
inline constexpr TextAttr MENU_OPEN_ATTR = 0x07;

// One title of the bar: its key letter and where the letter and the rest stand on row 0.
struct MenuTitle {
    FixedText letter;
    uint8_t letterColumn;
    FixedText rest;
};

inline constexpr std::array<MenuTitle, 7> MENU_TITLES = {{
    {"D", 5, "OS"},
    {"M", 11, "aintenance"},
    {"S", 25, "creen"},
    {"K", 34, "eyboard"},
    {"P", 45, "rinter"},
    {"T", 55, "ools"},
    {"E", 69, "xit"},
}};

// Row 0 in black on light grey with the key letters in red (not on a monochrome screen).
// Keeps CurrentAttr.
void drawMenuBar(Shell& shell);

// The bar, entered from the main loop with MenuRequest set back to 0 and the scan code of a
// letter of MENU_KEYS: D M S K P T E open that pull-down, and the bar walks from neighbour to
// neighbour until one closes it; it returns with leaveMenuBar = 1. On return the main loop looks
// at DosPromptRequest, then at QuitRequest, and otherwise sets leaveMenuBar back to 0; the main
// screen needs no redraw. Q and X (Alt+Q, Alt+X on the main screen) set QuitRequest and return at
// once, so every quit goes through the main loop's one quit path with its password and
// "Save Changes (Y/N)".
void runMenuBar(Shell& shell, uint8_t scanCode);

// MenuRequest follows the Alt bit of the BIOS shift state.
void sampleAltKey(Shell& shell);

}  // namespace vexta

#endif
