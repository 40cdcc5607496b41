#include "printer/printfile.h"

#include <optional>
#include <span>
#include <string_view>

#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "printer/printoptions.h"
#include "printer/status.h"
#include "screen/cells.h"
#include "screen/furniture.h"
#include "screen/keyinput.h"
#include "services/julian.h"
#include "services/mainscreen.h"
#include "shell.h"

namespace vexta {

namespace {

constexpr int FIELD_ROW = 18;
constexpr int FIELD_ANCHOR = 7;  // the cell before the first character
constexpr int FIELD_CELLS = 67;
constexpr int FIELD_COLUMN = FIELD_ANCHOR + 1;
constexpr int COUNTER_LIMIT = 67;  // the counter starts at 1: 66 characters at most
constexpr TextAttr FIELD_TEXT_ATTR = 0x07;
constexpr int MARK_ROW = 16, MARK_COLUMN = 2;
constexpr uint8_t BLANK = 0x20;
constexpr uint8_t FIRST_TYPED = 0x20, LAST_TYPED = 0x7E;
constexpr uint8_t SEVEN_BITS = 0x7F;
constexpr uint8_t BELL = 0x07, ESCAPE = 0x1B;
constexpr uint8_t READ_ONLY = 0;

// Counter 1 is column 8, the first cell of the field; the limit of 67 is column 74, its last.
int cursorColumn(int counter) { return FIELD_ANCHOR + counter; }

void showFieldCursor(Shell& shell, int counter)
{
    putCharacterAt(shell, FIELD_ROW, cursorColumn(counter), TEXT_CURSOR);
    onCell(shell, FIELD_ROW, cursorColumn(counter), setBlinkAttr);
}

// Writes the attribute as well as the character, which ends the blinking that showFieldCursor set.
void removeFieldCursor(Shell& shell, int counter)
{
    putCell(shell, FIELD_ROW, cursorColumn(counter), BLANK, FIELD_TEXT_ATTR);
}

// The field's key loop; the counter when Enter ends it, nothing for Esc or Tab.
std::optional<int> editFileName(Shell& shell)
{
    CursorParker parker(shell);
    int counter = 1;
    showFieldCursor(shell, counter);
    for (;;) {
        BiosKey key = waitKey(shell, showJulianDate);
        switch (key.scan) {
        case scan::ENTER: return counter;
        case scan::ESC:
        case scan::TAB: return std::nullopt;
        case scan::BACKSPACE:
            if (counter > 1) {
                putCharacterAt(shell, FIELD_ROW, cursorColumn(counter), BLANK);
                showFieldCursor(shell, --counter);
            }
            break;
        default:
            if (counter < COUNTER_LIMIT && key.character >= FIRST_TYPED && key.character <= LAST_TYPED) {
                putCell(shell, FIELD_ROW, cursorColumn(counter), key.character, FIELD_TEXT_ATTR);
                showFieldCursor(shell, ++counter);
            }
            break;
        }
    }
}

// The typed name, read back out of the field's cells into TextScratch2, without leading blanks.
std::string_view fileNameFromField(Shell& shell, int counter)
{
    auto& name = shell.screen.TextScratch2;
    clearBuffer(name);
    // The cursor's own cell is left out: counter 9 reads the 8 cells from column 8 to 15.
    for (int i = 0; i < counter - 1; ++i)
        name[static_cast<size_t>(i)] = static_cast<uint8_t>(characterAt(shell, FIELD_ROW, FIELD_COLUMN + i));
    std::string_view text(reinterpret_cast<const char*>(name.data()), static_cast<size_t>(counter - 1));
    // In an all-blank name the search finds nothing and returns npos; capping it at the size gives
    // an empty view where substr would throw. The view points into TextScratch2 and holds only
    // until that buffer changes.
    return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

// Reduces the block to 7 bits, bell and escape to zero, polling the keyboard before each byte;
// false as soon as Esc was pressed.
bool filterBlock(Shell& shell, std::span<uint8_t> block)
{
    for (uint8_t& byte : block) {
        pollEscape(shell);
        if (shell.flags.EscPressed == 1) return false;
        // The mask comes first, so that 87h becomes 07h and 9Bh becomes 1Bh and both are then
        // zeroed.
        byte &= SEVEN_BITS;
        if (byte == BELL || byte == ESCAPE) byte = 0;
    }
    return true;
}

void sendBlocks(Shell& shell, int handle, int counter)
{
    Dos& dos = shell.pc.dos;
    std::span<uint8_t> block(shell.printer.PrintBlock);
    for (;;) {
        // Asked again before each block, so a printer that goes off line stops the file at a block
        // boundary.
        if (checkPrinterReady(shell) == 1) return;
        // The handler answers Ignore, so a failed transfer comes back here like any other and only
        // this flag reveals it.
        if (shell.printer.criticalErrorSeen == 1) return;
        clearBuffer(block);
        TransferResult got = dos.read(handle, block);
        if (!got.ok() || got.count == 0) return;
        removeFieldCursor(shell, counter);
        showWait(shell);
        std::span<uint8_t> bytes = block.first(got.count);
        // After Esc the block is only partly filtered, and none of it is sent.
        if (!filterBlock(shell, bytes)) return;
        dos.write(STDPRN, bytes);
        // A short block is the last one. A file of 600 bytes goes as 256, 256 and 88; one of 512
        // ends at the following read, which returns 0 bytes.
        if (got.count < block.size()) return;
    }
}

// The vector found when printing started goes back when it ends, however it ends, so that the
// errors of the rest of the run reach their handler again instead of being ignored.
class CriticalErrorHandlerInstalled {
public:
    explicit CriticalErrorHandlerInstalled(Shell& shell) : dos_(shell.pc.dos), previous_(dos_.criticalErrorHandler())
    {
        installCriticalErrorHandler(shell);
    }
    ~CriticalErrorHandlerInstalled() { dos_.setCriticalErrorHandler(std::move(previous_)); }
    CriticalErrorHandlerInstalled(const CriticalErrorHandlerInstalled&) = delete;
    CriticalErrorHandlerInstalled& operator=(const CriticalErrorHandlerInstalled&) = delete;

private:
    // Must stay declared before previous_, whose initialiser reads the current handler through it.
    Dos& dos_;
    CriticalErrorHandler previous_;
};

void printNamedFile(Shell& shell, int counter)
{
    Dos& dos = shell.pc.dos;
    HandleResult opened = dos.openFile(fileNameFromField(shell, counter), READ_ONLY);
    if (!opened.ok()) return;
    // Installed after the open, which still runs under the previous handler. The object lives to
    // the end of the function, so the close below is covered too.
    CriticalErrorHandlerInstalled handler(shell);
    sendBlocks(shell, opened.handle, counter);
    dos.close(opened.handle);
}

void finish(Shell& shell)
{
    if (shell.flags.EscPressed == 1 && checkPrinterReady(shell) == 0) {
        sendPrinterCode(shell, PrinterCode::CancelLine);
        sendPrinterCode(shell, PrinterCode::Initialize);
    }
    clearBuffer(shell.printer.PrintBlock);
    clearBuffer(shell.screen.TextScratch2);
    buildCurrentDirText(shell);
    clearFileNameField(shell);
    drawBottomFrameLine(shell);
    shell.flags.DateShownDay = DATE_REDRAW;
    shell.printer.criticalErrorSeen = 0;
    putCharacterAt(shell, MARK_ROW, MARK_COLUMN, BLANK);
    clearWait(shell);
}

}  // namespace

void clearFileNameField(Shell& shell) { fillBox(shell, FIELD_ROW, FIELD_COLUMN, 1, FIELD_CELLS, FIELD_TEXT_ATTR, 0); }

void installCriticalErrorHandler(Shell& shell)
{
    // The handler holds a reference to the shell, which must outlive its installation.
    shell.pc.dos.setCriticalErrorHandler([&shell](const CriticalError&) { return onCriticalError(shell); });
}

CriticalAction onCriticalError(Shell& shell)
{
    shell.pc.enableInterrupts();
    shell.printer.criticalErrorSeen = 1;
    return CriticalAction::Ignore;
}

void printFile(Shell& shell)
{
    shell.flags.EscPressed = 0;
    showCheckMarkAt(shell, MARK_ROW, MARK_COLUMN);
    drawBottomFrameLine(shell);
    showCancelLegend(shell);
    showConfirmLegend(shell);
    clearPromptRow(shell);
    std::optional<int> counter = editFileName(shell);
    if (counter && *counter > 1) printNamedFile(shell, *counter);
    finish(shell);
}

}  // namespace vexta
