#ifndef VEXTA_TESTS_SUPPORT_TERMINALMODEL_H
#define VEXTA_TESTS_SUPPORT_TERMINALMODEL_H

#include <memory>
#include <string_view>

#include "platform/textmode/pen.h"

struct VTerm;
struct VTermScreen;

namespace vexta::test {

// One cell as the terminal shows it: its glyph in the pen it was drawn with.
struct ShownCell : Pen {
    char32_t glyph = 0;
};

// A terminal (libvterm) that renderer output is played into, to read the result back.
class TerminalModel {
public:
    TerminalModel(int rows, int columns);
    ~TerminalModel();
    TerminalModel(const TerminalModel&) = delete;
    TerminalModel& operator=(const TerminalModel&) = delete;

    void write(std::string_view bytes);
    ShownCell cell(int row, int column) const;
    int cursorRow() const;
    int cursorColumn() const;
    bool cursorVisible() const { return cursorVisible_; }
    int cursorShape() const { return cursorShape_; }  // libvterm's VTERM_PROP_CURSORSHAPE_*

private:
    VTerm* vt_;
    VTermScreen* screen_;
    bool cursorVisible_ = true;
    int cursorShape_ = 0;
};

}  // namespace vexta::test

#endif
