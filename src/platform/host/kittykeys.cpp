#include "platform/host/kittykeys.h"

#include <array>

#include "platform/bios/bda.h"
#include "platform/bios/scancodes.h"
#include "platform/host/namedkeys.h"
#include "platform/textmode/codepage.h"

namespace vexta {

namespace {

using keys::Named;

// Functional keys that are PC keys: the keypad without Num Lock, its Enter, and the keys that
// send control characters without the protocol.
struct KittyNamed {
    int kitty;
    Named key;
};
// clang-format off
constexpr std::array<KittyNamed, 15> KITTY_NAMED{{
    {27, Named::Esc}, {13, Named::Enter}, {9, Named::Tab}, {127, Named::Backspace},
    {57414, Named::Enter}, {57417, Named::Left}, {57418, Named::Right}, {57419, Named::Up},
    {57420, Named::Down}, {57421, Named::PageUp}, {57422, Named::PageDown}, {57423, Named::Home},
    {57424, Named::End}, {57425, Named::Insert}, {57426, Named::Delete},
}};
// clang-format on

// The modifier keys: the protocol bit each one sets and the bit of 0040:0017 it holds down.
// A key's place in this table is its bit in the held-keys mask.
struct ModifierKey {
    int kitty;
    unsigned modifier;
    uint8_t shiftBit;
};
// clang-format off
constexpr std::array<ModifierKey, 6> MODIFIER_KEYS{{
    {57441, keys::MOD_SHIFT, bda::LEFT_SHIFT}, {57447, keys::MOD_SHIFT, bda::RIGHT_SHIFT},
    {57442, keys::MOD_CTRL, bda::CTRL}, {57448, keys::MOD_CTRL, bda::CTRL},
    {57443, keys::MOD_ALT, bda::ALT}, {57449, keys::MOD_ALT, bda::ALT},
}};
// clang-format on

constexpr unsigned keyBit(size_t index) { return 1u << index; }

// The held-keys bits of every key that sets the modifier, and of the first of them.
constexpr unsigned keysFor(unsigned modifier)
{
    unsigned mask = 0;
    for (size_t i = 0; i < MODIFIER_KEYS.size(); ++i)
        if (MODIFIER_KEYS[i].modifier == modifier) mask |= keyBit(i);
    return mask;
}
constexpr unsigned firstKeyFor(unsigned modifier) { return keysFor(modifier) & -keysFor(modifier); }

// What a shift-state event says: every bit the modifier keys and the locks can set.
constexpr uint8_t reportedBits()
{
    uint8_t mask = 0;
    for (const ModifierKey& key : MODIFIER_KEYS) mask |= key.shiftBit;
    for (const keys::ModifierBit& lock : keys::LOCKS) mask |= lock.shift;
    return mask;
}
static_assert(reportedBits() == (bda::MODIFIERS | bda::CAPS_LOCK | bda::NUM_LOCK));

// Unicode's private use area, where the protocol puts its functional keys.
constexpr int FIRST_FUNCTIONAL = 57344, LAST_FUNCTIONAL = 63743;

bool isPrintableAscii(int c) { return c >= 0x20 && c <= 0x7E; }

}  // namespace

// CSI key:shifted:base ; modifiers:event ; text u
void KittyKeyboard::key(const SequenceParameters& parameters, std::vector<InputEvent>& out)
{
    int code = parameters.value(0, 0, 0);
    keys::Modifiers modifiers = keys::modifiersOf(parameters);
    bool release = modifiers.event == keys::Modifiers::Release;
    locks_ = keys::shiftBitsOf(keys::LOCKS, modifiers.bits);

    for (size_t i = 0; i < MODIFIER_KEYS.size(); ++i) {
        if (MODIFIER_KEYS[i].kitty != code) continue;
        if (release)
            heldModifierKeys_ &= ~keyBit(i);
        else
            heldModifierKeys_ |= keyBit(i);
        reportShift(out);
        return;
    }
    trackModifiers(modifiers.bits, out);
    if (release) return;

    uint8_t held = modifiers.held();
    for (const KittyNamed& key : KITTY_NAMED)
        if (key.kitty == code) {
            // The BIOS ignores Insert held down: only its first press counts.
            bool repeatedInsert = modifiers.event == keys::Modifiers::Repeat && key.key == Named::Insert;
            if (!repeatedInsert) out.push_back(keys::namedEvent(key.key, held));
            return;
        }
    for (const keys::KeypadKey& key : keys::KEYPAD_KEYS)
        if (key.kitty == code) {
            out.push_back(keys::keypadEvent(key, held));
            return;
        }
    if (code >= FIRST_FUNCTIONAL && code <= LAST_FUNCTIONAL) return;  // none on the PC
    characterKey(parameters, held, out);
}

// A character key. Keys are known by the character the layout gives them, so the letter printed
// on the key is the letter the system sees.
void KittyKeyboard::characterKey(const SequenceParameters& parameters, uint8_t held, std::vector<InputEvent>& out) const
{
    int code = parameters.value(0, 0, 0);
    int shiftedCode = parameters.value(0, 1, 0);
    int baseCode = parameters.value(0, 2, 0);
    int text = parameters.value(2, 0, 0);
    bool baseIsPrintable = baseCode > 0x20 && baseCode < 0x7F;

    int keyCharacter = code;
    if (!isPrintableAscii(keyCharacter) && baseIsPrintable && (held & (bda::CTRL | bda::ALT))) keyCharacter = baseCode;
    if (isPrintableAscii(keyCharacter)) {
        std::optional<Keystroke> combined;
        if (held & bda::ALT)
            combined = keys::altKey(static_cast<uint8_t>(keyCharacter));
        else if (held & bda::CTRL)
            combined = keys::ctrlKey(keys::lower(static_cast<char>(keyCharacter)));
        if (held & (bda::ALT | bda::CTRL)) {
            if (combined) {
                combined->modifiers |= held;
                out.push_back(keys::keyEvent(*combined));
            }
            return;
        }
    }
    char32_t glyph = static_cast<char32_t>(text > 0                                      ? text
                                           : (held & bda::LEFT_SHIFT) && shiftedCode > 0 ? shiftedCode
                                                                                         : code);
    if (text <= 0 && glyph < 0x80 && keys::isLetter(static_cast<char>(glyph))) {
        bool upper = ((held & bda::LEFT_SHIFT) != 0) != ((locks_ & bda::CAPS_LOCK) != 0);
        char letter = keys::lower(static_cast<char>(glyph));
        glyph = static_cast<char32_t>(upper ? letter - 'a' + 'A' : letter);
    }
    auto character = cp437FromUnicode(glyph);
    if (!character || *character < 0x20 || *character == 0x7F) return;
    // The protocol says which modifiers were down, so no guess from the character is needed.
    Keystroke key = typedCharacter(*character);
    key.modifiers = held;
    if (key.scan == 0 && isPrintableAscii(keyCharacter))
        if (auto position = keyForCharacter(static_cast<uint8_t>(keys::lower(static_cast<char>(keyCharacter)))))
            key.scan = position->scan;
    if (key.scan == 0 && baseIsPrintable)
        if (auto position = keyForCharacter(static_cast<uint8_t>(baseCode))) key.scan = position->scan;
    out.push_back(keys::keyEvent(key));
}

// The modifiers reported with an ordinary key are the truth: a release we never saw (the
// window lost the focus) is corrected here.
void KittyKeyboard::trackModifiers(unsigned modifierBits, std::vector<InputEvent>& out)
{
    for (unsigned modifier : {keys::MOD_SHIFT, keys::MOD_CTRL, keys::MOD_ALT}) {
        if (!(modifierBits & modifier))
            heldModifierKeys_ &= ~keysFor(modifier);
        else if (!(heldModifierKeys_ & keysFor(modifier)))
            heldModifierKeys_ |= firstKeyFor(modifier);
    }
    reportShift(out);
}

void KittyKeyboard::reportShift(std::vector<InputEvent>& out)
{
    uint8_t shift = locks_;
    for (size_t i = 0; i < MODIFIER_KEYS.size(); ++i)
        if (heldModifierKeys_ & keyBit(i)) shift |= MODIFIER_KEYS[i].shiftBit;
    if (shift == reportedShift_) return;
    reportedShift_ = shift;
    InputEvent event;
    event.kind = InputEvent::Kind::ShiftState;
    event.shift = shift;
    event.shiftMask = reportedBits();
    out.push_back(event);
}

}  // namespace vexta
