#ifndef VEXTA_PLATFORM_BIOS_KEYBOARD_H
#define VEXTA_PLATFORM_BIOS_KEYBOARD_H

#include <cstdint>
#include <deque>
#include <optional>

namespace vexta {

class BiosDataArea;

// A keystroke as the BIOS stores it (scan code high, character low), with the modifier bits of
// the shift-state byte that were down when it was typed.
struct Keystroke {
    uint8_t scan = 0;
    uint8_t character = 0;
    uint8_t modifiers = 0;

    uint16_t word() const { return static_cast<uint16_t>(scan << 8 | character); }
    bool operator==(const Keystroke&) const = default;
};

// The BIOS keyboard: the 16-word ring buffer in the BIOS data area, what the keyboard interrupt
// stores there, and the host queue in front of it. The host queue refills the ring as the system
// drains it, so nothing typed is lost; when the system empties the ring itself (tail := head),
// the queue is emptied too.
class BiosKeyboard {
public:
    explicit BiosKeyboard(BiosDataArea& bda);

    // Host side: a keystroke typed by the user.
    void type(Keystroke key);
    // The host reports the modifiers and lock keys live (kitty protocol, Linux console); without
    // that the modifier bits follow the keystroke at the head of the buffer.
    void setLiveShiftState(uint8_t shiftState);
    void toggleInsert();
    bool liveShiftState() const { return live_; }
    bool pending() const { return !queue_.empty(); }

    // What the keyboard interrupt does with one keystroke: store it at the tail. False when the
    // ring is full (the BIOS beeps and drops it).
    bool store(uint16_t word);

    // Keyboard services 01h and 00h. read() requires a key to be ready.
    std::optional<uint16_t> peek();
    uint16_t read();
    bool ready() { return peek().has_value(); }

private:
    void refill();
    void followHeadModifiers();
    uint16_t count() const;

    BiosDataArea& bda_;
    std::deque<Keystroke> queue_;
    std::deque<uint8_t> ringModifiers_;  // modifiers of the keystrokes in the ring, head first
    bool live_ = false;
};

}  // namespace vexta

#endif
