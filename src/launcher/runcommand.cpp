#include "launcher/runcommand.h"

#include "platform/pc.h"
#include "screen/cells.h"
#include "screen/furniture.h"
#include "screen/keyinput.h"
#include "screen/text.h"
#include "services/batchfile.h"
#include "services/password.h"
#include "services/process.h"
#include "settings/savesettings.h"
#include "shell.h"

namespace vexta {

namespace {

constexpr int PROMPT_ROW = 24;
constexpr int PROMPT_COLUMN = 21;
// Over the prompt's last dot.
constexpr int BLOCK_COLUMN = 55;

uint8_t protectionOf(const Shell& shell, int protectedIndex)
{
    const vexta::PasswordRecord& record = shell.settings.block.PasswordRecord;
    const uint8_t flags[] = {record.protectCommandA, record.protectCommandB, record.protectCommandC};
    // Valid only for indexes 0 to 2, which findKey must have supplied.
    return flags[protectedIndex];
}

// The key's protection holds only while protection as a whole is on.
bool passwordRefused(Shell& shell, uint8_t scanCode)
{
    std::optional<int> index = findKey(PROTECTED_KEYS, scanCode);
    if (!index || protectionOf(shell, *index) != 1 || shell.settings.block.PasswordRecord.passwordOn != 1) return false;
    return !passwordGivenOnMainScreen(shell);
}

// A slot of blanks only looks empty on the screen, and is: its letter does nothing. The command
// editor leaves one after Backspace and Enter, which is how a slot is emptied.
bool holdsCommand(const CommandSlot& slot) { return textOf(slot).find_first_not_of(" \t") != std::string_view::npos; }

void copySlotToCommandBuffer(Shell& shell, const CommandSlot& slot)
{
    setText(shell.process.CommandBuffer, textOf(slot));
}

[[noreturn]] void runThroughBatch(Shell& shell, const CommandSlot& slot)
{
    // The save clears the screen through the interpreter, which borrows CommandBuffer: the
    // command goes in only after it.
    saveSettingsOnExit(shell);
    copySlotToCommandBuffer(shell, slot);
    writeBatchFile(shell);
    shell.pc.video.setCursorPosition(shell.video.VideoPage, {0, 0});
    restartViaBatch(shell);
}

void runHere(Shell& shell, const CommandSlot& slot)
{
    prepareExec(shell);
    runCls(shell);
    // Copied only after runCls, which uses CommandBuffer itself.
    copySlotToCommandBuffer(shell, slot);
    execComspec(shell);
    hideCursor(shell);
    showReturnPrompt(shell);
    waitAnyKeyAndClear(shell);
    shell.flags.RedrawRequest = 1;
}

void launch(Shell& shell, uint8_t scanCode)
{
    if (passwordRefused(shell, scanCode)) return;
    shell.flags.PasswordAccepted = 0;
    std::optional<int> slotIndex = findKey(COMMAND_KEYS, scanCode);
    if (!slotIndex) return;
    const CommandSlot& slot = shell.settings.block.commands[static_cast<size_t>(*slotIndex)];
    if (!holdsCommand(slot)) return;
    if (shell.settings.block.PasswordRecord.makeBat == 1) runThroughBatch(shell, slot);
    runHere(shell, slot);
}

// Appends one keystroke (character, scan code 0) at the tail; false when the ring is full.
bool appendKeystroke(Pc& pc, uint8_t character)
{
    uint16_t tail = pc.bda.word(bda::KEYBOARD_TAIL);
    auto next = static_cast<uint16_t>(tail + 2);
    if (next >= bda::KEYBOARD_RING_END) next = bda::KEYBOARD_RING;
    // One word of the ring always stays free: head equal to tail means empty, so a tail that would
    // catch up with the head counts as full.
    if (next == pc.bda.word(bda::KEYBOARD_HEAD)) return false;
    // The tail is itself an offset in the BIOS data area. The character fills the low byte,
    // leaving the scan code 0.
    pc.bda.setWord(tail, character);
    pc.bda.setWord(bda::KEYBOARD_TAIL, next);
    return true;
}

}  // namespace

void runCommand(Shell& shell, uint8_t scanCode)
{
    shell.flags.RedrawRequest = 0;
    launch(shell, scanCode);
    SaverState& saver = shell.saver;
    saver.saverMessageAttached = 0;
    clearBuffer(saver.SaverMessage);
    shell.process.CommandBuffer.fill(0);
    shell.flags.lastScanCode = 0;
}

void showReturnPrompt(Shell& shell)
{
    writeTextAt(shell, PROMPT_ROW, PROMPT_COLUMN, RETURN_PROMPT);
    onCell(shell, PROMPT_ROW, BLOCK_COLUMN, showBlinkBlock);
}

void restartViaBatch(Shell& shell)
{
    Pc& pc = shell.pc;
    while (pc.keyReady()) pc.readKey();
    // A keystroke interrupt between reading and storing the tail would lose a key. The ring was
    // emptied first, so old keys cannot precede the restart keys.
    pc.disableInterrupts();
    for (uint8_t character : RESTART_KEYS)
        if (!appendKeystroke(pc, character)) break;
    pc.enableInterrupts();
    restoreBreakState(shell);
    exitProgram(shell);
}

}  // namespace vexta
