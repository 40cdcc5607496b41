#include "menubar/items.h"

#include "keyboard/f4key.h"
#include "menubar/menubar.h"
#include "screensettings/dosscreencolours.h"
#include "services/password.h"
#include "shell.h"

namespace vexta {

void requestDosPrompt(Shell& shell)
{
    const PasswordRecord& lock = shell.settings.block.PasswordRecord;
    if (lock.passwordOn == 1 && lock.protectDosPrompt == 1) {
        askPassword(shell);
        if (shell.flags.PasswordAccepted != 1) return;
    }
    // Clears the acceptance once it is used, so it cannot count for a later question.
    shell.flags.PasswordAccepted = 0;
    shell.flags.DosPromptRequest = 1;
    shell.flags.leaveMenuBar = 1;
}

// The quit password and "Save Changes (Y/N)" come in the main loop's quit.
void requestQuit(Shell& shell)
{
    shell.flags.MenuRequest = 0;
    shell.flags.QuitRequest = 1;
    shell.flags.leaveMenuBar = 1;
}

void chooseDosColours(Shell& shell)
{
    if (shell.startup.AnsiPresent == 1 && shell.video.VideoMode != MODE_MONOCHROME)
        showDosColours(shell);
    else
        showNotInstalled(shell);
}

void chooseF4Assignment(Shell& shell)
{
    if (shell.startup.AnsiPresent == 1)
        assignF4Key(shell);
    else
        showNotInstalled(shell);
}

}  // namespace vexta
