/*
 * Two dialogs change what F4 types by sending ANSI.SYS key sequences through DOS. For an
 * assignment, the command is typed into a field, read back from the screen cells, quoted for the
 * driver and gathered in a shared scratch buffer before it is written. The reset asks for Y or N
 * and writes one fixed sequence. Both redraw the main screen last, and for the assignment that
 * order matters, because the redraw comes only after the cells have been read.
 */
#include "keyboard/f4key.h"

#include <span>

#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "screen/cells.h"
#include "screen/dialogkeys.h"
#include "screen/furniture.h"
#include "screen/keyinput.h"
#include "screen/placed.h"
#include "screen/text.h"
#include "screen/typedfield.h"
#include "services/doscolours.h"
#include "services/julian.h"
#include "services/mainscreen.h"
#include "shell.h"

namespace vexta {

namespace {

constexpr PlacedText ASSIGN_TITLE = {1, 31, " Assign <F4> Key "};
constexpr PlacedText ASSIGN_PROMPT = {13, 25, "Assign DOS COMMAND to <F4> Key"};
// Row 14 from column 17: 48 cells hold at most 47 characters, none above 7Eh.
constexpr FieldShape COMMAND_FIELD = {14, 17, 48, 0x7E};
constexpr PlacedText RESET_TITLE = {1, 31, " Reset  <F4> Key "};
constexpr PlacedText RESET_QUESTION = {12, 28, " Reset  <F4> Key (Y/N)"};
// The question starts at column 28 and is 22 characters long, so column 50 is the cell right
// behind it.
constexpr int RESET_MARK_COLUMN = 50;
constexpr TextAttr RESET_MARK_ATTR = 0x97;


// The template splits around its two quotes: ESC "[0;62;" and the opening quote, then the
// closing quote and ";13p".
constexpr size_t TEMPLATE_HEAD = 8;
// Head and tail together are the template's 13 bytes (8 + 5); a change to the template must keep
// both lengths in step.
constexpr size_t TEMPLATE_TAIL = 5;
constexpr char QUOTE = '"';
// A quote inside the command would end the driver's string: a run of quotes goes as their
// codes, between a closing and an opening quote.
constexpr std::string_view CLOSE_STRING = "\"";
// 34 is the character code of the quote. Typed a"b goes out as "a";34;"b" between the template's
// head and its ;13p.
constexpr std::string_view QUOTE_CODE = ";34";
constexpr std::string_view OPEN_STRING = ";\"";

// Builds the sequence in TextScratch, which goes out with one DOS write. Only a command with
// quotes can outgrow the buffer; it then goes in more writes, which the driver joins.
class SequenceWriter {
public:
    // The buffer is borrowed from the shell, not owned. The destructor only clears it, so whatever
    // was appended must be flushed before the writer goes away.
    explicit SequenceWriter(Shell& shell) : shell_(shell), buffer_(shell.screen.TextScratch) {}
    SequenceWriter(const SequenceWriter&) = delete;
    SequenceWriter& operator=(const SequenceWriter&) = delete;
    ~SequenceWriter() { clearBuffer(buffer_); }

    void append(std::string_view bytes)
    {
        for (char c : bytes) {
            // The last byte is never filled: a buffer of 80 goes out when it holds 79.
            if (used_ + 1 >= buffer_.size()) flush();
            buffer_[used_++] = static_cast<uint8_t>(c);
        }
    }

    void flush()
    {
        if (used_ == 0) return;
        writeConsoleString(shell_, textOf(buffer_));
        // textOf gets the whole buffer and not used_, so bytes of a longer piece must not remain
        // behind a shorter one.
        clearBuffer(buffer_);
        used_ = 0;
    }

private:
    Shell& shell_;
    std::span<uint8_t> buffer_;
    size_t used_ = 0;
};

uint8_t fieldCharacter(Shell& shell, int index)
{
    return static_cast<uint8_t>(characterAt(shell, COMMAND_FIELD.row, COMMAND_FIELD.firstColumn + index));
}

// The typed characters are read back from the field's cells.
void sendAssignment(Shell& shell, int typed)
{
    SequenceWriter sequence(shell);
    sequence.append(F4_ASSIGN_TEMPLATE.substr(0, TEMPLATE_HEAD));
    bool inQuoteRun = false;
    for (int i = 0; i < typed; ++i) {
        auto character = static_cast<char>(fieldCharacter(shell, i));
        // Only the first quote of a run closes the string and only the first other character after
        // it opens a new one; two quotes in a row become ;34;34.
        if (character == QUOTE && !inQuoteRun) sequence.append(CLOSE_STRING);
        if (character != QUOTE && inQuoteRun) sequence.append(OPEN_STRING);
        inQuoteRun = character == QUOTE;
        sequence.append(inQuoteRun ? QUOTE_CODE : std::string_view(&character, 1));
    }
    // The tail begins with a closing quote, so a command ending in a quote needs an empty string
    // opened for it: a" gives "a";34;"" before ;13p.
    if (inQuoteRun) sequence.append(OPEN_STRING);
    sequence.append(F4_ASSIGN_TEMPLATE.substr(F4_ASSIGN_TEMPLATE.size() - TEMPLATE_TAIL));
    sequence.flush();
}

// The cursor comes after the blank cells, since it stands in one of them and would be overwritten.
void drawAssignDialog(Shell& shell, TypedField& field)
{
    openDialog(shell, ASSIGN_TITLE);
    writePlaced(shell, ASSIGN_PROMPT);
    TypedField::drawBlank(shell, COMMAND_FIELD, true);
    field.showCursor();
    drawBottomFrameLine(shell);
    showCancelLegend(shell);
    showConfirmLegend(shell);
}

// Keys that end the dialog are tested first and leave F4 as it was; so does Enter on an empty
// field. Otherwise the assignment is sent from here, while the typed text is still on the screen.
void readCommand(Shell& shell, TypedField& field)
{
    for (;;) {
        BiosKey key = waitKey(shell, showJulianDate);
        if (endsDialog(shell, key.scan)) return;
        switch (key.scan) {
        case scan::ENTER:
            if (field.typedCount() > 0) sendAssignment(shell, field.typedCount());
            return;
        case scan::BACKSPACE: field.backspace(); break;
        default: field.type(key.character); break;
        }
    }
}

void sendReset(Shell& shell)
{
    auto bytes = bytesOf(F4_RESET_SEQUENCE);
    shell.pc.dos.write(STDOUT, bytes);
}

}  // namespace

void assignF4Key(Shell& shell)
{
    TypedField field(shell, COMMAND_FIELD);
    drawAssignDialog(shell, field);
    readCommand(shell, field);
    redrawMainScreen(shell);
    drawBottomFrameLine(shell);
    shell.flags.DateShownDay = DATE_REDRAW;
}

void resetF4Key(Shell& shell)
{
    openDialog(shell, RESET_TITLE);
    writePlaced(shell, RESET_QUESTION);
    putCell(shell, RESET_QUESTION.row, RESET_MARK_COLUMN, TEXT_CURSOR, RESET_MARK_ATTR);
    placeCursorOn(shell, cellOffset(RESET_QUESTION.row, RESET_MARK_COLUMN));
    drawBottomFrameLine(shell);
    for (bool answered = false; !answered;) {
        uint8_t scanCode = waitKey(shell, showJulianDate).scan;
        // Other keys are ignored and the wait goes on; endsDialog is asked only about keys that
        // are neither Y nor N.
        answered = scanCode == scan::Y || scanCode == scan::N || endsDialog(shell, scanCode);
        if (scanCode == scan::Y) sendReset(shell);
    }
    redrawMainScreen(shell);
}

}  // namespace vexta
