#include "maintenance/entryfield.h"

#include <algorithm>

#include "maintenance/entrykeys.h"
#include "screen/cells.h"
#include "services/julian.h"
#include "services/password.h"
#include "shell.h"

namespace vexta {

namespace {

constexpr VideoOffset CELL_BYTES = 2;
constexpr unsigned REFUSAL_TONE_HZ = 220;
constexpr uint16_t REFUSAL_TONE_UNITS = 40;

// A cell is a character byte followed by an attribute byte and putChar writes one of them, so a
// whole cell takes two calls. CellCursor is overwritten.
void putAt(Shell& shell, VideoOffset cell, uint8_t character, TextAttr attr)
{
    shell.video.CellCursor = {cell, character};
    putChar(shell);
    shell.video.CellCursor = {static_cast<VideoOffset>(cell + 1), attr};
    putChar(shell);
}

}  // namespace

BiosKey readDialogKey(Shell& shell) { return waitKey(shell, showJulianDate); }

void refuseCharacter(Shell& shell) { playTone(shell, REFUSAL_TONE_HZ, REFUSAL_TONE_UNITS); }

void showInputMark(Shell& shell, const EntryLook& look)
{
    CursorKeeper keep(shell);
    putAt(shell, shell.maintenance.InputCell, look.mark, INPUT_MARK_ATTR);
    placeCursorOn(shell, shell.maintenance.InputCell);
}

void typeAtInput(Shell& shell, uint8_t shown, const EntryLook& look)
{
    MaintenanceState& m = shell.maintenance;
    {
        CursorKeeper keep(shell);
        putAt(shell, m.InputCell, shown, TYPED_ATTR);
    }
    m.InputCell = static_cast<VideoOffset>(m.InputCell + CELL_BYTES);
    ++m.TypedCount;
    showInputMark(shell, look);
}

// Clears the mark's own cell, then draws the mark over the last character, which removes it. With
// three characters from column 10 the mark moves from 13 to 12 and TypedCount becomes 2.
void eraseAtInput(Shell& shell, const EntryLook& look)
{
    MaintenanceState& m = shell.maintenance;
    {
        CursorKeeper keep(shell);
        putAt(shell, m.InputCell, look.erased, TYPED_ATTR);
    }
    m.InputCell = static_cast<VideoOffset>(m.InputCell - CELL_BYTES);
    --m.TypedCount;
    showInputMark(shell, look);
}

void copyTypedText(Shell& shell, VideoOffset from, std::span<uint8_t> target)
{
    CursorKeeper keep(shell);
    // One byte is held back so that the field ends in a zero even when the text is cut. The target
    // must not be empty, or size() - 1 would wrap around.
    size_t count = std::min<size_t>(shell.maintenance.TypedCount, target.size() - 1);
    for (size_t i = 0; i < count; ++i) {
        shell.video.CellCursor.offset = static_cast<VideoOffset>(from + CELL_BYTES * i);
        target[i] = static_cast<uint8_t>(readCellByte(shell));
    }
    // The field stays zero-filled past the text: nothing of a longer old text is left in it.
    std::fill(target.begin() + static_cast<std::ptrdiff_t>(count), target.end(), uint8_t{0});
}

void fillCharacters(Shell& shell, int row, int column, int count, uint8_t character)
{
    for (int i = 0; i < count; ++i) putCharacterAt(shell, row, column + i, character);
}

void showFieldBar(Shell& shell, VideoOffset start, int cells)
{
    CursorKeeper keep(shell);
    shell.video.CellCursor.offset = start;
    paintFieldBar(shell, cells);
    shell.video.CellCursor.offset = static_cast<VideoOffset>(start + CELL_BYTES * cells);
    showBlinkBlock(shell);
    placeCursorOn(shell, shell.video.CellCursor.offset);
}

void keepMainScreenUnderMaintenance(Shell& shell)
{
    AreaSlot& slot = shell.video.slot(BENEATH_MAINTENANCE_BOX_SLOT);
    slot.top = MAINTENANCE_BOX.top;
    slot.left = MAINTENANCE_BOX.left;
    slot.height = MAINTENANCE_BOX.height;
    slot.width = MAINTENANCE_BOX.width;
    saveScreenArea(shell, BENEATH_MAINTENANCE_BOX_SLOT);
}

}  // namespace vexta
