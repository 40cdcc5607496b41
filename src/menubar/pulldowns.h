#ifndef VEXTA_MENUBAR_PULLDOWNS_H
#define VEXTA_MENUBAR_PULLDOWNS_H

#include <array>
#include <cstdint>
#include <optional>

#include "screen/video.h"

namespace vexta {

struct Shell;

inline constexpr int BOX_TOP = 1;
inline constexpr int FIRST_ITEM_ROW = 2;
inline constexpr TextAttr BOX_ATTR = 0x70;
inline constexpr TextAttr ITEM_ATTR = 0x70;
inline constexpr TextAttr SELECTED_ITEM_ATTR = 0x07;
// clang-format off
inline constexpr int PULL_DOWN_SLOT = 1;    // what the box covers
// clang-format on
// clang-format off
inline constexpr int DIALOG_BOX_SLOT = 2;   // the box itself while a dialog runs
// clang-format on

enum class PullDownId : uint8_t { Dos, Maintenance, Screen, Keyboard, Print, Tools, Exit };

// What Enter on an item runs. It closes the bar by setting leaveMenuBar.
using ItemAction = void (*)(Shell&);

struct PullDownItem {
    FixedText text;
    ItemAction run;
};

struct PullDownMenu {
    PullDownId id;
    uint8_t keyScan;  // the title's key letter
    uint8_t openTitleFirst;
    uint8_t openTitleLast;
    uint8_t boxLeft;
    uint8_t boxRight;
    uint8_t boxBottom;  // the box hangs from row 1
    uint8_t itemColumn;
    uint8_t itemWidth;
    uint8_t itemCount;
    std::array<PullDownItem, 4> items;
    char screenDigit;
    PullDownId left;
    PullDownId right;
    // The extras of single menus.
    bool locked = false;            // every item asks the password first while passwordOn is 1
    bool movesSelection = false;    // Up and Down walk the items
    bool keepsBoxInSlot2 = false;   // the box survives the item's dialog in slot 2
    bool showsJulianDate = false;   // refreshed on every idle pass
    bool watchesPrinter = false;    // the printer status on row 24 on every idle pass
    bool f3IsEnter = false;         // F3 chooses the item, as Enter does
    bool redrawsOnClose = false;    // the main screen is redrawn when the bar closes here
    bool marksScreenMenu = false;   // InScreenMenu while open
    bool redrawsDateAfter = false;  // the date line is drawn again after this pull-down

    constexpr int boxHeight() const { return boxBottom - BOX_TOP + 1; }
    constexpr int boxWidth() const { return boxRight - boxLeft + 1; }
};

// The seven pull-downs in the order of the bar.
extern const std::array<PullDownMenu, 7> PULL_DOWNS;

const PullDownMenu& pullDown(PullDownId id);
// The pull-down whose title has this key letter.
std::optional<PullDownId> pullDownOfKey(uint8_t scanCode);

// The slot's rectangle set to the box of the pull-down.
void setSlotToBox(Shell& shell, int slot, const PullDownMenu& menu);

// Opens the pull-down, runs its key loop and returns the neighbour it handed over to (its key
// letter also in lastScanCode), or nothing once it closed the bar (leaveMenuBar = 1).
std::optional<PullDownId> runPullDown(Shell& shell, const PullDownMenu& menu);

// The highlight one item on, or back, with wrap-around; MenuSelection follows.
void moveSelectionDown(Shell& shell, const PullDownMenu& menu);
void moveSelectionUp(Shell& shell, const PullDownMenu& menu);

}  // namespace vexta

#endif
