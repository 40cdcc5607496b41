/*
 * Builds keystrokes, each a scan code, a character and modifier bits, from whatever a caller has
 * at hand: a character, a letter, a function key's number or a scan code. Printable characters and
 * letters are looked up in one US layout table by keyForCharacter, on which typedCharacter,
 * ctrlLetter and altLetter all rest. Function keys are computed from a base code, and the named
 * keys have a small table of their own. Nothing here keeps state.
 */
#include "platform/bios/scancodes.h"

#include <array>

#include "platform/bios/bda.h"

namespace vexta {

namespace {

struct CharacterKey {
    char normal;
    char shifted;
    uint8_t scan;
};

// The US layout: each key with its character and its shifted character.
// clang-format off
constexpr std::array<CharacterKey, 47> CHARACTER_KEYS{{
    {'1', '!', 0x02}, {'2', '@', 0x03}, {'3', '#', 0x04}, {'4', '$', 0x05}, {'5', '%', 0x06},
    {'6', '^', 0x07}, {'7', '&', 0x08}, {'8', '*', 0x09}, {'9', '(', 0x0A}, {'0', ')', 0x0B},
    {'-', '_', 0x0C}, {'=', '+', 0x0D}, {'q', 'Q', 0x10}, {'w', 'W', 0x11}, {'e', 'E', 0x12},
    {'r', 'R', 0x13}, {'t', 'T', 0x14}, {'y', 'Y', 0x15}, {'u', 'U', 0x16}, {'i', 'I', 0x17},
    {'o', 'O', 0x18}, {'p', 'P', 0x19}, {'[', '{', 0x1A}, {']', '}', 0x1B}, {'a', 'A', 0x1E},
    {'s', 'S', 0x1F}, {'d', 'D', 0x20}, {'f', 'F', 0x21}, {'g', 'G', 0x22}, {'h', 'H', 0x23},
    {'j', 'J', 0x24}, {'k', 'K', 0x25}, {'l', 'L', 0x26}, {';', ':', 0x27}, {'\'', '"', 0x28},
    {'`', '~', 0x29}, {'\\', '|', 0x2B}, {'z', 'Z', 0x2C}, {'x', 'X', 0x2D}, {'c', 'C', 0x2E},
    {'v', 'V', 0x2F}, {'b', 'B', 0x30}, {'n', 'N', 0x31}, {'m', 'M', 0x32}, {',', '<', 0x33},
    {'.', '>', 0x34}, {'/', '?', 0x35},
}};
// clang-format on

struct NamedKey {
    uint8_t scan;
    uint8_t character;
};

// clang-format off
constexpr std::array<NamedKey, 17> NAMED_KEYS{{
    {scan::ESC, 0x1B}, {scan::BACKSPACE, 0x08}, {scan::TAB, 0x09}, {scan::ENTER, 0x0D},
    {scan::SPACE, 0x20}, {scan::HOME, 0}, {scan::UP, 0}, {scan::PAGE_UP, 0}, {scan::LEFT, 0},
    {scan::RIGHT, 0}, {scan::END, 0}, {scan::DOWN, 0}, {scan::PAGE_DOWN, 0}, {scan::INSERT, 0},
    {scan::DELETE, 0}, {0x37, '*'}, {0x4A, '-'},
}};
// clang-format on

uint8_t letterScan(char letter)
{
    char lower = (letter >= 'A' && letter <= 'Z') ? static_cast<char>(letter - 'A' + 'a') : letter;
    auto key = keyForCharacter(static_cast<uint8_t>(lower));
    return key ? key->scan : 0;
}

uint8_t upper(char letter)
{
    return static_cast<uint8_t>((letter >= 'a' && letter <= 'z') ? letter - 'a' + 'A' : letter);
}

}  // namespace

// No character stands twice in the table, so the first match is the only one. "*" is found as
// Shift and 8 (09h); the separate key 37h comes only from namedKey.
std::optional<KeyPosition> keyForCharacter(uint8_t character)
{
    if (character == ' ') return KeyPosition{scan::SPACE, false};
    for (const CharacterKey& key : CHARACTER_KEYS) {
        if (static_cast<uint8_t>(key.normal) == character) return KeyPosition{key.scan, false};
        if (static_cast<uint8_t>(key.shifted) == character) return KeyPosition{key.scan, true};
    }
    return std::nullopt;
}

Keystroke typedCharacter(uint8_t character)
{
    auto key = keyForCharacter(character);
    // A character without a key still arrives, with scan code 0.
    if (!key) return {0, character, 0};
    return {key->scan, character, key->shifted ? bda::LEFT_SHIFT : uint8_t{0}};
}

Keystroke ctrlLetter(char letter)
{
    // "c" gives 'C' - 'A' + 1 = 3 with scan code 2Eh. The argument must be a letter for the
    // character to fall in 01h to 1Ah.
    return {letterScan(letter), static_cast<uint8_t>(upper(letter) - 'A' + 1), bda::CTRL};
}

Keystroke altLetter(char letter) { return {letterScan(letter), 0, bda::ALT}; }

Keystroke functionKey(int number, uint8_t modifiers)
{
    // The number must be 1 to 10, as each shifted range holds ten codes: Shift+F10 is 54h + 9 =
    // 5Dh, and one more would be Ctrl+F1. With several modifiers Alt wins over Ctrl, and Ctrl over
    // Shift.
    auto index = static_cast<uint8_t>(number - 1);
    uint8_t base = scan::F1;
    if (modifiers & bda::ALT)
        base = scan::ALT_F1;
    else if (modifiers & bda::CTRL)
        base = scan::CTRL_F1;
    else if (modifiers & (bda::LEFT_SHIFT | bda::RIGHT_SHIFT))
        base = scan::SHIFT_F1;
    return {static_cast<uint8_t>(base + index), 0, modifiers};
}

Keystroke namedKey(uint8_t scanCode)
{
    for (const NamedKey& key : NAMED_KEYS)
        if (key.scan == scanCode) return {key.scan, key.character, 0};
    // A code outside the table, such as a function key's, comes back with character 0.
    return {scanCode, 0, 0};
}

}  // namespace vexta
