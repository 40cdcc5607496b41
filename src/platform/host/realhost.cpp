#include "platform/host/realhost.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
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

void RealHost::output(int handle, std::span<const uint8_t> bytes) { writeAll(handle == 2 ? 2 : 1, bytes); }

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
