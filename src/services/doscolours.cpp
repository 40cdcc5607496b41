/*
 * Turns colour words from the command line into ANSI sequences on standard output. Each word
 * should go to applyForegroundSwitch first and then to applyBackgroundSwitch, as the flags in
 * shell.dosColours carry the outcome between them. With /RED /BLUE, /RED sets the foreground and
 * is barred from the background; /BLUE clears that bar and sets the background.
 */
#include "services/doscolours.h"

#include <algorithm>

#include "platform/pc.h"
#include "screen/fields.h"
#include "shell.h"

namespace vexta {

namespace {

const AnsiColour* colourForSwitch(std::string_view word)
{
    for (std::string_view name : COLOUR_SWITCH_ORDER) {
        if (word != name) continue;
        auto it = std::find_if(ANSI_COLOURS.begin(), ANSI_COLOURS.end(),
                               [&](const AnsiColour& c) { return c.switchWord == name; });
        // Each name in COLOUR_SWITCH_ORDER must have an entry in ANSI_COLOURS, as the result is
        // dereferenced directly.
        return &*it;
    }
    return nullptr;
}

}  // namespace

void writeConsoleString(Shell& shell, std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    shell.pc.dos.write(STDOUT, bytesOf(text));
}

void applyForegroundSwitch(Shell& shell, std::string_view word)
{
    DosColourState& state = shell.dosColours;
    if (state.foregroundSwitchDone == 1) {
        state.wordUsedForForeground = 0;
        return;
    }
    if (shell.startup.AnsiPresent != 1) return;
    const AnsiColour* colour = colourForSwitch(word);
    // An unknown word changes no flag, so a later colour word can still set the foreground.
    if (!colour) return;
    writeConsoleString(shell, colour->foreground);
    state.foregroundSwitchDone = 1;
    state.wordUsedForForeground = 1;
}

void applyBackgroundSwitch(Shell& shell, std::string_view word)
{
    DosColourState& state = shell.dosColours;
    if (state.foregroundSwitchDone != 1 || state.backgroundSwitchDone != 0 || state.wordUsedForForeground != 0 ||
        shell.startup.AnsiPresent != 1)
        return;
    const AnsiColour* colour = colourForSwitch(word);
    if (!colour) return;
    writeConsoleString(shell, colour->background);
    state.backgroundSwitchDone = 1;
}

}  // namespace vexta
