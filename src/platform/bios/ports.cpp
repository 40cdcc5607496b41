#include "platform/bios/ports.h"

#include "platform/bios/bda.h"

namespace vexta {

namespace {
constexpr uint8_t SPEAKER_BITS = 0x03;  // timer 2 gate and speaker data
constexpr uint8_t KEYBOARD_SET_LEDS = 0xED;
constexpr uint8_t KEYBOARD_SET_TYPEMATIC = 0xF3;
constexpr uint8_t CONTROLLER_DISABLE_KEYBOARD = 0xAD;
constexpr uint8_t CONTROLLER_ENABLE_KEYBOARD = 0xAE;
}  // namespace

PortBus::PortBus(Host& host, BiosDataArea& bda) : host_(host), bda_(bda) {}

uint8_t PortBus::in(uint16_t port)
{
    switch (port) {
    case port::TIMER_0: return readTimer(timer0_, timerCount());
    case port::TIMER_2: return readTimer(timer2_, timer2_.reload);
    case port::KEYBOARD_DATA: return lastScan_;
    case port::SYSTEM_CONTROL: return systemControl_;
    case port::KEYBOARD_CONTROLLER: return 0;  // input and output buffers empty
    case port::CGA_STATUS:
        // Every read flips the retrace bit, so each wait for an edge ends at the next read.
        cgaStatus_ ^= 0x01;
        ++cgaStatusReads_;
        return cgaStatus_;
    default: return 0xFF;
    }
}

void PortBus::out(uint16_t port, uint8_t value)
{
    if (logging_) writes_.push_back({port, value});
    switch (port) {
    case port::TIMER_CONTROL: writeTimerControl(value); break;
    case port::TIMER_0: writeTimer(timer0_, value); break;
    case port::TIMER_2: writeTimer(timer2_, value); break;
    case port::SYSTEM_CONTROL: writeSystemControl(value); break;
    case port::KEYBOARD_DATA: sendToKeyboard(value); break;
    case port::KEYBOARD_CONTROLLER:
        if (value == CONTROLLER_DISABLE_KEYBOARD) keyboardEnabled_ = false;
        if (value == CONTROLLER_ENABLE_KEYBOARD) keyboardEnabled_ = true;
        break;
    default: break;  // the interrupt controller needs no model: end of interrupt is only logged
    }
}

// Channel 0 runs free from 65536 down at the timer's rate, one full turn per 18.2 Hz tick.
uint16_t PortBus::timerCount()
{
    auto ticks = static_cast<uint64_t>(host_.monotonic().count()) * TIMER_HZ / 1'000'000'000ULL;
    return static_cast<uint16_t>(0x10000 - (ticks & 0xFFFF));
}

uint8_t PortBus::readTimer(TimerChannel& channel, uint16_t count)
{
    uint16_t value = channel.latchValid ? channel.latched : count;
    uint8_t result = 0;
    if (channel.accessMode == 1) {
        result = static_cast<uint8_t>(value);
        channel.latchValid = false;
    } else if (channel.accessMode == 2) {
        result = static_cast<uint8_t>(value >> 8);
        channel.latchValid = false;
    } else {
        result = channel.readHigh ? static_cast<uint8_t>(value >> 8) : static_cast<uint8_t>(value);
        if (channel.readHigh) channel.latchValid = false;
        channel.readHigh = !channel.readHigh;
    }
    return result;
}

void PortBus::writeTimerControl(uint8_t value)
{
    uint8_t select = value >> 6;
    uint8_t access = (value >> 4) & 0x03;
    TimerChannel* channel = select == 0 ? &timer0_ : select == 2 ? &timer2_ : nullptr;
    if (!channel) return;
    if (access == 0) {
        channel->latched = select == 0 ? timerCount() : channel->reload;
        channel->latchValid = true;
        channel->readHigh = false;
        return;
    }
    channel->accessMode = access;
    channel->writeHigh = false;
    channel->readHigh = false;
}

void PortBus::writeTimer(TimerChannel& channel, uint8_t value)
{
    if (channel.accessMode == 1) {
        channel.reload = static_cast<uint16_t>((channel.reload & 0xFF00) | value);
    } else if (channel.accessMode == 2) {
        channel.reload = static_cast<uint16_t>((channel.reload & 0x00FF) | value << 8);
    } else if (!channel.writeHigh) {
        channel.reload = static_cast<uint16_t>((channel.reload & 0xFF00) | value);
        channel.writeHigh = true;
    } else {
        channel.reload = static_cast<uint16_t>((channel.reload & 0x00FF) | value << 8);
        channel.writeHigh = false;
    }
    if (&channel == &timer2_ && (systemControl_ & SPEAKER_BITS) == SPEAKER_BITS && !channel.writeHigh)
        host_.speaker(true, speakerHertz());
}

unsigned PortBus::speakerHertz() const
{
    unsigned divisor = timer2_.reload == 0 ? 0x10000U : timer2_.reload;
    return TIMER_HZ / divisor;
}

// The speaker sounds while both the gate of timer 2 and the speaker data bit are set.
void PortBus::writeSystemControl(uint8_t value)
{
    bool wasOn = (systemControl_ & SPEAKER_BITS) == SPEAKER_BITS;
    bool isOn = (value & SPEAKER_BITS) == SPEAKER_BITS;
    systemControl_ = value;
    if (isOn == wasOn) return;
    Nanos now = host_.monotonic();
    if (isOn) {
        speakerSince_ = now;
        host_.speaker(true, speakerHertz());
    } else {
        tones_.push_back({speakerHertz(), now - speakerSince_});
        host_.speaker(false, 0);
    }
}

// The keyboard answers every byte with FAh; the BIOS keyboard interrupt records that as bit 4
// of 0040:0097. The byte after F3h is the typematic rate, which the host applies.
void PortBus::sendToKeyboard(uint8_t value)
{
    if (!keyboardConnected_) return;
    if (pendingCommand_ == KEYBOARD_SET_TYPEMATIC) {
        typematic_ = value;
        host_.typematic(value);
        pendingCommand_ = 0;
    } else if (pendingCommand_ == KEYBOARD_SET_LEDS) {
        pendingCommand_ = 0;
    } else if (value == KEYBOARD_SET_TYPEMATIC || value == KEYBOARD_SET_LEDS) {
        pendingCommand_ = value;
    }
    lastScan_ = KEYBOARD_ACK_BYTE;
    bda_.setByte(bda::KEYBOARD_STATUS, bda_.byte(bda::KEYBOARD_STATUS) | bda::KEYBOARD_ACK);
}

}  // namespace vexta
