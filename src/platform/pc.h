#ifndef VEXTA_PLATFORM_PC_H
#define VEXTA_PLATFORM_PC_H

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/bios/bda.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/ports.h"
#include "platform/bios/video.h"
#include "platform/command/interpreter.h"
#include "platform/console/console.h"
#include "platform/dos/dos.h"
#include "platform/host.h"
#include "platform/mouse.h"
#include "platform/selfimage.h"
#include "platform/settingsfiles.h"
#include "platform/textmode/codepage.h"

namespace vexta {

// The host ends the run: the test script is used up, or the user's terminal went away.
struct PowerOff {};

// The host starts vexta again from the file of `program`, by its path: never the image already
// running, which a save has replaced. It gets these arguments, or its original ones, and starts
// in `directory`, or where the run was when it is empty.
struct Restart {
    std::filesystem::path program;
    std::optional<std::vector<std::string>> arguments;
    std::filesystem::path directory;
};

// Timer counts in one delay unit.
inline constexpr uint32_t DELAY_UNIT_COUNTS = 1190;

// What the expanded-memory manager reports for interrupt 67h, function 42h: AH, BX and DX.
struct EmsPageCounts {
    uint8_t status = 0;
    uint16_t freePages = 0;
    uint16_t totalPages = 0;
};

// The PC the system runs on, as the system sees it: video adapter, BIOS data area, port bus,
// the BIOS keyboard and DOS. This is the whole seam between the system and the host.
class Pc {
public:
    explicit Pc(Host& host);
    Pc(const Pc&) = delete;
    Pc& operator=(const Pc&) = delete;

    Host& host;
    const HostChoices choices;
    BiosDataArea bda;
    VideoAdapter video;
    PortBus ports;
    BiosKeyboard keyboard;
    Mouse mouse;
    Dos dos;
    // Where the settings block lies in the executable file; nothing when it cannot be found.
    std::optional<SelfImage> self;
    // Where the settings are read from and saved to: the executable's block unless the host
    // says otherwise.
    SettingsHome settingsHome;
    Console console;          // the DOS screen: handles 1 and 2 and the programs run
    Interpreter interpreter;  // C:\COMMAND.COM, loaded by DOS EXEC

    // Keyboard services of interrupt 16h with the host's input behind them.
    std::optional<uint16_t> keyReady();  // 01h: never waits
    uint16_t readKey();                  // 00h: waits for a key

    // The host's idle wait: until input arrives or the next change of the clock's seconds.
    void idle();
    // A delay of units of 1190 timer counts; with endOnKey it ends early when a key arrives.
    void delay(uint16_t units, bool endOnKey = false);
    static Nanos delayLength(uint32_t units);
    // Returns only where the screen can be shown; otherwise the run ends as it would at its
    // first wait.
    void needScreen() { host.needScreen(); }

    // Interrupt 67h, function 42h: the expanded-memory manager's 16 KB pages.
    EmsPageCounts emsPageCounts() const;

    // F000:E05B, the BIOS start-up entry. On the host the machine boots into vexta again: its
    // executable is started anew with its original arguments.
    [[noreturn]] void biosStartup() { throw Restart{choices.selfExecutable, std::nullopt, {}}; }

    // Printer service 02h of interrupt 17h: the status byte (AH) of printer 0 to 2.
    uint8_t printerStatus(uint16_t printer);

    void disableInterrupts() { interrupts_ = false; }
    void enableInterrupts() { interrupts_ = true; }
    bool interruptsEnabled() const { return interrupts_; }

private:
    bool interrupts_ = true;
};

}  // namespace vexta

#endif
