#ifndef VEXTA_TOOLS_TOOLSMENU_H
#define VEXTA_TOOLS_TOOLSMENU_H

#include <array>
#include <cstdint>
#include <string_view>

#include "screen/video.h"

namespace vexta {

struct Shell;

// An item of the Tools menu: its text, whose first cell is the key letter.
struct ToolItem {
    int row;
    int column;
    FixedText text;
};

// In the order they are drawn.
inline constexpr std::array<ToolItem, 7> TOOL_ITEMS = {{
    {5, 6, "J - Toggle Julian Date"},
    {6, 6, "D - Directories"},
    {7, 6, "M - Memory Check"},
    {8, 6, "E - Erase Subdirectory branch"},
    {5, 43, "F - File Find"},
    {6, 43, "S - File Strip"},
    {7, 43, "T - File Today"},
}};
inline constexpr TextAttr TOOL_KEY_ATTR = 0x1F;
inline constexpr FixedText TOOLS_TITLE = " Tools Menu ";
inline constexpr int TOOLS_TITLE_COLUMN = 34;
inline constexpr TextAttr TOOLS_TITLE_ATTR = 0x07;

// The full-window menu of the Tools pull-down, until Esc (back to the pull-down) or F2 (back to
// the main screen, through leaveMenuBar).
void runToolsMenu(Shell& shell);
// The seven items with their key letters, and the J check mark while the Julian date is on.
void drawToolsItems(Shell& shell);
// Today's date as directory entries carry it, into todayPackedDate.
void packTodayDate(Shell& shell);

}  // namespace vexta

#endif
