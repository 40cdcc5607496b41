#include "platform/host/realhost.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

#include "platform/host/clock.h"

namespace vexta {

namespace {
const char* setting(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

void writeAll(int fd, std::span<const uint8_t> bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n <= 0) return;
        bytes = bytes.subspan(static_cast<size_t>(n));
    }
}
}  // namespace

HostChoices choicesFromEnvironment()
{
    HostChoices choices;
    choices.colour = setting("NO_COLOR") == nullptr;
    if (const char* root = setting("VEXTA_DRIVE_C")) choices.driveC = root;
    choices.printer = setting("VEXTA_PRN") != nullptr;
    std::error_code error;
    choices.startDirectory = std::filesystem::current_path(error);
    choices.selfExecutable = std::filesystem::read_symlink("/proc/self/exe", error);
    return choices;
}

RealHost::RealHost()
    : choices_(choicesFromEnvironment()),
      start_(std::chrono::steady_clock::now()),
      printer_(setting("VEXTA_PRN") ? setting("VEXTA_PRN") : "")
{
}

Nanos RealHost::monotonic() { return std::chrono::steady_clock::now() - start_; }

LocalDateTime RealHost::localTime() { return localDateTimeFrom(std::chrono::system_clock::now()); }

void RealHost::poll(Pc&) {}

void RealHost::wait(Pc&, Nanos deadline, bool)
{
    printer_.idle(monotonic());
    Nanos left = deadline - monotonic();
    if (left > Nanos::zero()) std::this_thread::sleep_for(left);
}

// While a program runs its terminal and the user's keys both wake the host.
void RealHost::waitForOutput(Pc& pc, int fd)
{
    std::array<pollfd, 2> fds{{{fd, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}}};
    ::poll(fds.data(), fds.size(), 50);
    poll(pc);
}

// The console shows handle 1 on the screen; handle 2 also reaches standard error, once the
// screen has been put away at the end of the run.
void RealHost::output(int handle, std::span<const uint8_t> bytes)
{
    if (handle == 2) deferredErrors_.append(bytes.begin(), bytes.end());
}

bool RealHost::printerWrite(std::span<const uint8_t> bytes) { return printer_.write(bytes, monotonic()); }

bool RealHost::printerReady() { return printer_.ready(); }

// One terminal bell per tone where there is no console speaker.
void RealHost::speaker(bool on, unsigned)
{
    if (on && !sounding_) {
        const uint8_t bell = 0x07;
        writeAll(2, std::span<const uint8_t>(&bell, 1));
    }
    sounding_ = on;
}

// The keyboard belongs to the window system here: the command is acknowledged without effect.
void RealHost::typematic(uint8_t) {}

}  // namespace vexta
