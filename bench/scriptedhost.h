#ifndef VEXTA_BENCH_SCRIPTEDHOST_H
#define VEXTA_BENCH_SCRIPTEDHOST_H

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <span>
#include <utility>

#include "platform/host/clock.h"
#include "platform/host/drive/filesystem.h"
#include "platform/host/programs/pty.h"
#include "platform/host/programs/realprograms.h"
#include "platform/host/settingsstore.h"
#include "platform/host/watchdog.h"
#include "platform/pc.h"

namespace vexta::bench {

// A host without a display over a drive C: whose keyboard types a script, one key per wait;
// what a wait does once the script is used up is the benchmark's own.
class ScriptedHost : public Host {
public:
    using Clock = std::chrono::steady_clock;

    explicit ScriptedHost(std::filesystem::path root) : root_(std::move(root)) {}

    HostChoices choices() const override
    {
        HostChoices choices;
        choices.driveC = root_;
        choices.display = false;
        return choices;
    }
    std::unique_ptr<Drive> mountDrive(const std::filesystem::path& root) override { return mountHostDrive(root); }
    Nanos monotonic() override { return Clock::now() - start_; }
    LocalDateTime localTime() override { return localDateTimeFrom(std::chrono::system_clock::now()); }
    void poll(Pc&) override {}
    void wait(Pc& pc, Nanos, bool) override
    {
        if (script_.empty()) {
            scriptUsedUp(pc);
            return;
        }
        pc.keyboard.type(script_.front());
        script_.pop_front();
    }
    // Programs run without a wait: the benchmark's loop looks at them as fast as it can.
    std::unique_ptr<HostProgram> startProgram(const ProgramLaunch& launch, uint16_t rows, uint16_t columns) override
    {
        return std::make_unique<PtyProcess>(launch, rows, columns, [](Pc&, int, int) {});
    }
    std::unique_ptr<BoundedWork> boundedWork(std::chrono::milliseconds limit) override
    {
        return std::make_unique<Watchdog>(limit);
    }
    void output(int, std::span<const uint8_t>) override {}
    bool printerWrite(std::span<const uint8_t>) override { return false; }
    bool printerReady() override { return false; }
    void speaker(bool, unsigned) override {}
    void typematic(uint8_t) override {}
    HostPrograms& programs() override { return programs_; }
    SettingsFiles& settingsFiles() override { return settingsFiles_; }

protected:
    virtual void scriptUsedUp(Pc& pc) = 0;
    std::deque<Keystroke> script_;

private:
    std::filesystem::path root_;
    RealPrograms programs_;
    HostSettingsFiles settingsFiles_;
    Clock::time_point start_ = Clock::now();
};

// For work that must be done before its script is: a wait beyond the script ends the benchmark
// with status 3.
class FiniteScriptHost : public ScriptedHost {
public:
    using ScriptedHost::ScriptedHost;

protected:
    void scriptUsedUp(Pc&) override { std::exit(3); }
};

}  // namespace vexta::bench

#endif
