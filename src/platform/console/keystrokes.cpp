#include "platform/console/keystrokes.h"

#include <array>
#include <optional>
#include <string_view>

#include "platform/bios/scancodes.h"
#include "platform/textmode/codepage.h"

namespace vexta {

namespace {

// Extended keys of the BIOS by scan code, as the emulator's keys.
struct ExtendedKey {
    uint8_t scan;
    VTermKey key;
};

// clang-format off
const std::array<ExtendedKey, 11> CURSOR_KEYS{{
    {scan::HOME, VTERM_KEY_HOME},     {scan::UP, VTERM_KEY_UP},
    {scan::PAGE_UP, VTERM_KEY_PAGEUP}, {scan::LEFT, VTERM_KEY_LEFT},
    {scan::RIGHT, VTERM_KEY_RIGHT},   {scan::END, VTERM_KEY_END},
    {scan::DOWN, VTERM_KEY_DOWN},     {scan::PAGE_DOWN, VTERM_KEY_PAGEDOWN},
    {scan::INSERT, VTERM_KEY_INS},    {scan::DELETE, VTERM_KEY_DEL},
    {0x85, static_cast<VTermKey>(VTERM_KEY_FUNCTION(11))},
}};
// clang-format on

// F1-F10 plain, with Shift, Ctrl and Alt: four runs of ten scan codes.
struct FunctionRun {
    uint8_t first;
    VTermModifier modifier;
};
// clang-format off
constexpr std::array<FunctionRun, 4> FUNCTION_RUNS{{
    {scan::F1, VTERM_MOD_NONE}, {scan::SHIFT_F1, VTERM_MOD_SHIFT}, {scan::CTRL_F1, VTERM_MOD_CTRL},
    {scan::ALT_F1, VTERM_MOD_ALT},
}};
// clang-format on

// Alt with a letter or digit gives character 0 and the key's scan code.
constexpr std::string_view ALT_CHARACTERS = "abcdefghijklmnopqrstuvwxyz1234567890";

bool isExtended(uint8_t character) { return character == 0 || character == 0xE0; }

AnsiKey ansiKeyOf(uint16_t keystroke)
{
    auto scanCode = static_cast<uint8_t>(keystroke >> 8);
    auto character = static_cast<uint8_t>(keystroke & 0xFF);
    return isExtended(character) ? AnsiKey{true, scanCode} : AnsiKey{false, character};
}

std::string characterKey(Emulator& emulator, uint8_t scanCode, uint8_t character)
{
    if (scanCode == scan::BACKSPACE && character == 0x08) return emulator.key(VTERM_KEY_BACKSPACE, VTERM_MOD_NONE);
    if (character < 0x20 || character == 0x7F) return std::string(1, static_cast<char>(character));
    return emulator.character(unicodeFromCp437(character), VTERM_MOD_NONE);
}

std::string extendedKey(Emulator& emulator, uint8_t scanCode)
{
    for (const ExtendedKey& key : CURSOR_KEYS)
        if (key.scan == scanCode) return emulator.key(key.key, VTERM_MOD_NONE);
    for (const FunctionRun& run : FUNCTION_RUNS) {
        if (scanCode >= run.first && scanCode < run.first + 10)
            return emulator.key(static_cast<VTermKey>(VTERM_KEY_FUNCTION(scanCode - run.first + 1)), run.modifier);
    }
    // Alt with a letter or digit: ESC and the character, as xterm sends it.
    for (char c : ALT_CHARACTERS) {
        auto position = keyForCharacter(static_cast<uint8_t>(c));
        if (position && position->scan == scanCode) return emulator.character(static_cast<uint8_t>(c), VTERM_MOD_ALT);
    }
    return {};
}

std::string keyInput(Emulator& emulator, uint8_t scanCode, uint8_t character)
{
    return isExtended(character) ? extendedKey(emulator, scanCode) : characterKey(emulator, scanCode, character);
}

// A reassigned key produces characters, and 0 followed by a scan code for an extended key.
std::string assignedInput(Emulator& emulator, const std::string& produced)
{
    std::string bytes;
    for (size_t i = 0; i < produced.size(); ++i) {
        auto byte = static_cast<uint8_t>(produced[i]);
        if (byte == 0 && i + 1 < produced.size())
            bytes += extendedKey(emulator, static_cast<uint8_t>(produced[++i]));
        else
            bytes += keyInput(emulator, 0, byte);
    }
    return bytes;
}

}  // namespace

bool reassigned(const AnsiSys& ansi, uint16_t keystroke) { return ansi.assignment(ansiKeyOf(keystroke)) != nullptr; }

std::string xtermInput(Emulator& emulator, const AnsiSys& ansi, uint16_t keystroke)
{
    if (const std::string* assigned = ansi.assignment(ansiKeyOf(keystroke))) return assignedInput(emulator, *assigned);
    return keyInput(emulator, static_cast<uint8_t>(keystroke >> 8), static_cast<uint8_t>(keystroke & 0xFF));
}

}  // namespace vexta
