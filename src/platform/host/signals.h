#ifndef VEXTA_PLATFORM_HOST_SIGNALS_H
#define VEXTA_PLATFORM_HOST_SIGNALS_H

#include <signal.h>
#include <termios.h>

#include <array>
#include <string_view>

#include "platform/host/fd.h"

namespace vexta {

// While the terminal is ours: a resize and the signals that end a run (SIGTERM, SIGHUP, SIGINT,
// SIGQUIT) arrive as bytes on a pipe that the host waits on, so they are handled where the run
// can end cleanly. A second ending signal before the first was handled, a crash, or exit() gives
// the terminal back from where it happens and lets the signal take its course. A stop (SIGTSTP)
// gives the terminal back as at the end before the process stops; the continuation (SIGCONT)
// arrives on the pipe, for the host to take the terminal again.
class SignalWatch {
public:
    SignalWatch();
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    int fd() const { return readEnd_.get(); }

    struct Arrived {
        bool resized = false;
        bool continued = false;  // after any stop: the shell may have set the terminal's mode
        bool givenBack = false;  // the stop gave the terminal back: all of it is to be taken again
        int ending = 0;          // the ending signal, 0 for none
    };
    Arrived take();

private:
    UniqueFd readEnd_;
    UniqueFd writeEnd_;                            // the handlers write here
    std::array<struct sigaction, 12> previous_{};  // what each watched signal did before
};

// What must be written to the terminal, and the mode it must be set to, to give it back from a
// signal handler or at exit.
void armEmergencyRestore(int fd, const termios& saved, std::string_view bytes);
void disarmEmergencyRestore();

}  // namespace vexta

#endif
