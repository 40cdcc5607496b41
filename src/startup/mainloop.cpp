/*
 * Runs the main screen: each pass turns the activity mark, refreshes the clock, the dates and the
 * lock indicators, and handles at most one key. Requests travel as shared flags: a called function
 * raises one for a DOS prompt, a redraw or the end, and dispatch acts on it once the call has
 * returned. The loop itself has no exit; a quit that is let through ends the program from inside a
 * pass.
 */
#include "startup/mainloop.h"

#include <array>

#include "launcher/dosprompt.h"
#include "launcher/runcommand.h"
#include "menubar/menubar.h"
#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "screen/cells.h"
#include "screen/furniture.h"
#include "screen/glyphs.h"
#include "screen/keyinput.h"
#include "screensettings/saver.h"
#include "services/julian.h"
#include "services/mainscreen.h"
#include "services/password.h"
#include "services/process.h"
#include "settings/savesettings.h"
#include "shell.h"
#include "startup/startup.h"
#include "sysconfig/switchsys.h"

namespace vexta {

namespace {

constexpr int MARK_ROW = 0;
constexpr int MARK_COLUMN = 78;
// The mark's character for each SpinnerState, 1 to 4.
constexpr std::array<uint8_t, 5> SPINNER_MARKS = {0, '/', glyph::HORIZONTAL, '\\', '|'};
constexpr uint8_t FIRST_MENU_KEY = scan::D;  // the menu bar opens on its first menu

// Both the password as a whole and the single protection must be exactly 1.
bool protectedBy(const Shell& shell, uint8_t flag)
{
    return shell.settings.block.PasswordRecord.passwordOn == 1 && flag == 1;
}

// The 200-unit wait ends early when a key arrives, so the key is answered at once.
void turnActivityMark(Shell& shell)
{
    MainLoopState& loop = shell.mainLoop;
    // Runs 1, 2, 3, 4 and back to 1, as 4 % 4 + 1 is 1. A state of 0 also goes to 1, so the filler
    // at index 0 is never shown.
    loop.SpinnerState = static_cast<uint8_t>(loop.SpinnerState % 4 + 1);
    uint8_t mark = SPINNER_MARKS[loop.SpinnerState];
    shell.pc.delay(ACTIVITY_MARK_UNITS, true);
    putCharacterAt(shell, MARK_ROW, MARK_COLUMN, mark);
}

void eraseActivityMark(Shell& shell) { putCharacterAt(shell, MARK_ROW, MARK_COLUMN, ' '); }

void rebuild(Shell& shell)
{
    Pc& pc = shell.pc;
    shell.flags.RedrawRequest = 0;
    checkAnsi(shell);
    // Must come before fillBox, which paints over the cell being read. The attribute is in the
    // high byte, the character in the low one.
    shell.startup.DosScreenAttr = static_cast<uint8_t>(pc.video.readCharacterAndAttribute(shell.video.VideoPage) >> 8);
    hideCursor(shell);
    pc.console.screenTaken();
    fillBox(shell, 0, 0, SCREEN_ROWS, SCREEN_COLUMNS, shell.video.CurrentAttr, ' ');
    buildCurrentDirText(shell);
    redrawMainScreen(shell);
    drawFrameSides(shell);
    drawBottomFrameLine(shell);
    showScreenDigit(shell, '1');
    detectVideo(shell);
    showSelectionLegend(shell);
}

void dosPrompt(Shell& shell)
{
    // Cleared before the prompt opens; left at 1, it would make dispatch open the prompt again at
    // the next key.
    shell.flags.DosPromptRequest = 0;
    openDosPrompt(shell);
    rebuild(shell);
}

void quit(Shell& shell)
{
    // Cleared before the password is asked for, so a refused quit does not linger and take effect
    // after the next visit to the menu bar. Saving comes after the password, so a refusal writes
    // nothing.
    shell.flags.QuitRequest = 0;
    if (protectedBy(shell, shell.settings.block.PasswordRecord.protectQuit) && !passwordGivenOnMainScreen(shell))
        return;
    saveSettingsOnExit(shell);
    prepareExec(shell);
    runCls(shell);
    restoreBreakState(shell);
    exitProgram(shell);
}

// F3: the DOS prompt is asked for once the password, where it protects it, has been given.
void askForDosPrompt(Shell& shell)
{
    SharedFlags& flags = shell.flags;
    // A refused password returns with 0 here, which is how dispatch learns that no prompt is to
    // open.
    flags.DosPromptRequest = 0;
    if (protectedBy(shell, shell.settings.block.PasswordRecord.protectDosPrompt) && !passwordGivenOnMainScreen(shell))
        return;
    flags.PasswordAccepted = 0;
    flags.DosPromptRequest = 1;
}

void dispatch(Shell& shell, uint8_t scanCode)
{
    SharedFlags& flags = shell.flags;
    if (scanCode == scan::F3) {
        askForDosPrompt(shell);
        if (flags.DosPromptRequest != 1) return;
    } else if (scanCode == scan::F10) {
        // F10 is turned into the first menu's key with the menu request set, and lastScanCode is
        // changed along with it so that both tell of the same key.
        flags.MenuRequest = 1;
        scanCode = FIRST_MENU_KEY;
        flags.lastScanCode = scanCode;
    }
    // A request still standing from before is met here too, whatever key was pressed.
    if (flags.DosPromptRequest == 1) return dosPrompt(shell);
    // Without a menu request, or with a key that is no menu key, the key goes on to be tried as a
    // command. In the second case the request stays set.
    if (flags.MenuRequest == 1 && findKey(MENU_KEYS, scanCode)) {
        flags.MenuRequest = 0;
        runMenuBar(shell, scanCode);
        // The menu bar reports back through the flags. The prompt is looked at first, so if both
        // are raised the prompt opens and the quit request stays.
        if (flags.DosPromptRequest == 1) return dosPrompt(shell);
        if (flags.QuitRequest == 1) return quit(shell);
        return;
    }
    if (findKey(COMMAND_KEYS, scanCode)) {
        runCommand(shell, scanCode);
        if (flags.RedrawRequest == 1) rebuild(shell);
        return;
    }
    if (scanCode == scan::Z && shell.mainLoop.SwitchSysAvailable == 1) openSwitchSys(shell);
}

}  // namespace

void mainLoopPass(Shell& shell)
{
    turnActivityMark(shell);
    showClock(shell);
    showDate(shell);
    showJulianDate(shell);
    showLockIndicators(shell);
    idleTick(shell);
    // Without a key the pass ends here and the mark stays on the screen.
    if (!shell.pc.keyReady()) return;
    uint16_t key = shell.pc.readKey();
    // Set after idleTick, so each key starts the idle count afresh.
    shell.saver.idleSeconds = 0;
    auto scanCode = static_cast<uint8_t>(key >> 8);
    shell.flags.lastScanCode = scanCode;
    // Erased before dispatch, so the mark does not stand still on the screen while the key's work
    // is done.
    eraseActivityMark(shell);
    dispatch(shell, scanCode);
    // Cleared after dispatch, so the flag lasts no longer than the key that raised it.
    shell.flags.leaveMenuBar = 0;
}

void runMainLoop(Shell& shell)
{
    for (;;) mainLoopPass(shell);
}

}  // namespace vexta
