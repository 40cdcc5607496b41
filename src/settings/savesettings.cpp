/*
 * Decides when the settings in memory are handed to the store, and draws the question asked on
 * exit. The exit path goes from the SettingsChanged flag to the check for a place to save, then to
 * the dialog and its key. The password record skips the question and is stored at once.
 */
#include "settings/savesettings.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "screen/fields.h"
#include "screen/furniture.h"
#include "screen/keyinput.h"
#include "screen/video.h"
#include "services/process.h"
#include "settings/selfimagewrite.h"
#include "settings/settingsplace.h"
#include "shell.h"

namespace vexta {

namespace {

constexpr uint8_t LIGHT_SHADE = 0xB0;

struct BoxFill {
    int top;
    int left;
    int height;
    int width;
    TextAttr attr;
    uint8_t character;
};

struct DialogText {
    int row;
    int column;
    std::string_view text;
    TextAttr attr;
};

// Painted in this order: the first box covers the whole screen and would wipe out the other two if
// it came later.
constexpr std::array<BoxFill, 3> SAVE_DIALOG = {{
    {0, 0, 25, 80, 0x70, LIGHT_SHADE},  // the whole screen
    {8, 28, 1, 24, 0x4F, ' '},          // title bar
    {9, 28, 2, 24, 0x3F, ' '},          // body
}};

// A colour screen only: a monochrome adapter shows no dark grey.
constexpr std::array<BoxFill, 3> SAVE_DIALOG_SHADOW = {{
    {11, 29, 1, 24, 0x08, ' '},
    {9, 52, 2, 1, 0x08, ' '},
    {9, 53, 3, 1, 0x08, ' '},
}};

constexpr std::array<DialogText, 2> SAVE_DIALOG_TEXTS = {{
    {8, 33, " vEXTA v2.07 ", 0x4F},  // the first 13 characters of the sign-on line
    {10, 30, "Save Changes (Y/N)", 0x3F},
}};

// The 18 characters of the question start at column 30, so the mark stands right behind them at
// column 48.
constexpr BoxFill SAVE_DIALOG_MARK = {10, 48, 1, 1, 0xBF, 0x16};

void fill(Shell& shell, const BoxFill& box)
{
    fillBox(shell, box.top, box.left, box.height, box.width, box.attr, box.character);
}

void showSaveDialog(Shell& shell)
{
    for (const BoxFill& box : SAVE_DIALOG) fill(shell, box);
    if (shell.video.VideoMode != MODE_MONOCHROME)
        for (const BoxFill& box : SAVE_DIALOG_SHADOW) fill(shell, box);
    {
        AttrKeeper keepAttr(shell);
        for (const DialogText& text : SAVE_DIALOG_TEXTS) {
            shell.video.CurrentAttr = text.attr;
            writeTextAt(shell, text.row, text.column, text.text);
        }
    }
    fill(shell, SAVE_DIALOG_MARK);
}

void writeWholeBlock(Shell& shell)
{
    prepareExec(shell);
    runCls(shell);
    hideCursor(shell);
    showWait(shell);
    storeSettings(shell, 0, SETTINGS_BLOCK_SIZE);
    // Reached only when the store did not fail, since a failed write ends the program.
    shell.settings.SettingsChanged = 0;
    clearWait(shell);
}

}  // namespace

void saveSettingsOnExit(Shell& shell)
{
    if (shell.settings.SettingsChanged != 1) return;
    // Nowhere to save: no question whose answer cannot be kept, but where the settings could go.
    if (std::string why = whyNothingSaved(shell); !why.empty()) {
        shell.pc.dos.write(STDERR, bytesOf("vexta: " + why + "\r\n"));
        return;
    }
    showSaveDialog(shell);
    // The key is compared by scan code, so upper and lower case y both count.
    if (waitKey(shell).scan == scan::Y) writeWholeBlock(shell);
}

void resetSettings(Shell& shell)
{
    showWait(shell);
    resetStoredSettings(shell);
    clearWait(shell);
}

void savePasswordRecord(Shell& shell)
{
    // storeSettings returns silently when there is no place to save, so the user has to be told
    // here.
    if (!shell.settings.nowhere.empty()) {
        tellNothingSaved(shell);
        return;
    }
    // Changes outside these 16 bytes stay pending, and SettingsChanged is left alone, so the exit
    // question still comes for them.
    storeSettings(shell, PASSWORD_RECORD_OFFSET, PASSWORD_RECORD_SIZE);
}

}  // namespace vexta
