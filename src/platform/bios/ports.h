#ifndef VEXTA_PLATFORM_BIOS_PORTS_H
#define VEXTA_PLATFORM_BIOS_PORTS_H

#include <cstdint>
#include <vector>

#include "platform/host.h"

namespace vexta {

class BiosDataArea;

namespace port {
inline constexpr uint16_t PIC_COMMAND = 0x20;
inline constexpr uint16_t TIMER_0 = 0x40;
inline constexpr uint16_t TIMER_2 = 0x42;
inline constexpr uint16_t TIMER_CONTROL = 0x43;
inline constexpr uint16_t KEYBOARD_DATA = 0x60;
inline constexpr uint16_t SYSTEM_CONTROL = 0x61;  // speaker gate, keyboard acknowledge
inline constexpr uint16_t KEYBOARD_CONTROLLER = 0x64;
inline constexpr uint16_t CGA_STATUS = 0x3DA;
}  // namespace port

inline constexpr uint32_t TIMER_HZ = 1193182;
inline constexpr uint8_t END_OF_INTERRUPT = 0x20;
inline constexpr uint8_t KEYBOARD_ACK_BYTE = 0xFA;

struct PortWrite {
    uint16_t port;
    uint8_t value;
    bool operator==(const PortWrite&) const = default;
};

struct Tone {
    unsigned hertz;
    Nanos length;
    bool operator==(const Tone&) const = default;
};

// One channel of the interval timer: the byte order of the count register and the latch.
struct TimerChannel {
    uint16_t reload = 0;     // 0 stands for 65536
    uint8_t accessMode = 3;  // 1 low only, 2 high only, 3 low then high
    bool writeHigh = false;
    bool readHigh = false;
    uint16_t latched = 0;
    bool latchValid = false;
};

// The I/O port bus and the devices behind it: interrupt controller, timer channels 0 and 2,
// speaker gate, keyboard and its controller, and the CGA status register.
class PortBus {
public:
    PortBus(Host& host, BiosDataArea& bda);

    uint8_t in(uint16_t port);
    void out(uint16_t port, uint8_t value);

    // Recording for tests: every write from now on, and every tone once it has ended.
    void startLog() { logging_ = true; }
    const std::vector<PortWrite>& writes() const { return writes_; }
    const std::vector<Tone>& tones() const { return tones_; }
    uint64_t cgaStatusReads() const { return cgaStatusReads_; }

    // The keyboard's side of port 60h: the scan code of the last key it sent.
    void setLastScanCode(uint8_t scan) { lastScan_ = scan; }
    uint8_t keyboardRate() const { return typematic_; }
    bool keyboardEnabled() const { return keyboardEnabled_; }
    // A keyboard that is unplugged, or broken, takes no byte and never acknowledges.
    void setKeyboardConnected(bool connected) { keyboardConnected_ = connected; }

private:
    uint16_t timerCount();
    uint8_t readTimer(TimerChannel& channel, uint16_t count);
    void writeTimerControl(uint8_t value);
    void writeTimer(TimerChannel& channel, uint8_t value);
    void writeSystemControl(uint8_t value);
    void sendToKeyboard(uint8_t value);
    unsigned speakerHertz() const;

    Host& host_;
    BiosDataArea& bda_;
    bool logging_ = false;
    std::vector<PortWrite> writes_;
    std::vector<Tone> tones_;

    TimerChannel timer0_;
    TimerChannel timer2_;
    uint8_t systemControl_ = 0;
    Nanos speakerSince_{};

    uint8_t lastScan_ = 0;
    uint8_t pendingCommand_ = 0;  // a keyboard command waiting for its argument byte
    uint8_t typematic_ = 0x2C;
    bool keyboardEnabled_ = true;
    bool keyboardConnected_ = true;
    uint8_t cgaStatus_ = 0;
    uint64_t cgaStatusReads_ = 0;
};

}  // namespace vexta

#endif
