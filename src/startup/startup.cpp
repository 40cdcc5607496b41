/*
 * Brings the program up and hands over to the main loop. runStartup first lends two functions to
 * the shell's hooks, then fills the start-up state, draws the sign-on and the main screen, and
 * enters a loop that does not return. The steps share the Shell they are given, and their order
 * counts: the cursor's shape is read before the cursor is hidden, and the CONFIG paths get their
 * drive before the main screen is drawn.
 */
#include "startup/startup.h"

#include <cctype>
#include <span>

#include "mouse/clicks.h"
#include "platform/pc.h"
#include "screen/fields.h"
#include "screen/video.h"
#include "screensettings/saver.h"
#include "services/mainscreen.h"
#include "services/process.h"
#include "services/signon.h"
#include "settings/settingsplace.h"
#include "shell.h"
#include "startup/arguments.h"
#include "startup/mainloop.h"
#include "sysconfig/configfiles.h"

namespace vexta {

namespace {

constexpr std::string_view CLEAR_SCREEN = "\x1b[2J";

}  // namespace

StartupState::StartupState()
{
    setText(ConfigPattern, CONFIG_PATTERN);
    setText(ConfigSysPath, CONFIG_SYS_PATH);
    setText(ChosenConfigPath, CHOSEN_CONFIG_PATH);
    setText(SwapConfigPath, SWAP_CONFIG_PATH);
}

void checkAnsi(Shell& shell)
{
    Pc& pc = shell.pc;
    pc.dos.write(STDOUT, bytesOf(CLEAR_SCREEN));
    CursorInfo cursor = pc.video.readCursor(shell.video.VideoPage);
    // Kept before runStartup hides the cursor at step 10.
    shell.startup.StartCursorShape = cursor.shape;
    if (cursor.position.row == 0 && cursor.position.column == 0) shell.startup.AnsiPresent = 1;
}

void setConfigDrive(Shell& shell)
{
    StartupState& s = shell.startup;
    // "COMSPEC=" is 8 characters long, so offset 8 is the first of its value: C in
    // COMSPEC=C:\COMMAND.COM.
    auto drive = static_cast<char>(shell.pc.dos.memory.byte(shell.pc.dos.environmentSegment(), COMSPEC_DRIVE_OFFSET));
    if (!std::isalpha(static_cast<unsigned char>(drive))) drive = DEFAULT_BOOT_DRIVE;
    // Just the blank at index 0 is replaced, so " :\CONFIG.SYS" becomes "C:\CONFIG.SYS" at the
    // same length.
    for (std::span<uint8_t> path : {std::span<uint8_t>(s.ConfigPattern), std::span<uint8_t>(s.ConfigSysPath),
                                    std::span<uint8_t>(s.ChosenConfigPath), std::span<uint8_t>(s.SwapConfigPath)})
        path[0] = static_cast<uint8_t>(drive);
}

void installHooks(Shell& shell)
{
    shell.hooks.idleTick = idleTick;
    shell.hooks.switchSysAvailable = alternativeConfigExists;
}

void runStartup(Shell& shell)
{
    installHooks(shell);
    Pc& pc = shell.pc;
    StartupState& s = shell.startup;
    // Read before any exit can be taken, so that every exit leaves the state as it was found.
    shell.process.SavedBreakState = pc.dos.breakState();

    // clang-format off
    s.PspSegment = pc.dos.pspSegment();  // 1
    locateSelfImage(shell);              // 2
    loadSettings(shell);
    detectVideo(shell);                  // 3
    splitArguments(shell);               // 4
    checkAnsi(shell);                    // 5
    if (s.ArgCount >= 1) processArguments(shell);  // 6
    prepareExec(shell);                  // 7
    runCls(shell);                       // 8
    // The attribute is the high byte: 0x0720 gives 0x07. It is read before fillBox paints the
    // screen in CurrentAttr.
    s.DosScreenAttr = static_cast<uint8_t>(pc.video.readCharacterAndAttribute(shell.video.VideoPage) >> 8);  // 9
    hideCursor(shell);                   // 10
    setConfigDrive(shell);               // 11
    showSignOn(shell);                   // 12
    buildCurrentDirText(shell);          // 13
    fillBox(shell, 0, 0, SCREEN_ROWS, SCREEN_COLUMNS, shell.video.CurrentAttr, ' ');  // 14
    drawMainScreen(shell);               // 15
    pc.dos.setBreakState(0);             // 16
    // The named object lives as long as runMainLoop runs, and its handler holds shell by
    // reference.
    MouseHandlerScope clicks(pc.mouse, [&shell](int row, int column) { typeClick(shell, row, column); });
    runMainLoop(shell);                  // 17
    // clang-format on
}

}  // namespace vexta
