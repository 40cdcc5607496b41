#ifndef VEXTA_PLATFORM_CONSOLE_TERMINALKEYS_H
#define VEXTA_PLATFORM_CONSOLE_TERMINALKEYS_H

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console/ansisys.h"
#include "platform/console/emulator.h"
#include "platform/inputmodes.h"

namespace vexta {

// The user's terminal's keys on their way to the program in the console. They pass as the
// terminal sent them, but for three things: a key the ANSI.SYS layer reassigned gives its
// assignment; a cursor key in the form of the other cursor-key mode (the terminal could not be
// put in the program's) is encoded again in the program's; and the frame of a paste reaches only
// a program that asked for it. What is pasted passes whole, reassigned keys and all.
class TerminalKeys {
public:
    // One key: its bytes and the BIOS keystroke it stands for (0 for none).
    std::string translate(Emulator& emulator, const AnsiSys& ansi, const InputModes& modes, std::string_view bytes,
                          uint16_t keystroke);
    void reset() { pasting_ = false; }

private:
    bool pasting_ = false;
};

}  // namespace vexta

#endif
