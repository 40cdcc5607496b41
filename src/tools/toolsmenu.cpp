/*
 * Runs the Tools menu as a loop: wait for a key, act on its scan code, and wait again until a key
 * ends the dialog. The pull-down box is saved in an area slot before the menu is drawn over it,
 * and is put back from there on leaving, so drawing and leaving belong together. The tools run
 * inside the loop and return to it; their check marks show which one left its result on screen.
 */
#include "tools/toolsmenu.h"

#include <algorithm>

#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "screen/cells.h"
#include "screen/dialogkeys.h"
#include "screen/furniture.h"
#include "screen/glyphs.h"
#include "screen/keyinput.h"
#include "services/julian.h"
#include "services/mainscreen.h"
#include "settings/settingsplace.h"
#include "shell.h"
#include "tools/erasebranch.h"
#include "tools/filelist.h"
#include "tools/filestrip.h"
#include "tools/memorycheck.h"
#include "tools/toolchecks.h"

namespace vexta {

namespace {


// The years a packed date holds; file dates are clamped to them as well.
constexpr int DOS_EPOCH_YEAR = 1980;
constexpr int DOS_LAST_YEAR = 2107;

// The Tools pull-down box, rows 1 to 3, columns 53 to 66.
constexpr AreaSlot TOOLS_BOX{1, 53, 3, 14, {}};
constexpr int TOOLS_BOX_SLOT = 2;
constexpr int BENEATH_BOX_SLOT = 1;

// Where the Julian date stands on the frame line.
constexpr int JULIAN_ROW = 1;
constexpr int JULIAN_FIRST_COLUMN = 59;
constexpr int JULIAN_CELLS = 17;
constexpr uint8_t BLANK = 0x00;

// Sets only place and size and leaves the rest of the slot alone, so leaveToolsMenu can set slot 2
// again and still restore what drawToolsMenu saved in it.
void setSlotToBox(Shell& shell, int number)
{
    AreaSlot& slot = shell.video.slot(number);
    slot.top = TOOLS_BOX.top;
    slot.left = TOOLS_BOX.left;
    slot.height = TOOLS_BOX.height;
    slot.width = TOOLS_BOX.width;
}

void colourKeyLetter(Shell& shell, const ToolItem& item)
{
    onCell(shell, item.row, item.column, [](Shell& s) { paintAttrs(s, 1, TOOL_KEY_ATTR); });
}

void drawToolsMenu(Shell& shell)
{
    setSlotToBox(shell, TOOLS_BOX_SLOT);
    saveScreenArea(shell, TOOLS_BOX_SLOT);
    drawTopFrameLine(shell);
    writeInAttr(shell, JULIAN_ROW, TOOLS_TITLE_COLUMN, TOOLS_TITLE, TOOLS_TITLE_ATTR);
    clearWorkArea(shell);
    drawToolsItems(shell);
    showSelectionLegend(shell);
}

void toggleJulianDate(Shell& shell)
{
    uint8_t& enabled = shell.settings.block.julianEnabled;
    markSettingsChanged(shell);
    if (enabled == 1) {
        enabled = 0;
        putCharacterAt(shell, JULIAN_CHECK.row, JULIAN_CHECK.column, BLANK);
        // The date's cells, columns 59 to 75 (59 + 17 - 1), become frame line again; otherwise the
        // last date would stay there.
        fillBox(shell, JULIAN_ROW, JULIAN_FIRST_COLUMN, 1, JULIAN_CELLS, FRAME_ATTR, glyph::DOUBLE_HORIZONTAL);
        return;
    }
    enabled = 1;
    putToolCheck(shell, JULIAN_CHECK);
}

// A tool that leaves its result on screen under its own check mark.
void runMarkedTool(Shell& shell, const CheckCell& check, void (*tool)(Shell&))
{
    clearToolChecks(shell);
    putToolCheck(shell, check);
    tool(shell);
}

// The order matters: the main screen is redrawn first, so that slot 1 takes what lies beneath the
// pull-down box, and only then is the box itself put back from slot 2. Restoring first would save
// the box as its own background.
void leaveToolsMenu(Shell& shell)
{
    redrawMainScreen(shell);
    showJulianDate(shell);
    setSlotToBox(shell, BENEATH_BOX_SLOT);
    saveScreenArea(shell, BENEATH_BOX_SLOT);
    setSlotToBox(shell, TOOLS_BOX_SLOT);
    restoreScreenArea(shell, TOOLS_BOX_SLOT);
    drawBottomFrameLine(shell);
    clearPromptRow(shell);
    shell.flags.DateShownDay = DATE_REDRAW;
}

// Acts on one key; false when the menu is to be left.
bool actOn(Shell& shell, uint8_t key)
{
    if (endsDialog(shell, key)) return false;
    switch (key) {
    case scan::J: toggleJulianDate(shell); break;
    // D and T pack the date anew on each run, so a menu left open past midnight does not work with
    // yesterday's date.
    case scan::D:
        packTodayDate(shell);
        runFileList(shell, FileListMode::Directories);
        break;
    case scan::F:
        runMarkedTool(shell, FIND_CHECK, [](Shell& s) { runFileList(s, FileListMode::FileFind); });
        // Unlike the marks of M, E and S, the F mark stands only while its tool runs.
        clearToolChecks(shell);
        break;
    case scan::M: runMarkedTool(shell, MEMORY_CHECK, runMemoryCheck); break;
    case scan::T:
        packTodayDate(shell);
        runFileList(shell, FileListMode::FileToday);
        break;
    case scan::E: runMarkedTool(shell, ERASE_CHECK, runEraseBranch); break;
    case scan::S: runMarkedTool(shell, STRIP_CHECK, runFileStrip); break;
    default: break;
    }
    return true;
}

}  // namespace

void drawToolsItems(Shell& shell)
{
    for (const ToolItem& item : TOOL_ITEMS) {
        writeTextAt(shell, item.row, item.column, item.text);
        colourKeyLetter(shell, item);
        // The J mark belongs to the first item and is drawn once, with it; the address tells which
        // item the loop is at.
        if (&item == &TOOL_ITEMS.front() && shell.settings.block.julianEnabled == 1) putToolCheck(shell, JULIAN_CHECK);
    }
}

void packTodayDate(Shell& shell)
{
    LocalDateTime today = shell.pc.dos.date();
    // Seven bits hold 0 to 127, hence 1980 to 2107. Only the year is clamped: a day in 2110 keeps
    // its month and day under 2107.
    int year = std::clamp<int>(today.year, DOS_EPOCH_YEAR, DOS_LAST_YEAR);
    // 15 March 2024 gives 44 << 9 = 22528, 3 << 5 = 96 and 15, together 22639 (586Fh).
    shell.tools.todayPackedDate =
        static_cast<uint16_t>(((year - DOS_EPOCH_YEAR) << 9) | (today.month << 5) | today.day);
}

void runToolsMenu(Shell& shell)
{
    drawToolsMenu(shell);
    for (;;) {
        BiosKey key = waitKey(shell, refreshClockAndDates);
        shell.flags.lastScanCode = key.scan;
        if (!actOn(shell, key.scan)) break;
    }
    leaveToolsMenu(shell);
}

}  // namespace vexta
