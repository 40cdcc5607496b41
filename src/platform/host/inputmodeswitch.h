#ifndef VEXTA_PLATFORM_HOST_INPUTMODESWITCH_H
#define VEXTA_PLATFORM_HOST_INPUTMODESWITCH_H

#include <string>

#include "platform/inputmodes.h"

namespace vexta {

// The input modes the user's terminal takes, and how it is put in them.
struct InputModeCaps {
    std::string cursorKeysOn;  // the application cursor keys of smkx / rmkx
    std::string cursorKeysOff;
    std::string keypadOn;  // the application keypad of smkx / rmkx
    std::string keypadOff;
    std::string pasteOn;  // BE / BD
    std::string pasteOff;
    bool focus = false;            // focus reports, CSI ? 1004 h
    bool modifyOtherKeys = false;  // xterm's CSI > 4 ; level m
};

// From the terminfo entry that setupterm made current, for the terminal of this name. Focus
// reports and modifyOtherKeys have no standard capability: the xterm family has them, as tmux
// assumes, and so has an entry that describes focus reports (fe).
InputModeCaps currentInputModeCaps(const std::string& term);

// The user's terminal in the input modes a program in the console asked for, as far as it
// takes them: what it is in, and the bytes that change that. Modes it cannot take are left to
// the console, which translates the keys instead.
class TerminalInputModes {
public:
    explicit TerminalInputModes(InputModeCaps caps) : caps_(std::move(caps)) {}

    // The bytes that bring the terminal from the modes it is in to these. The kitty keyboard
    // flags are pushed only where the terminal answered the protocol's query.
    std::string change(const InputModes& to, bool kitty);
    // The terminal is known to be in its plain modes (a program takes it from the system).
    void forget() { shown_ = {}; }
    // Every mode it takes, off, whatever it is in: for the end of the run on every way out.
    std::string allOff() const;

    const InputModes& shown() const { return shown_; }

private:
    InputModeCaps caps_;
    InputModes shown_;
};

}  // namespace vexta

#endif
