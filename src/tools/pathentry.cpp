/*
 * Draws a one-line entry field and reads a name into the caller's buffer key by key. drawPathField
 * must come first: enterPath draws only the cells that change. The count of typed characters is
 * both the index into the buffer and the cursor's distance from the field's start.
 */
#include "tools/pathentry.h"

#include <algorithm>

#include "platform/bios/scancodes.h"
#include "screen/cells.h"
#include "screen/furniture.h"
#include "screen/glyphs.h"
#include "screen/keyinput.h"
#include "services/julian.h"
#include "shell.h"

namespace vexta {

namespace {

constexpr uint8_t LAST_CHARACTER = 0x7E;

void showFieldCursor(Shell& shell, size_t typed)
{
    putCell(shell, PATH_FIELD_ROW, PATH_FIELD_COLUMN + static_cast<int>(typed), TEXT_CURSOR, TEXT_CURSOR_ATTR);
    placeCursorOn(shell, cellOffset(PATH_FIELD_ROW, PATH_FIELD_COLUMN + static_cast<int>(typed)));
}

}  // namespace

void drawPathField(Shell& shell, const PathEntry& entry)
{
    writeTextAt(shell, PATH_LABEL_ROW, PATH_LABEL_COLUMN, entry.label);
    for (int i = 0; i < PATH_FIELD_CELLS; ++i) putCell(shell, PATH_FIELD_ROW, PATH_FIELD_COLUMN + i, 0, FIELD_ATTR);
    showFieldCursor(shell, 0);
    for (int i = 0; i < PATH_UNDERLINE_CELLS; ++i)
        putCharacterAt(shell, PATH_UNDERLINE_ROW, PATH_UNDERLINE_COLUMN + i, glyph::HORIZONTAL);
}

bool enterPath(Shell& shell, const PathEntry& entry, std::span<uint8_t> target)
{
    CursorParker parker(shell);
    std::fill(target.begin(), target.end(), uint8_t{0});
    size_t typed = 0;
    // With 67 characters typed the cursor stands on the last of the 68 cells; a shorter target
    // keeps its last byte for the zero.
    size_t room = std::min(PATH_MAX_TYPED, target.size() - 1);
    for (;;) {
        BiosKey key = waitKey(shell, showJulianDate);
        switch (key.scan) {
        // An empty entry is refused even where fewestTyped is 0.
        case scan::ENTER: return typed >= entry.fewestTyped && typed > 0;
        case scan::ESC: return false;
        case scan::BACKSPACE:
            if (typed == 0) break;
            // The cursor stands one cell past the last character, so its old cell is blanked
            // before the count drops; the cursor then covers the deleted character.
            putCharacterAt(shell, PATH_FIELD_ROW, PATH_FIELD_COLUMN + static_cast<int>(typed), ' ');
            target[--typed] = 0;
            showFieldCursor(shell, typed);
            break;
        default:
            if (key.character < entry.firstCharacter || key.character > LAST_CHARACTER || typed >= room) break;
            putCell(shell, PATH_FIELD_ROW, PATH_FIELD_COLUMN + static_cast<int>(typed), key.character, FIELD_ATTR);
            target[typed++] = key.character;
            showFieldCursor(shell, typed);
            break;
        }
    }
}

}  // namespace vexta
