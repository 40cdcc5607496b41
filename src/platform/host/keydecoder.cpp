#include "platform/host/keydecoder.h"

#include <algorithm>
#include <array>
#include <optional>

#include "platform/bios/bda.h"
#include "platform/bios/scancodes.h"
#include "platform/host/mousereport.h"
#include "platform/host/namedkeys.h"
#include "platform/textmode/codepage.h"

namespace vexta {

namespace {

using keys::Named;
using Kind = InputSequence::Kind;

// A sequence that has not ended after this many bytes is not one we know: it is dropped.
constexpr size_t LONGEST_SEQUENCE = 64;
constexpr uint8_t META_BIT = 0x80;

// "CSI number ~" keys (VT220, xterm, rxvt, kitty).
struct TildeKey {
    int number;
    Named key;
};
// clang-format off
constexpr std::array<TildeKey, 20> TILDE_KEYS{{
    {1, Named::Home}, {2, Named::Insert}, {3, Named::Delete}, {4, Named::End}, {5, Named::PageUp},
    {6, Named::PageDown}, {7, Named::Home}, {8, Named::End}, {11, Named::F1}, {12, Named::F2},
    {13, Named::F3}, {14, Named::F4}, {15, Named::F5}, {17, Named::F6}, {18, Named::F7},
    {19, Named::F8}, {20, Named::F9}, {21, Named::F10}, {23, Named::F11}, {24, Named::F12},
}};
// clang-format on

// The final bytes of the tilde family: rxvt ends its keys with Shift in '$', with Ctrl in '^'
// and with both in '@'.
struct TildeFinal {
    uint8_t final;
    uint8_t adds;
};
// clang-format off
constexpr std::array<TildeFinal, 4> TILDE_FINALS{{
    {'~', 0}, {'$', bda::LEFT_SHIFT}, {'^', bda::CTRL}, {'@', bda::CTRL | bda::LEFT_SHIFT},
}};
// clang-format on

// "CSI letter" and "SS3 letter" keys.
struct LetterKey {
    char final;
    Named key;
};
// clang-format off
constexpr std::array<LetterKey, 11> LETTER_KEYS{{
    {'A', Named::Up}, {'B', Named::Down}, {'C', Named::Right}, {'D', Named::Left}, {'H', Named::Home},
    {'F', Named::End}, {'P', Named::F1}, {'Q', Named::F2}, {'R', Named::F3}, {'S', Named::F4},
    {'Z', Named::BackTab},
}};
// clang-format on

// Control characters that name a key, alone and after the escape prefix (with Alt).
struct ControlNamed {
    uint8_t byte;
    Named key;
};
// clang-format off
constexpr std::array<ControlNamed, 4> CONTROL_NAMED{{
    {0x08, Named::Backspace}, {0x7F, Named::Backspace}, {0x09, Named::Tab}, {0x0D, Named::Enter},
}};
// clang-format on

template <typename Table>
auto lookup(const Table& table, auto wanted, auto field) -> std::optional<typename Table::value_type>
{
    for (const auto& entry : table)
        if (entry.*field == wanted) return entry;
    return std::nullopt;
}

// A control character as typed on a terminal without the kitty protocol.
std::optional<InputEvent> controlCharacter(uint8_t byte)
{
    if (auto named = lookup(CONTROL_NAMED, byte, &ControlNamed::byte)) return keys::namedEvent(named->key, 0);
    if (byte >= 0x01 && byte <= 0x1A) return keys::keyEvent(ctrlLetter(static_cast<char>('a' + byte - 1)));
    if (auto key = keys::ctrlKeyTyping(byte)) return keys::keyEvent(*key);
    return std::nullopt;
}

std::optional<InputEvent> prefixedKey(uint8_t next)
{
    if (next >= 0x20 && next <= 0x7E) {
        if (auto key = keys::altKey(next)) return keys::keyEvent(*key);
        return std::nullopt;
    }
    if (auto named = lookup(CONTROL_NAMED, next, &ControlNamed::byte)) return keys::namedEvent(named->key, bda::ALT);
    return std::nullopt;
}

// A typed character (CP437) by the key that carries it.
InputEvent typedEvent(uint8_t character) { return keys::keyEvent(typedCharacter(character)); }

std::optional<InputEvent> letterKey(uint8_t final, uint8_t modifiers)
{
    if (auto key = lookup(LETTER_KEYS, static_cast<char>(final), &LetterKey::final))
        return keys::namedEvent(key->key, modifiers);
    return std::nullopt;
}

// rxvt's cursor keys with a modifier end in a lower-case letter.
bool isRxvtCursorFinal(uint8_t final) { return final >= 'a' && final <= 'd'; }
uint8_t upper(uint8_t final) { return static_cast<uint8_t>(final - 'a' + 'A'); }

std::optional<InputEvent> ss3Key(const InputSequence& sequence)
{
    uint8_t held = keys::modifiersOf(sequence.parameters, 0).held();
    if (sequence.final == 'M') return keys::namedEvent(Named::Enter, held);
    if (auto key = lookup(keys::KEYPAD_KEYS, static_cast<char>(sequence.final), &keys::KeypadKey::ss3))
        return keys::keypadEvent(*key, held);
    if (isRxvtCursorFinal(sequence.final)) return letterKey(upper(sequence.final), held | bda::CTRL);
    return letterKey(sequence.final, held);
}

// What the bytes of a sequence that never ended were.
std::optional<InputEvent> unfinished(const Scan& scan)
{
    if (scan.sequence.kind == Kind::Esc) return keys::namedEvent(Named::Esc, 0);
    if (scan.length != 2) return std::nullopt;
    if (scan.sequence.kind == Kind::Csi) return keys::keyEvent(*keys::altKey('['));
    if (scan.sequence.kind == Kind::Ss3) return keys::keyEvent(*keys::altKey('O'));
    return std::nullopt;
}

InputEvent reply(InputEvent::Kind kind)
{
    InputEvent event;
    event.kind = kind;
    return event;
}

void push(std::optional<InputEvent> event, std::vector<InputEvent>& out)
{
    if (event) out.push_back(*event);
}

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
        size_t used = decodeNext(std::span<const uint8_t>(held_).subspan(at), false, out);
        if (used == 0) break;
        at += used;
    }
    held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(at));
}

void KeyDecoder::expire(std::vector<InputEvent>& out)
{
    size_t at = 0;
    while (at < held_.size()) at += decodeNext(std::span<const uint8_t>(held_).subspan(at), true, out);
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
        size_t used = scratch.decodeNext(all.subspan(at), true, events);
        auto key = std::find_if(events.begin(), events.end(),
                                [](const InputEvent& e) { return e.kind == InputEvent::Kind::Key; });
        keys.push_back({bytes.substr(at, used), key == events.end() ? uint16_t{0} : key->key.word()});
        at += used;
    }
    return keys;
}

// One key, sequence or character from the front of the bytes; returns how many bytes it took,
// 0 when the bytes end in the middle of it (never 0 when final: then the rest is decided now).
size_t KeyDecoder::decodeNext(std::span<const uint8_t> bytes, bool final, std::vector<InputEvent>& out)
{
    if (eightBitMeta_ && bytes[0] >= META_BIT) {
        push(prefixedKey(static_cast<uint8_t>(bytes[0] & ~META_BIT)), out);
        return 1;
    }
    Scan scan = scanInput(bytes);
    switch (scan.status) {
    case ScanStatus::Complete: decide(scan.sequence, out); break;
    case ScanStatus::Broken: break;
    case ScanStatus::Partial:
        if (!final && scan.length <= LONGEST_SEQUENCE) return 0;
        push(unfinished(scan), out);
        break;
    }
    return scan.length;
}

void KeyDecoder::decide(const InputSequence& sequence, std::vector<InputEvent>& out)
{
    switch (sequence.kind) {
    case Kind::Control: push(controlCharacter(sequence.final), out); return;
    case Kind::Character: out.push_back(typedEvent(sequence.final)); return;
    case Kind::Glyph:
        if (auto character = cp437FromUnicode(sequence.glyph); character && *character >= 0x80)
            out.push_back(typedEvent(*character));
        else
            out.push_back(reply(InputEvent::Kind::Untypable));
        return;
    // ESC before anything else is the Esc key, and what follows is decoded on its own.
    case Kind::Esc: out.push_back(keys::namedEvent(Named::Esc, 0)); return;
    case Kind::Prefixed: push(prefixedKey(sequence.final), out); return;
    case Kind::LinuxFunction:
        out.push_back(keys::namedEvent(static_cast<Named>(static_cast<int>(Named::F1) + sequence.final - 'A'), 0));
        return;
    case Kind::Ss3: push(ss3Key(sequence), out); return;
    case Kind::Csi: decideCsi(sequence, out); return;
    }
}

void KeyDecoder::decideCsi(const InputSequence& sequence, std::vector<InputEvent>& out)
{
    uint8_t last = sequence.final;
    if (sequence.marker == '?') {
        if (last == 'u') out.push_back(reply(InputEvent::Kind::KittyReply));
        if (last == 'c') out.push_back(reply(InputEvent::Kind::DeviceReply));
        return;
    }
    if (sequence.marker == '<' && (last == 'M' || last == 'm') && !sequence.intermediates) {
        decodeSgrMouse(sequence.parameters, last == 'M', out);
        return;
    }
    if (sequence.marker != 0 || sequence.intermediates) return;
    if (last == 'u') {
        kitty_.key(sequence.parameters, out);
        return;
    }
    keys::Modifiers modifiers = keys::modifiersOf(sequence.parameters);
    if (modifiers.event == keys::Modifiers::Release) return;
    uint8_t held = modifiers.held();
    if (auto tilde = lookup(TILDE_FINALS, last, &TildeFinal::final)) {
        if (auto key = lookup(TILDE_KEYS, sequence.parameters.value(0, 0, 1), &TildeKey::number))
            out.push_back(keys::namedEvent(key->key, held | tilde->adds));
        return;
    }
    // rxvt's Shift with the cursor keys.
    if (isRxvtCursorFinal(last)) {
        push(letterKey(upper(last), held | bda::LEFT_SHIFT), out);
        return;
    }
    push(letterKey(last, held), out);
}

}  // namespace vexta
