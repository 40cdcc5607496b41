#include "menubar/pulldowns.h"

#include <algorithm>
#include <string>

#include "keyboard/f4key.h"
#include "keyboard/keyboardspeed.h"
#include "maintenance/commandlist.h"
#include "maintenance/entryfield.h"
#include "maintenance/headerdesigner.h"
#include "maintenance/passwordprotect.h"
#include "menubar/items.h"
#include "menubar/menubar.h"
#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "printer/printoptions.h"
#include "printer/status.h"
#include "screen/cells.h"
#include "screen/dialogkeys.h"
#include "screen/furniture.h"
#include "screen/glyphs.h"
#include "screensettings/cursorsize.h"
#include "screensettings/saver.h"
#include "screensettings/saversettings.h"
#include "services/julian.h"
#include "services/mainscreen.h"
#include "services/password.h"
#include "shell.h"
#include "tools/toolsmenu.h"

namespace vexta {

namespace {
// Fills unused places in a menu. Its run pointer is null, so itemCount must keep the selection
// from reaching it.
constexpr PullDownItem NO_ITEM{"", nullptr};
}  // namespace

using enum PullDownId;

// clang-format off
constexpr std::array<PullDownMenu, 7> PULL_DOWNS = {{
    {.id = Dos,
     .keyScan = scan::D,
     .openTitleFirst = 4, .openTitleLast = 8,
     .boxLeft = 3, .boxRight = 21, .boxBottom = 3,
     .itemColumn = 4, .itemWidth = 17, .itemCount = 1,
     .items = {{{" DOS Prompt   F3 ", requestDosPrompt}, NO_ITEM, NO_ITEM, NO_ITEM}},
     .screenDigit = '2', .left = Exit, .right = Maintenance,
     .showsJulianDate = true, .f3IsEnter = true},
    {.id = Maintenance,
     .keyScan = scan::M,
     .openTitleFirst = 10, .openTitleLast = 22,
     .boxLeft = 9, .boxRight = 31, .boxBottom = 6,
     .itemColumn = 10, .itemWidth = 21, .itemCount = 4,
     .items = {{{" Personalize Header  ", runHeaderDesigner},
       {" Add Command         ", runAddCommand},
       {" Command Description ", runCommandDescription},
       {" PassWord Protect    ", runPasswordProtect}}},
     .screenDigit = '3', .left = Dos, .right = Screen,
     .locked = true, .movesSelection = true, .keepsBoxInSlot2 = true, .showsJulianDate = true},
    {.id = Screen,
     .keyScan = scan::S,
     .openTitleFirst = 24, .openTitleLast = 31,
     .boxLeft = 23, .boxRight = 44, .boxBottom = 5,
     .itemColumn = 24, .itemWidth = 20, .itemCount = 3,
     .items = {{{" Change Cursor Size ", showCursorSize},
       {" DOS Screen Colors  ", chooseDosColours},
       {" Screen Saver       ", showSaverSettings},
       NO_ITEM}},
     .screenDigit = '4', .left = Maintenance, .right = Keyboard,
     .movesSelection = true, .keepsBoxInSlot2 = true, .showsJulianDate = true, .marksScreenMenu = true},
    {.id = Keyboard,
     .keyScan = scan::K,
     .openTitleFirst = 33, .openTitleLast = 42,
     .boxLeft = 32, .boxRight = 50, .boxBottom = 5,
     .itemColumn = 33, .itemWidth = 17, .itemCount = 3,
     .items = {{{" Keyboard Speed  ", showKeyboardSpeed},
       {" Assign <F4> Key ", chooseF4Assignment},
       {" Reset  <F4> Key ", resetF4Key},
       NO_ITEM}},
     .screenDigit = '5', .left = Screen, .right = Print,
     .movesSelection = true, .keepsBoxInSlot2 = true, .showsJulianDate = true, .redrawsDateAfter = true},
    {.id = Print,
     .keyScan = scan::P,
     .openTitleFirst = 44, .openTitleLast = 52,
     .boxLeft = 43, .boxRight = 59, .boxBottom = 3,
     .itemColumn = 44, .itemWidth = 15, .itemCount = 1,
     .items = {{{" Print Options ", showPrintOptions}, NO_ITEM, NO_ITEM, NO_ITEM}},
     .screenDigit = '6', .left = Keyboard, .right = Tools,
     .showsJulianDate = true, .watchesPrinter = true},
    {.id = Tools,
     .keyScan = scan::T,
     .openTitleFirst = 54, .openTitleLast = 60,
     .boxLeft = 53, .boxRight = 66, .boxBottom = 3,
     .itemColumn = 54, .itemWidth = 12, .itemCount = 1,
     .items = {{{" Tools Menu ", runToolsMenu}, NO_ITEM, NO_ITEM, NO_ITEM}},
     .screenDigit = '7', .left = Print, .right = Exit,
     .redrawsOnClose = true},
    {.id = Exit,
     .keyScan = scan::E,
     .openTitleFirst = 68, .openTitleLast = 73,
     .boxLeft = 61, .boxRight = 74, .boxBottom = 3,
     .itemColumn = 62, .itemWidth = 12, .itemCount = 1,
     .items = {{{" Quit vEXTA ", requestQuit}, NO_ITEM, NO_ITEM, NO_ITEM}},
     .screenDigit = '8', .left = Tools, .right = Dos},
}};
// clang-format on

namespace {

// The items fill the inside of the box, one per row below its top line.
constexpr bool itemsFillTheBox(const PullDownMenu& menu)
{
    // The Dos box spans columns 3 to 21, 19 cells, so its item starts in column 4 and its text
    // must be exactly 17 characters.
    if (menu.itemColumn != menu.boxLeft + 1 || menu.itemWidth != menu.boxWidth() - 2) return false;
    if (menu.itemCount != menu.boxHeight() - 2) return false;
    // A shorter text would leave part of the row as it was before the box opened, and a longer one
    // would run over the right wall.
    for (int i = 0; i < menu.itemCount; ++i)
        if (menu.items[static_cast<size_t>(i)].text.size() != menu.itemWidth) return false;
    return true;
}

constexpr bool boxIs(const PullDownMenu& menu, const AreaSlot& area)
{
    return area.top == BOX_TOP && area.left == menu.boxLeft && area.height == menu.boxHeight() &&
           area.width == menu.boxWidth();
}

// Item numbers start at 1, like MenuSelection, so item 1 stands on FIRST_ITEM_ROW itself.
int itemRow(int number) { return FIRST_ITEM_ROW + number - 1; }

// Gives count cells from (row, column) an attribute and leaves their characters alone.
void paintCells(Shell& shell, int row, int column, int count, TextAttr attr)
{
    onCell(shell, row, column, [attr, count](Shell& s) {
        if (attr == SELECTED_ITEM_ATTR)
            unpaintFieldBar(s, count);
        else
            paintFieldBar(s, count);
    });
}

void paintItem(Shell& shell, const PullDownMenu& menu, int number, TextAttr attr)
{
    paintCells(shell, itemRow(number), menu.itemColumn, menu.itemWidth, attr);
}

void drawBox(Shell& shell, const PullDownMenu& menu)
{
    const int width = menu.boxWidth();
    const int bottom = menu.boxBottom;
    paintCells(shell, BOX_TOP, menu.boxLeft, width, BOX_ATTR);
    paintCells(shell, bottom, menu.boxLeft, width, BOX_ATTR);
    std::string top(static_cast<size_t>(width), static_cast<char>(glyph::HORIZONTAL));
    std::string base = top;
    top.front() = static_cast<char>(glyph::TOP_LEFT);
    top.back() = static_cast<char>(glyph::TOP_RIGHT);
    base.front() = static_cast<char>(glyph::BOTTOM_LEFT);
    base.back() = static_cast<char>(glyph::BOTTOM_RIGHT);
    writeInAttr(shell, BOX_TOP, menu.boxLeft, top, BOX_ATTR);
    writeInAttr(shell, bottom, menu.boxLeft, base, BOX_ATTR);
    const std::string side(1, static_cast<char>(glyph::VERTICAL));
    for (int row = BOX_TOP + 1; row < bottom; ++row) {
        writeInAttr(shell, row, menu.boxLeft, side, BOX_ATTR);
        writeInAttr(shell, row, menu.boxRight, side, BOX_ATTR);
    }
}

// Item 1 is drawn highlighted, which matches the MenuSelection of 1 set by openPullDown just
// before.
void drawItems(Shell& shell, const PullDownMenu& menu)
{
    for (int number = 1; number <= menu.itemCount; ++number)
        writeInAttr(shell, itemRow(number), menu.itemColumn, menu.items[static_cast<size_t>(number - 1)].text,
                    number == 1 ? SELECTED_ITEM_ATTR : ITEM_ATTR);
}

void openPullDown(Shell& shell, const PullDownMenu& menu)
{
    shell.flags.lastScanCode = 0;
    if (menu.marksScreenMenu) shell.flags.InScreenMenu = 1;
    // Redraws the whole title row, so the title highlighted by a neighbouring pull-down goes back
    // to normal before this one is marked.
    drawMenuBar(shell);
    setSlotToBox(shell, PULL_DOWN_SLOT, menu);
    // Must come before drawBox and drawItems; otherwise commonEnd would put the box back instead
    // of the screen under it.
    saveScreenArea(shell, PULL_DOWN_SLOT);
    showScreenDigit(shell, static_cast<uint8_t>(menu.screenDigit));
    shell.menuBar.MenuSelection = 1;
    // Both columns are included, hence the + 1: the Dos title runs from 4 to 8, which is 5 cells.
    paintCells(shell, MENU_ROW, menu.openTitleFirst, menu.openTitleLast - menu.openTitleFirst + 1, MENU_OPEN_ATTR);
    drawBox(shell, menu);
    drawItems(shell, menu);
    clearPromptRow(shell);
}

// Puts back what the box covered; the next pull-down or the main screen takes over.
void commonEnd(Shell& shell, const PullDownMenu& menu)
{
    // The rectangle is set again, so the restore does not depend on what the slot held after an
    // item's dialog.
    setSlotToBox(shell, PULL_DOWN_SLOT, menu);
    restoreScreenArea(shell, PULL_DOWN_SLOT);
    if (menu.marksScreenMenu) shell.flags.InScreenMenu = 0;
    if (menu.redrawsDateAfter) shell.flags.DateShownDay = DATE_REDRAW;
}

std::optional<PullDownId> closeBar(Shell& shell, const PullDownMenu& menu)
{
    clearMenuRow(shell);
    if (menu.redrawsOnClose) redrawMainScreen(shell);
    showScreenDigit(shell, '1');
    showSelectionLegend(shell);
    shell.flags.leaveMenuBar = 1;
    commonEnd(shell, menu);
    return std::nullopt;
}

std::optional<PullDownId> handOver(Shell& shell, const PullDownMenu& menu, PullDownId neighbour)
{
    shell.flags.lastScanCode = pullDown(neighbour).keyScan;
    commonEnd(shell, menu);
    return neighbour;
}

void idlePass(Shell& shell, const PullDownMenu& menu)
{
    showClock(shell);
    showDate(shell);
    if (menu.showsJulianDate) showJulianDate(shell);
    sampleAltKey(shell);
    idleTick(shell);
    // The printer is asked only in a menu that watches it; a result other than 1 clears the prompt
    // row.
    if (menu.watchesPrinter && checkPrinterReady(shell) != 1) clearPromptRow(shell);
}

uint8_t readMenuKey(Shell& shell, const PullDownMenu& menu)
{
    for (;;) {
        // Runs before the key test, so the clock, the date and the Alt state get at least one pass
        // for every key, even with keys waiting.
        idlePass(shell, menu);
        if (shell.pc.keyReady()) break;
        shell.pc.idle();
    }
    // A host without live modifiers reports Alt only while the Alt keystroke is at the head of
    // the buffer, so the key that is about to be read is sampled too.
    sampleAltKey(shell);
    uint16_t word = shell.pc.readKey();
    // A key press starts the screen saver's idle count again.
    shell.saver.idleSeconds = 0;
    // The BIOS key word has the scan code in its high byte and the character in the low one:
    // Enter, 0x1C0D, gives 0x1C.
    shell.flags.lastScanCode = static_cast<uint8_t>(word >> 8);
    return shell.flags.lastScanCode;
}

// Runs the highlighted item; true when the bar is to close.
bool runItem(Shell& shell, const PullDownMenu& menu)
{
    // A locked menu asks for the password before each item it runs, as long as protection is on. A
    // refusal returns false, so the pull-down stays open.
    if (menu.locked) {
        if (shell.settings.block.PasswordRecord.passwordOn == 1) {
            askPassword(shell);
            if (shell.flags.PasswordAccepted != 1) return false;
        }
        // Taken back before the item runs, so one correct answer opens one item.
        shell.flags.PasswordAccepted = 0;
    }
    // Selection 1 is element 0. Moving stays within 1 to itemCount, so NO_ITEM is not reached.
    const PullDownItem& item = menu.items.at(static_cast<size_t>(shell.menuBar.MenuSelection - 1));
    if (menu.keepsBoxInSlot2) {
        // The open box is saved as it stands, with its highlight, so it can be shown again after a
        // dialog has drawn over it.
        setSlotToBox(shell, DIALOG_BOX_SLOT, menu);
        saveScreenArea(shell, DIALOG_BOX_SLOT);
    }
    item.run(shell);
    // Tested before the restore: with the bar closing, closeBar puts back the screen under the
    // box, so the box need not return.
    if (shell.flags.leaveMenuBar == 1) return true;
    if (menu.keepsBoxInSlot2) {
        setSlotToBox(shell, DIALOG_BOX_SLOT, menu);
        restoreScreenArea(shell, DIALOG_BOX_SLOT);
    }
    return false;
}

void moveSelectionTo(Shell& shell, const PullDownMenu& menu, int number)
{
    // Repaints every item as unselected first, so the caller need not say which one was
    // highlighted.
    for (int item = 1; item <= menu.itemCount; ++item) paintItem(shell, menu, item, ITEM_ATTR);
    paintItem(shell, menu, number, SELECTED_ITEM_ATTR);
    shell.menuBar.MenuSelection = static_cast<uint8_t>(number);
}

}  // namespace

static_assert(std::all_of(PULL_DOWNS.begin(), PULL_DOWNS.end(), itemsFillTheBox));
// The maintenance screens refresh what this box covers from a rectangle of their own.
static_assert(boxIs(PULL_DOWNS[static_cast<size_t>(PullDownId::Maintenance)], MAINTENANCE_BOX));
static_assert(PULL_DOWN_SLOT == BENEATH_MAINTENANCE_BOX_SLOT);

// Saving and restoring must both use the same menu's rectangle; this one function gives it to
// either slot.
void setSlotToBox(Shell& shell, int slot, const PullDownMenu& menu)
{
    AreaSlot& area = shell.video.slot(slot);
    area.top = BOX_TOP;
    area.left = menu.boxLeft;
    area.height = static_cast<uint8_t>(menu.boxHeight());
    area.width = static_cast<uint8_t>(menu.boxWidth());
}

const PullDownMenu& pullDown(PullDownId id) { return PULL_DOWNS.at(static_cast<size_t>(id)); }

// Returns nothing for a key that opens no menu; runMenuBar then checks it for Q and X.
std::optional<PullDownId> pullDownOfKey(uint8_t scanCode)
{
    for (const PullDownMenu& menu : PULL_DOWNS)
        if (menu.keyScan == scanCode) return menu.id;
    return std::nullopt;
}

// Wraps at the end: in the four-item Maintenance menu, Down on item 4 selects item 1.
void moveSelectionDown(Shell& shell, const PullDownMenu& menu)
{
    int selection = shell.menuBar.MenuSelection;
    moveSelectionTo(shell, menu, selection >= menu.itemCount ? 1 : selection + 1);
}

// Wraps the other way: Up on item 1 selects the last item.
void moveSelectionUp(Shell& shell, const PullDownMenu& menu)
{
    int selection = shell.menuBar.MenuSelection;
    moveSelectionTo(shell, menu, selection <= 1 ? menu.itemCount : selection - 1);
}

std::optional<PullDownId> runPullDown(Shell& shell, const PullDownMenu& menu)
{
    openPullDown(shell, menu);
    for (;;) {
        uint8_t key = readMenuKey(shell, menu);
        if ((key == scan::Q || key == scan::X) && shell.flags.MenuRequest == 1) {
            shell.flags.MenuRequest = 0;
            shell.flags.QuitRequest = 1;
            return closeBar(shell, menu);
        }
        if (endsDialog(shell, key)) return closeBar(shell, menu);
        switch (key) {
        case scan::RIGHT: return handOver(shell, menu, menu.right);
        case scan::LEFT: return handOver(shell, menu, menu.left);
        case scan::DOWN:
            if (menu.movesSelection) moveSelectionDown(shell, menu);
            break;
        case scan::UP:
            if (menu.movesSelection) moveSelectionUp(shell, menu);
            break;
        case scan::F3:
            if (!menu.f3IsEnter) break;
            [[fallthrough]];
        case scan::ENTER:
            if (runItem(shell, menu)) return closeBar(shell, menu);
            break;
        default: break;
        }
    }
}

}  // namespace vexta
