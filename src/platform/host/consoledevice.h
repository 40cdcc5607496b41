#ifndef VEXTA_PLATFORM_HOST_CONSOLEDEVICE_H
#define VEXTA_PLATFORM_HOST_CONSOLEDEVICE_H

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace vexta {

// The keyboard's repeat as the Linux console sets it: the delay before repeating and the time
// between repeats, in milliseconds.
struct KeyRepeat {
    int delay = 0;
    int period = 0;
    bool operator==(const KeyRepeat&) const = default;
};

// The AT keyboard's typematic byte in milliseconds: bits 5-6 give the delay in quarter seconds
// less one, bits 0-4 the period as (8 + bits 0-2) * 2^(bits 3-4) / 240 seconds.
KeyRepeat keyRepeatFor(uint8_t typematic);

// The argument of a console tone: the timer divisor of the frequency in the low word, the
// length in milliseconds in the high word; 0 is silence.
uint32_t toneArgument(unsigned hertz, std::chrono::milliseconds length);

// The two requests vexta makes of the Linux console; each is false when the console refuses it
// (no permission, not a console).
class ConsoleRequests {
public:
    virtual ~ConsoleRequests() = default;
    // KDKBDREP: sets the fields that are above 0, and answers with the values in use.
    virtual bool keyRepeat(KeyRepeat& repeat) = 0;
    // KDMKTONE: sounds a tone on the PC speaker; a new tone, or 0, ends the one sounding.
    virtual bool makeTone(uint32_t argument) = 0;
};

// The requests as ioctls on a terminal descriptor.
std::unique_ptr<ConsoleRequests> consoleRequests(int fd);

// The Linux console's keyboard rate and speaker. The repeat found before the first change is
// given back, and a tone still sounding is ended, when vexta ends.
class ConsoleDevice {
public:
    explicit ConsoleDevice(std::unique_ptr<ConsoleRequests> requests);
    ~ConsoleDevice();
    ConsoleDevice(const ConsoleDevice&) = delete;
    ConsoleDevice& operator=(const ConsoleDevice&) = delete;

    // False when the console refused: the caller falls back.
    bool setTypematic(uint8_t typematic);
    bool speaker(bool on, unsigned hertz);
    void giveBack();

    // A tone that is never switched off ends by itself after this long.
    static constexpr std::chrono::milliseconds LONGEST_TONE{5000};

private:
    std::unique_ptr<ConsoleRequests> requests_;
    std::optional<KeyRepeat> found_;
    bool changed_ = false;
    bool sounding_ = false;
};

}  // namespace vexta

#endif
