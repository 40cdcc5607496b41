#ifndef VEXTA_PLATFORM_CONSOLE_CONSOLE_H
#define VEXTA_PLATFORM_CONSOLE_CONSOLE_H

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/bios/video.h"
#include "platform/boundedwork.h"
#include "platform/console/ansisys.h"
#include "platform/console/outputguard.h"
#include "platform/console/screen.h"
#include "platform/console/terminalkeys.h"
#include "platform/host.h"
#include "platform/program.h"

namespace vexta {

class Emulator;
class Pc;

inline constexpr uint16_t CONSOLE_ROWS = SCREEN_ROWS;
inline constexpr uint16_t CONSOLE_COLUMNS = SCREEN_COLUMNS;
inline constexpr const char* CONSOLE_TERM = "xterm";
// How long the emulator may take over one read of a program's output before it stops (between
// two slices of it) and the program is cut off (with this status, as if killed).
inline constexpr std::chrono::milliseconds EMULATOR_LIMIT{2000};
inline constexpr int CUT_OFF_STATUS = 128 + 9;

// The console device: an 80 x 25 terminal whose cells are the video memory. libvterm's state
// layer interprets what is written to it and draws the glyphs in CP437 with DOS attributes, so
// the shell's screen, the DOS screen and the screens of host programs are one and the same, as
// on the PC. DOS output passes the ANSI.SYS layer first (when the driver is loaded); host
// programs run in a pseudo-terminal of the same size and their output passes the output guard.
class Console {
public:
    Console(Host& host, VideoAdapter& video, const HostChoices& choices);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // DOS output of the system itself (handles 1 and 2); the host has a copy already.
    void show(std::span<const uint8_t> bytes);
    // DOS output of the built-in interpreter; without a display it also goes to standard output.
    void write(std::string_view bytes);
    // Output of a host program (UTF-8 and xterm sequences).
    void feed(std::span<const uint8_t> bytes);
    // The interpreter's CLS where no ANSI driver is loaded: the whole screen in this attribute.
    void clear(uint8_t attribute);

    // Runs a host program in the console's pseudo-terminal until it exits, with the keys typed
    // meanwhile sent to it. Returns its exit status; throws LaunchError if it cannot start.
    int run(Pc& pc, const ProgramLaunch& launch);
    // The working directory the last program run was last seen in, while it ran.
    const std::optional<std::filesystem::path>& lastChildDirectory() const { return lastChildDirectory_; }
    // The xterm input for a BIOS keystroke, with the ANSI.SYS key reassignments applied.
    std::string keyBytes(uint16_t keystroke);
    // Whether the ANSI.SYS layer has reassigned the key.
    bool assigned(uint16_t keystroke) const;
    // A key as the user's terminal sent it, for the program that runs (TerminalKeys).
    std::string terminalKey(std::string_view bytes, uint16_t keystroke);
    // The input modes the program asked for.
    InputModes programModes() const;

    const AnsiSys& ansi() const { return ansi_; }
    uint8_t attribute() const { return screen_.attribute(); }
    // The emulator had to be stopped over a program's output (the watchdog's limit).
    bool emulatorStopped() const { return stalled_; }
    // The console's lines down to the cursor, as ConsoleScreen::linesToCursor gives them.
    std::string linesToCursor() const { return screen_.linesToCursor(); }
    // The system draws its own screen over the whole of the console's: what programs drew is
    // gone, even where the system's cells happen to look the same in video memory.
    void screenTaken() { screen_.forgetProgramCells(); }
    // Plain text straight into the cells (the default), or all of it through libvterm.
    void setFastText(bool on);
    // Where the emulator draws.
    ConsoleScreen& screen() { return screen_; }

private:
    friend class ProgramRun;

    void input(std::string_view bytes);
    // A program's output on its way through the emulator, in three stages side by side: while
    // the caller reads the next piece, the guard makes the piece before safe (on a thread of the
    // host's, which also gives a standard output that is no terminal its copy), and the emulator
    // works through what the guard made of the piece before that (on the watched thread). begin
    // hands over the next piece (empty to let the emulator take what is guarded and waits) and
    // end waits for both stages, false when the emulator had to be stopped. The caller keeps the
    // bytes alive until then. A small piece with nothing before it is guarded at once and goes to
    // the emulator in the same trip: an echo is drawn without a stage's delay.
    void beginPiece(std::span<const uint8_t> bytes);
    // A piece this small is through in a moment: guarded at once when nothing waits before it
    // (a trip to the guard's thread would take longer), and waited for by the reader rather than
    // output, so that an echo is drawn at once.
    static constexpr size_t QUICK_PIECE = 16 * 1024;
    bool endPiece();
    // Guarded bytes wait for the emulator.
    bool guardedWaiting() const { return !next_.empty(); }
    // The bytes the stages work on now.
    size_t working() const { return guarding_.size() + feeding_.size(); }
    // Whether both stages are through their pieces, without waiting.
    bool fed() const { return fed_.load(std::memory_order_acquire) && guarded_.load(std::memory_order_acquire); }
    void guardNext(std::span<const uint8_t> bytes);
    void startFeed();
    bool endFeed();
    void afterEmulation();
    void replaceEmulator();

    Host& host_;
    VideoAdapter& video_;
    bool ansiDriver_;
    bool display_;
    AnsiSys ansi_;
    OutputGuard guard_;
    std::unique_ptr<BoundedWork> watch_;
    ConsoleScreen screen_;
    std::unique_ptr<Emulator> emulator_;
    std::string sync_;             // the cursor's move the emulator makes first
    std::string feeding_;          // the guarded bytes the emulator works on
    std::string next_;             // the guarded bytes it works on next
    std::atomic<bool> fed_{true};  // the emulator is through feeding_
    bool feedStarted_ = false;
    std::string answers_;                // the guard's answers to the bytes the emulator works on
    std::string nextAnswers_;            // and to those in next_
    std::function<void()> emulate_;      // the watched work
    std::span<const uint8_t> guarding_;  // the program's bytes the guard works on, into next_
    std::atomic<bool> guarded_{true};    // the guard is through guarding_
    std::function<void()> guardWork_;
    std::unique_ptr<BoundedWork> guardStage_;  // after its work: it ends first
    bool fastText_ = true;
    bool stalled_ = false;  // the emulator was stopped: the program is cut off
    InputModes hostModes_;  // the input modes the host was last told of
    TerminalKeys keys_;
    HostProgram* program_ = nullptr;  // the program running, which gets what the emulator sends
    std::optional<std::filesystem::path> lastChildDirectory_;
};

}  // namespace vexta

#endif
