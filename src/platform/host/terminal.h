#ifndef VEXTA_PLATFORM_HOST_TERMINAL_H
#define VEXTA_PLATFORM_HOST_TERMINAL_H

#include <termios.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/host/termcaps.h"

namespace vexta {

struct TerminalSize {
    int columns = 80;
    int rows = 25;
};

// The user's terminal. Taking it sets raw mode (every key, Ctrl-C included, is input), switches
// to the alternate screen, asks an xterm to send ESC before the keys typed with Alt and asks
// whether the kitty keyboard protocol is there; giving it back undoes each of these, on every
// way out.
class Terminal {
public:
    // The terminal on these descriptors; nothing when they are not a terminal, or one that
    // cannot be drawn on. A TERM without a terminfo entry is driven as an xterm.
    static std::unique_ptr<Terminal> open(int input, int output, const std::string& term);
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    const TerminalCaps& caps() const { return caps_; }
    bool linuxConsole() const { return linuxConsole_; }
    // The terminfo database did not know TERM: the built-in xterm profile drives it.
    bool builtinProfile() const { return builtinProfile_; }
    int input() const { return in_; }

    // begin and end are what the renderer needs sent around its frames.
    void take(std::string_view begin, std::string_view end);
    void giveBack();
    bool taken() const { return taken_; }
    // After a stop the shell had the terminal: raw mode once more, and when the stop gave the
    // terminal back, the screen and the modes asked for.
    void retake(bool givenBack);
    // The suspend key (Ctrl-Z) stops vexta while the system has the screen, where a job-control
    // shell started it; while a program reads the keys, the key is the program's.
    void allowSuspend(bool allowed);

    // The kitty protocol answered: report every key with its events and text from now on.
    void enableKittyKeys();
    // While a program reads the terminal's keys itself they come as the terminal sends them by
    // default; the kitty reporting is suspended and then resumed as it was.
    void suspendKittyKeys();
    void resumeKittyKeys();
    // The terminal answered the kitty protocol's query: it takes the protocol's flags.
    bool kittyKeys() const { return kittyPushed_ || kittySuspended_; }

    void write(std::string_view bytes);
    // Whatever input is waiting, without blocking; nothing at all when the terminal is gone.
    std::optional<size_t> read(std::span<uint8_t> into);
    TerminalSize size() const;
    // On the Linux console: the shift-state byte's modifier and lock bits as the keyboard has them.
    std::optional<uint8_t> consoleShiftState() const;

private:
    Terminal(int input, int output, TerminalCaps caps, bool builtinProfile);
    void armRestore();
    std::string restoreBytes() const;
    std::string startBytes() const;

    int in_;
    int out_;
    TerminalCaps caps_;
    bool linuxConsole_ = false;
    bool builtinProfile_ = false;
    termios saved_{};
    termios raw_{};
    bool suspendable_ = false;
    bool suspendAllowed_ = true;
    bool taken_ = false;
    bool kittyPushed_ = false;
    bool kittySuspended_ = false;
    std::string begin_;
    std::string end_;
};

// The Linux console's shift state (TIOCLINUX) and keyboard lock flags (KDGKBLED) as bits of the
// BIOS shift-state byte.
uint8_t linuxConsoleShiftState(uint8_t shiftState, uint8_t lockFlags);

}  // namespace vexta

#endif
