#include "platform/host/consoledevice.h"

#include <linux/kd.h>
#include <sys/ioctl.h>

#include <algorithm>

namespace vexta {

namespace {

constexpr unsigned TIMER_HZ = 1193182;
constexpr int DELAY_STEP_MS = 250;

class ConsoleIoctls : public ConsoleRequests {
public:
    explicit ConsoleIoctls(int fd) : fd_(fd) {}

    bool keyRepeat(KeyRepeat& repeat) override
    {
        kbd_repeat asked{repeat.delay, repeat.period};
        if (ioctl(fd_, KDKBDREP, &asked) != 0) return false;
        repeat = {asked.delay, asked.period};
        return true;
    }

    bool makeTone(uint32_t argument) override
    {
        return ioctl(fd_, KDMKTONE, static_cast<unsigned long>(argument)) == 0;
    }

private:
    int fd_;
};

}  // namespace

KeyRepeat keyRepeatFor(uint8_t typematic)
{
    int delay = ((typematic >> 5) & 0x03) + 1;
    int mantissa = 8 + (typematic & 0x07);
    int exponent = (typematic >> 3) & 0x03;
    int period = (mantissa * (1 << exponent) * 1000 + 120) / 240;
    return {delay * DELAY_STEP_MS, period};
}

uint32_t toneArgument(unsigned hertz, std::chrono::milliseconds length)
{
    if (hertz == 0 || length.count() <= 0) return 0;
    auto divisor = std::clamp<unsigned>(TIMER_HZ / hertz, 1, 0xFFFF);
    auto ms = static_cast<uint32_t>(std::min<int64_t>(length.count(), 0xFFFF));
    return ms << 16 | divisor;
}

std::unique_ptr<ConsoleRequests> consoleRequests(int fd) { return std::make_unique<ConsoleIoctls>(fd); }

ConsoleDevice::ConsoleDevice(std::unique_ptr<ConsoleRequests> requests) : requests_(std::move(requests)) {}

ConsoleDevice::~ConsoleDevice() { giveBack(); }

// The repeat in use is read once, before the first change, so that it can be given back.
bool ConsoleDevice::setTypematic(uint8_t typematic)
{
    if (!found_) {
        KeyRepeat current;
        if (!requests_->keyRepeat(current)) return false;
        found_ = current;
    }
    KeyRepeat wanted = keyRepeatFor(typematic);
    if (!requests_->keyRepeat(wanted)) return false;
    changed_ = true;
    return true;
}

// The console's tone needs its length in advance; the tone ends when the speaker goes off.
bool ConsoleDevice::speaker(bool on, unsigned hertz)
{
    uint32_t argument = on ? toneArgument(hertz, LONGEST_TONE) : 0;
    if (!on && !sounding_) return true;
    bool done = requests_->makeTone(argument);
    sounding_ = done && argument != 0;
    return done;
}

void ConsoleDevice::giveBack()
{
    if (sounding_) requests_->makeTone(0);
    sounding_ = false;
    // A console without a keyboard that repeats answers zeros: there is nothing to give back.
    if (changed_ && found_ && found_->delay > 0 && found_->period > 0) {
        KeyRepeat back = *found_;
        requests_->keyRepeat(back);
    }
    changed_ = false;
}

}  // namespace vexta
