#include "platform/host/consoledevice.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "keyboard/keyboardspeed.h"
#include "platform/host/realhost.h"
#include "platform/pc.h"
#include "support/pty.h"
#include "support/scopedenv.h"

namespace vexta {
namespace {

using namespace std::chrono_literals;

// One request as the console received it.
struct Call {
    enum Kind { Repeat, Tone } kind;
    KeyRepeat repeat{};
    uint32_t tone = 0;
    bool operator==(const Call&) const = default;
};

Call repeatCall(int delay, int period) { return {Call::Repeat, {delay, period}, 0}; }
Call toneCall(uint32_t argument) { return {Call::Tone, {}, argument}; }

// A console that keeps a repeat like the kernel's (fields above 0 set it, the answer is what is
// in use) and records every request; or refuses them all, as a console without permission does.
struct ConsoleRecorder {
    std::vector<Call> calls;
    KeyRepeat inUse{660, 40};
    bool refuses = false;
};

class RecordingRequests : public ConsoleRequests {
public:
    explicit RecordingRequests(ConsoleRecorder& recorder) : r_(recorder) {}
    bool keyRepeat(KeyRepeat& repeat) override
    {
        r_.calls.push_back(repeatCall(repeat.delay, repeat.period));
        if (r_.refuses) return false;
        if (repeat.delay > 0) r_.inUse.delay = repeat.delay;
        if (repeat.period > 0) r_.inUse.period = repeat.period;
        repeat = r_.inUse;
        return true;
    }
    bool makeTone(uint32_t argument) override
    {
        r_.calls.push_back(toneCall(argument));
        return !r_.refuses;
    }

private:
    ConsoleRecorder& r_;
};

std::unique_ptr<ConsoleDevice> deviceOn(ConsoleRecorder& recorder)
{
    return std::make_unique<ConsoleDevice>(std::make_unique<RecordingRequests>(recorder));
}

TEST(KeyRepeatFor, TheDialogsThreeRatesAndTheEndsOfTheRange)
{
    struct Case {
        uint8_t typematic;
        KeyRepeat expected;
    };
    const Case cases[] = {
        {TYPEMATIC_SETTINGS[0].byte, {1000, 200}},  // Slow: 5.0 per second
        {TYPEMATIC_SETTINGS[1].byte, {500, 100}},   // Normal: 10.0 per second
        {TYPEMATIC_SETTINGS[2].byte, {250, 33}},    // Fast: 30.0 per second
        {0x1F, {250, 500}},                         // 2.0 per second, the slowest repeat
        {0x7F, {1000, 500}},
        {0xE0, {1000, 33}},  // bit 7 is not part of the rate
    };
    for (const Case& c : cases) EXPECT_EQ(keyRepeatFor(c.typematic), c.expected) << int(c.typematic);
}

TEST(ConsoleDevice, SetsTheRatesAndGivesBackTheRepeatFoundBeforeTheFirst)
{
    ConsoleRecorder console;
    auto device = deviceOn(console);
    EXPECT_TRUE(device->setTypematic(0x74));
    EXPECT_TRUE(device->setTypematic(0x00));
    EXPECT_EQ(console.inUse, (KeyRepeat{250, 33}));
    device->giveBack();
    std::vector<Call> expected{repeatCall(0, 0), repeatCall(1000, 200), repeatCall(250, 33), repeatCall(660, 40)};
    EXPECT_EQ(console.calls, expected);
    EXPECT_EQ(console.inUse, (KeyRepeat{660, 40}));
    // Given back once: the end of the run asks nothing more.
    device.reset();
    EXPECT_EQ(console.calls.size(), expected.size());
}

TEST(ConsoleDevice, GivesTheRepeatBackWhenItEndsWithoutBeingAsked)
{
    ConsoleRecorder console;
    deviceOn(console)->setTypematic(0x2C);
    EXPECT_EQ(console.calls.back(), repeatCall(660, 40));
}

TEST(ConsoleDevice, ARefusedConsoleIsReportedAndNothingIsGivenBack)
{
    ConsoleRecorder console;
    console.refuses = true;
    auto device = deviceOn(console);
    EXPECT_FALSE(device->setTypematic(0x74));
    EXPECT_FALSE(device->speaker(true, 880));
    device.reset();
    EXPECT_EQ(console.calls,
              (std::vector<Call>{repeatCall(0, 0), toneCall(toneArgument(880, ConsoleDevice::LONGEST_TONE))}));
}

TEST(ConsoleDevice, AConsoleWithoutARepeatingKeyboardHasNothingToGiveBack)
{
    ConsoleRecorder console;
    console.inUse = {0, 0};
    deviceOn(console)->setTypematic(0x74);
    EXPECT_EQ(console.calls, (std::vector<Call>{repeatCall(0, 0), repeatCall(1000, 200)}));
}

TEST(ConsoleDevice, AToneLastsUntilTheSpeakerGoesOffAndIsEndedAtTheEnd)
{
    EXPECT_EQ(toneArgument(880, 5000ms), 5000u << 16 | 1355u);
    EXPECT_EQ(toneArgument(1000, 100ms), 100u << 16 | 1193u);
    EXPECT_EQ(toneArgument(0, 100ms), 0u);

    ConsoleRecorder console;
    auto device = deviceOn(console);
    EXPECT_TRUE(device->speaker(false, 0));  // off while silent asks nothing
    EXPECT_TRUE(device->speaker(true, 1000));
    EXPECT_TRUE(device->speaker(false, 0));
    EXPECT_TRUE(device->speaker(true, 440));
    device.reset();
    uint32_t longest = static_cast<uint32_t>(ConsoleDevice::LONGEST_TONE.count()) << 16;
    std::vector<Call> expected{toneCall(longest | 1193), toneCall(0), toneCall(longest | 2711), toneCall(0)};
    EXPECT_EQ(console.calls, expected);
}

// A pseudo-terminal is no console: the real requests are refused.
TEST(ConsoleDevice, APseudoTerminalRefusesTheRealRequests)
{
    test::Pty pty;
    ConsoleDevice device(consoleRequests(pty.slave()));
    EXPECT_FALSE(device.setTypematic(0x74));
    EXPECT_FALSE(device.speaker(true, 880));
}

// Elsewhere than on the console the rate changes nothing and a tone is one bell.
TEST(ConsoleDevice, OffTheConsoleTheHostRingsOneBellPerToneAndTakesTheRateSilently)
{
    test::ScopedEnv term{"TERM", "xterm-256color"};
    test::Pty pty;
    RealHost host(pty.slave(), pty.slave());
    Pc pc(host);
    pc.keyReady();  // the terminal is taken
    pty.readFor(200ms);
    std::string written = pty.readWhile([&] {
        host.typematic(0x74);
        host.speaker(true, 880);
        host.speaker(true, 440);
        host.speaker(false, 0);
        host.speaker(true, 880);
        host.speaker(false, 0);
    });
    EXPECT_EQ(written, "\a\a");
    host.finish(0);
}

}  // namespace
}  // namespace vexta
