#include "platform/host/realhost.h"

#include <poll.h>
#include <signal.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/bios/bda.h"
#include "platform/host/clock.h"
#include "platform/host/drive/filesystem.h"
#include "platform/host/fdio.h"
#include "platform/host/glyphs.h"
#include "platform/host/mousereport.h"
#include "platform/host/programs/pty.h"
#include "platform/host/watchdog.h"
#include "platform/pc.h"

namespace vexta {

namespace {

// Rendering during long work that only polls.
constexpr Nanos RENDER_INTERVAL = std::chrono::milliseconds(10);
// A poll this soon after the terminal was found empty takes that for its own look: the system
// polls straight after each wait and between the steps of its work, and each look is a call.
constexpr Nanos QUIET_LOOK_SPAN = std::chrono::milliseconds(1);
// A running program's output is drawn at most once a frame, however often it is read.
constexpr Nanos FRAME = std::chrono::milliseconds(16);
// How often a running program's wait looks at the keyboard even when nothing arrives.
constexpr Nanos PROGRAM_WAIT = std::chrono::milliseconds(50);
// How long the rest of a sequence may take to follow its ESC; shorter than anyone notices.
constexpr Nanos ESCAPE_WAIT = std::chrono::milliseconds(25);
// Keys typed while the terminal is too small for the screen, kept until it grows.
constexpr size_t HELD_KEYS_LIMIT = 4096;
constexpr uint8_t CTRL_C = 0x03;
// The Linux console tells the shift state only when asked.
constexpr Nanos CONSOLE_SHIFT_INTERVAL = std::chrono::milliseconds(50);

constexpr std::string_view NO_TERMINAL_MESSAGE =
    "vexta: the screen needs a terminal: standard input and output are not one, or TERM names none known\n";

const char* setting(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

// What the BIOS counts above the first megabyte, in the 16 bits it reports it in.
uint16_t extendedMemoryKb()
{
    struct sysinfo info {};
    if (::sysinfo(&info) != 0) return 0;
    uint64_t kb = static_cast<uint64_t>(info.totalram) * info.mem_unit / 1024;
    constexpr uint64_t FIRST_MEGABYTE_KB = 1024;
    return static_cast<uint16_t>(std::min<uint64_t>(kb > FIRST_MEGABYTE_KB ? kb - FIRST_MEGABYTE_KB : 0, UINT16_MAX));
}

}  // namespace

HostChoices choicesFromEnvironment()
{
    HostChoices choices;
    choices.colour = setting("NO_COLOR") == nullptr;
    if (const char* root = setting("VEXTA_DRIVE_C")) choices.driveC = root;
    choices.printer = setting("VEXTA_PRN") != nullptr;
    choices.extendedKb = extendedMemoryKb();
    std::error_code error;
    choices.startDirectory = std::filesystem::current_path(error);
    choices.selfExecutable = std::filesystem::read_symlink("/proc/self/exe", error);
    return choices;
}

RealHost::RealHost() : RealHost(STDIN_FILENO, STDOUT_FILENO) {}

RealHost::RealHost(int input, int output)
    : in_(input),
      out_(output),
      terminal_(Terminal::open(input, output, setting("TERM") ? setting("TERM") : "")),
      choices_(choicesFromEnvironment()),
      start_(std::chrono::steady_clock::now()),
      printer_(setting("VEXTA_PRN") ? setting("VEXTA_PRN") : "")
{
    choices_.display = terminal_ != nullptr;
    decoder_.setEightBitMeta(!utf8Locale());
    // One line of an 80-column terminal for the names such terminals give.
    if (terminal_ && terminal_->builtinProfile())
        writeAll(STDERR_FILENO,
                 "vexta: TERM=" + terminal_->caps().name + " has no terminfo entry here; drawn as for an xterm\n");
    // A terminal without colours shows the monochrome adapter.
    if (terminal_ && terminal_->caps().colours < 8) choices_.colour = false;
    if (terminal_ && terminal_->linuxConsole()) consoleDevice_.emplace(consoleRequests(input));
    if (terminal_) inputModes_.emplace(terminal_->caps().inputModes);
}

RealHost::~RealHost()
{
    if (terminal_) terminal_->giveBack();
}

std::unique_ptr<Drive> RealHost::mountDrive(const std::filesystem::path& root) { return mountHostDrive(root); }

Nanos RealHost::monotonic() { return std::chrono::steady_clock::now() - start_; }

LocalDateTime RealHost::localTime() { return localClock_.at(std::chrono::system_clock::now()); }

void RealHost::takeTerminal()
{
    if (terminal_->taken()) return;
    renderer_.emplace(terminal_->caps());
    TerminalSize size = terminal_->size();
    renderer_->resize(size.columns, size.rows);
    signals_ = std::make_unique<SignalWatch>();
    std::string begin = renderer_->begin();
    std::string end = renderer_->end();
    if (mouse_) begin += MOUSE_REPORTING_ON;
    end += MOUSE_REPORTING_OFF;  // also what a program in the console turned on
    end += inputModes_->allOff();
    terminal_->take(begin, end);
}

void RealHost::render(Pc& pc)
{
    renderer_->programCells(&pc.console.screen());
    const std::string& bytes = renderer_->update(pc.video);
    if (bytes.empty()) return;  // no frame: the next change, an echo say, is drawn at once
    terminal_->write(bytes);
    lastRender_ = monotonic();
}

void RealHost::poll(Pc& pc)
{
    if (!terminal_) return;
    takeTerminal();
    // One look at both descriptors: reading each would cost a call apiece on every poll.
    Readiness ready = monotonic() - quietSince_ < QUIET_LOOK_SPAN ? Readiness{} : waitForInput(monotonic());
    if (ready.signal) handleSignals(pc);
    if (ready.input || decoder_.pending()) takeInput(pc);
    if (monotonic() - lastRender_ >= RENDER_INTERVAL) render(pc);
}

// Renders, then blocks in poll(2) until input, a signal or the deadline; the deadline may come
// earlier for an ESC waiting for the rest of its sequence, or to ask the Linux console for its
// shift state.
void RealHost::wait(Pc& pc, Nanos deadline, bool wakeOnInput)
{
    printer_.idle(monotonic());
    if (!terminal_) noDisplay();
    takeTerminal();
    render(pc);
    for (;;) {
        Nanos now = monotonic();
        if (now >= deadline) return;
        Nanos until = deadline;
        if (decoder_.pending()) until = std::min(until, escapeDeadline_);
        if (terminal_->linuxConsole()) until = std::min(until, nextConsoleSample_);
        Readiness ready = waitForInput(until);
        bool woke = takeWaitingInput(pc, ready.signal) || (ready.input && takeInput(pc));
        if (woke && wakeOnInput) return;
        if (woke) render(pc);
    }
}

// What arrived besides the bytes of the terminal: signals, the Linux console's shift state and
// an ESC whose sequence never came.
bool RealHost::takeWaitingInput(Pc& pc, bool signalReady)
{
    bool woke = signalReady && handleSignals(pc);
    woke |= sampleConsoleShift(pc);
    if (decoder_.pending() && monotonic() >= escapeDeadline_) {
        decoder_.expire(events_);
        woke |= deliver(pc);
    }
    return woke;
}

std::unique_ptr<HostProgram> RealHost::startProgram(const ProgramLaunch& launch, uint16_t rows, uint16_t columns)
{
    return std::make_unique<PtyProcess>(launch, rows, columns, [this](Pc& pc, int terminalFd, int exitFd) {
        waitForProgram(pc, terminalFd, exitFd);
    });
}

// A terminal of 24 rows gives a program 24, as a terminal of its own would: none of them is left
// out while it runs. One too small for the screen shows its notice, and the program all 25 once
// it is large enough.
uint16_t RealHost::programRows() const
{
    bool twentyFour = renderer_ && !renderer_->tooSmall() && renderer_->shownRows() == SCREEN_ROWS - 1;
    return twentyFour ? SCREEN_ROWS - 1 : SCREEN_ROWS;
}

std::unique_ptr<BoundedWork> RealHost::boundedWork(std::chrono::milliseconds limit)
{
    return std::make_unique<Watchdog>(limit);
}

// While a program runs in the console: its terminal, the user's keys and signals all wake the
// host, which shows the screen before it blocks.
void RealHost::waitForProgram(Pc& pc, int fd, int exitFd)
{
    printer_.idle(monotonic());
    Nanos until = monotonic() + PROGRAM_WAIT;
    if (!terminal_) {
        pollfd ready[2] = {{fd, POLLIN, 0}, {exitFd, POLLIN, 0}};
        Nanos left = until - monotonic();
        ::poll(ready, 2, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()));
        return;
    }
    takeTerminal();
    // A frame not drawn yet is drawn when it is due, whether or not more output comes.
    if (monotonic() - lastRender_ >= FRAME)
        render(pc);
    else
        until = std::min(until, lastRender_ + FRAME);
    if (decoder_.pending()) until = std::min(until, escapeDeadline_);
    Readiness ready = waitForInput(until, fd, exitFd);
    if (!takeWaitingInput(pc, ready.signal) && ready.input) takeInput(pc);
}

// Negative descriptors are left out of the wait by poll itself. A wait a signal interrupted
// tells nothing of the descriptors, and the signal's own byte may be waiting.
RealHost::Readiness RealHost::waitForInput(Nanos until, int otherFd, int exitFd)
{
    pollfd fds[4] = {
        {terminal_->input(), POLLIN, 0}, {signals_->fd(), POLLIN, 0}, {otherFd, POLLIN, 0}, {exitFd, POLLIN, 0}};
    Nanos left = std::max(until - monotonic(), Nanos::zero());
    timespec timeout{static_cast<time_t>(left.count() / 1'000'000'000),
                     static_cast<long>(left.count() % 1'000'000'000)};
    int ready = ::ppoll(fds, 4, &timeout, nullptr);
    quietSince_ = ready == 0 ? monotonic() : NEVER_QUIET;
    if (ready < 0) return {.input = true, .signal = true};
    if (ready == 0) return {};
    if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) endRun(SIGHUP);
    return {.input = (fds[0].revents & POLLIN) != 0, .signal = (fds[1].revents & POLLIN) != 0};
}

// Reads what the terminal sent and hands the keystrokes to the BIOS keyboard, or the bytes to
// the program that reads them.
bool RealHost::takeInput(Pc& pc)
{
    uint8_t bytes[4096];
    bool passed = false;
    for (;;) {
        auto got = terminal_->read(bytes);
        if (!got) endRun(SIGHUP);
        if (*got == 0) break;
        if (rawKeys_ && !(renderer_ && renderer_->tooSmall())) {
            for (const KeyDecoder::RawKey& key :
                 KeyDecoder::splitKeys(std::string_view(reinterpret_cast<const char*>(bytes), *got))) {
                if (auto report = sgrMouseReport(key.bytes))
                    rawMouse_(*report);
                else
                    rawKeys_(key.bytes, key.keystroke);
            }
            passed = true;
            if (*got < sizeof bytes) break;
            continue;
        }
        decoder_.feed(std::span<const uint8_t>(bytes, *got), events_);
        if (decoder_.pending()) escapeDeadline_ = monotonic() + ESCAPE_WAIT;
        if (*got < sizeof bytes) break;
    }
    quietSince_ = monotonic();  // read until the terminal had no more
    if (decoder_.pending() && monotonic() >= escapeDeadline_) decoder_.expire(events_);
    return deliver(pc) || passed;
}

void RealHost::programModes(const InputModes& modes)
{
    if (terminal_ && terminal_->taken() && rawKeys_)
        terminal_->write(inputModes_->change(modes, terminal_->kittyKeys()));
}

// Keys half decoded when a program takes the terminal are the system's, and so are those typed
// after it ended.
void RealHost::passKeys(RawKeySink keys, MouseSink mouse)
{
    rawKeys_ = std::move(keys);
    rawMouse_ = mouse ? std::move(mouse) : [](const MouseReport&) {};
    if (!terminal_ || !terminal_->taken()) return;
    // While a program runs the terminal reports the mouse only as the program asks, and is in
    // the input modes it asked for; the system has it in the plain ones.
    if (!rawKeys_) terminal_->write(inputModes_->change(InputModes{}, terminal_->kittyKeys()));
    terminal_->write(MOUSE_REPORTING_OFF);
    inputModes_->forget();
    if (!rawKeys_ && mouse_) terminal_->write(MOUSE_REPORTING_ON);
    if (rawKeys_)
        terminal_->suspendKittyKeys();
    else
        terminal_->resumeKittyKeys();
    terminal_->allowSuspend(!rawKeys_);
}

// While the screen cannot be shown the keys wait: a key pressed unseen would act unseen.
bool RealHost::deliver(Pc& pc)
{
    if (renderer_ && renderer_->tooSmall()) {
        holdKeys();
        return false;
    }
    bool delivered = false;
    for (const InputEvent& event : events_) {
        switch (event.kind) {
        case InputEvent::Kind::Key:
            if (event.key.word() == 0) break;
            if (event.togglesInsert) pc.keyboard.toggleInsert();
            pc.keyboard.type(event.key);
            delivered = true;
            break;
        case InputEvent::Kind::ShiftState: {
            uint8_t shift = pc.bda.byte(bda::SHIFT_STATE);
            pc.keyboard.setLiveShiftState(static_cast<uint8_t>((shift & ~event.shiftMask) |
                                                               (event.shift & event.shiftMask)));
            delivered = true;
            break;
        }
        case InputEvent::Kind::KittyReply: terminal_->enableKittyKeys(); break;
        case InputEvent::Kind::DeviceReply: break;
        // Typed, but no key of the PC gives it: the bell says so rather than nothing at all.
        case InputEvent::Kind::Untypable: terminal_->write("\x07"); break;
        case InputEvent::Kind::MouseClick:
            // On 24 lines one row is left out: the line clicked shows the row after it from there on.
            pc.mouse.click(renderer_ ? renderer_->rowOfLine(event.row) : event.row, event.column);
            delivered = true;
            break;
        }
    }
    events_.clear();
    return delivered;
}

// Replies of the terminal are taken at once; keys and shift changes wait, in order, up to a
// bound that no typing reaches. Ctrl-C drops what waits, itself included, as a terminal's
// interrupt drops the typed-ahead input: pressed at the notice it means stop, not the key C.
void RealHost::holdKeys()
{
    std::erase_if(events_, [this](const InputEvent& event) {
        if (event.kind == InputEvent::Kind::KittyReply) terminal_->enableKittyKeys();
        return event.kind == InputEvent::Kind::KittyReply || event.kind == InputEvent::Kind::DeviceReply;
    });
    auto interrupt = std::find_if(events_.rbegin(), events_.rend(), [](const InputEvent& event) {
        return event.kind == InputEvent::Kind::Key && event.key.character == CTRL_C;
    });
    if (interrupt != events_.rend()) events_.erase(events_.begin(), interrupt.base());
    if (events_.size() > HELD_KEYS_LIMIT) events_.resize(HELD_KEYS_LIMIT);
}

bool RealHost::sampleConsoleShift(Pc& pc)
{
    if (!terminal_->linuxConsole() || monotonic() < nextConsoleSample_) return false;
    nextConsoleSample_ = monotonic() + CONSOLE_SHIFT_INTERVAL;
    auto state = terminal_->consoleShiftState();
    if (!state || state == consoleShift_) return false;
    consoleShift_ = state;
    uint8_t insert = pc.bda.byte(bda::SHIFT_STATE) & bda::INSERT;
    pc.keyboard.setLiveShiftState(static_cast<uint8_t>(insert | *state));
    return true;
}

bool RealHost::handleSignals(Pc& pc)
{
    SignalWatch::Arrived arrived = signals_->take();
    if (arrived.ending) endRun(arrived.ending);
    if (arrived.continued) {
        // Back from a stop: the shell had the terminal, and what it shows is unknown.
        terminal_->retake(arrived.givenBack);
        renderer_->invalidate();
        arrived.resized = true;
    }
    if (!arrived.resized) return false;
    TerminalSize size = terminal_->size();
    renderer_->resize(size.columns, size.rows);
    render(pc);
    return deliver(pc);
}

// The run ends without saving: unwinding to main gives the terminal back and closes what was
// open, and finish() passes the signal on.
void RealHost::endRun(int signal)
{
    endSignal_ = signal;
    throw PowerOff{};
}

void RealHost::needScreen()
{
    if (!terminal_) noDisplay();
}

void RealHost::noDisplay()
{
    displayMissing_ = true;
    throw PowerOff{};
}

int RealHost::finish(int returnCode, std::string_view linesLeft)
{
    printer_.endJob();  // a restart replaces the process: the printout in progress ends here
    if (consoleDevice_) consoleDevice_->giveBack();
    if (terminal_) terminal_->giveBack();
    signals_.reset();
    writeAll(out_, terminal_ && !terminal_->caps().utf8 ? asciiFromUtf8(linesLeft) : std::string(linesLeft));
    writeAll(STDERR_FILENO, heldError_);
    heldError_.clear();
    if (displayMissing_) {
        writeAll(STDERR_FILENO, NO_TERMINAL_MESSAGE);
        return 1;
    }
    if (endSignal_) {
        ::signal(endSignal_, SIG_DFL);
        ::raise(endSignal_);
        return 128 + endSignal_;
    }
    return returnCode;
}

// On a terminal the console shows both handles, and its lines are left behind when the run ends;
// handle 2 also reaches standard error then. Without a terminal both go straight out.
void RealHost::output(int handle, std::span<const uint8_t> bytes)
{
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!terminal_) {
        writeAll(handle == 2 ? STDERR_FILENO : out_, plain_[handle == 2 ? 1 : 0].filter(text));
        return;
    }
    if (handle == 2) heldError_ += text;
}

bool RealHost::printerWrite(std::span<const uint8_t> bytes) { return printer_.write(bytes, monotonic()); }

bool RealHost::printerReady() { return printer_.ready(); }

// The console's speaker where it takes the tone; elsewhere one terminal bell per tone.
void RealHost::speaker(bool on, unsigned hertz)
{
    if (consoleDevice_ && consoleDevice_->speaker(on, hertz)) {
        sounding_ = on;
        return;
    }
    if (on && !sounding_) {
        if (terminal_ && terminal_->taken())
            terminal_->write("\x07");
        else
            writeAll(STDERR_FILENO, "\x07");
    }
    sounding_ = on;
}

// The Linux console takes the rate; elsewhere the keyboard belongs to the window system, and
// the command is acknowledged without effect.
void RealHost::typematic(uint8_t rate)
{
    if (consoleDevice_) consoleDevice_->setTypematic(rate);
}

}  // namespace vexta
