/*
 * Draws the stored command and description texts into the list rows and restores the line under
 * the selection bar. The selected slot is not kept as a number here: the bar's offset gives the
 * row and the letter read back from the screen gives the slot, so the list must still be on the
 * screen when the slot is asked for. EditFieldWidth tells which of the two lists is up.
 */
#include "screen/lists.h"

#include <span>

#include "screen/text.h"
#include "shell.h"

namespace vexta {

namespace {

constexpr int LIST_TOP = 5;
constexpr int LINES_PER_COLUMN = 11;
constexpr int FIRST_TEXT_COLUMN = 10;
constexpr int SECOND_DESCRIPTION_COLUMN = 47;
constexpr int DESCRIPTION_WIDTH = 25;

void writeSlot(Shell& shell, int row, int column, std::span<const uint8_t> slot)
{
    // An empty slot leaves the row as it is, and a short text leaves the tail of a longer one
    // standing.
    FixedText text = textOf(slot);
    if (!text.empty()) writeTextAt(shell, row, column, text);
}

void drawCommands(Shell& shell, int firstSlot)
{
    for (int i = 0; i < LINES_PER_COLUMN; ++i)
        writeSlot(shell, LIST_TOP + i, FIRST_TEXT_COLUMN, shell.settings.block.commands[firstSlot + i]);
}

// A to U name their slots; any other letter stands for V, the last one.
int slotOfLetter(uint16_t letter) { return letter >= 'A' && letter <= 'U' ? letter - 'A' : COMMAND_SLOTS - 1; }

}  // namespace

int slotAtBar(Shell& shell)
{
    CursorKeeper keep(shell);
    // Four bytes are two cells: a bar at offset 816 (row 5, column 8) has its letter at 812
    // (column 6).
    shell.video.CellCursor.offset = static_cast<VideoOffset>(shell.screen.BarOffset - 4);
    return slotOfLetter(readCellByte(shell));
}

void drawCommandList(Shell& shell) { drawCommands(shell, 0); }

void drawCommandList2(Shell& shell) { drawCommands(shell, LINES_PER_COLUMN); }

void drawDescriptionList(Shell& shell)
{
    for (int i = 0; i < LINES_PER_COLUMN; ++i) {
        writeSlot(shell, LIST_TOP + i, FIRST_TEXT_COLUMN, shell.settings.block.descriptions[i]);
        writeSlot(shell, LIST_TOP + i, SECOND_DESCRIPTION_COLUMN,
                  shell.settings.block.descriptions[LINES_PER_COLUMN + i]);
    }
}

void redrawSlotText(Shell& shell)
{
    int slot = slotAtBar(shell);
    int row = shell.screen.BarOffset / ROW_BYTES;
    // Width 25 means the description list, where slots 11 to 21 form the right-hand column; slot
    // 13 goes to column 47.
    if (shell.screen.EditFieldWidth == DESCRIPTION_WIDTH) {
        int column = slot >= LINES_PER_COLUMN ? SECOND_DESCRIPTION_COLUMN : FIRST_TEXT_COLUMN;
        writeSlot(shell, row, column, shell.settings.block.descriptions[slot]);
    } else {
        writeSlot(shell, row, FIRST_TEXT_COLUMN, shell.settings.block.commands[slot]);
    }
}

void clearField(Shell& shell, int count)
{
    CursorKeeper keep(shell);
    VideoOffset start = shell.video.CellCursor.offset;
    for (int i = 0; i < count; ++i) {
        VideoOffset cell = static_cast<VideoOffset>(start + 2 * i);
        // The odd byte of a cell is its attribute. The offset is computed afresh for both bytes
        // because putChar does not advance it.
        shell.video.CellCursor = {static_cast<VideoOffset>(cell + 1), shell.video.CurrentAttr};
        putChar(shell);
        shell.video.CellCursor = {cell, 0};
        putChar(shell);
    }
}

void unmarkBar(Shell& shell)
{
    CursorKeeper keep(shell);
    // With width 25 this is 29 cells; the last, at BarOffset + 56, also has its character blanked
    // below.
    int cells = shell.screen.EditFieldWidth + 4;
    for (int i = 0; i < cells; ++i) {
        shell.video.CellCursor = {static_cast<VideoOffset>(shell.screen.BarOffset + 2 * i + 1),
                                  shell.video.CurrentAttr};
        putChar(shell);
    }
    shell.video.CellCursor = {static_cast<VideoOffset>(shell.screen.BarOffset + 2 * (cells - 1)), ' '};
    putChar(shell);
}

}  // namespace vexta
