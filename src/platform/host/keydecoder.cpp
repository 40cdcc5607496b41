#include "platform/host/keydecoder.h"

#include <algorithm>

#include <array>
#include <optional>

#include "platform/bda.h"
#include "platform/codepage.h"
#include "platform/scancodes.h"

namespace vexta {

namespace {

constexpr uint8_t ESC = 0x1B;
// A sequence that has not ended after this many bytes is not one we know: it is dropped.
constexpr size_t LONGEST_SEQUENCE = 64;

// Keys that send sequences, and what the BIOS gives for them plain, with Shift, Ctrl and Alt
// (scan code high, character low).
enum class Named {
    Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Enter, Esc, Backspace, Tab, BackTab,
};

struct NamedWords {
    Named key;
    uint16_t plain, shift, ctrl, alt;
};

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

// "CSI number ~" keys (VT220, xterm, rxvt, kitty).
struct TildeKey {
    int number;
    Named key;
};
constexpr std::array<TildeKey, 20> TILDE_KEYS{{
    {1, Named::Home}, {2, Named::Insert}, {3, Named::Delete}, {4, Named::End}, {5, Named::PageUp},
    {6, Named::PageDown}, {7, Named::Home}, {8, Named::End}, {11, Named::F1}, {12, Named::F2},
    {13, Named::F3}, {14, Named::F4}, {15, Named::F5}, {17, Named::F6}, {18, Named::F7},
    {19, Named::F8}, {20, Named::F9}, {21, Named::F10}, {23, Named::F11}, {24, Named::F12},
}};

// "CSI letter" and "SS3 letter" keys.
struct LetterKey {
    char final;
    Named key;
};
constexpr std::array<LetterKey, 11> LETTER_KEYS{{
    {'A', Named::Up}, {'B', Named::Down}, {'C', Named::Right}, {'D', Named::Left}, {'H', Named::Home},
    {'F', Named::End}, {'P', Named::F1}, {'Q', Named::F2}, {'R', Named::F3}, {'S', Named::F4},
    {'Z', Named::BackTab},
}};

// Keypad keys of the kitty protocol (and SS3 in application keypad mode) that type a character,
// with the scan code of their key on the PC keypad.
struct KeypadKey {
    int kitty;
    char ss3;
    uint8_t scan;
    char character;
};
constexpr std::array<KeypadKey, 15> KEYPAD_KEYS{{
    {57399, 'p', 0x52, '0'}, {57400, 'q', 0x4F, '1'}, {57401, 'r', 0x50, '2'}, {57402, 's', 0x51, '3'},
    {57403, 't', 0x4B, '4'}, {57404, 'u', 0x4C, '5'}, {57405, 'v', 0x4D, '6'}, {57406, 'w', 0x47, '7'},
    {57407, 'x', 0x48, '8'}, {57408, 'y', 0x49, '9'}, {57409, 'n', 0x53, '.'}, {57410, 'o', 0x35, '/'},
    {57411, 'j', 0x37, '*'}, {57412, 'm', 0x4A, '-'}, {57413, 'k', 0x4E, '+'},
}};

// Kitty's keypad keys without Num Lock, and its Enter on the keypad.
struct KittyNamed {
    int kitty;
    Named key;
};
constexpr std::array<KittyNamed, 15> KITTY_NAMED{{
    {27, Named::Esc}, {13, Named::Enter}, {9, Named::Tab}, {127, Named::Backspace},
    {57414, Named::Enter}, {57417, Named::Left}, {57418, Named::Right}, {57419, Named::Up},
    {57420, Named::Down}, {57421, Named::PageUp}, {57422, Named::PageDown}, {57423, Named::Home},
    {57424, Named::End}, {57425, Named::Insert}, {57426, Named::Delete},
}};

// Kitty's modifier keys: which BIOS bit each holds down.
struct ModifierKey {
    int kitty;
    unsigned bit;  // in KeyDecoder::heldModifierKeys_
    uint8_t shiftBit;
};
constexpr std::array<ModifierKey, 6> MODIFIER_KEYS{{
    {57441, 1u << 0, bda::LEFT_SHIFT}, {57447, 1u << 1, bda::RIGHT_SHIFT}, {57442, 1u << 2, bda::CTRL},
    {57448, 1u << 3, bda::CTRL}, {57443, 1u << 4, bda::ALT}, {57449, 1u << 5, bda::ALT},
}};

// Control characters that are not Ctrl+letter (character 0 comes from Ctrl+2).
struct ControlWord {
    uint8_t byte;
    uint16_t word;
};
constexpr std::array<ControlWord, 5> CONTROL_WORDS{{
    {0x00, 0x0300}, {0x1C, 0x2B1C}, {0x1D, 0x1B1D}, {0x1E, 0x071E}, {0x1F, 0x0C1F},
}};
// The keys that type those control characters with Ctrl held, by their unshifted character.
struct CtrlPunctuation {
    char key;
    uint16_t word;
};
constexpr std::array<CtrlPunctuation, 6> CTRL_PUNCTUATION{{
    {'2', 0x0300}, {'[', 0x1A1B}, {'\\', 0x2B1C}, {']', 0x1B1D}, {'6', 0x071E}, {'-', 0x0C1F},
}};

// Modifier bits of xterm's "1 + bits" parameter and of the kitty protocol.
constexpr unsigned MOD_SHIFT = 1, MOD_ALT = 2, MOD_CTRL = 4, MOD_META = 32, MOD_CAPS = 64, MOD_NUM = 128;

uint8_t shiftBits(unsigned modifiers)
{
    uint8_t bits = 0;
    if (modifiers & MOD_SHIFT) bits |= bda::LEFT_SHIFT;
    if (modifiers & (MOD_ALT | MOD_META)) bits |= bda::ALT;
    if (modifiers & MOD_CTRL) bits |= bda::CTRL;
    return bits;
}

Keystroke fromWord(uint16_t word, uint8_t modifiers)
{
    return {static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word), modifiers};
}

InputEvent keyEvent(Keystroke key, bool togglesInsert = false)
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
        uint16_t word = words.plain;
        if (modifiers & bda::ALT)
            word = words.alt;
        else if (modifiers & bda::CTRL)
            word = words.ctrl;
        else if (modifiers & (bda::LEFT_SHIFT | bda::RIGHT_SHIFT))
            word = words.shift;
        if (key == Named::BackTab) modifiers |= bda::LEFT_SHIFT;
        return keyEvent(fromWord(word, modifiers), key == Named::Insert);
    }
    return keyEvent({});
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Alt with a character key: character 0, and the special scan codes of the digit row.
std::optional<Keystroke> altKey(uint8_t character)
{
    char c = lower(static_cast<char>(character));
    uint8_t modifiers = bda::ALT;
    if (isLetter(static_cast<char>(character)) && c != static_cast<char>(character)) modifiers |= bda::LEFT_SHIFT;
    if (c >= '1' && c <= '9') return Keystroke{static_cast<uint8_t>(0x78 + c - '1'), 0, modifiers};
    if (c == '0') return Keystroke{0x81, 0, modifiers};
    if (c == '-') return Keystroke{0x82, 0, modifiers};
    if (c == '=') return Keystroke{0x83, 0, modifiers};
    if (c == ' ') return Keystroke{scan::SPACE, ' ', modifiers};
    auto position = keyForCharacter(static_cast<uint8_t>(c));
    if (!position) return std::nullopt;
    return Keystroke{position->scan, 0, modifiers};
}

// Ctrl with a character key, by the key's unshifted character.
std::optional<Keystroke> ctrlKey(char key)
{
    if (isLetter(key)) return ctrlLetter(key);
    if (key == ' ') return Keystroke{scan::SPACE, ' ', bda::CTRL};
    for (const CtrlPunctuation& entry : CTRL_PUNCTUATION)
        if (entry.key == key) return fromWord(entry.word, bda::CTRL);
    return std::nullopt;
}

// A control character as typed on a terminal without the kitty protocol.
std::optional<InputEvent> controlCharacter(uint8_t byte)
{
    switch (byte) {
    case 0x08:
    case 0x7F: return namedEvent(Named::Backspace, 0);
    case 0x09: return namedEvent(Named::Tab, 0);
    case 0x0D: return namedEvent(Named::Enter, 0);
    default: break;
    }
    if (byte >= 0x01 && byte <= 0x1A) return keyEvent(ctrlLetter(static_cast<char>('a' + byte - 1)));
    for (const ControlWord& entry : CONTROL_WORDS)
        if (entry.byte == byte) return keyEvent(fromWord(entry.word, bda::CTRL));
    return std::nullopt;
}

// A typed character (CP437) by the key that carries it.
Keystroke typed(uint8_t character, uint8_t modifiers)
{
    Keystroke key = typedCharacter(character);
    key.modifiers |= modifiers;
    return key;
}

// Parameters of a CSI sequence: fields split by ';', sub-fields by ':'; an empty one is -1.
std::vector<std::vector<int>> splitParameters(std::span<const uint8_t> text)
{
    std::vector<std::vector<int>> fields(1, std::vector<int>(1, -1));
    for (uint8_t byte : text) {
        if (byte == ';') {
            fields.emplace_back(1, -1);
        } else if (byte == ':') {
            fields.back().push_back(-1);
        } else if (byte >= '0' && byte <= '9') {
            int& value = fields.back().back();
            if (value < 0) value = 0;
            if (value < 1'000'000) value = value * 10 + (byte - '0');
        }
    }
    return fields;
}

int field(const std::vector<std::vector<int>>& fields, size_t index, size_t sub, int otherwise)
{
    if (index >= fields.size() || sub >= fields[index].size() || fields[index][sub] < 0) return otherwise;
    return fields[index][sub];
}

// The modifier parameter "1 + bits" with the event type after it: press 1, repeat 2, release 3.
struct Modifiers {
    unsigned bits;
    int event;
};
Modifiers modifiersOf(const std::vector<std::vector<int>>& fields)
{
    int value = field(fields, 1, 0, 1);
    return {static_cast<unsigned>(value > 0 ? value - 1 : 0), field(fields, 1, 1, 1)};
}

constexpr int RELEASE = 3;

}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::vector<InputEvent>& out)
{
    feed(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), out);
}

void KeyDecoder::feed(std::span<const uint8_t> bytes, std::vector<InputEvent>& out)
{
    held_.insert(held_.end(), bytes.begin(), bytes.end());
    size_t at = 0;
    while (at < held_.size()) {
        size_t used = parse(std::span<const uint8_t>(held_).subspan(at), false, out);
        if (used == 0) break;
        at += used;
    }
    held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(at));
}

void KeyDecoder::expire(std::vector<InputEvent>& out)
{
    size_t at = 0;
    while (at < held_.size()) at += parse(std::span<const uint8_t>(held_).subspan(at), true, out);
    held_.clear();
}

std::vector<KeyDecoder::RawKey> KeyDecoder::splitKeys(std::string_view bytes)
{
    std::vector<RawKey> keys;
    KeyDecoder scratch;
    std::vector<InputEvent> events;
    auto all = std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    for (size_t at = 0; at < all.size();) {
        events.clear();
        size_t used = scratch.parse(all.subspan(at), true, events);
        auto key = std::find_if(events.begin(), events.end(), [](const InputEvent& e) { return e.kind == InputEvent::Kind::Key; });
        keys.push_back({bytes.substr(at, used), key == events.end() ? uint16_t{0} : key->key.word()});
        at += used;
    }
    return keys;
}

// One key, sequence or character from the front of the bytes; returns how many bytes it took,
// 0 when the bytes end in the middle of it (never 0 when final: then the rest is decided now).
size_t KeyDecoder::parse(std::span<const uint8_t> bytes, bool final, std::vector<InputEvent>& out)
{
    uint8_t byte = bytes[0];
    if (byte == ESC) return parseEscape(bytes, final, out);
    if (byte < 0x20 || byte == 0x7F) {
        if (auto event = controlCharacter(byte)) out.push_back(*event);
        return 1;
    }
    if (byte < 0x80) {
        out.push_back(keyEvent(typed(byte, 0)));
        return 1;
    }
    return parseUtf8(bytes, final, out);
}

size_t KeyDecoder::parseEscape(std::span<const uint8_t> bytes, bool final, std::vector<InputEvent>& out)
{
    if (bytes.size() == 1) {
        if (!final) return 0;
        out.push_back(namedEvent(Named::Esc, 0));
        return 1;
    }
    uint8_t next = bytes[1];
    if (next == '[') return parseCsi(bytes, final, out);
    if (next == 'O') return parseSs3(bytes, final, out);
    if (next >= 0x20 && next <= 0x7E) {
        if (auto key = altKey(next)) out.push_back(keyEvent(*key));
        return 2;
    }
    switch (next) {
    case 0x7F:
    case 0x08: out.push_back(namedEvent(Named::Backspace, bda::ALT)); return 2;
    case 0x0D: out.push_back(namedEvent(Named::Enter, bda::ALT)); return 2;
    case 0x09: out.push_back(namedEvent(Named::Tab, bda::ALT)); return 2;
    default: break;
    }
    // ESC before anything else is the Esc key, and what follows is decoded on its own.
    out.push_back(namedEvent(Named::Esc, 0));
    return 1;
}

size_t KeyDecoder::parseCsi(std::span<const uint8_t> bytes, bool final, std::vector<InputEvent>& out)
{
    if (bytes.size() == 2) {
        if (!final) return 0;
        out.push_back(keyEvent(*altKey('[')));
        return 2;
    }
    // The Linux console's F1 to F5: ESC [ [ A to E.
    if (bytes[2] == '[') {
        if (bytes.size() == 3) return final ? 3 : 0;
        uint8_t letter = bytes[3];
        if (letter >= 'A' && letter <= 'E') {
            out.push_back(namedEvent(static_cast<Named>(static_cast<int>(Named::F1) + letter - 'A'), 0));
            return 4;
        }
        return 3;
    }
    size_t at = 2;
    uint8_t marker = 0;
    if (bytes[at] >= '<' && bytes[at] <= '?') marker = bytes[at++];
    size_t parametersStart = at;
    while (at < bytes.size() && bytes[at] >= 0x30 && bytes[at] <= 0x3F) ++at;
    size_t parametersEnd = at;
    // rxvt ends its shifted keys with '$', which is otherwise an intermediate byte.
    bool rxvtShift = at < bytes.size() && bytes[at] == '$' && marker == 0;
    if (!rxvtShift)
        while (at < bytes.size() && bytes[at] >= 0x20 && bytes[at] <= 0x2F) ++at;
    bool intermediates = at > parametersEnd && !rxvtShift;
    if (at == bytes.size()) {
        if (final || bytes.size() > LONGEST_SEQUENCE) return bytes.size();
        return 0;
    }
    uint8_t last = bytes[at];
    if (!rxvtShift && (last < 0x40 || last > 0x7E)) return at;  // broken off: drop it, keep the byte
    auto fields = splitParameters(bytes.subspan(parametersStart, parametersEnd - parametersStart));
    size_t used = at + 1;
    if (marker == '?') {
        if (last == 'u') out.push_back(InputEvent{InputEvent::Kind::KittyReply, {}, false, 0, 0});
        if (last == 'c') out.push_back(InputEvent{InputEvent::Kind::DeviceReply, {}, false, 0, 0});
        return used;
    }
    if (marker != 0 || intermediates) return used;
    if (last == 'u') {
        kittyKey(fields, out);
        return used;
    }
    Modifiers modifiers = modifiersOf(fields);
    if (modifiers.event == RELEASE) return used;
    uint8_t bits = shiftBits(modifiers.bits);
    auto tilde = [&](int number) -> std::optional<Named> {
        for (const TildeKey& key : TILDE_KEYS)
            if (key.number == number) return key.key;
        return std::nullopt;
    };
    int number = field(fields, 0, 0, 1);
    if (last == '~' || rxvtShift || last == '^' || last == '@') {
        if (rxvtShift) bits |= bda::LEFT_SHIFT;
        if (last == '^') bits |= bda::CTRL;
        if (last == '@') bits |= bda::CTRL | bda::LEFT_SHIFT;
        if (auto key = tilde(number)) out.push_back(namedEvent(*key, bits));
        return used;
    }
    // rxvt's Shift with the cursor keys.
    if (last >= 'a' && last <= 'd') {
        last = static_cast<uint8_t>(last - 'a' + 'A');
        bits |= bda::LEFT_SHIFT;
    }
    for (const LetterKey& key : LETTER_KEYS)
        if (key.final == last) out.push_back(namedEvent(key.key, bits));
    return used;
}

size_t KeyDecoder::parseSs3(std::span<const uint8_t> bytes, bool final, std::vector<InputEvent>& out)
{
    size_t at = 2;
    while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9') ++at;
    if (at == bytes.size()) {
        if (!final) return bytes.size() > LONGEST_SEQUENCE ? bytes.size() : 0;
        if (bytes.size() == 2) out.push_back(keyEvent(*altKey('O')));
        return bytes.size();
    }
    uint8_t last = bytes[at];
    if (last < 0x40 || last > 0x7E) return at;
    auto fields = splitParameters(bytes.subspan(2, at - 2));
    int value = field(fields, 0, 0, 1);
    uint8_t bits = shiftBits(static_cast<unsigned>(value > 0 ? value - 1 : 0));
    if (last == 'M') {
        out.push_back(namedEvent(Named::Enter, bits));
        return at + 1;
    }
    for (const KeypadKey& key : KEYPAD_KEYS)
        if (key.ss3 == static_cast<char>(last)) {
            out.push_back(keyEvent({key.scan, static_cast<uint8_t>(key.character), bits}));
            return at + 1;
        }
    // rxvt's Ctrl with the cursor keys.
    if (last >= 'a' && last <= 'd') {
        last = static_cast<uint8_t>(last - 'a' + 'A');
        bits |= bda::CTRL;
    }
    for (const LetterKey& key : LETTER_KEYS)
        if (key.final == last) out.push_back(namedEvent(key.key, bits));
    return at + 1;
}

size_t KeyDecoder::parseUtf8(std::span<const uint8_t> bytes, bool final, std::vector<InputEvent>& out)
{
    uint8_t lead = bytes[0];
    size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0) return 1;  // not a lead byte
    char32_t glyph = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if (i == bytes.size()) return final ? bytes.size() : 0;
        if ((bytes[i] & 0xC0) != 0x80) return i;  // cut short: drop it, keep the byte
        glyph = glyph << 6 | (bytes[i] & 0x3F);
    }
    if (auto character = cp437FromUnicode(glyph); character && *character >= 0x80)
        out.push_back(keyEvent(typed(*character, 0)));
    return length;
}

// CSI key ; modifiers:event ; text u
void KeyDecoder::kittyKey(const std::vector<std::vector<int>>& fields, std::vector<InputEvent>& out)
{
    int code = field(fields, 0, 0, 0);
    int shiftedCode = field(fields, 0, 1, 0);
    int baseCode = field(fields, 0, 2, 0);
    Modifiers modifiers = modifiersOf(fields);
    int text = field(fields, 2, 0, 0);
    bool release = modifiers.event == RELEASE;
    bool repeat = modifiers.event == 2;

    uint8_t locks = 0;
    if (modifiers.bits & MOD_CAPS) locks |= bda::CAPS_LOCK;
    if (modifiers.bits & MOD_NUM) locks |= bda::NUM_LOCK;
    locks_ = locks;

    for (const ModifierKey& key : MODIFIER_KEYS) {
        if (key.kitty != code) continue;
        if (release)
            heldModifierKeys_ &= ~key.bit;
        else
            heldModifierKeys_ |= key.bit;
        reportShift(out);
        return;
    }
    trackModifiers(modifiers.bits, out);
    if (release) return;

    uint8_t bits = shiftBits(modifiers.bits);
    for (const KittyNamed& key : KITTY_NAMED)
        if (key.kitty == code) {
            // The BIOS ignores Insert held down: only its first press counts.
            if (!(repeat && key.key == Named::Insert)) out.push_back(namedEvent(key.key, bits));
            return;
        }
    for (const KeypadKey& key : KEYPAD_KEYS)
        if (key.kitty == code) {
            out.push_back(keyEvent({key.scan, static_cast<uint8_t>(key.character), bits}));
            return;
        }
    if (code >= 57344 && code <= 63743) return;  // other functional keys: none on the PC

    // A character key. Keys are known by the character the layout gives them, so the letter
    // printed on the key is the letter the system sees.
    int keyCharacter = code;
    if ((keyCharacter < 0x20 || keyCharacter > 0x7E) && baseCode > 0x20 && baseCode < 0x7F && (bits & (bda::CTRL | bda::ALT)))
        keyCharacter = baseCode;
    if (keyCharacter >= 0x20 && keyCharacter <= 0x7E) {
        if (bits & bda::ALT) {
            if (auto key = altKey(static_cast<uint8_t>(keyCharacter))) {
                key->modifiers |= bits;
                out.push_back(keyEvent(*key));
            }
            return;
        }
        if (bits & bda::CTRL) {
            if (auto key = ctrlKey(lower(static_cast<char>(keyCharacter)))) {
                key->modifiers |= bits;
                out.push_back(keyEvent(*key));
            }
            return;
        }
    }
    char32_t glyph = static_cast<char32_t>(text > 0 ? text : (bits & bda::LEFT_SHIFT) && shiftedCode > 0 ? shiftedCode : code);
    if (text <= 0 && glyph < 0x80 && isLetter(static_cast<char>(glyph))) {
        bool upper = ((bits & bda::LEFT_SHIFT) != 0) != ((locks & bda::CAPS_LOCK) != 0);
        char letter = lower(static_cast<char>(glyph));
        glyph = static_cast<char32_t>(upper ? letter - 'a' + 'A' : letter);
    }
    auto character = cp437FromUnicode(glyph);
    if (!character || *character < 0x20 || *character == 0x7F) return;
    // The protocol says which modifiers were down, so no guess from the character is needed.
    Keystroke key = typedCharacter(*character);
    key.modifiers = bits;
    if (key.scan == 0 && keyCharacter >= 0x20 && keyCharacter <= 0x7E)
        if (auto position = keyForCharacter(static_cast<uint8_t>(lower(static_cast<char>(keyCharacter))))) key.scan = position->scan;
    if (key.scan == 0 && baseCode > 0x20 && baseCode < 0x7F)
        if (auto position = keyForCharacter(static_cast<uint8_t>(baseCode))) key.scan = position->scan;
    out.push_back(keyEvent(key));
}

// The modifiers reported with an ordinary key are the truth: a release we never saw (the
// window lost the focus) is corrected here.
void KeyDecoder::trackModifiers(unsigned modifierBits, std::vector<InputEvent>& out)
{
    auto resync = [&](unsigned modifier, unsigned keys, unsigned firstKey) {
        if (!(modifierBits & modifier))
            heldModifierKeys_ &= ~keys;
        else if (!(heldModifierKeys_ & keys))
            heldModifierKeys_ |= firstKey;
    };
    resync(MOD_SHIFT, 0x03, 0x01);
    resync(MOD_CTRL, 0x0C, 0x04);
    resync(MOD_ALT, 0x30, 0x10);
    reportShift(out);
}

void KeyDecoder::reportShift(std::vector<InputEvent>& out)
{
    uint8_t shift = locks_;
    for (const ModifierKey& key : MODIFIER_KEYS)
        if (heldModifierKeys_ & key.bit) shift |= key.shiftBit;
    if (shift == reportedShift_) return;
    reportedShift_ = shift;
    InputEvent event;
    event.kind = InputEvent::Kind::ShiftState;
    event.shift = shift;
    event.shiftMask = bda::MODIFIERS | bda::CAPS_LOCK | bda::NUM_LOCK;
    out.push_back(event);
}

}  // namespace vexta
