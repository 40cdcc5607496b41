#ifndef VEXTA_SCREENSETTINGS_DIALOGPIECES_H
#define VEXTA_SCREENSETTINGS_DIALOGPIECES_H

#include <cstdint>

#include "keyboard/fields.h"
#include "screen/video.h"

namespace vexta {

struct Shell;

inline constexpr TextAttr DIALOG_TITLE_ATTR = 0x07;

// A character alone; the cell keeps its attribute.
void putCharacterAt(Shell& shell, int row, int column, uint8_t character);
void showCheckMarkAt(Shell& shell, int row, int column);
void highlightCellAt(Shell& shell, int row, int column);

// The idle work of the dialogs that keep the clock, the date and the Julian date running.
void refreshClockAndDates(Shell& shell);

// Esc and F2 end a dialog; F2 also closes the menu bar. True when the key ended it.
bool endsDialog(Shell& shell, uint8_t scanCode);

}  // namespace vexta

#endif
