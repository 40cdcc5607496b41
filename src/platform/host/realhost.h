#ifndef VEXTA_PLATFORM_HOST_REALHOST_H
#define VEXTA_PLATFORM_HOST_REALHOST_H

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/host/clock.h"
#include "platform/host/consoledevice.h"
#include "platform/host/inputmodeswitch.h"
#include "platform/host/keydecoder.h"
#include "platform/host/mousereport.h"
#include "platform/host/plaintext.h"
#include "platform/host/printer.h"
#include "platform/host/programs/realprograms.h"
#include "platform/host/renderer.h"
#include "platform/host/settingsstore.h"
#include "platform/host/signals.h"
#include "platform/host/terminal.h"

namespace vexta {

// The machine the user runs: host clock, host environment settings, standard output and error,
// the printer, and the user's terminal as display and keyboard. Without a terminal there is no
// display: console output goes straight to standard output, and a wait for the user ends the run.
class RealHost : public Host {
public:
    RealHost();
    // The terminal on these descriptors, of the type the environment's TERM names.
    RealHost(int input, int output);
    ~RealHost() override;

    HostChoices choices() const override { return choices_; }
    std::unique_ptr<Drive> mountDrive(const std::filesystem::path& root) override;
    Nanos monotonic() override;
    LocalDateTime localTime() override;
    void poll(Pc& pc) override;
    void wait(Pc& pc, Nanos deadline, bool wakeOnInput) override;
    std::unique_ptr<HostProgram> startProgram(const ProgramLaunch& launch, uint16_t rows, uint16_t columns) override;
    uint16_t programRows() const override;
    std::unique_ptr<BoundedWork> boundedWork(std::chrono::milliseconds limit) override;
    void output(int handle, std::span<const uint8_t> bytes) override;
    bool printerWrite(std::span<const uint8_t> bytes) override;
    bool printerReady() override;
    void speaker(bool on, unsigned hertz) override;
    void typematic(uint8_t rate) override;
    void passKeys(RawKeySink keys, MouseSink mouse) override;
    void programModes(const InputModes& modes) override;
    void needScreen() override;
    HostPrograms& programs() override { return programs_; }
    SettingsFiles& settingsFiles() override { return settingsFiles_; }

    bool hasDisplay() const { return terminal_ != nullptr; }
    // Ends the run: gives the terminal back, leaves the console's lines on it, writes what the
    // program wrote to standard error while the screen was the terminal's, and lets a signal
    // that ended the run end the process. Returns the exit status.
    int finish(int returnCode, std::string_view linesLeft = {});

private:
    void waitForProgram(Pc& pc, int terminalFd, int exitFd);
    void takeTerminal();
    void render(Pc& pc);
    bool takeInput(Pc& pc);
    bool deliver(Pc& pc);
    void holdKeys();
    bool sampleConsoleShift(Pc& pc);
    bool handleSignals(Pc& pc);
    // What a wait found ready: the terminal's input, and the pipe signals arrive through.
    struct Readiness {
        bool input = false;
        bool signal = false;
    };
    Readiness waitForInput(Nanos until, int otherFd = -1, int exitFd = -1);
    bool takeWaitingInput(Pc& pc, bool signalReady);
    [[noreturn]] void endRun(int signal);
    [[noreturn]] void noDisplay();

    int in_;
    int out_;
    std::unique_ptr<Terminal> terminal_;
    HostChoices choices_;
    std::chrono::steady_clock::time_point start_;
    LocalClock localClock_;
    bool sounding_ = false;
    std::optional<ConsoleDevice> consoleDevice_;  // on the Linux console: its keyboard rate and speaker
    HostPrinter printer_;
    RealPrograms programs_;
    HostSettingsFiles settingsFiles_;

    std::optional<Renderer> renderer_;
    std::unique_ptr<SignalWatch> signals_;
    KeyDecoder decoder_;
    std::vector<InputEvent> events_;
    Nanos lastRender_{std::chrono::seconds(-1)};  // long enough ago that the first poll renders
    static constexpr Nanos NEVER_QUIET{std::chrono::seconds(-1)};
    Nanos quietSince_ = NEVER_QUIET;  // when a look last found nothing to read, no signal either
    Nanos escapeDeadline_{};
    Nanos nextConsoleSample_{};
    std::optional<uint8_t> consoleShift_;
    std::string heldError_;
    RawKeySink rawKeys_;                            // the program in the console that reads the terminal's bytes
    MouseSink rawMouse_;                            // and the mouse reports its emulator encodes for it
    std::optional<TerminalInputModes> inputModes_;  // the input modes it has the terminal in
    bool mouse_ = mouseWanted();                    // the terminal reports clicks while the system has the screen
    std::array<PlainText, 2> plain_;                // standard output and error without a terminal
    int endSignal_ = 0;
    bool displayMissing_ = false;
};

// The host settings read from the environment: NO_COLOR, VEXTA_DRIVE_C, VEXTA_PRN; and where
// vexta's own executable is.
HostChoices choicesFromEnvironment();

}  // namespace vexta

#endif
