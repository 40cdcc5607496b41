/*
 * Turns keys, as terminals report them, into the scan code and character pairs a BIOS would
 * deliver. Named keys take their word from a table with one column per modifier, while Alt and
 * Ctrl with character keys go through small exception tables before the general rule. The
 * functions keep no state: the caller passes in the modifiers held and gets back a keystroke or an
 * event, or nothing where the PC keyboard has no such combination here.
 */
#include "platform/host/namedkeys.h"

#include "platform/bios/scancodes.h"

namespace vexta::keys {

namespace {

// What the BIOS gives for each key plain, with Shift, Ctrl and Alt (scan code high, character low).
struct NamedWords {
    Named key;
    uint16_t plain, shift, ctrl, alt;
};

// clang-format off
constexpr std::array<NamedWords, 27> NAMED_WORDS{{
    {Named::Up, 0x4800, 0x4800, 0x8D00, 0x9800},
    {Named::Down, 0x5000, 0x5000, 0x9100, 0xA000},
    {Named::Left, 0x4B00, 0x4B00, 0x7300, 0x9B00},
    {Named::Right, 0x4D00, 0x4D00, 0x7400, 0x9D00},
    {Named::Home, 0x4700, 0x4700, 0x7700, 0x9700},
    {Named::End, 0x4F00, 0x4F00, 0x7500, 0x9F00},
    {Named::PageUp, 0x4900, 0x4900, 0x8400, 0x9900},
    {Named::PageDown, 0x5100, 0x5100, 0x7600, 0xA100},
    {Named::Insert, 0x5200, 0x5200, 0x9200, 0xA200},
    {Named::Delete, 0x5300, 0x5300, 0x9300, 0xA300},
    {Named::F1, 0x3B00, 0x5400, 0x5E00, 0x6800},
    {Named::F2, 0x3C00, 0x5500, 0x5F00, 0x6900},
    {Named::F3, 0x3D00, 0x5600, 0x6000, 0x6A00},
    {Named::F4, 0x3E00, 0x5700, 0x6100, 0x6B00},
    {Named::F5, 0x3F00, 0x5800, 0x6200, 0x6C00},
    {Named::F6, 0x4000, 0x5900, 0x6300, 0x6D00},
    {Named::F7, 0x4100, 0x5A00, 0x6400, 0x6E00},
    {Named::F8, 0x4200, 0x5B00, 0x6500, 0x6F00},
    {Named::F9, 0x4300, 0x5C00, 0x6600, 0x7000},
    {Named::F10, 0x4400, 0x5D00, 0x6700, 0x7100},
    {Named::F11, 0x8500, 0x8700, 0x8900, 0x8B00},
    {Named::F12, 0x8600, 0x8800, 0x8A00, 0x8C00},
    {Named::Enter, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {Named::Esc, 0x011B, 0x011B, 0x011B, 0x0100},
    {Named::Backspace, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {Named::Tab, 0x0F09, 0x0F00, 0x9400, 0xA500},
    {Named::BackTab, 0x0F00, 0x0F00, 0x9400, 0xA500},
}};
// clang-format on

// The keys that type control characters with Ctrl held, by their unshifted character.
struct CtrlPunctuation {
    char key;
    uint16_t word;
};
// clang-format off
constexpr std::array<CtrlPunctuation, 6> CTRL_PUNCTUATION{{
    {'2', 0x0300}, {'[', 0x1A1B}, {'\\', 0x2B1C}, {']', 0x1B1D}, {'6', 0x071E}, {'-', 0x0C1F},
}};
// clang-format on

// Alt with the digit row: scan codes of their own.
struct AltDigit {
    char key;
    uint8_t scan;
};
constexpr std::array<AltDigit, 3> ALT_DIGIT_ROW{{{'0', 0x81}, {'-', 0x82}, {'=', 0x83}}};

// Splits a BIOS word: 0x1C0D becomes scan code 0x1C and character 0x0D.
Keystroke fromWord(uint16_t word, uint8_t modifiers)
{
    return {static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word), modifiers};
}

uint16_t wordWith(const NamedWords& words, uint8_t modifiers)
{
    // The order decides when several modifiers are held: Alt beats Ctrl, and Ctrl beats Shift.
    // Ctrl+Alt+F1 therefore gives 0x6800, the Alt word.
    if (modifiers & bda::ALT) return words.alt;
    if (modifiers & bda::CTRL) return words.ctrl;
    if (modifiers & (bda::LEFT_SHIFT | bda::RIGHT_SHIFT)) return words.shift;
    return words.plain;
}

}  // namespace

Modifiers modifiersOf(const SequenceParameters& parameters, size_t field)
{
    int value = parameters.value(field, 0, 1);
    // The parameter is one more than the bits, so 5 means bits 4, Ctrl. Values of 0 or less count
    // as no modifiers, which keeps the subtraction from wrapping to a huge unsigned number with
    // every bit set.
    return {static_cast<unsigned>(value > 0 ? value - 1 : 0), parameters.value(field, 1, Modifiers::Press)};
}

InputEvent keyEvent(Keystroke key, bool togglesInsert)
{
    InputEvent event;
    event.key = key;
    event.togglesInsert = togglesInsert;
    return event;
}

InputEvent namedEvent(Named key, uint8_t modifiers)
{
    for (const NamedWords& words : NAMED_WORDS) {
        if (words.key != key) continue;
        uint16_t word = wordWith(words, modifiers);
        // BackTab is Shift+Tab, so Shift is reported as held even when the caller passed no
        // modifiers.
        if (key == Named::BackTab) modifiers |= bda::LEFT_SHIFT;
        return keyEvent(fromWord(word, modifiers), key == Named::Insert);
    }
    // Each value of Named has a row in the table, so this is reached only if the enum grows
    // without it.
    return keyEvent({});
}

InputEvent keypadEvent(const KeypadKey& key, uint8_t modifiers)
{
    return keyEvent({key.scan, static_cast<uint8_t>(key.character), modifiers});
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::optional<Keystroke> altKey(uint8_t character)
{
    char c = lower(static_cast<char>(character));
    uint8_t modifiers = bda::ALT;
    // A capital letter implies Shift: 'A' is looked up as 'a' and reported with both Alt and left
    // Shift.
    if (isLetter(static_cast<char>(character)) && c != static_cast<char>(character)) modifiers |= bda::LEFT_SHIFT;
    // Scan codes run on from 0x78 for '1' to 0x80 for '9'; the table below continues with 0x81 for
    // '0'.
    if (c >= '1' && c <= '9') return Keystroke{static_cast<uint8_t>(0x78 + c - '1'), 0, modifiers};
    for (const AltDigit& digit : ALT_DIGIT_ROW)
        if (digit.key == c) return Keystroke{digit.scan, 0, modifiers};
    if (c == ' ') return Keystroke{scan::SPACE, ' ', modifiers};
    auto position = keyForCharacter(static_cast<uint8_t>(c));
    if (!position) return std::nullopt;
    return Keystroke{position->scan, 0, modifiers};
}

std::optional<Keystroke> ctrlKey(char key)
{
    // Letters of either case leave here, so the punctuation table needs no entries for them.
    if (isLetter(key)) return ctrlLetter(key);
    if (key == ' ') return Keystroke{scan::SPACE, ' ', bda::CTRL};
    for (const CtrlPunctuation& entry : CTRL_PUNCTUATION)
        if (entry.key == key) return fromWord(entry.word, bda::CTRL);
    return std::nullopt;
}

std::optional<Keystroke> ctrlKeyTyping(uint8_t control)
{
    // Only the low byte of the word is compared: 0x1B finds '[' and returns scan code 0x1A with
    // character 0x1B. Control characters typed by letters, such as 0x01, find nothing.
    for (const CtrlPunctuation& entry : CTRL_PUNCTUATION)
        if (static_cast<uint8_t>(entry.word) == control) return fromWord(entry.word, bda::CTRL);
    return std::nullopt;
}

}  // namespace vexta::keys
