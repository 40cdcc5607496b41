#ifndef VEXTA_PLATFORM_CONSOLE_H
#define VEXTA_PLATFORM_CONSOLE_H

#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ansisys.h"
#include "platform/host.h"
#include "platform/console/outputguard.h"
#include "platform/pen.h"
#include "platform/host/programs/pty.h"
#include "platform/host/watchdog.h"
#include "platform/video.h"

struct VTerm;
struct VTermState;

namespace vexta {

class Pc;

inline constexpr uint16_t CONSOLE_ROWS = SCREEN_ROWS;
inline constexpr uint16_t CONSOLE_COLUMNS = SCREEN_COLUMNS;
inline constexpr const char* CONSOLE_TERM = "xterm";
// How long the emulator may take over one read of a program's output before it is stopped and
// the program cut off (with this status, as if killed).
inline constexpr std::chrono::milliseconds EMULATOR_LIMIT{2000};
inline constexpr int CUT_OFF_STATUS = 128 + 9;

// The console device: an 80 x 25 terminal whose cells are the video memory. libvterm's state
// layer interprets what is written to it and draws the glyphs in CP437 with DOS attributes, so
// the shell's screen, the DOS screen and the screens of host programs are one and the same, as
// on the PC. DOS output passes the ANSI.SYS layer first (when the driver is loaded); host
// programs run in a pseudo-terminal of the same size and their output goes straight in.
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

    const AnsiSys& ansi() const { return ansi_; }
    uint8_t attribute() const { return attribute_; }
    // The emulator had to be stopped over a program's output (the watchdog's limit).
    bool emulatorStopped() const { return stalled_; }
    // The console's lines down to the cursor as UTF-8 text, trailing blanks dropped, with the
    // colours of other attributes than white on black and, when a program cleared the screen,
    // a clear before them; nothing while the cursor is off the screen (the shell's own screen
    // is showing).
    std::string linesToCursor() const;

    // libvterm's callbacks.
    void putGlyph(const uint32_t* chars, int width, int row, int column);
    void moveCursor(int row, int column);
    void moveRect(int destTop, int destLeft, int srcTop, int srcLeft, int rows, int columns);
    void erase(int top, int left, int bottom, int right);
    bool scrollRows(int top, int bottom, int downward);
    void setPen(const Pen& pen);
    Pen& pen() { return pen_; }
    void altScreen(bool on);
    void reply(const char* bytes, size_t length);
    // The mouse reporting the program asked for (libvterm's VTERM_PROP_MOUSE).
    void programMouse(int mode);

private:
    void input(std::string_view bytes);
    std::string cursorSync();
    void openEmulator();
    void replaceEmulator();
    void forwardKeys(Pc& pc, PtyProcess& process);
    void drain(PtyProcess& process, size_t limit, bool& open);
    void sendAssigned(const std::string& produced);
    void sendKey(uint8_t scan, uint8_t character);

    Host& host_;
    VideoAdapter& video_;
    bool ansiDriver_;
    bool display_;
    AnsiSys ansi_;
    OutputGuard guard_;
    Watchdog watchdog_{EMULATOR_LIMIT};
    bool stalled_ = false;  // the emulator was stopped: the program is cut off
    VTerm* vterm_ = nullptr;
    VTermState* state_ = nullptr;
    Pen pen_;
    uint8_t attribute_ = 0x07;
    CursorPosition cursor_{};  // where the emulator last put the cursor
    std::array<uint8_t, VIDEO_BYTES> mainScreen_{};  // what the alternate screen covers
    CursorPosition mainCursor_{};
    bool onAltScreen_ = false;
    int programMouse_ = 0;            // the program's mouse reporting, 0 when it asked for none
    PtyProcess* child_ = nullptr;     // the program that gets replies and keys
    std::string* capture_ = nullptr;  // where encoded keys go while keyBytes works
    std::vector<uint8_t> buffer_;
    std::optional<std::filesystem::path> lastChildDirectory_;
    bool screenCleared_ = false;  // a program cleared the whole screen
};

}  // namespace vexta

#endif
