/*
 * Waits for keys, polls for Esc and looks scan codes up in tables. Both waits run the idle hook on
 * each pass before looking for a key, and zero idleSeconds when they end.
 */
#include "screen/keyinput.h"

#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "screen/video.h"
#include "shell.h"

namespace vexta {

namespace {
constexpr uint8_t KEYBOARD_ACKNOWLEDGE = 0x80;

bool keyBuffered(Shell& shell) { return shell.pc.keyReady().has_value(); }

void runIdleHook(Shell& shell)
{
    if (shell.hooks.idleTick) shell.hooks.idleTick(shell);
}
}  // namespace

std::optional<int> findKey(KeyTable table, uint8_t scanCode)
{
    for (size_t i = 0; i < table.size(); ++i) {
        // Zero ends the table, so scan code 0 matches the terminator and must give no index.
        if (table[i] == scanCode) return table[i] == 0 ? std::nullopt : std::optional<int>(static_cast<int>(i));
        if (table[i] == 0) break;
    }
    return std::nullopt;
}

BiosKey waitKey(Shell& shell, const IdleWork& idleWork)
{
    for (;;) {
        if (idleWork) idleWork(shell);
        runIdleHook(shell);
        if (keyBuffered(shell)) break;
        shell.pc.idle();
    }
    uint16_t word = shell.pc.readKey();
    shell.saver.idleSeconds = 0;
    // The BIOS word holds the scan code high and the character low: 0x011B splits into 0x01 and
    // 0x1B.
    return {static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)};
}

bool endingShiftHeld(Shell& shell)
{
    uint8_t shift = shell.pc.bda.byte(bda::SHIFT_STATE);
    return (shift & bda::CTRL) || (shift & bda::ALT) || (shift & bda::LEFT_SHIFT);
}

void waitAnyKeyAndClear(Shell& shell)
{
    for (;;) {
        runIdleHook(shell);
        if (keyBuffered(shell)) {
            emptyKeyboardBuffer(shell);
            break;
        }
        // Shift keys put nothing in the buffer, so their state is read from the BIOS data area.
        if (endingShiftHeld(shell)) break;
        shell.pc.idle();
    }
    shell.saver.idleSeconds = 0;
    fillBox(shell, 0, 0, 25, 80, shell.video.CurrentAttr, ' ');
}

void pollEscape(Shell& shell)
{
    shell.flags.EscPressed = 0;
    if (!keyBuffered(shell)) return;
    // This takes the key out of the buffer, so a key other than Esc is lost.
    uint16_t word = shell.pc.readKey();
    if (word >> 8 == scan::ESC) shell.flags.EscPressed = 1;
}

void emptyKeyboardBuffer(Shell& shell)
{
    Pc& pc = shell.pc;
    pc.ports.in(port::KEYBOARD_DATA);
    uint8_t control = pc.ports.in(port::SYSTEM_CONTROL);
    pc.ports.out(port::SYSTEM_CONTROL, static_cast<uint8_t>(control | KEYBOARD_ACKNOWLEDGE));
    pc.ports.out(port::SYSTEM_CONTROL, static_cast<uint8_t>(control & ~KEYBOARD_ACKNOWLEDGE));
    pc.disableInterrupts();
    pc.ports.out(port::PIC_COMMAND, END_OF_INTERRUPT);
    // Equal head and tail mean an empty buffer. Interrupts are off so that the keyboard handler
    // cannot move the tail between the read and the write.
    pc.bda.setWord(bda::KEYBOARD_TAIL, pc.bda.word(bda::KEYBOARD_HEAD));
    pc.enableInterrupts();
}

}  // namespace vexta
