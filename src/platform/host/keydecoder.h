#ifndef VEXTA_PLATFORM_HOST_KEYDECODER_H
#define VEXTA_PLATFORM_HOST_KEYDECODER_H

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"

namespace vexta {

// One thing the terminal said: a keystroke, a change of the live shift state, or an answer to
// one of our queries.
struct InputEvent {
    enum class Kind { Key, ShiftState, KittyReply, DeviceReply };
    Kind kind = Kind::Key;
    Keystroke key{};
    bool togglesInsert = false;  // the Insert key, which flips the insert bit as it is pressed
    uint8_t shift = 0;           // ShiftState: the bits of 0040:0017 ...
    uint8_t shiftMask = 0;       // ... and which of them the terminal reports

    bool operator==(const InputEvent&) const = default;
};

// Terminal input to BIOS keystrokes: UTF-8 text, control characters, xterm and VT220 sequences,
// the Linux console's, and the kitty keyboard protocol with press, repeat and release events.
// Bytes of an unfinished sequence are held until more arrive; expire() decides what they were
// when no more came (a lone ESC is the Esc key).
class KeyDecoder {
public:
    void feed(std::span<const uint8_t> bytes, std::vector<InputEvent>& out);
    void feed(std::string_view bytes, std::vector<InputEvent>& out);
    bool pending() const { return !held_.empty(); }
    void expire(std::vector<InputEvent>& out);

    // The bytes cut into the keys they encode, each with the BIOS keystroke it stands for (0 for
    // none): for bytes that go on as they came, where a few keys may be replaced.
    struct RawKey {
        std::string_view bytes;
        uint16_t keystroke = 0;
    };
    static std::vector<RawKey> splitKeys(std::string_view bytes);

private:
    size_t parse(std::span<const uint8_t> bytes, bool final, std::vector<InputEvent>& out);
    size_t parseEscape(std::span<const uint8_t> bytes, bool final, std::vector<InputEvent>& out);
    size_t parseCsi(std::span<const uint8_t> bytes, bool final, std::vector<InputEvent>& out);
    size_t parseSs3(std::span<const uint8_t> bytes, bool final, std::vector<InputEvent>& out);
    size_t parseUtf8(std::span<const uint8_t> bytes, bool final, std::vector<InputEvent>& out);
    void kittyKey(const std::vector<std::vector<int>>& fields, std::vector<InputEvent>& out);
    void trackModifiers(unsigned modifierBits, std::vector<InputEvent>& out);
    void reportShift(std::vector<InputEvent>& out);

    std::vector<uint8_t> held_;
    unsigned heldModifierKeys_ = 0;  // kitty: modifier keys down, one bit per key
    uint8_t locks_ = 0;              // kitty: Caps Lock and Num Lock as last reported
    int reportedShift_ = -1;
};

}  // namespace vexta

#endif
