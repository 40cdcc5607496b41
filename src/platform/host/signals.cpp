/*
 * Passes signals from their handlers to the host, and gives the terminal back when the process
 * stops or dies. Handlers write the signal's number as one byte to a pipe, and take() turns the
 * gathered bytes into flags. Where the host cannot be waited for, the handler itself writes the
 * bytes and sets the mode that armEmergencyRestore stored. Handlers whose run goes on put errno
 * back, as they may interrupt code about to read it.
 */
#include "platform/host/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vexta {

namespace {


// A signal handler can reach only static storage: this is the one place the host keeps state
// outside its objects, and only what giving the terminal back needs.
struct Emergency {
    volatile sig_atomic_t armed = 0;
    int fd = -1;
    termios saved{};
    char bytes[512]{};
    size_t length = 0;
    int pipe = -1;
    // The first ending signal's number; only a new SignalWatch clears it, take() does not.
    volatile sig_atomic_t endingPending = 0;
};
Emergency emergency;

// Leaves armed set, so each stop can give the terminal back again. A write that fails ends the
// loop, and the mode is still set.
void giveBackNow()
{
    size_t done = 0;
    while (done < emergency.length) {
        ssize_t n = ::write(emergency.fd, emergency.bytes + done, emergency.length - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // Draining lets the bytes go out before the mode changes.
    tcsetattr(emergency.fd, TCSADRAIN, &emergency.saved);
}

void restoreNow()
{
    if (!emergency.armed) return;
    // Cleared first, so a crash in here or a later exit does not give it back twice.
    emergency.armed = 0;
    giveBackNow();
}

void wakeHost(int signal)
{
    char byte = static_cast<char>(signal);
    if (emergency.pipe >= 0 && ::write(emergency.pipe, &byte, 1) < 0) {
        // A full pipe already holds a wake-up.
    }
}

void onStop(int);

void handle(int signal, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
}

// The terminal goes back to the shell as at the end, the process stops; when it is continued,
// the host hears of it and takes the terminal again.
void onStop(int)
{
    int saved = errno;
    if (emergency.armed) giveBackNow();
    // SIGTSTP is blocked while its own handler runs, so it needs both the default action and the
    // unblocking before raise can stop the process. When continued, the process goes on after
    // raise.
    handle(SIGTSTP, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(SIGTSTP);
    handle(SIGTSTP, onStop);
    wakeHost(SIGTSTP);
    errno = saved;
}

void onContinue(int)
{
    int saved = errno;
    wakeHost(SIGCONT);
    errno = saved;
}

void dieOf(int signal)
{
    restoreNow();
    ::signal(signal, SIG_DFL);
    // Still blocked inside its handler, the signal takes effect when the handler returns, and the
    // parent sees the run die of it.
    raise(signal);
}

void onEnding(int signal)
{
    if (emergency.endingPending) {
        dieOf(signal);
        return;
    }
    emergency.endingPending = signal;
    int saved = errno;
    char byte = static_cast<char>(signal);
    if (emergency.pipe >= 0 && ::write(emergency.pipe, &byte, 1) < 0) {
        // A full pipe already holds a wake-up.
    }
    errno = saved;
}

void onResize(int)
{
    int saved = errno;
    char byte = static_cast<char>(SIGWINCH);
    if (emergency.pipe >= 0 && ::write(emergency.pipe, &byte, 1) < 0) {
        // As above.
    }
    errno = saved;
}

void onCrash(int signal) { dieOf(signal); }


void atExit() { restoreNow(); }

struct Watched {
    int signal;
    void (*handler)(int);
};

const std::array<Watched, 12>& watched()
{
    // The order ties each entry to its slot in previous_, so both arrays must keep the same
    // length.
    static const std::array<Watched, 12> list{{
        {SIGTERM, onEnding},
        {SIGHUP, onEnding},
        {SIGINT, onEnding},
        {SIGQUIT, onEnding},
        {SIGSEGV, onCrash},
        {SIGBUS, onCrash},
        {SIGFPE, onCrash},
        {SIGILL, onCrash},
        {SIGABRT, onCrash},
        {SIGWINCH, onResize},
        {SIGTSTP, onStop},
        {SIGCONT, onContinue},
    }};
    return list;
}

}  // namespace

SignalWatch::SignalWatch()
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
        readEnd_.reset(ends[0]);
        writeEnd_.reset(ends[1]);
    }
    // Set before the handlers are installed, so the first signal finds it.
    emergency.pipe = writeEnd_.get();
    emergency.endingPending = 0;
    for (size_t i = 0; i < watched().size(); ++i) {
        struct sigaction action {};
        action.sa_handler = watched()[i].handler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(watched()[i].signal, &action, &previous_[i]);
    }
    static bool atExitRegistered = false;
    if (!atExitRegistered) atExitRegistered = std::atexit(atExit) == 0;
}

SignalWatch::~SignalWatch()
{
    for (size_t i = 0; i < watched().size(); ++i) sigaction(watched()[i].signal, &previous_[i], nullptr);
    emergency.pipe = -1;  // before the ends close with the members
}

SignalWatch::Arrived SignalWatch::take()
{
    Arrived arrived;
    char bytes[64];
    ssize_t n;
    // The pipe does not block: read fails once it is empty, which ends the loop. Ten resizes
    // become one flag.
    while ((n = ::read(readEnd_.get(), bytes, sizeof bytes)) > 0)
        for (ssize_t i = 0; i < n; ++i) {
            if (bytes[i] == SIGWINCH)
                arrived.resized = true;
            else if (bytes[i] == SIGCONT)
                arrived.continued = true;
            else if (bytes[i] == SIGTSTP)
                arrived.continued = arrived.givenBack = true;
            else
                arrived.ending = bytes[i];
        }
    return arrived;
}

void armEmergencyRestore(int fd, const termios& saved, std::string_view bytes)
{
    // Unarmed while the record changes, so a handler that comes in between does not use half of
    // it. Bytes beyond 512 are dropped.
    emergency.armed = 0;
    emergency.fd = fd;
    emergency.saved = saved;
    emergency.length = std::min(bytes.size(), sizeof emergency.bytes);
    std::memcpy(emergency.bytes, bytes.data(), emergency.length);
    emergency.armed = 1;
}

void disarmEmergencyRestore() { emergency.armed = 0; }

}  // namespace vexta
