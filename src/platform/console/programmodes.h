#ifndef VEXTA_PLATFORM_CONSOLE_PROGRAMMODES_H
#define VEXTA_PLATFORM_CONSOLE_PROGRAMMODES_H

#include <array>
#include <string_view>

#include "platform/inputmodes.h"

namespace vexta {

// The input modes a program sets by its output, read from the whole, well-formed sequences the
// output guard passes: the DEC private modes, the keypad escapes, xterm's modifyOtherKeys and
// the kitty keyboard protocol's stack of flags. libvterm keeps some of these for its own
// encoding but tells none of them; the mouse is left to libvterm, which does tell it.
class ProgramModes {
public:
    // A control sequence: its leaders and parameters as sent, and its final byte.
    void controlSequence(std::string_view parameters, char final);
    // An escape sequence without intermediates: its final byte.
    void escape(char final);
    // A fresh terminal's modes.
    void reset() { *this = ProgramModes{}; }

    const InputModes& modes() const { return modes_; }

private:
    void privateModes(std::string_view parameters, bool set);
    void kitty(char leader, std::string_view parameters);
    void pushKitty(int flags);

    InputModes modes_;
    // kitty keeps a stack per screen; a program pushes its flags and pops them when it ends.
    // Deeper stacks than this drop their oldest entry, as kitty's own does.
    static constexpr size_t KITTY_STACK = 16;
    std::array<int, KITTY_STACK> kittyStack_{};
    size_t kittyDepth_ = 0;
};

}  // namespace vexta

#endif
