#ifndef VEXTA_KEYBOARD_FIELDS_H
#define VEXTA_KEYBOARD_FIELDS_H

#include <cstdint>

#include "screen/video.h"

namespace vexta {

struct Shell;

// A text of a keyboard dialog and where it stands.
struct PlacedText {
    int row;
    int column;
    FixedText text;
};

void writePlaced(Shell& shell, const PlacedText& placed);
// In attr; CurrentAttr stays as it was.
void writePlacedInAttr(Shell& shell, const PlacedText& placed, TextAttr attr);

// Where a one-line field of the keyboard dialogs stands and what it takes.
struct FieldShape {
    int row;
    int firstColumn;
    int cells;              // blank cells drawn; cells - 1 characters fit
    uint8_t lastCharacter;  // the highest character accepted, from 20h up
};

// Text typed into a field lives only in its cells. The counter is one more than the number of
// characters typed; the anchor is the cell left of the first, so the cursor glyph stands at
// anchor + counter.
class TypedField {
public:
    TypedField(Shell& shell, const FieldShape& shape);

    // The blank cells of the field (character 0) and, with the underline, the row of 0C4h under it.
    static void drawBlank(Shell& shell, const FieldShape& shape, bool withUnderline);

    void showCursor();
    void backspace();
    void type(uint8_t character);
    int typedCount() const { return counter_ - 1; }

private:
    int anchorColumn() const { return shape_.firstColumn - 1; }

    Shell& shell_;
    FieldShape shape_;
    int counter_ = 1;
};

}  // namespace vexta

#endif
