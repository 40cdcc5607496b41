#ifndef VEXTA_PLATFORM_HOST_NAMEDKEYS_H
#define VEXTA_PLATFORM_HOST_NAMEDKEYS_H

#include <array>
#include <cstdint>
#include <optional>

#include "platform/bios/bda.h"
#include "platform/host/inputevent.h"
#include "platform/host/inputsequence.h"

namespace vexta::keys {

// Keys that terminals send as sequences or control characters.
// clang-format off
enum class Named {
    Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Enter, Esc, Backspace, Tab, BackTab,
};

// Modifier bits of xterm's "1 + bits" parameter and of the kitty protocol.
inline constexpr unsigned MOD_SHIFT = 1, MOD_ALT = 2, MOD_CTRL = 4, MOD_META = 32, MOD_CAPS = 64, MOD_NUM = 128;

// Each protocol bit and the bit of 0040:0017 it stands for.
struct ModifierBit {
    unsigned protocol;
    uint8_t shift;
};
inline constexpr std::array<ModifierBit, 4> HELD_MODIFIERS{{
    {MOD_SHIFT, bda::LEFT_SHIFT}, {MOD_ALT, bda::ALT}, {MOD_META, bda::ALT}, {MOD_CTRL, bda::CTRL},
}};
inline constexpr std::array<ModifierBit, 2> LOCKS{{{MOD_CAPS, bda::CAPS_LOCK}, {MOD_NUM, bda::NUM_LOCK}}};

template <size_t N>
constexpr uint8_t shiftBitsOf(const std::array<ModifierBit, N>& table, unsigned modifiers)
{
    uint8_t bits = 0;
    for (const ModifierBit& entry : table)
        if (modifiers & entry.protocol) bits |= entry.shift;
    return bits;
}

// The modifier parameter "1 + bits" with the event type after it (in the second field of CSI,
// the only one of SS3).
struct Modifiers {
    enum Event { Press = 1, Repeat = 2, Release = 3 };
    unsigned bits = 0;
    int event = Press;
    uint8_t held() const { return shiftBitsOf(HELD_MODIFIERS, bits); }
};
Modifiers modifiersOf(const SequenceParameters& parameters, size_t field = 1);

InputEvent keyEvent(Keystroke key, bool togglesInsert = false);
// The keystroke the BIOS gives for the key with these bits of 0040:0017 held.
InputEvent namedEvent(Named key, uint8_t modifiers);
// Alt with a character key: character 0, and the special scan codes of the digit row.
std::optional<Keystroke> altKey(uint8_t character);
// Ctrl with a character key, by the key's unshifted character.
std::optional<Keystroke> ctrlKey(char key);
// The Ctrl key, other than a letter, that types this control character (character 0 is Ctrl+2).
std::optional<Keystroke> ctrlKeyTyping(uint8_t control);

char lower(char c);
bool isLetter(char c);

// Keypad keys of the kitty protocol (and SS3 in application keypad mode) that type a character,
// with the scan code of their key on the PC keypad.
struct KeypadKey {
    int kitty;
    char ss3;
    uint8_t scan;
    char character;
};
inline constexpr std::array<KeypadKey, 15> KEYPAD_KEYS{{
    {57399, 'p', 0x52, '0'}, {57400, 'q', 0x4F, '1'}, {57401, 'r', 0x50, '2'}, {57402, 's', 0x51, '3'},
    {57403, 't', 0x4B, '4'}, {57404, 'u', 0x4C, '5'}, {57405, 'v', 0x4D, '6'}, {57406, 'w', 0x47, '7'},
    {57407, 'x', 0x48, '8'}, {57408, 'y', 0x49, '9'}, {57409, 'n', 0x53, '.'}, {57410, 'o', 0x35, '/'},
    {57411, 'j', 0x37, '*'}, {57412, 'm', 0x4A, '-'}, {57413, 'k', 0x4E, '+'},
}};
// clang-format on
InputEvent keypadEvent(const KeypadKey& key, uint8_t modifiers);

}  // namespace vexta::keys

#endif
