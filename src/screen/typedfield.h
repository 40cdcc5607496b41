#ifndef VEXTA_SCREEN_TYPEDFIELD_H
#define VEXTA_SCREEN_TYPEDFIELD_H

#include <cstdint>

namespace vexta {

struct Shell;

// Where a one-line field of a dialog stands and what it takes.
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

    // The blank cells of the field (character 0) and, with the underline, a line under it.
    static void drawBlank(Shell& shell, const FieldShape& shape, bool withUnderline);

    void showCursor();
    void backspace();
    void type(uint8_t character);
    int typedCount() const { return counter_ - 1; }

private:
    int anchorColumn() const { return shape_.firstColumn - 1; }
    int cursorColumn() const { return anchorColumn() + counter_; }

    Shell& shell_;
    FieldShape shape_;
    int counter_ = 1;
};

}  // namespace vexta

#endif
