/*
 * Feeds terminal output to libvterm and reads back what a user would see. Bytes passed to write
 * change libvterm's screen; cell contents and cursor position are queried from it on demand.
 * Cursor visibility and shape are different: they arrive through a callback during the writing and
 * are kept in the model.
 */
#include "support/terminalmodel.h"

#include <vterm.h>

namespace vexta::test {

namespace {
// Maps a colour to the pen's numbering: -1 for the terminal's default, otherwise the palette
// index. The default is tested first because a default colour also carries a concrete colour
// value.
int colourIndex(const VTermColor& colour, bool foreground)
{
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    return -2;  // an RGB colour: never sent by the renderer
}
}  // namespace

TerminalModel::TerminalModel(int rows, int columns) : vt_(vterm_new(rows, columns))
{
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    // libvterm keeps the pointer to this table, so it must outlive the constructor. One table
    // serves all models, since each passes itself as the user pointer.
    static const VTermScreenCallbacks callbacks = [] {
        VTermScreenCallbacks c{};
        c.settermprop = [](VTermProp prop, VTermValue* value, void* user) {
            auto* model = static_cast<TerminalModel*>(user);
            if (prop == VTERM_PROP_CURSORVISIBLE) model->cursorVisible_ = value->boolean;
            if (prop == VTERM_PROP_CURSORSHAPE) model->cursorShape_ = value->number;
            return 1;
        };
        return c;
    }();
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    // The reset comes after the callbacks are set, so the cursor properties it establishes reach
    // this model.
    vterm_screen_reset(screen_, 1);
}

// Frees the screen as well, which belongs to the terminal.
TerminalModel::~TerminalModel() { vterm_free(vt_); }

void TerminalModel::write(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

ShownCell TerminalModel::cell(int row, int column) const
{
    VTermScreenCell raw{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &raw);
    ShownCell cell;
    // A cell never written to holds 0 and is shown as a blank. Only the cell's first code point is
    // kept.
    cell.glyph = raw.chars[0] ? raw.chars[0] : U' ';
    cell.fg = colourIndex(raw.fg, true);
    cell.bg = colourIndex(raw.bg, false);
    cell.bold = raw.attrs.bold;
    cell.blink = raw.attrs.blink;
    cell.underline = raw.attrs.underline != 0;
    cell.reverse = raw.attrs.reverse;
    return cell;
}

int TerminalModel::cursorRow() const
{
    VTermPos position;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
    return position.row;
}

int TerminalModel::cursorColumn() const
{
    VTermPos position;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
    return position.col;
}

}  // namespace vexta::test
