/*
 * Runs two list screens over the 22 command slots, one for the command texts and one for their
 * descriptions, and the line entry that edits the slot under the bar. A ListScreen supplies what
 * differs between them, and one loop turns keys into bar moves or starts an entry, which lasts
 * until Enter or Esc. BarOffset fixes where the field, its mark and the text lie, so it must be
 * set before anything that computes them. Typed text stands on the screen until Enter copies it
 * into the settings block; Esc draws the stored text again.
 */
#include "maintenance/commandlist.h"

#include <optional>

#include "maintenance/entryfield.h"
#include "maintenance/entrykeys.h"
#include "maintenance/headerdesigner.h"
#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "screen/cells.h"
#include "screen/dialogkeys.h"
#include "screen/furniture.h"
#include "screen/lists.h"
#include "services/mainscreen.h"
#include "settings/settingsplace.h"
#include "shell.h"

namespace vexta {

namespace {

constexpr int LIST_TOP = 5;
constexpr int LIST_BOTTOM = 15;
// 15 - 5 + 1 = 11, half of the 22 slots, which the two-column arithmetic relies on.
constexpr int LINES = LIST_BOTTOM - LIST_TOP + 1;
constexpr int LAST_SLOT = COMMAND_SLOTS - 1;
constexpr int BAR_COLUMN = 8;
constexpr int RIGHT_BAR_COLUMN = 45;  // descriptions of L to V
constexpr int LETTER_COLUMN = 6;
constexpr VideoOffset TEXT_FROM_BAR = 4;  // two cells right of the bar start
constexpr uint8_t EDIT_COMMANDS = 1;
constexpr uint8_t EDIT_DESCRIPTIONS = 2;
constexpr uint16_t COMMAND_WIDTH = 50;
constexpr uint16_t DESCRIPTION_WIDTH = 25;
// Columns 5 to 60 take in the letter at 6 and the 53 cells of a command bar from 8; the mark at 61
// stays outside the scroll.
constexpr Window COMMAND_WINDOW = {5, 5, 15, 60};
constexpr TextAttr NEW_LINE_ATTR = 0x17;
constexpr int PROMPT_ROW = 24;
constexpr int PROMPT_CLEARED_COLUMN = 18;
constexpr int PROMPT_CLEARED_CELLS = 46;
constexpr int LEGEND_TAIL_COLUMN = 60;  // the four-arrow legend reaches one cell past the Backspace legend
constexpr int COMMAND_LIST_TOP = 4;
constexpr int COMMAND_LIST_LEFT = 2;
constexpr int COMMAND_LIST_WIDTH = 76;

struct ListScreen {
    uint8_t editMode;
    uint16_t fieldWidth;
    PlacedText title;
    void (*showRowLegend)(Shell&);
    void (*drawList)(Shell&);
    void (*moveBar)(Shell&, uint8_t);
    bool keepsMainScreen;  // the main screen shows what this screen changes
};

void drawCommandScreenList(Shell& shell)
{
    drawLetterColumn(shell);
    drawCommandList(shell);
}

void drawDescriptionScreenList(Shell& shell)
{
    drawDescriptionList(shell);
    drawLetterColumn(shell);
    drawLetterColumn2(shell);
}

void moveCommandBar(Shell& shell, uint8_t key);
void moveDescriptionBar(Shell& shell, uint8_t key);

// The two screens: what is edited, the title, the row-22 legend, the list and its bar moves.
// clang-format off
constexpr ListScreen ADD_COMMAND = {
    EDIT_COMMANDS,         COMMAND_WIDTH,  {1, 33, " Add Command "}, showCommandEntryLegend,
    drawCommandScreenList, moveCommandBar, false,
};
// clang-format on
// clang-format off
constexpr ListScreen COMMAND_DESCRIPTION = {
    EDIT_DESCRIPTIONS,         DESCRIPTION_WIDTH,  {1, 29, " Command Description "}, showDescriptionEntryLegend,
    drawDescriptionScreenList, moveDescriptionBar, true,
};
// clang-format on

const ListScreen& runningScreen(const Shell& shell)
{
    return shell.maintenance.EditMode == EDIT_DESCRIPTIONS ? COMMAND_DESCRIPTION : ADD_COMMAND;
}

int fieldWidth(const Shell& shell) { return shell.screen.EditFieldWidth; }
// Two cells before the text and one after it: 53 for a command, 28 for a description.
int barCells(const Shell& shell) { return fieldWidth(shell) + 3; }
VideoOffset fieldStart(const Shell& shell) { return static_cast<VideoOffset>(shell.screen.BarOffset + TEXT_FROM_BAR); }
VideoOffset markCell(const Shell& shell)
{
    return static_cast<VideoOffset>(shell.screen.BarOffset + 2 * barCells(shell));
}
int barRow(const Shell& shell) { return shell.screen.BarOffset / ROW_BYTES; }

void placeBar(Shell& shell, VideoOffset bar)
{
    shell.screen.BarOffset = bar;
    showFieldBar(shell, bar, barCells(shell));
}

// Marks the slot as untouched: Backspace then takes over the stored text instead of erasing one
// character. InputCell is computed from BarOffset, so this runs after the bar has moved.
void freshSlot(Shell& shell)
{
    shell.maintenance.FreshSlot = 1;
    shell.maintenance.InputCell = fieldStart(shell);
}

// --- The Add Command list: a window of eleven over the 22 commands.

void showNewLine(Shell& shell, int row)
{
    const char letter[] = {static_cast<char>('A' + shell.maintenance.SlotIndex)};
    writeTextAt(shell, row, LETTER_COLUMN, FixedText(letter, 1));
    highlightCellAt(shell, row, LETTER_COLUMN);
    writeTextAt(shell, row, BAR_COLUMN, "-");
    shell.screen.BarOffset = cellOffset(row, BAR_COLUMN);
    redrawSlotText(shell);
    placeBar(shell, cellOffset(row, BAR_COLUMN));
}

// Brings one more command into view, at the bottom for a positive direction, at the top otherwise.
// SlotIndex must already name that command, because showNewLine makes the letter from it: 11 gives
// L.
void scrollCommands(Shell& shell, int direction)
{
    unmarkBar(shell);
    if (direction > 0)
        shell.pc.video.scrollUp(1, NEW_LINE_ATTR, COMMAND_WINDOW);
    else
        shell.pc.video.scrollDown(1, NEW_LINE_ATTR, COMMAND_WINDOW);
    showNewLine(shell, direction > 0 ? LIST_BOTTOM : LIST_TOP);
}

// For moves inside the window: slot and bar row change by the same step, so the caller must have
// ruled out both the list's end and the window's edge.
void stepCommandBar(Shell& shell, int direction)
{
    unmarkBar(shell);
    shell.maintenance.SlotIndex = static_cast<uint8_t>(shell.maintenance.SlotIndex + direction);
    placeBar(shell, static_cast<VideoOffset>(shell.screen.BarOffset + direction * ROW_BYTES));
}

// A to K with the bar on A, or L to V with the bar on V.
void showCommandPage(Shell& shell, int slot)
{
    shell.maintenance.SlotIndex = static_cast<uint8_t>(slot);
    unmarkBar(shell);
    clearCommandList(shell);
    if (slot == 0) {
        drawLetterColumn(shell);
        drawCommandList(shell);
    } else {
        drawLetterColumn2(shell);
        drawCommandList2(shell);
    }
    placeBar(shell, cellOffset(slot == 0 ? LIST_TOP : LIST_BOTTOM, BAR_COLUMN));
}

// SlotIndex tells where the list ends, the bar's row whether to step or scroll. From A, ten
// presses of Down reach K on row 15; the eleventh makes SlotIndex 11 and scrolls L in on the same
// row. There is no wrap at either end.
void moveCommandBar(Shell& shell, uint8_t key)
{
    MaintenanceState& m = shell.maintenance;
    switch (key) {
    case scan::DOWN:
        if (m.SlotIndex == LAST_SLOT) return;
        if (barRow(shell) == LIST_BOTTOM) {
            ++m.SlotIndex;
            scrollCommandsUp(shell);
        } else {
            stepCommandBar(shell, 1);
        }
        return;
    case scan::UP:
        if (m.SlotIndex == 0) return;
        if (barRow(shell) == LIST_TOP) {
            --m.SlotIndex;
            scrollCommandsDown(shell);
        } else {
            stepCommandBar(shell, -1);
        }
        return;
    case scan::HOME:
        if (m.SlotIndex != 0) showCommandPage(shell, 0);
        return;
    case scan::END:
        if (m.SlotIndex != LAST_SLOT) showCommandPage(shell, LAST_SLOT);
        return;
    default: return;  // Left and Right: one column only
    }
}

// --- The Command Description list: all 22 in two columns, one cycle A .. K, L .. V, A.

int descriptionSlotAt(VideoOffset bar)
{
    int row = bar / ROW_BYTES;
    int column = (bar % ROW_BYTES) / 2;
    // Row 7 in the right column gives 7 - 5 + 11 = 13, the slot of N.
    return row - LIST_TOP + (column == RIGHT_BAR_COLUMN ? LINES : 0);
}

// The inverse of descriptionSlotAt: slot 13 gives row 5 + 13 % 11 = 7 and, being past the first
// eleven, column 45.
VideoOffset descriptionBar(int slot)
{
    return cellOffset(LIST_TOP + slot % LINES, slot < LINES ? BAR_COLUMN : RIGHT_BAR_COLUMN);
}

std::optional<int> descriptionTarget(int slot, uint8_t key)
{
    switch (key) {
    case scan::DOWN: return (slot + 1) % COMMAND_SLOTS;
    // Adding 21 instead of taking 1 away keeps the remainder from going negative: from A, (0 + 21)
    // % 22 = 21, which is V.
    case scan::UP: return (slot + LAST_SLOT) % COMMAND_SLOTS;
    case scan::LEFT: return slot >= LINES ? slot - LINES : slot;
    case scan::RIGHT: return slot < LINES ? slot + LINES : slot;
    case scan::HOME: return 0;
    case scan::END: return LAST_SLOT;
    default: return std::nullopt;
    }
}

void moveDescriptionBar(Shell& shell, uint8_t key)
{
    int slot = descriptionSlotAt(shell.screen.BarOffset);
    std::optional<int> target = descriptionTarget(slot, key);
    if (!target || *target == slot) return;
    unmarkBar(shell);
    placeBar(shell, descriptionBar(*target));
}

bool movesBar(uint8_t key)
{
    switch (key) {
    case scan::UP:
    case scan::DOWN:
    case scan::LEFT:
    case scan::RIGHT:
    case scan::HOME:
    case scan::END: return true;
    default: return false;
    }
}

// --- The entry.

// The whole field as the screen shows it becomes the entry: the stored text and the blanks after it.
void takeOverField(Shell& shell)
{
    MaintenanceState& m = shell.maintenance;
    shell.video.CellCursor.offset = markCell(shell);
    clearField(shell, 1);  // the blinking mark after the bar goes
    // The cell right after the field's last one, as if the full width had been typed: for a
    // command, text in columns 10 to 59 and input at 60.
    m.InputCell = static_cast<VideoOffset>(markCell(shell) - 2);
    showInputMark(shell, TEXT_ENTRY);
    // Blanks count too, so the field is full and typeSlotChar takes no character until a Backspace
    // has erased one.
    m.TypedCount = static_cast<uint8_t>(fieldWidth(shell));
    m.FreshSlot = 0;
}

void cancelEntry(Shell& shell)
{
    shell.video.CellCursor.offset = fieldStart(shell);
    // One cell more than the field, since the input mark can stand behind a full text.
    clearCells(shell, fieldWidth(shell) + 1);
    redrawSlotText(shell);
    shell.video.CellCursor.offset = shell.screen.BarOffset;
    paintFieldBar(shell, barCells(shell));
}

void confirmEntry(Shell& shell)
{
    MaintenanceState& m = shell.maintenance;
    // Enter on an empty entry stores nothing, and the slot keeps its text.
    if (m.TypedCount < 1) return;
    if (m.EditMode == EDIT_DESCRIPTIONS)
        storeDescriptionText(shell);
    else
        storeCommandText(shell);
    shell.video.CellCursor = {m.InputCell, ' '};
    putChar(shell);
}

void showEntryLegends(Shell& shell)
{
    drawBottomFrameLine(shell);
    showCancelLegend(shell);
    showConfirmLegend(shell);
    fillCharacters(shell, PROMPT_ROW, LEGEND_TAIL_COLUMN, 1, ' ');
    showBackspaceLegend(shell);
}

// Common end of Esc and Enter: puts the list's legends and the blinking mark back and resets the
// entry state, so that the next key in the same slot starts over.
void endEntry(Shell& shell)
{
    drawBottomFrameLine(shell);
    runningScreen(shell).showRowLegend(shell);
    shell.video.CellCursor.offset = markCell(shell);
    showBlinkBlock(shell);
    placeCursorOn(shell, markCell(shell));
    fillCharacters(shell, PROMPT_ROW, PROMPT_CLEARED_COLUMN, PROMPT_CLEARED_CELLS, 0);
    showCursorKeysLegend(shell);
    freshSlot(shell);
    shell.maintenance.TypedCount = 0;
}

// --- The screens.

void startScreen(Shell& shell, const ListScreen& screen)
{
    // Mode and width come first: the bar's length and later the choice of screen and of store are
    // read from them.
    shell.maintenance.EditMode = screen.editMode;
    shell.screen.EditFieldWidth = screen.fieldWidth;
    openDialog(shell, screen.title);
    screen.drawList(shell);
    shell.maintenance.SlotIndex = 0;
    placeBar(shell, cellOffset(LIST_TOP, BAR_COLUMN));
    drawBottomFrameLine(shell);
    screen.showRowLegend(shell);
    showCursorKeysLegend(shell);
    freshSlot(shell);
}

void leaveScreen(Shell& shell, const ListScreen& screen)
{
    redrawMainScreen(shell);
    // After the redraw, so that the kept copy shows the new descriptions.
    if (screen.keepsMainScreen) keepMainScreenUnderMaintenance(shell);
    drawBottomFrameLine(shell);
    clearPromptRow(shell);
    shell.flags.DateShownDay = DATE_REDRAW;
    shell.maintenance.FreshSlot = 0;
    shell.maintenance.TypedCount = 0;
}

void runListScreen(Shell& shell, const ListScreen& screen)
{
    startScreen(shell, screen);
    for (;;) {
        BiosKey key = readDialogKey(shell);
        if (endsDialog(shell, key.scan)) break;
        if (key.scan == scan::BACKSPACE) {
            // The key that opens the entry is itself part of it, so it goes to typeSlotChar before
            // editSlotText reads the next one. Backspace travels as a flag with character 0.
            shell.maintenance.BackspaceKey = 1;
            typeSlotChar(shell, 0);
            editSlotText(shell);
        } else if (movesBar(key.scan)) {
            screen.moveBar(shell, key.scan);
        } else if (entryCharacter(key.character)) {
            typeSlotChar(shell, key.character);
            editSlotText(shell);
        } else if (refusedCharacter(key.character)) {
            refuseCharacter(shell);
        }
        freshSlot(shell);
    }
    leaveScreen(shell, screen);
}

}  // namespace

void runAddCommand(Shell& shell) { runListScreen(shell, ADD_COMMAND); }

void runCommandDescription(Shell& shell) { runListScreen(shell, COMMAND_DESCRIPTION); }

void editSlotText(Shell& shell)
{
    showEntryLegends(shell);
    for (;;) {
        BiosKey key = readDialogKey(shell);
        if (key.scan == scan::ESC) {
            cancelEntry(shell);
            break;
        }
        if (key.scan == scan::ENTER) {
            confirmEntry(shell);
            break;
        }
        if (key.scan == scan::BACKSPACE) {
            shell.maintenance.BackspaceKey = 1;
            typeSlotChar(shell, 0);
        } else if (entryCharacter(key.character)) {
            typeSlotChar(shell, key.character);
        } else if (refusedCharacter(key.character)) {
            refuseCharacter(shell);
        }
    }
    endEntry(shell);
}

void typeSlotChar(Shell& shell, uint8_t character)
{
    MaintenanceState& m = shell.maintenance;
    if (m.BackspaceKey == 1) {
        m.BackspaceKey = 0;
        // A fresh slot has TypedCount 0, so this test must come before the one on the count.
        if (m.FreshSlot == 1)
            takeOverField(shell);
        else if (m.TypedCount > 0)
            eraseAtInput(shell, TEXT_ENTRY);
        return;
    }
    // A full field drops further characters, so the text stays within the width of its slot.
    if (m.TypedCount == fieldWidth(shell)) return;
    if (m.TypedCount == 0) {
        // A new text: the old one leaves the screen, the slot keeps it until Enter.
        shell.video.CellCursor.offset = m.InputCell;
        // The two extra cells are the blank end of the bar and the blinking mark after it.
        clearCells(shell, fieldWidth(shell) + 2);
    }
    typeAtInput(shell, character, TEXT_ENTRY);
    m.FreshSlot = 0;
}

void storeCommandText(Shell& shell)
{
    SettingsBlock& block = shell.settings.block;
    markSettingsChanged(shell);
    // The header is edited through the same entry; its bar position tells it from a command, and
    // its text starts one cell in rather than two.
    if (shell.screen.BarOffset == HEADER_BAR) {
        block.headerDesigned = 1;
        copyTypedText(shell, static_cast<VideoOffset>(HEADER_BAR + 2), block.headerText);
        return;
    }
    copyTypedText(shell, fieldStart(shell), block.commands.at(static_cast<size_t>(slotAtBar(shell))));
}

void storeDescriptionText(Shell& shell)
{
    markSettingsChanged(shell);
    int slot = descriptionSlotAt(shell.screen.BarOffset);
    copyTypedText(shell, fieldStart(shell), shell.settings.block.descriptions.at(static_cast<size_t>(slot)));
}

void scrollCommandsUp(Shell& shell) { scrollCommands(shell, 1); }

void scrollCommandsDown(Shell& shell) { scrollCommands(shell, -1); }

void clearCommandList(Shell& shell)
{
    // Rows 4 to 15 across columns 2 to 77, wider than the scroll window, so the mark beside the
    // bar goes as well.
    fillBox(shell, COMMAND_LIST_TOP, COMMAND_LIST_LEFT, LIST_BOTTOM - COMMAND_LIST_TOP + 1, COMMAND_LIST_WIDTH,
            shell.video.CurrentAttr, ' ');
}

}  // namespace vexta
