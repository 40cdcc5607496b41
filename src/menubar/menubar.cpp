#include "menubar/menubar.h"

#include "menubar/pulldowns.h"
#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "screen/cells.h"
#include "screen/furniture.h"
#include "shell.h"

namespace vexta {

void drawMenuBar(Shell& shell)
{
    onCell(shell, MENU_ROW, 0, [](Shell& s) { paintFieldBar(s, SCREEN_COLUMNS); });
    AttrKeeper keepAttr(shell);
    TextAttr keyAttr = shell.video.VideoMode == MODE_MONOCHROME ? MENU_BAR_ATTR : MENU_KEY_ATTR;
    for (const MenuTitle& title : MENU_TITLES) {
        shell.video.CurrentAttr = keyAttr;
        writeTextAt(shell, MENU_ROW, title.letterColumn, title.letter);
        shell.video.CurrentAttr = MENU_BAR_ATTR;
        writeTextAt(shell, MENU_ROW, title.letterColumn + 1, title.rest);
    }
}

void runMenuBar(Shell& shell, uint8_t scanCode)
{
    std::optional<PullDownId> menu = pullDownOfKey(scanCode);
    if (!menu) {
        // Q or X, or a letter the main loop should not have sent: nothing is open, nothing to
        // put back.
        if (scanCode == scan::Q || scanCode == scan::X) shell.flags.QuitRequest = 1;
        shell.flags.leaveMenuBar = 1;
        return;
    }
    while (menu) menu = runPullDown(shell, pullDown(*menu));
}

void sampleAltKey(Shell& shell) { shell.flags.MenuRequest = (shell.pc.bda.byte(bda::SHIFT_STATE) & bda::ALT) ? 1 : 0; }

}  // namespace vexta
