/*
 * Acts as the host for the program under test, with a scripted keyboard, a simulated clock and
 * recorded output. press, type, idle, holdShift and act lay out a timeline of events; run then
 * executes a body, and the program's polls and waits deliver the events that are due. Waiting
 * moves the clock instead of sleeping, so long delays cost no real time. The exception is a
 * started host program, which is watched in real time. When the script has nothing left to answer
 * a wait, PowerOff ends the run.
 */
#include "support/testmachine.h"

#include <poll.h>

#include <algorithm>
#include <stdexcept>

#include "platform/bios/scancodes.h"
#include "platform/dos/paths.h"
#include "platform/host/clock.h"
#include "platform/host/drive/filesystem.h"
#include "platform/host/programs/pty.h"
#include "platform/host/watchdog.h"
#include "startup/startup.h"

namespace vexta::test {

namespace {
// After the script ends, delays that do not wait for input may still pass this much time.
constexpr Nanos GRACE_AFTER_SCRIPT = std::chrono::minutes(10);
// A loop that polls this often without ever waiting is a busy wait.
constexpr uint64_t BUSY_POLL_LIMIT = 5'000'000;
// A running program quiet this long is waiting for input: the next scripted key is typed.
constexpr Nanos QUIET_BEFORE_KEY = std::chrono::milliseconds(150);
// A program quiet this long after the script has ended is stuck: the run ends.
constexpr Nanos QUIET_LIMIT = std::chrono::seconds(30);
// Real milliseconds of one poll on a running program; the two quiet limits above are counted in
// these steps.
constexpr int QUIET_STEP_MS = 10;

// The host's drive, with the deletions, removals and listings noted as they are asked for.
class RecordingDrive : public Drive {
public:
    // The list of calls is held by reference, so its owner must outlive this drive.
    RecordingDrive(std::unique_ptr<Drive> drive, std::vector<DriveCall>& calls)
        : drive_(std::move(drive)), calls_(calls)
    {
    }

    FileResult open(const DosPath& path, bool forWriting) override { return drive_->open(path, forWriting); }
    FileResult openHost(const std::filesystem::path& file, bool forWriting) override
    {
        return drive_->openHost(file, forWriting);
    }
    FileResult create(const DosPath& path, bool replace, bool readOnly) override
    {
        return drive_->create(path, replace, readOnly);
    }
    DosResult remove(const DosPath& path) override
    {
        // The inner call runs before note is entered, as its argument, so the record holds the
        // outcome and failed attempts are noted too.
        return note(DriveCallKind::DeleteFile, path.names, drive_->remove(path));
    }
    DosResult rename(const DosPath& from, const DosPath& to) override { return drive_->rename(from, to); }
    AttributeResult attributes(const DosPath& path) override { return drive_->attributes(path); }
    DosResult setReadOnly(const DosPath& path, bool readOnly) override { return drive_->setReadOnly(path, readOnly); }
    LinkCountResult linkCount(const DosPath& path) override { return drive_->linkCount(path); }
    DosResult removeSharedName(const DosPath& path) override
    {
        // Recorded under the same kind as an ordinary deletion, so a test's list does not tell the
        // two apart.
        return note(DriveCallKind::DeleteFile, path.names, drive_->removeSharedName(path));
    }
    void flush() override { drive_->flush(); }
    NamesResult enter(std::span<const std::string> names) override { return drive_->enter(names); }
    DosResult makeDirectory(const DosPath& path) override { return drive_->makeDirectory(path); }
    DosResult removeDirectory(const DosPath& path, std::span<const std::string> current) override
    {
        return note(DriveCallKind::RemoveDirectory, path.names, drive_->removeDirectory(path, current));
    }
    DiskSpaceResult freeSpace() override { return drive_->freeSpace(); }
    VolumeResult volume(std::span<const std::string> names) override { return drive_->volume(names); }
    EntriesResult list(std::span<const std::string> names, bool entering) override
    {
        return note(DriveCallKind::ListDirectory, names, drive_->list(names, entering));
    }
    HostPathResult hostPath(const DosPath& path, Links links) override { return drive_->hostPath(path, links); }
    std::filesystem::path hostPathOf(std::span<const std::string> names) const override
    {
        return drive_->hostPathOf(names);
    }
    std::optional<std::vector<std::string>> namesOf(const std::filesystem::path& host) const override
    {
        return drive_->namesOf(host);
    }

private:
    // Passes the result through unchanged, whatever its type, as long as it has ok().
    template <typename Result>
    Result note(DriveCallKind kind, std::span<const std::string> names, Result result)
    {
        calls_.push_back({kind, joinDosNames(names), result.ok()});
        return result;
    }

    std::unique_ptr<Drive> drive_;
    std::vector<DriveCall>& calls_;
};
}  // namespace

// The drive's root and the printer's state are set before Pc is built, because Pc receives this
// object as its host. The shell comes next, since it refers to both the Pc and the settings, and
// the hooks need the finished shell.
TestMachine::TestMachine(HostChoices choices) : choices_(choices)
{
    choices_.driveC = drive_.root();
    printerReady_ = choices_.printer;
    pc_ = std::make_unique<Pc>(*this);
    pc_->ports.startLog();
    shell_ = std::make_unique<Shell>(*pc_, settings_);
    installHooks(*shell_);
}

TestMachine::~TestMachine() = default;

TestMachine& TestMachine::press(Keystroke key)
{
    // The event is queued at the current end of the script, and the end is then worked out anew
    // with this event included.
    events_.push_back({appendTime(), true, key, 0});
    scriptEnd_ = appendTime();
    return *this;
}

TestMachine& TestMachine::type(std::string_view text)
{
    for (char c : text) press(typedCharacter(static_cast<uint8_t>(c)));
    return *this;
}

TestMachine& TestMachine::idle(Nanos span)
{
    // No event is queued; only the end of the script moves, so later keys come after the pause and
    // a wait can use up the span before the run ends.
    scriptEnd_ = appendTime() + span;
    return *this;
}

TestMachine& TestMachine::holdShift(uint8_t shiftState)
{
    events_.push_back({appendTime(), false, {}, shiftState});
    scriptEnd_ = appendTime();
    return *this;
}

TestMachine& TestMachine::act(std::function<void()> change)
{
    events_.push_back({appendTime(), false, {}, 0, std::move(change)});
    scriptEnd_ = appendTime();
    return *this;
}

RunResult TestMachine::run(const std::function<void(Shell&)>& body)
{
    // Three endings become results: a plain return, a used-up script and a terminated program with
    // its return code. Other exceptions, such as a Restart or the busy-wait error, pass on to the
    // caller.
    try {
        body(*shell_);
        return {RunEnd::Returned, 0};
    } catch (const PowerOff&) {
        return {RunEnd::ScriptUsedUp, 0};
    } catch (const ProgramTerminated& end) {
        return {RunEnd::Terminated, end.returnCode};
    }
}

void TestMachine::setClock(const LocalDateTime& start) { start_ = start; }

std::unique_ptr<Drive> TestMachine::mountDrive(const std::filesystem::path& root)
{
    return std::make_unique<RecordingDrive>(mountHostDrive(root), driveCalls_);
}

// Derived from the simulated time, so the date and time move only as the waits move now_.
LocalDateTime TestMachine::localTime() { return addToDateTime(start_, now_); }

bool TestMachine::deliverDue(Pc& pc)
{
    bool delivered = false;
    // Delivers events from the front until one lies in the future, so several with the same time
    // arrive together in script order.
    while (!events_.empty() && events_.front().at <= now_) {
        const Event& event = events_.front();
        if (event.change) {
            // An event carrying a change is run as that alone; its key and shift state are not
            // looked at.
            event.change();
        } else if (event.isKey) {
            // The port's scan code is set with the keystroke, so code that reads the port sees the
            // same key as code that reads the keyboard buffer.
            pc.ports.setLastScanCode(event.key.scan);
            pc.keyboard.type(event.key);
        } else {
            pc.keyboard.setLiveShiftState(event.shiftState);
        }
        events_.pop_front();
        delivered = true;
    }
    return delivered;
}

void TestMachine::poll(Pc& pc)
{
    // The count goes back to zero at each wait, so only an unbroken run of polls trips it. Polling
    // does not advance the clock, so such a loop could otherwise spin forever.
    if (++pollsWithoutWait_ > BUSY_POLL_LIMIT) throw std::runtime_error("the system polls without ever waiting");
    deliverDue(pc);
}

void TestMachine::wait(Pc& pc, Nanos deadline, bool wakeOnInput)
{
    pollsWithoutWait_ = 0;
    for (;;) {
        // Any delivered event counts as input here, a shift change or an act as well as a key.
        if (deliverDue(pc) && wakeOnInput) return;
        if (now_ >= deadline) return;
        if (events_.empty() && now_ >= scriptEnd_) {
            // A wait for input can get no answer once the script is over, so the run ends at once.
            // A plain delay may still pass until the time already spent beyond the script exceeds
            // the grace period.
            if (wakeOnInput || now_ - scriptEnd_ > GRACE_AFTER_SCRIPT) throw PowerOff{};
            now_ = deadline;
            return;
        }
        Nanos next = events_.empty() ? scriptEnd_ : events_.front().at;
        // Jumps to the next event, but never back and never past the deadline. With now at 0 s, a
        // last key at 2 s and a deadline of 5 s, the clock goes to 2 s and delivers the key; a
        // wait that wakes on input returns there, while a plain delay goes on to 5 s.
        now_ = std::min(deadline, std::max(next, now_));
    }
}

std::unique_ptr<HostProgram> TestMachine::startProgram(const ProgramLaunch& launch, uint16_t rows, uint16_t columns)
{
    // The process calls back into this machine whenever it waits, so it must not outlive the
    // machine.
    return std::make_unique<PtyProcess>(launch, rows, columns, [this](Pc& pc, int terminalFd, int exitFd) {
        waitForProgram(pc, terminalFd, exitFd);
    });
}

std::unique_ptr<BoundedWork> TestMachine::boundedWork(std::chrono::milliseconds limit)
{
    return std::make_unique<Watchdog>(limit);
}

void TestMachine::waitForProgram(Pc& pc, int fd, int exitFd)
{
    pollsWithoutWait_ = 0;
    // Counts waits that were given no descriptor for the program's end and so could not notice it
    // directly.
    if (exitFd < 0) ++waitsBlindToTheEnd_;
    if (deliverDue(pc)) return;
    // poll skips an entry whose descriptor is negative, so a missing exitFd needs no case of its
    // own.
    pollfd ready[2] = {{fd, POLLIN, 0}, {exitFd, POLLIN, 0}};
    if (::poll(ready, 2, QUIET_STEP_MS) > 0) {
        // Output or the program's end breaks the silence, so the quiet time is counted from zero
        // again.
        quietFor_ = Nanos::zero();
        return;
    }
    quietFor_ += std::chrono::milliseconds(QUIET_STEP_MS);
    // Silence is taken as waiting for input: after 15 quiet steps of 10 ms the next event is
    // delivered. The clock is moved up to that event's time first, because deliverDue would
    // otherwise hold it back.
    if (!events_.empty() && quietFor_ >= QUIET_BEFORE_KEY) {
        now_ = std::max(now_, events_.front().at);
        deliverDue(pc);
        quietFor_ = Nanos::zero();
        return;
    }
    // With the script empty, 30 s of silence, or 3000 steps, ends the run instead of letting a
    // stuck program hang the test.
    if (events_.empty() && quietFor_ >= QUIET_LIMIT) throw PowerOff{};
}

// Handle 2 goes to the error text; any other handle goes to standard output.
void TestMachine::output(int handle, std::span<const uint8_t> bytes)
{
    (handle == 2 ? stderr_ : stdout_).append(bytes.begin(), bytes.end());
}

bool TestMachine::printerWrite(std::span<const uint8_t> bytes)
{
    bool taken = printerReady_ && !printerWriteFault_;
    if (taken) {
        printer_.insert(printer_.end(), bytes.begin(), bytes.end());
        // Kept apart from the joined bytes, so a test can see where one write ended and the next
        // began.
        printerWrites_.emplace_back(bytes.begin(), bytes.end());
    }
    // Called after refused writes too. The answer is already settled, so a hook that changes the
    // printer's state affects the next write, not this one.
    if (afterPrinterWrite_) afterPrinterWrite_();
    return taken;
}

void TestMachine::speaker(bool, unsigned) {}

void TestMachine::typematic(uint8_t rate) { typematic_.push_back(rate); }

std::string textAt(const Pc& pc, int row, int column, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        int cell = row * SCREEN_COLUMNS + column + i;
        // A cell is two bytes, the character and then its attribute. With 80 columns, row 1 column
        // 2 is cell 82, so its character is byte 164 and its attribute byte 165. A count beyond
        // the row's end runs on into the next row.
        text.push_back(static_cast<char>(pc.video.memory.at(static_cast<size_t>(cell) * 2)));
    }
    return text;
}

std::string rowText(const Pc& pc, int row) { return textAt(pc, row, 0, SCREEN_COLUMNS); }

uint8_t attrAt(const Pc& pc, int row, int column) { return pc.video.attribute(row, column); }

bool attrsAre(const Pc& pc, int row, int column, int count, uint8_t attr)
{
    // Stops at the first cell that differs; a count of 0 gives true.
    for (int i = 0; i < count; ++i) {
        int cell = row * SCREEN_COLUMNS + column + i;
        if (pc.video.memory.at(static_cast<size_t>(cell) * 2 + 1) != attr) return false;
    }
    return true;
}

}  // namespace vexta::test
