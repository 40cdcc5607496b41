// CPU time of waiting for a key with the screen saver running against the same wait without it,
// on the real host clock and its real sleeps. Usage: bench_saver_idle [seconds]
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "platform/host/realhost.h"
#include "platform/pc.h"
#include "platform/scancodes.h"
#include "screen/keyinput.h"
#include "screensettings/saver.h"
#include "settings/settingsblock.h"
#include "shell.h"

namespace {

using namespace vexta;

// The real host, with one Esc typed when the span is over: the user coming back.
class ReturningUser : public RealHost {
public:
    explicit ReturningUser(Nanos span) : span_(span) {}
    void poll(Pc& pc) override
    {
        RealHost::poll(pc);
        if (!typed_ && monotonic() >= span_) {
            pc.keyboard.type(namedKey(scan::ESC));
            typed_ = true;
        }
    }

private:
    Nanos span_;
    bool typed_ = false;
};

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](timeval t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Figures {
    double wall;
    double cpu;
};

Figures measure(Nanos span, const std::function<void(Shell&)>& body)
{
    ReturningUser host(span);
    Pc pc(host);
    SettingsBlock settings = shippedSettings();
    Shell shell(pc, settings);
    double cpuBefore = cpuSeconds();
    auto wallBefore = std::chrono::steady_clock::now();
    body(shell);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    return {wall, cpuSeconds() - cpuBefore};
}

void report(const char* name, Figures f)
{
    std::printf("%-22s wall %6.3f s  cpu %8.6f s  (%.4f%% of one core)\n", name, f.wall, f.cpu, 100.0 * f.cpu / f.wall);
}

}  // namespace

int main(int argc, char** argv)
{
    double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    auto span = std::chrono::duration_cast<Nanos>(std::chrono::duration<double>(seconds));
    Figures plain = measure(span, [](Shell& shell) { waitKey(shell); });
    Figures saver = measure(span, [](Shell& shell) { runScreenSaver(shell); });
    report("key wait, no saver", plain);
    report("key wait, saver", saver);
    return 0;
}
