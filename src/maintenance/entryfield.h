#ifndef VEXTA_MAINTENANCE_ENTRYFIELD_H
#define VEXTA_MAINTENANCE_ENTRYFIELD_H

#include <cstdint>
#include <span>

#include "screen/furniture.h"
#include "screen/keyinput.h"
#include "screen/placed.h"
#include "screen/video.h"

namespace vexta {

struct Shell;

// How an entry shows on the screen: the input mark, and what a removed character leaves.
struct EntryLook {
    uint8_t mark;
    uint8_t erased;
};
inline constexpr EntryLook TEXT_ENTRY = {BLINK_BLOCK, ' '};
inline constexpr EntryLook PASSWORD_ENTRY = {TEXT_CURSOR, 0};

// The key wait of the maintenance screens: the Julian date and the idle hook on every pass.
BiosKey readDialogKey(Shell& shell);

// A short low tone for a typed character an entry does not take.
void refuseCharacter(Shell& shell);

// The blinking input mark at InputCell.
void showInputMark(Shell& shell, const EntryLook& look);
// The shown character at InputCell in the bar's colour, the mark one cell on; TypedCount + 1.
void typeAtInput(Shell& shell, uint8_t shown, const EntryLook& look);
// The cell at InputCell cleared, the mark one cell back; TypedCount - 1.
void eraseAtInput(Shell& shell, const EntryLook& look);

// TypedCount characters read back from the screen cells from `from`, then zeros to the field's end.
void copyTypedText(Shell& shell, VideoOffset from, std::span<uint8_t> target);

// The character bytes of count cells from (row, column), their attributes left alone.
void fillCharacters(Shell& shell, int row, int column, int count, uint8_t character);

// The bar of a field and the blinking mark after it.
void showFieldBar(Shell& shell, VideoOffset start, int cells);

// The Maintenance pull-down's box, rows 1 to 6 and columns 9 to 31, and the area slot that keeps
// what the box covers while the bar is open.
inline constexpr AreaSlot MAINTENANCE_BOX{1, 9, 6, 23, {}};
inline constexpr int BENEATH_MAINTENANCE_BOX_SLOT = 1;

// A screen that changed what the main screen shows under the Maintenance pull-down takes a fresh
// copy of that area, so that the new texts are there when the bar closes.
void keepMainScreenUnderMaintenance(Shell& shell);

}  // namespace vexta

#endif
