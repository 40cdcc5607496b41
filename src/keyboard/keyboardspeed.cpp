/*
 * Lets the user pick a key repeat setting, sends it to the keyboard through the controller's
 * ports, and offers a pad to try it in. A chosen setting gets the check mark and goes to
 * setTypematic, which brackets the transfer with controller commands. Each byte for the keyboard
 * is confirmed through status bits in the BIOS data area rather than by reading the port. Those
 * bits are set by the keyboard interrupt, so interrupts must be on while an answer is awaited.
 */
#include "keyboard/keyboardspeed.h"

#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "screen/cells.h"
#include "screen/dialogkeys.h"
#include "screen/furniture.h"
#include "screen/keyinput.h"
#include "screen/placed.h"
#include "screen/typedfield.h"
#include "services/julian.h"
#include "services/mainscreen.h"
#include "shell.h"

namespace vexta {

namespace {

// The first two are commands to the controller itself; the F3h and F4h below go through the data
// port to the keyboard, which acknowledges them.
constexpr uint8_t CONTROLLER_DISABLE_KEYBOARD = 0xAD;
constexpr uint8_t CONTROLLER_ENABLE_KEYBOARD = 0xAE;
constexpr uint8_t KEYBOARD_SET_TYPEMATIC = 0xF3;
constexpr uint8_t KEYBOARD_ENABLE_SCANNING = 0xF4;

constexpr uint8_t INPUT_BUFFER_FULL = 0x02;
constexpr unsigned CONTROLLER_POLLS = 65535;
constexpr unsigned ACKNOWLEDGE_POLLS = 0x1A00;
constexpr int SEND_ATTEMPTS = 3;
// Clears bits 4, 5 and 7 and keeps the rest: 92h becomes 02h.
constexpr uint8_t CLEAR_ANSWER_BITS = 0x4F;  // acknowledge, resend and error off

constexpr PlacedText TITLE = {1, 32, " Keyboard Speed "};
constexpr PlacedText TAB_LEGEND = {19, 6, "Tab - Toggle Keyboard Test Pad"};
constexpr PlacedText PAD_LABEL = {14, 48, "Keyboard Test Pad"};
constexpr TextAttr KEY_CELL_ATTR = 0x1F;
constexpr int KEY_CELLS_OF_TAB = 3;
constexpr int CHECK_MARK_COLUMN = 4;
// 33 cells from column 39 take 32 characters, none above 7Dh.
constexpr FieldShape TEST_PAD = {15, 39, 33, 0x7D};

void setCellAttr(Shell& shell, int row, int column, TextAttr attr)
{
    onCell(shell, row, column, [attr](Shell& s) { paintAttrs(s, 1, attr); });
}

// The wait is bounded because it runs with interrupts off. When the polls run out it returns just
// the same, and the caller writes its byte anyway.
void waitForInputBufferEmpty(Shell& shell)
{
    for (unsigned i = 0; i < CONTROLLER_POLLS; ++i)
        if ((shell.pc.ports.in(port::KEYBOARD_CONTROLLER)&INPUT_BUFFER_FULL) == 0) return;
}

// False after 1A00h looks without the bit, which makes sendToKeyboard try again.
bool acknowledged(Shell& shell)
{
    for (unsigned i = 0; i < ACKNOWLEDGE_POLLS; ++i)
        if (shell.pc.bda.byte(bda::KEYBOARD_STATUS) & bda::KEYBOARD_ACK) return true;
    return false;
}

void drawDialog(Shell& shell)
{
    openDialog(shell, TITLE);
    for (const TypematicSetting& setting : TYPEMATIC_SETTINGS) writeTextAt(shell, setting.row, 6, setting.text);
    writePlaced(shell, TAB_LEGEND);
    for (const TypematicSetting& setting : TYPEMATIC_SETTINGS) setCellAttr(shell, setting.row, 6, KEY_CELL_ATTR);
    for (int i = 0; i < KEY_CELLS_OF_TAB; ++i) setCellAttr(shell, TAB_LEGEND.row, TAB_LEGEND.column + i, KEY_CELL_ATTR);
    writePlaced(shell, PAD_LABEL);
    TypedField::drawBlank(shell, TEST_PAD, true);
    showSelectionLegend(shell);
}

// All marks are cleared first, so just the chosen line carries one. The mark does not depend on
// the keyboard's answer.
void choose(Shell& shell, const TypematicSetting& chosen)
{
    for (const TypematicSetting& setting : TYPEMATIC_SETTINGS)
        onCell(shell, setting.row, CHECK_MARK_COLUMN, [](Shell& s) { clearCells(s, 1); });
    showCheckMarkAt(shell, chosen.row, CHECK_MARK_COLUMN);
    setTypematic(shell, chosen.byte);
}

// Null for a key that belongs to no setting; the dialog then ignores it.
const TypematicSetting* settingFor(uint8_t scanCode)
{
    for (const TypematicSetting& setting : TYPEMATIC_SETTINGS)
        if (setting.scan == scanCode) return &setting;
    return nullptr;
}

void closeTestPad(Shell& shell)
{
    // Without the underline, as the one drawn with the dialog is still there.
    TypedField::drawBlank(shell, TEST_PAD, false);
    showSelectionLegend(shell);
    shell.flags.DateShownDay = DATE_REDRAW;
}

}  // namespace

void writeControllerCommand(Shell& shell, uint8_t command)
{
    // No interrupt handler can use the controller between the poll that finds it ready and the
    // write.
    shell.pc.disableInterrupts();
    waitForInputBufferEmpty(shell);
    shell.pc.ports.out(port::KEYBOARD_CONTROLLER, command);
    shell.pc.enableInterrupts();
}

// The BIOS keyboard interrupt records the keyboard's FAh in bit 4 of 0040:0097; the bits are
// cleared together with the write, so no keystroke interrupt falls between them.
void sendToKeyboard(Shell& shell, uint8_t value)
{
    BiosDataArea& bda = shell.pc.bda;
    for (int attempt = 0; attempt < SEND_ATTEMPTS; ++attempt) {
        shell.pc.disableInterrupts();
        bda.setByte(bda::KEYBOARD_STATUS, bda.byte(bda::KEYBOARD_STATUS) & CLEAR_ANSWER_BITS);
        waitForInputBufferEmpty(shell);
        shell.pc.ports.out(port::KEYBOARD_DATA, value);
        // Must come before the wait: with interrupts off the handler could not record the
        // acknowledgement and every attempt would fail.
        shell.pc.enableInterrupts();
        if (acknowledged(shell)) return;
    }
    // After three unanswered attempts the error bit is the only trace; callers get no result and
    // carry on.
    bda.setByte(bda::KEYBOARD_STATUS, bda.byte(bda::KEYBOARD_STATUS) | bda::KEYBOARD_ERROR);
}

// The rate must directly follow F3h, which takes the next byte as its parameter. Failed sends
// still return, so the enabling command is reached in any case and the keyboard is not left
// disabled.
void setTypematic(Shell& shell, uint8_t rate)
{
    writeControllerCommand(shell, CONTROLLER_DISABLE_KEYBOARD);
    sendToKeyboard(shell, KEYBOARD_SET_TYPEMATIC);
    sendToKeyboard(shell, rate);
    writeControllerCommand(shell, CONTROLLER_ENABLE_KEYBOARD);
    sendToKeyboard(shell, KEYBOARD_ENABLE_SCANNING);
}

void showKeyboardSpeed(Shell& shell)
{
    drawDialog(shell);
    for (;;) {
        BiosKey key = waitKey(shell, refreshClockAndDates);
        if (endsDialog(shell, key.scan)) break;
        // Returns here when the pad is closed, by Tab or Esc alike, so Esc in the pad does not
        // leave the dialog.
        if (key.scan == scan::TAB) runTestPad(shell);
        if (const TypematicSetting* setting = settingFor(key.scan)) choose(shell, *setting);
    }
    redrawMainScreen(shell);
    clearPromptRow(shell);
    shell.flags.DateShownDay = DATE_REDRAW;
}

// What is typed into the pad is only there to watch the keys repeat.
void runTestPad(Shell& shell)
{
    // A new field each time starts with nothing typed, matching the blank cells that drawDialog or
    // closeTestPad left.
    TypedField pad(shell, TEST_PAD);
    pad.showCursor();
    drawBottomFrameLine(shell);
    clearPromptRow(shell);
    for (;;) {
        BiosKey key = waitKey(shell, showJulianDate);
        if (key.scan == scan::TAB || key.scan == scan::ESC) break;
        if (key.scan == scan::BACKSPACE)
            pad.backspace();
        else
            pad.type(key.character);
    }
    closeTestPad(shell);
}

}  // namespace vexta
