#ifndef VEXTA_PLATFORM_INPUTMODES_H
#define VEXTA_PLATFORM_INPUTMODES_H

#include <string_view>

namespace vexta {

// The input modes a program in the console asked its terminal for: how the terminal is to send
// the keys, pastes, focus changes and the mouse while the program reads it.
struct InputModes {
    bool cursorKeys = false;      // application cursor keys (DECCKM): SS3 A for Up
    bool keypad = false;          // application keypad (DECKPAM, DECNKM)
    bool bracketedPaste = false;  // pastes framed by CSI 200 ~ and CSI 201 ~
    bool focus = false;           // CSI I and CSI O as the window gains and loses the focus
    int mouse = 0;                // 0 none, 1 clicks, 2 drags, 3 all motion
    int modifyOtherKeys = 0;      // xterm's level, 0 to 2
    int kittyFlags = 0;           // the kitty keyboard protocol's flags in force, 0 for none
    bool operator==(const InputModes&) const = default;
};

// Every input mode a program may have left on, off again, in the terminal's standard forms.
inline constexpr std::string_view INPUT_MODES_OFF = "\x1b[?1l\x1b>\x1b[?2004l\x1b[?1004l\x1b[>4;0m";

}  // namespace vexta

#endif
