#ifndef VEXTA_PLATFORM_HOST_REALHOST_H
#define VEXTA_PLATFORM_HOST_REALHOST_H

#include <chrono>
#include <string>
#include <utility>

#include "platform/host/host.h"
#include "platform/host/printer.h"

namespace vexta {

// The machine the user runs: host clock, host environment settings, standard output and error.
class RealHost : public Host {
public:
    RealHost();

    HostChoices choices() const override { return choices_; }
    Nanos monotonic() override;
    LocalDateTime localTime() override;
    void poll(Pc& pc) override;
    void wait(Pc& pc, Nanos deadline, bool wakeOnInput) override;
    void waitForOutput(Pc& pc, int fd) override;
    void output(int handle, std::span<const uint8_t> bytes) override;
    bool printerWrite(std::span<const uint8_t> bytes) override;
    bool printerReady() override;
    void speaker(bool on, unsigned hertz) override;
    void typematic(uint8_t rate) override;

    // What went to handle 2 during the run, for the host's standard error once the screen is gone.
    std::string takeDeferredErrors() { return std::exchange(deferredErrors_, {}); }

protected:
    HostChoices choices_;

private:
    std::string deferredErrors_;
    std::chrono::steady_clock::time_point start_;
    bool sounding_ = false;
    HostPrinter printer_;
};

// The host settings read from the environment: NO_COLOR, VEXTA_DRIVE_C, VEXTA_PRN; and where
// vexta's own executable is.
HostChoices choicesFromEnvironment();

}  // namespace vexta

#endif
