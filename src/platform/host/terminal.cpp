#include "platform/host/terminal.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <linux/tiocl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/bios/bda.h"
#include "platform/host/fdio.h"
#include "platform/host/glyphs.h"
#include "platform/host/signals.h"

namespace vexta {

namespace {

constexpr std::string_view KITTY_QUERY = "\x1b[?u\x1b[c";  // flags, then primary attributes
constexpr std::string_view KITTY_PUSH = "\x1b[>31u";       // all keys, with events, alternates and text
constexpr std::string_view KITTY_POP = "\x1b[<u";
// xterm's metaSendsEscape: saved, set, and at the end restored as the user had it.
constexpr std::string_view ALT_SENDS_ESCAPE_ON = "\x1b[?1036s\x1b[?1036h";
constexpr std::string_view ALT_SENDS_ESCAPE_RESTORE = "\x1b[?1036r";

// Bits of the Linux console's shift state (KG_*) and of its lock flags (LED_*).
constexpr uint8_t KG_SHIFT_BIT = 1 << 0, KG_ALTGR_BIT = 1 << 1, KG_CTRL_BIT = 1 << 2, KG_ALT_BIT = 1 << 3,
                  KG_SHIFTL_BIT = 1 << 4, KG_SHIFTR_BIT = 1 << 5, KG_CTRLL_BIT = 1 << 6, KG_CTRLR_BIT = 1 << 7;
constexpr uint8_t LOCK_SCROLL = 1, LOCK_NUM = 2, LOCK_CAPS = 4;


// The keyboard-type request succeeds on a Linux virtual console and fails on a terminal emulator's
// pseudo-terminal.
bool isConsole(int fd)
{
    char type = 0;
    return ioctl(fd, KDGKBTYPE, &type) == 0;
}

}  // namespace

// Left and right survive for Shift alone; Ctrl and Alt each merge into one bit, AltGr counting as
// Alt. A shift state of 5 (Shift and Ctrl) with lock flags 2 gives LEFT_SHIFT, CTRL and NUM_LOCK.
uint8_t linuxConsoleShiftState(uint8_t shiftState, uint8_t lockFlags)
{
    uint8_t bits = 0;
    if (shiftState & KG_SHIFTL_BIT) bits |= bda::LEFT_SHIFT;
    if (shiftState & KG_SHIFTR_BIT) bits |= bda::RIGHT_SHIFT;
    // Ordinary keymaps set only the plain Shift bit; the PC's left Shift stands for it.
    if ((shiftState & KG_SHIFT_BIT) && !(bits & (bda::LEFT_SHIFT | bda::RIGHT_SHIFT))) bits |= bda::LEFT_SHIFT;
    if (shiftState & (KG_CTRL_BIT | KG_CTRLL_BIT | KG_CTRLR_BIT)) bits |= bda::CTRL;
    if (shiftState & (KG_ALT_BIT | KG_ALTGR_BIT)) bits |= bda::ALT;
    if (lockFlags & LOCK_SCROLL) bits |= bda::SCROLL_LOCK;
    if (lockFlags & LOCK_NUM) bits |= bda::NUM_LOCK;
    if (lockFlags & LOCK_CAPS) bits |= bda::CAPS_LOCK;
    return bits;
}

std::unique_ptr<Terminal> Terminal::open(int input, int output, const std::string& term)
{
    if (!isatty(input) || !isatty(output) || term.empty()) return nullptr;
    auto caps = loadTerminalCaps(term);
    bool builtin = !caps;
    if (builtin) caps = builtinXtermCaps(term);
    if (!caps->ansiCursor) return nullptr;
    caps->utf8 = utf8Locale() && !predatesUnicode(term);
    return std::unique_ptr<Terminal>(new Terminal(input, output, std::move(*caps), builtin));
}

Terminal::Terminal(int input, int output, TerminalCaps caps, bool builtinProfile)
    : in_(input), out_(output), caps_(std::move(caps)), linuxConsole_(isConsole(input)), builtinProfile_(builtinProfile)
{
}

Terminal::~Terminal() { giveBack(); }

void Terminal::take(std::string_view begin, std::string_view end)
{
    if (taken_) return;
    if (tcgetattr(in_, &saved_) != 0) return;
    begin_ = begin;
    end_ = end;
    raw_ = saved_;
    cfmakeraw(&raw_);
    raw_.c_cc[VMIN] = 0;  // reads return what is there and never wait
    raw_.c_cc[VTIME] = 0;
    // A shell with job control runs vexta as a job of its own in the foreground, which its
    // suspend key may stop; a session leader (a login shell, a terminal's own program) has no
    // one to resume it.
    suspendable_ = ::tcgetpgrp(in_) == ::getpgrp() && ::getpgrp() != ::getsid(0);
    taken_ = true;
    armRestore();
    allowSuspend(suspendAllowed_);
    std::string start = startBytes();
    if (!linuxConsole_) start += KITTY_QUERY;
    writeAll(out_, start);
}

std::string Terminal::startBytes() const
{
    std::string start = caps_.enterAlternate;
    if (caps_.xtermFamily) start += ALT_SENDS_ESCAPE_ON;
    start += begin_;
    return start;
}

void Terminal::allowSuspend(bool allowed)
{
    suspendAllowed_ = allowed;
    if (!taken_) return;
    termios mode = raw_;
    if (allowed && suspendable_) {
        // Of the signal keys only suspend is left: Ctrl-C stays a keystroke of the system.
        mode.c_lflag |= ISIG;
        mode.c_cc[VINTR] = _POSIX_VDISABLE;
        mode.c_cc[VQUIT] = _POSIX_VDISABLE;
        mode.c_cc[VSUSP] = saved_.c_cc[VSUSP];
    }
    tcsetattr(in_, TCSANOW, &mode);
}

void Terminal::retake(bool givenBack)
{
    if (!taken_) return;
    allowSuspend(suspendAllowed_);
    if (!givenBack) return;
    std::string start = startBytes();
    if (kittyPushed_) start += KITTY_PUSH;
    writeAll(out_, start);
}

void Terminal::giveBack()
{
    if (!taken_) return;
    // Disarmed first, so the exit handler does not send the same bytes a second time.
    disarmEmergencyRestore();
    writeAll(out_, restoreBytes());
    // TCSADRAIN lets the bytes just written go out before the modes change.
    tcsetattr(in_, TCSADRAIN, &saved_);
    taken_ = false;
    kittyPushed_ = false;
    kittySuspended_ = false;
}

std::string Terminal::restoreBytes() const
{
    std::string bytes;
    if (kittyPushed_) bytes += KITTY_POP;
    bytes += end_;
    if (caps_.xtermFamily) bytes += ALT_SENDS_ESCAPE_RESTORE;
    bytes += caps_.leaveAlternate;
    return bytes;
}

void Terminal::armRestore() { armEmergencyRestore(out_, saved_, restoreBytes()); }

void Terminal::enableKittyKeys()
{
    // One pop is sent at the end, so a second push would leave an entry on the terminal's stack.
    if (!taken_ || kittyPushed_) return;
    writeAll(out_, KITTY_PUSH);
    // Set before arming, since restoreBytes reads it to decide on the pop.
    kittyPushed_ = true;
    armRestore();
}

void Terminal::suspendKittyKeys()
{
    if (!kittyPushed_) return;
    writeAll(out_, KITTY_POP);
    kittyPushed_ = false;
    // Set only after a real push, so resuming does nothing on a terminal where the mode was never
    // enabled.
    kittySuspended_ = true;
    armRestore();
}

void Terminal::resumeKittyKeys()
{
    if (!kittySuspended_) return;
    kittySuspended_ = false;
    enableKittyKeys();
}

void Terminal::write(std::string_view bytes) { writeAll(out_, bytes); }

// An interrupted read is repeated and EAGAIN counts as 0 bytes; other errors give nothing.
std::optional<size_t> Terminal::read(std::span<uint8_t> into)
{
    for (;;) {
        ssize_t n = ::read(in_, into.data(), into.size());
        if (n >= 0) return static_cast<size_t>(n);
        if (errno == EINTR) continue;
        if (errno == EAGAIN) return 0;
        return std::nullopt;
    }
}

TerminalSize Terminal::size() const
{
    winsize window{};
    // A failed request or a zero dimension falls back to the 80 x 25 defaults of TerminalSize.
    if (ioctl(out_, TIOCGWINSZ, &window) != 0 || window.ws_col == 0 || window.ws_row == 0) return {};
    return {window.ws_col, window.ws_row};
}

std::optional<uint8_t> Terminal::consoleShiftState() const
{
    if (!linuxConsole_) return std::nullopt;
    // This byte works both ways: it carries the subcommand in and the shift state out.
    char shift = TIOCL_GETSHIFTSTATE;
    char locks = 0;
    if (ioctl(in_, TIOCLINUX, &shift) != 0 || ioctl(in_, KDGKBLED, &locks) != 0) return std::nullopt;
    return linuxConsoleShiftState(static_cast<uint8_t>(shift), static_cast<uint8_t>(locks));
}

}  // namespace vexta
