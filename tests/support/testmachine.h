#ifndef VEXTA_TESTS_SUPPORT_TESTMACHINE_H
#define VEXTA_TESTS_SUPPORT_TESTMACHINE_H

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bios/keyboard.h"
#include "platform/host.h"
#include "platform/host/programs/realprograms.h"
#include "platform/host/settingsstore.h"
#include "platform/pc.h"
#include "shell.h"
#include "support/tempdrive.h"

namespace vexta::test {

// What the system asked of the drive: a file deleted, a directory removed, a directory listed.
enum class DriveCallKind : uint8_t { DeleteFile, RemoveDirectory, ListDirectory };
struct DriveCall {
    DriveCallKind kind;
    std::string path;  // the names below the root, joined by a backslash
    bool ok = false;
    bool operator==(const DriveCall&) const = default;
};

enum class RunEnd {
    Returned,      // the body returned
    ScriptUsedUp,  // the system waited for input after the last scripted event
    Terminated,    // the program ended through DOS
};

struct RunResult {
    RunEnd how = RunEnd::Returned;
    uint8_t returnCode = 0;
};

// The machine tests run the system on: the model PC over a scripted keyboard, a virtual clock
// that moves only while the system waits, recorders, and a fresh temporary drive C:.
class TestMachine : public Host {
public:
    explicit TestMachine(HostChoices choices = {});
    ~TestMachine() override;

    Pc& pc() { return *pc_; }
    Shell& shell() { return *shell_; }
    // The machine's own copy of the settings block, as the program ships it.
    SettingsBlock& settings() { return settings_; }
    const TempDrive& drive() const { return drive_; }

    // The script: events on a timeline that starts when the machine does.
    TestMachine& press(Keystroke key);
    TestMachine& type(std::string_view text);        // printable characters, by their keys
    TestMachine& idle(Nanos span);                   // time passes with nothing typed
    TestMachine& holdShift(uint8_t shiftState);      // live shift state from this moment on
    TestMachine& act(std::function<void()> change);  // a change of the machine at this moment

    // Runs the body until it returns, the program terminates or the script is used up.
    RunResult run(const std::function<void(Shell&)>& body);

    // The virtual clock.
    void setClock(const LocalDateTime& start);
    Nanos now() const { return now_; }

    // Recordings.
    const std::string& standardOutput() const { return stdout_; }
    const std::string& standardError() const { return stderr_; }
    const std::vector<uint8_t>& typematicRates() const { return typematic_; }
    const std::vector<uint8_t>& printerOutput() const { return printer_; }
    // The printer takes bytes while it is ready; it starts ready when the machine has one.
    void setPrinterReady(bool ready) { printerReady_ = ready; }
    // Each write the printer took, in turn.
    const std::vector<std::vector<uint8_t>>& printerWrites() const { return printerWrites_; }
    // A device write fault: writes fail while the status lines still report ready.
    void setPrinterWriteFault(bool fault) { printerWriteFault_ = fault; }
    // Waits for a program's output that could not have woken when the program ended, only at
    // their time-out.
    int waitsBlindToTheEnd() const { return waitsBlindToTheEnd_; }
    // A change of the machine right after every attempt to write to the printer.
    void afterPrinterWrite(std::function<void()> change) { afterPrinterWrite_ = std::move(change); }
    // Every deletion, directory removal and directory listing asked of the drive, in turn.
    const std::vector<DriveCall>& driveCalls() const { return driveCalls_; }

    // Host.
    HostChoices choices() const override { return choices_; }
    // The file system is real: the host's own drive over the temporary directory.
    std::unique_ptr<Drive> mountDrive(const std::filesystem::path& root) override;
    Nanos monotonic() override { return now_; }
    LocalDateTime localTime() override;
    void poll(Pc& pc) override;
    void wait(Pc& pc, Nanos deadline, bool wakeOnInput) override;
    // Programs in the console run for real: the next scripted event is typed once the program
    // has been quiet for a while (it waits for input), and the clock jumps to it.
    std::unique_ptr<HostProgram> startProgram(const ProgramLaunch& launch, uint16_t rows, uint16_t columns) override;
    std::unique_ptr<BoundedWork> boundedWork(std::chrono::milliseconds limit) override;
    void output(int handle, std::span<const uint8_t> bytes) override;
    bool printerWrite(std::span<const uint8_t> bytes) override;
    bool printerReady() override { return printerReady_; }
    void speaker(bool on, unsigned hertz) override;
    void typematic(uint8_t rate) override;
    // Programs are found and started as on the host.
    HostPrograms& programs() override { return programs_; }
    SettingsFiles& settingsFiles() override { return settingsFiles_; }

private:
    struct Event {
        Nanos at;
        bool isKey;
        Keystroke key;
        uint8_t shiftState;
        std::function<void()> change{};
    };
    bool deliverDue(Pc& pc);
    void waitForProgram(Pc& pc, int terminalFd, int exitFd);
    Nanos appendTime() const { return std::max(scriptEnd_, now_); }

    TempDrive drive_;
    HostChoices choices_;
    LocalDateTime start_{2026, 12, 22, 2, 10, 30, 0, 0};
    Nanos now_{0};
    std::deque<Event> events_;
    Nanos scriptEnd_{0};
    uint64_t pollsWithoutWait_ = 0;
    Nanos quietFor_{0};  // real time a running program has written nothing
    int waitsBlindToTheEnd_ = 0;
    std::string stdout_;
    std::string stderr_;
    std::vector<uint8_t> typematic_;
    SettingsBlock settings_ = shippedSettings();
    std::vector<uint8_t> printer_;
    bool printerReady_ = false;
    bool printerWriteFault_ = false;
    std::vector<std::vector<uint8_t>> printerWrites_;
    std::function<void()> afterPrinterWrite_;
    std::vector<DriveCall> driveCalls_;
    RealPrograms programs_;
    HostSettingsFiles settingsFiles_;
    std::unique_ptr<Pc> pc_;
    std::unique_ptr<Shell> shell_;
};

// Screen checks read video memory cell by cell.
std::string textAt(const Pc& pc, int row, int column, int count);
std::string rowText(const Pc& pc, int row);
uint8_t attrAt(const Pc& pc, int row, int column);
// True when every cell from (row, column) for count cells has this attribute.
bool attrsAre(const Pc& pc, int row, int column, int count, uint8_t attr);

}  // namespace vexta::test

#endif
