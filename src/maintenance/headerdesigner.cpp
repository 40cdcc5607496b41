#include "maintenance/headerdesigner.h"

#include "maintenance/commandlist.h"
#include "maintenance/entryfield.h"
#include "maintenance/entrykeys.h"
#include "platform/bios/scancodes.h"
#include "screen/cells.h"
#include "screen/dialogkeys.h"
#include "screen/furniture.h"
#include "services/mainscreen.h"
#include "shell.h"

namespace vexta {

namespace {

constexpr PlacedText TITLE = {1, 30, " Personalize Header "};
constexpr int ROW = 3;
constexpr int BAR_COLUMN = 14;
constexpr int BAR_CELLS = 52;
constexpr int FIELD_COLUMN = 15;  // the first typed character
constexpr int HEADER_MAX = 50;
constexpr int LAST_FIELD_COLUMN = FIELD_COLUMN + HEADER_MAX;  // the mark's cell after 50 characters
constexpr int MARK_COLUMN = BAR_COLUMN + BAR_CELLS;
constexpr int BAR_CENTRE = 40;

void showMarkAfterBar(Shell& shell)
{
    onCell(shell, ROW, MARK_COLUMN, showBlinkBlock);
    placeCursorOn(shell, cellOffset(ROW, MARK_COLUMN));
}

void drawDesigner(Shell& shell)
{
    openDialog(shell, TITLE);
    showHeader(shell);
    showFieldBar(shell, HEADER_BAR, BAR_CELLS);
    drawBottomFrameLine(shell);
    showHeaderDesignLegend(shell);
}

// The whole field as it stands, header and blanks, becomes the entry.
void takeOverField(Shell& shell)
{
    // The mark goes to column 65, behind the 50 field cells, so the first erase removes column 64.
    // BackspaceKey is cleared here, or the next entry would take the field over even when a
    // character starts it.
    MaintenanceState& m = shell.maintenance;
    m.BackspaceKey = 0;
    m.InputCell = cellOffset(ROW, LAST_FIELD_COLUMN);
    showInputMark(shell, TEXT_ENTRY);
    m.TypedCount = HEADER_MAX;
}

void startWithCharacter(Shell& shell, uint8_t character)
{
    MaintenanceState& m = shell.maintenance;
    // The old header leaves only the screen; the stored one stays until Enter.
    fillCharacters(shell, ROW, BAR_COLUMN, BAR_CELLS, ' ');
    putCell(shell, ROW, FIELD_COLUMN, character, TYPED_ATTR);
    m.InputCell = cellOffset(ROW, FIELD_COLUMN + 1);
    showInputMark(shell, TEXT_ENTRY);
}

void readEntry(Shell& shell)
{
    MaintenanceState& m = shell.maintenance;
    for (;;) {
        BiosKey key = readDialogKey(shell);
        switch (key.scan) {
        case scan::ESC: return;
        case scan::ENTER:
            if (m.TypedCount >= 1) storeCommandText(shell);
            return;
        case scan::BACKSPACE:
            if (m.TypedCount > 0) eraseAtInput(shell, TEXT_ENTRY);
            break;
        default:
            if (entryCharacter(key.character) && m.TypedCount < HEADER_MAX)
                typeAtInput(shell, key.character, TEXT_ENTRY);
            else if (refusedCharacter(key.character))
                refuseCharacter(shell);
            break;
        }
    }
}

// The header as stored, centred on the bar's middle.
void finishEntry(Shell& shell)
{
    fillCharacters(shell, ROW, BAR_COLUMN, BAR_CELLS, ' ');
    FixedText header = headerText(shell);
    if (!header.empty()) {
        // Half the length is taken off column 40: 11 characters start at 40 - 5 = 35, and the full
        // 50 start at 15, exactly the first cell of the field.
        writeInAttr(shell, ROW, BAR_CENTRE - static_cast<int>(header.size()) / 2, header, TYPED_ATTR);
        showMarkAfterBar(shell);
    }
    drawBottomFrameLine(shell);
    clearPromptRow(shell);
    showHeaderDesignLegend(shell);
    shell.maintenance.TypedCount = 0;
}

void leaveDesigner(Shell& shell)
{
    // The redraw comes before the copy, which would otherwise keep the designer's screen under the
    // pull-down.
    redrawMainScreen(shell);
    keepMainScreenUnderMaintenance(shell);
    drawBottomFrameLine(shell);
    clearPromptRow(shell);
}

}  // namespace

void editHeaderText(Shell& shell, uint8_t first)
{
    MaintenanceState& m = shell.maintenance;
    // This position is what makes storeCommandText write the header and not a command.
    shell.screen.BarOffset = HEADER_BAR;
    // Counts the first character, which startWithCharacter puts on the screen without typeAtInput;
    // takeOverField replaces the 1 with 50.
    m.TypedCount = 1;
    putCell(shell, ROW, MARK_COLUMN, 0, shell.video.CurrentAttr);
    if (m.BackspaceKey == 1)
        takeOverField(shell);
    else
        startWithCharacter(shell, first);
    showCancelLegend(shell);
    showConfirmLegend(shell);
    showBackspaceLegend(shell);
    readEntry(shell);
    finishEntry(shell);
}

void runHeaderDesigner(Shell& shell)
{
    drawDesigner(shell);
    for (;;) {
        BiosKey key = readDialogKey(shell);
        if (endsDialog(shell, key.scan)) break;
        if (key.scan == scan::BACKSPACE) {
            shell.maintenance.BackspaceKey = 1;
            editHeaderText(shell, 0);
        } else if (entryCharacter(key.character)) {
            editHeaderText(shell, key.character);
        } else if (refusedCharacter(key.character)) {
            refuseCharacter(shell);
        }
    }
    leaveDesigner(shell);
}

}  // namespace vexta
