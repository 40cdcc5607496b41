#ifndef VEXTA_PLATFORM_HOST_H
#define VEXTA_PLATFORM_HOST_H

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "platform/boundedwork.h"
#include "platform/hostprograms.h"
#include "platform/inputmodes.h"
#include "platform/mouse.h"
#include "platform/program.h"
#include "platform/settingsfiles.h"

namespace vexta {

class Drive;
class Pc;

using Nanos = std::chrono::nanoseconds;

// Calendar time as DOS hands it out (functions 2Ah and 2Ch).
struct LocalDateTime {
    uint16_t year = 1980;
    uint8_t month = 1;
    uint8_t day = 1;
    uint8_t weekday = 2;  // 0 = Sunday
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t second = 0;
    uint8_t hundredths = 0;
};

// What the machine is made of; decided once when the host starts.
struct HostChoices {
    bool colour = true;      // false: a monochrome adapter in mode 7
    bool egaVga = true;      // false: a CGA, which shows snow
    bool ansiDriver = true;  // the ANSI console driver is loaded
    bool printer = false;    // LPT1 exists
    bool ems = false;        // an expanded-memory manager is loaded
    uint16_t emsPages = 0;   // its 16 KB pages in all, and those free
    uint16_t emsFreePages = 0;
    uint16_t extendedKb = 0;                 // memory above 1 MB in KB, as the BIOS reports it at boot
    std::filesystem::path driveC = "/";      // the host directory that is drive C:
    std::filesystem::path startDirectory{};  // current directory at start, when it lies on C:
    bool display = true;                     // a terminal shows video memory; without one console output goes to stdout
    std::filesystem::path selfExecutable{};  // vexta's own executable: running it is a restart
};

// The host beneath the model PC: time, waiting, input delivery and the few devices that leave
// the machine. The real terminal host and the test machine are the two implementations.
class Host {
public:
    virtual ~Host() = default;

    virtual HostChoices choices() const = 0;
    // The host directory root as drive C:, for the DOS kernel's file services.
    virtual std::unique_ptr<Drive> mountDrive(const std::filesystem::path& root) = 0;

    // Monotonic time since the machine was switched on.
    virtual Nanos monotonic() = 0;
    virtual LocalDateTime localTime() = 0;

    // Hands the PC whatever input is due now; never blocks.
    virtual void poll(Pc& pc) = 0;
    // Blocks until the deadline (monotonic), or earlier when input arrives and wakeOnInput is set.
    virtual void wait(Pc& pc, Nanos deadline, bool wakeOnInput) = 0;
    // Starts a host program in a pseudo-terminal of this size, whose waits are the host's own
    // (HostProgram::waitForActivity). Throws LaunchError when it cannot be started.
    virtual std::unique_ptr<HostProgram> startProgram(const ProgramLaunch& launch, uint16_t rows, uint16_t columns) = 0;
    // The rows a program in the console is given: all 25, or those the user's terminal shows
    // when it shows fewer.
    virtual uint16_t programRows() const { return 25; }
    // A thread of the host's for work the console does not control, stopped after the limit.
    virtual std::unique_ptr<BoundedWork> boundedWork(std::chrono::milliseconds limit) = 0;

    // Standard output and standard error of the program, after the console has taken them.
    virtual void output(int handle, std::span<const uint8_t> bytes) = 0;

    // The printer of LPT1: false when the bytes could not be delivered (no printer, not ready).
    virtual bool printerWrite(std::span<const uint8_t> bytes) = 0;
    // Whether the printer of LPT1 would take bytes now: what its status lines report.
    virtual bool printerReady() = 0;

    // While a program runs in the console, the terminal's bytes go to it as the terminal sent
    // them, cut into keys, each with the BIOS keystroke it stands for (0 for none), instead of
    // to the BIOS keyboard; an empty sink ends that. A host without a terminal of its own types
    // through the BIOS keyboard only.
    // The user's mouse reports go to the mouse sink meanwhile.
    using RawKeySink = std::function<void(std::string_view bytes, uint16_t keystroke)>;
    using MouseSink = std::function<void(const MouseReport& report)>;
    virtual void passKeys(RawKeySink keys, MouseSink mouse)
    {
        (void)keys;
        (void)mouse;
    }
    // While a program runs in the console: the input modes it asked for (the mouse reporting
    // among them), which the user's terminal is then put in, as far as it can take them.
    virtual void programModes(const InputModes& modes) { (void)modes; }
    // Ends the run as its first wait would when no terminal shows video memory; a run that is
    // going to show its screen asks before it changes anything that lasts.
    virtual void needScreen() {}

    // Where programs are found and what they start with.
    virtual HostPrograms& programs() = 0;
    // The settings files beside the executable's own block.
    virtual SettingsFiles& settingsFiles() = 0;

    // The speaker: on with a frequency, or off.
    virtual void speaker(bool on, unsigned hertz) = 0;
    // The keyboard's typematic rate byte, as sent with command F3h.
    virtual void typematic(uint8_t rate) = 0;
};

}  // namespace vexta

#endif
