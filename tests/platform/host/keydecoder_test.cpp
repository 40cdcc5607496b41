/*
 * Bytes as terminals send them are fed to a KeyDecoder, and the events it appends are compared
 * with BIOS keystrokes, shift states and replies. feed() handles what is complete and holds back
 * an unfinished sequence, pending() tells that something is held, and expire() stands for the
 * pause after which no more bytes belong to it. Most tests therefore feed, expire and then reduce
 * the events to strokes. The last ones feed damaged and random input and check that the next key
 * still arrives.
 */
#include "platform/host/keydecoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/bios/bda.h"

namespace vexta {
namespace {

using Kind = InputEvent::Kind;

// These are constant expressions, which lets ALT | SHIFT, an int, stand in the braces of a uint8_t
// field without being a narrowing error.
constexpr uint8_t SHIFT = bda::LEFT_SHIFT;
constexpr uint8_t CTRL = bda::CTRL;
constexpr uint8_t ALT = bda::ALT;

// A keystroke as the BIOS word and the modifiers it was typed with.
struct Stroke {
    // The scan code is in the high byte and the character in the low one: 0x1E61 is scan code 1Eh
    // with 'a', 61h. Keys without a character have a low byte of zero, as Up has in 0x4800.
    uint16_t word;
    uint8_t modifiers;
    bool operator==(const Stroke&) const = default;
};

// GoogleTest prints a failed comparison through this operator, 1E61/00 for a plain 'a'. It has to
// stay in the namespace of Stroke to be found.
std::ostream& operator<<(std::ostream& out, const Stroke& stroke)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04X/%02X", stroke.word, stroke.modifiers);
    return out << text;
}

// Other events, such as shift states and replies, are dropped here. An empty expected list thus
// means that no key was typed, not that the decoder reported nothing.
std::vector<Stroke> strokes(const std::vector<InputEvent>& events)
{
    std::vector<Stroke> result;
    for (const InputEvent& event : events)
        if (event.kind == Kind::Key) result.push_back({event.key.word(), event.key.modifiers});
    return result;
}

// Everything the bytes give once no more input follows.
std::vector<InputEvent> decodeAll(const std::string& bytes)
{
    KeyDecoder decoder;
    std::vector<InputEvent> events;
    decoder.feed(bytes, events);
    // Without this call a lone ESC, or ESC [ typed as Alt+[, would stay pending and give no key.
    decoder.expire(events);
    return events;
}

// The same bytes arriving one at a time, with no pause long enough to end a sequence.
std::vector<InputEvent> decodeBytewise(const std::string& bytes)
{
    KeyDecoder decoder;
    std::vector<InputEvent> events;
    // The string is built by length, so the zero byte of Ctrl+2 is passed on instead of ending the
    // text.
    for (char byte : bytes) decoder.feed(std::string(1, byte), events);
    decoder.expire(events);
    return events;
}

// One row is what a terminal sends for a key and the strokes it must give. The modifier number in
// a sequence is one more than its bits, with Shift 1, Alt 2 and Ctrl 4: in ESC [ 1 ; 5 D the 5 is
// 4 + 1, so Left is typed with Ctrl and gives 0x7300.
struct Encoding {
    const char* name;
    std::string bytes;
    // More than one stroke is possible, as for ESC ESC, and none for releases and replies.
    // Characters found only through their code page value have scan code 0, such as 0x0082 for e
    // acute.
    std::vector<Stroke> expected;
};

// clang-format off
const std::vector<Encoding> ENCODINGS = {
    // Text and control characters.
    {"letter", "a", {{0x1E61, 0}}},
    {"capital letter", "A", {{0x1E41, SHIFT}}},
    {"digit", "7", {{0x0837, 0}}},
    {"shifted punctuation", "?", {{0x353F, SHIFT}}},
    {"space", " ", {{0x3920, 0}}},
    {"enter", "\r", {{0x1C0D, 0}}},
    {"tab", "\t", {{0x0F09, 0}}},
    {"backspace as DEL", "\x7f", {{0x0E08, 0}}},
    {"backspace as BS", "\x08", {{0x0E08, 0}}},
    {"ctrl+c is a key", "\x03", {{0x2E03, CTRL}}},
    {"ctrl+a", "\x01", {{0x1E01, CTRL}}},
    {"ctrl+z", "\x1a", {{0x2C1A, CTRL}}},
    {"ctrl+2", std::string(1, '\0'), {{0x0300, CTRL}}},
    {"ctrl+backslash", "\x1c", {{0x2B1C, CTRL}}},
    {"lone esc", "\x1b", {{0x011B, 0}}},
    {"esc esc", "\x1b\x1b", {{0x011B, 0}, {0x011B, 0}}},
    {"utf-8 e acute", "\xc3\xa9", {{0x0082, 0}}},
    {"utf-8 box corner", "\xe2\x94\x8c", {{0x00DA, 0}}},
    {"utf-8 outside cp437 is dropped", "\xe2\x82\xac" "b", {{0x3062, 0}}},
    // Alt through the escape prefix.
    {"alt+x", "\x1bx", {{0x2D00, ALT}}},
    {"alt+shift+x", "\x1bX", {{0x2D00, ALT | SHIFT}}},
    {"alt+1", "\x1b" "1", {{0x7800, ALT}}},
    {"alt+0", "\x1b" "0", {{0x8100, ALT}}},
    {"alt+[ after a pause", "\x1b[", {{0x1A00, ALT}}},
    {"alt+shift+O after a pause", "\x1bO", {{0x1800, ALT | SHIFT}}},
    {"alt+backspace", "\x1b\x7f", {{0x0E00, ALT}}},
    // xterm and VT220.
    {"up", "\x1b[A", {{0x4800, 0}}},
    {"down application mode", "\x1bOB", {{0x5000, 0}}},
    {"right", "\x1b[C", {{0x4D00, 0}}},
    {"left", "\x1b[D", {{0x4B00, 0}}},
    {"home", "\x1b[H", {{0x4700, 0}}},
    {"end", "\x1b[F", {{0x4F00, 0}}},
    {"home vt220", "\x1b[1~", {{0x4700, 0}}},
    {"end vt220", "\x1b[4~", {{0x4F00, 0}}},
    {"home rxvt", "\x1b[7~", {{0x4700, 0}}},
    {"end rxvt", "\x1b[8~", {{0x4F00, 0}}},
    {"insert", "\x1b[2~", {{0x5200, 0}}},
    {"delete", "\x1b[3~", {{0x5300, 0}}},
    {"page up", "\x1b[5~", {{0x4900, 0}}},
    {"page down", "\x1b[6~", {{0x5100, 0}}},
    {"f1", "\x1bOP", {{0x3B00, 0}}},
    {"f2", "\x1bOQ", {{0x3C00, 0}}},
    {"f3", "\x1bOR", {{0x3D00, 0}}},
    {"f4", "\x1bOS", {{0x3E00, 0}}},
    {"f1 vt220", "\x1b[11~", {{0x3B00, 0}}},
    {"f5", "\x1b[15~", {{0x3F00, 0}}},
    {"f6", "\x1b[17~", {{0x4000, 0}}},
    {"f9", "\x1b[20~", {{0x4300, 0}}},
    {"f10", "\x1b[21~", {{0x4400, 0}}},
    {"shift+f1", "\x1b[1;2P", {{0x5400, SHIFT}}},
    {"ctrl+f3", "\x1b[1;5R", {{0x6000, CTRL}}},
    {"alt+f10", "\x1b[21;3~", {{0x7100, ALT}}},
    {"shift+f5", "\x1b[15;2~", {{0x5800, SHIFT}}},
    {"ctrl+left", "\x1b[1;5D", {{0x7300, CTRL}}},
    {"ctrl+end", "\x1b[1;5F", {{0x7500, CTRL}}},
    {"shift+tab", "\x1b[Z", {{0x0F00, SHIFT}}},
    {"keypad enter", "\x1bOM", {{0x1C0D, 0}}},
    {"keypad 7 application mode", "\x1bOw", {{0x4737, 0}}},
    {"rxvt shift+insert", "\x1b[2$", {{0x5200, SHIFT}}},
    {"rxvt ctrl+delete", "\x1b[3^", {{0x9300, CTRL}}},
    {"rxvt shift+up", "\x1b[a", {{0x4800, SHIFT}}},
    {"rxvt ctrl+right", "\x1bOc", {{0x7400, CTRL}}},
    // The Linux console.
    {"linux f1", "\x1b[[A", {{0x3B00, 0}}},
    {"linux f5", "\x1b[[E", {{0x3F00, 0}}},
    // The kitty keyboard protocol.
    {"kitty letter", "\x1b[97u", {{0x1E61, 0}}},
    {"kitty shifted letter with text", "\x1b[97:65;2;65u", {{0x1E41, SHIFT}}},
    {"kitty shifted digit", "\x1b[49:33;2;33u", {{0x0221, SHIFT}}},
    {"kitty layout letter: the key printed a", "\x1b[97::113u", {{0x1E61, 0}}},
    {"kitty ctrl+c", "\x1b[99;5u", {{0x2E03, CTRL}}},
    {"kitty alt+m", "\x1b[109;3u", {{0x3200, ALT}}},
    {"kitty esc", "\x1b[27u", {{0x011B, 0}}},
    {"kitty enter", "\x1b[13u", {{0x1C0D, 0}}},
    {"kitty backspace", "\x1b[127u", {{0x0E08, 0}}},
    {"kitty tab", "\x1b[9u", {{0x0F09, 0}}},
    {"kitty f3", "\x1b[13~", {{0x3D00, 0}}},
    {"kitty f1 with event type", "\x1b[1;1:1P", {{0x3B00, 0}}},
    {"kitty up repeat", "\x1b[1;1:2A", {{0x4800, 0}}},
    {"kitty up release is no key", "\x1b[1;1:3A", {}},
    {"kitty letter release is no key", "\x1b[97;1:3u", {}},
    {"kitty keypad 5", "\x1b[57404;129u", {{0x4C35, 0}}},
    {"kitty keypad enter", "\x1b[57414u", {{0x1C0D, 0}}},
    {"kitty keypad home without num lock", "\x1b[57423u", {{0x4700, 0}}},
    {"kitty caps lock key is no keystroke", "\x1b[57358;65u", {}},
    {"kitty media key is no keystroke", "\x1b[57428u", {}},
    {"kitty letter with caps lock", "\x1b[97;65u", {{0x1E41, 0}}},
    {"kitty e acute by its text", "\x1b[233;;233u", {{0x0082, 0}}},
    // Answers to our queries are not keys.
    {"kitty flags reply", "\x1b[?31u", {}},
    {"device attributes reply", "\x1b[?62;22c", {}},
    {"secondary attributes reply", "\x1b[>41;330;0c", {}},
};
// clang-format on

TEST(KeyDecoder, EncodingsGiveBiosKeystrokes)
{
    // Both ways of feeding must agree, because a read from the terminal can end in the middle of
    // any sequence.
    for (const Encoding& encoding : ENCODINGS) {
        EXPECT_EQ(strokes(decodeAll(encoding.bytes)), encoding.expected) << encoding.name;
        EXPECT_EQ(strokes(decodeBytewise(encoding.bytes)), encoding.expected) << encoding.name << ", split into bytes";
    }
}

// Outside a UTF-8 locale xterm's meta bit marks Alt: the byte less 80h is the key typed with
// it. Sequences and plain text are as ever.
TEST(KeyDecoder, AnEightBitMetaByteIsAltOutsideUtf8)
{
    // EDh less 80h is 6Dh, 'm', so the stroke is that of Alt+M. D8h gives 58h, a capital 'X',
    // which adds Shift, and FFh gives 7Fh, the backspace key. The last two rows check that
    // ordinary bytes around a meta byte keep their meaning.
    const Encoding cases[] = {
        {"alt+m", "\xed", {{0x3200, ALT}}},
        {"alt+shift+x", "\xd8", {{0x2D00, ALT | SHIFT}}},
        {"alt+1", "\xb1", {{0x7800, ALT}}},
        {"alt+backspace", "\xff", {{0x0E00, ALT}}},
        {"alt+m then q", "\xedq", {{0x3200, ALT}, {0x1071, 0}}},
        {"f10 and alt+d", "\x1b[21~\xe4", {{0x4400, 0}, {0x2000, ALT}}},
    };
    for (const Encoding& c : cases) {
        KeyDecoder decoder;
        // This comes before the feed, since it decides how bytes from 80h up are read. The mode is
        // off in a new decoder, as the UTF-8 check at the end of this test relies on.
        decoder.setEightBitMeta(true);
        std::vector<InputEvent> events;
        decoder.feed(c.bytes, events);
        decoder.expire(events);
        EXPECT_EQ(strokes(events), c.expected) << c.name;
    }
    // In UTF-8 the same byte opens a character: e acute.
    EXPECT_EQ(strokes(decodeAll("\xc3\xa9")), (std::vector<Stroke>{{0x0082, 0}}));
}

// A character the code page lacks, or has only among its control glyphs, is no keystroke, but
// it is said: the host answers it with the bell.
TEST(KeyDecoder, ACharacterWithoutAKeyIsReportedAsUntypable)
{
    // The euro sign and the Chinese character are not in code page 437. The smiling face is there,
    // but as the glyph of 01h, which as a key would be Ctrl+A.
    for (const char* bytes : {"\xe2\x82\xac", "\xe2\x98\xba", "\xe4\xb8\xad"}) {
        auto events = decodeAll(bytes);
        // This must stop the test, because events[0] does not exist if nothing was reported.
        ASSERT_EQ(events.size(), 1u) << bytes;
        EXPECT_EQ(events[0].kind, Kind::Untypable) << bytes;
    }
    // These two have code page values above 7Fh, so they are typed, with scan code 0.
    EXPECT_EQ(strokes(decodeAll("\xc3\x9c")), (std::vector<Stroke>{{0x009A, 0}}));      // U with diaeresis
    EXPECT_EQ(strokes(decodeAll("\xe2\x95\x90")), (std::vector<Stroke>{{0x00CD, 0}}));  // a double line
}

TEST(KeyDecoder, InsertKeyTogglesOnlyOnItsPress)
{
    struct Case {
        const char* bytes;
        int toggles;
    };
    for (const Case& c : {Case{"\x1b[2~", 1}, Case{"\x1b[2~\x1b[2~", 2}, Case{"\x1b[57425u", 1}, Case{"\x1b[2;1:2~", 1},
                          Case{"\x1b[57425;1:2u", 0}, Case{"\x1b[3~", 0}}) {
        int toggles = 0;
        // The flag is summed over all events, whatever their kind, so a toggle reported twice for
        // one press would show.
        for (const InputEvent& event : decodeAll(c.bytes)) toggles += event.togglesInsert;
        // The message starts after the ESC byte, so that a failure prints the sequence as text and
        // the terminal does not act on it.
        EXPECT_EQ(toggles, c.toggles) << c.bytes + 1;
    }
}

TEST(KeyDecoder, RepliesAreReportedAsSuch)
{
    // Both replies arrive in one read and must be split. The '?' is what tells the first from a
    // key: ESC [ 97 u without it is the letter 'a'.
    auto events = decodeAll("\x1b[?15u\x1b[?62;22c");
    // Exactly two events also means that a reply brings no shift state with it.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, Kind::KittyReply);
    EXPECT_EQ(events[1].kind, Kind::DeviceReply);
}

// The shift-state byte that follows the kitty protocol's modifier events.
TEST(KeyDecoder, KittyModifierKeysGiveTheLiveShiftState)
{
    struct Case {
        const char* name;
        std::string bytes;
        uint8_t shift;
    };
    // Lock keys add to the same modifier number: 65 is 64 + 1 for Caps Lock, 129 is 128 + 1 for
    // Num Lock. An event type of 3 after the colon is a release. With two Ctrl keys down, letting
    // one go must leave Ctrl set. In the missed release row Alt goes down, and the 'a' that
    // follows without modifiers clears it.
    const std::vector<Case> cases = {
        {"left shift down", "\x1b[57441;2u", bda::LEFT_SHIFT},
        {"right shift down", "\x1b[57447;2u", bda::RIGHT_SHIFT},
        {"both shifts", "\x1b[57441;2u\x1b[57447;2u", bda::LEFT_SHIFT | bda::RIGHT_SHIFT},
        {"left shift up again", "\x1b[57441;2u\x1b[57441;1:3u", 0},
        {"left ctrl", "\x1b[57442;5u", bda::CTRL},
        {"right alt", "\x1b[57449;3u", bda::ALT},
        {"one ctrl of two let go", "\x1b[57442;5u\x1b[57448;5u\x1b[57448;5:3u", bda::CTRL},
        {"held ctrl repeats", "\x1b[57442;5u\x1b[57442;5:2u", bda::CTRL},
        {"caps lock on", "\x1b[57358;65:3u", bda::CAPS_LOCK},
        {"num lock on with a key", "\x1b[97;129u", bda::NUM_LOCK},
        {"a missed release is corrected by the next key", "\x1b[57443;3u\x1b[97u", 0},
        {"a key with ctrl shows ctrl held", "\x1b[99;5u", bda::CTRL},
    };
    for (const Case& c : cases) {
        auto events = decodeAll(c.bytes);
        // The start value is no possible shift byte. Rows that expect 0 therefore fail if no shift
        // state is reported at all.
        int last = -1;
        for (const InputEvent& event : events) {
            if (event.kind != Kind::ShiftState) continue;
            // Each report must cover the modifier, Caps Lock and Num Lock bits together, even when
            // a single key moved.
            EXPECT_EQ(event.shiftMask, bda::MODIFIERS | bda::CAPS_LOCK | bda::NUM_LOCK) << c.name;
            // Later reports replace earlier ones, so a row with several key events is judged by
            // the state at its end.
            last = event.shift;
        }
        EXPECT_EQ(last, c.shift) << c.name;
    }
}

TEST(KeyDecoder, UnfinishedSequenceWaitsForTheRest)
{
    KeyDecoder decoder;
    std::vector<InputEvent> events;
    decoder.feed("\x1b[1;5", events);
    // The five bytes so far could still become several different keys, so nothing may be given out
    // early.
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(decoder.pending());
    // The 'A' completes ESC [ 1 ; 5 A, Ctrl+Up, and the 'x' in the same read is a key of its own.
    decoder.feed("Ax", events);
    EXPECT_FALSE(decoder.pending());
    EXPECT_EQ(strokes(events), (std::vector<Stroke>{{0x8D00, CTRL}, {0x2D78, 0}}));
}

TEST(KeyDecoder, LoneEscIsTheEscKeyOnlyWhenNothingFollows)
{
    KeyDecoder decoder;
    std::vector<InputEvent> events;
    decoder.feed("\x1b", events);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(decoder.pending());
    // The pause settles it: the held ESC becomes the Esc key and nothing of it is kept for later
    // input.
    decoder.expire(events);
    EXPECT_FALSE(decoder.pending());
    // These would have made Up together with the ESC. After the pause they are just the typed
    // characters '[' and a shifted 'A'.
    decoder.feed("[A", events);
    EXPECT_EQ(strokes(events), (std::vector<Stroke>{{0x011B, 0}, {0x1A5B, 0}, {0x1E41, SHIFT}}));
}

// Whatever a sequence was cut into or broken by, the key after it arrives.
TEST(KeyDecoder, MalformedSequencesNeverLoseTheNextKey)
{
    const std::vector<std::string> broken = {
        "\x1b[1;5",                       // cut off, then a key
        "\x1b[99",                        // unknown final never came
        "\x1b[1;5x",                      // unknown final
        "\x1b[200~",                      // a paste bracket we never asked for
        "\x1b[?",                         // a reply cut off
        "\x1b[[",                         // Linux F-key cut off
        "\x1b[[Z",                        // Linux sequence with no key
        "\x1bO",                          // SS3 cut off
        "\x1bO5",                         // SS3 with modifier cut off
        "\x1b[1\x1b",                     // a new sequence starts inside one
        "\xc3",                           // UTF-8 cut off
        "\xe2\x94",                       // UTF-8 cut off later
        "\x80\xbf",                       // stray continuation bytes
        "\xff\xfe",                       // bytes that are never UTF-8
        "\x1b[" + std::string(200, '1'),  // endless parameters
        "\x1b[99999999999999999999u",     // a number too big for any key
        "\x1b[;;;;::u",                   // empty fields
    };
    for (const std::string& prefix : broken) {
        // The key that follows is tried as a plain letter and as a new sequence, because damage
        // could swallow either the letter or the opening ESC.
        for (const std::string& tail : {std::string("q"), std::string("\x1b[B")}) {
            Stroke wanted = tail == "q" ? Stroke{0x1071, 0} : Stroke{0x5000, 0};
            KeyDecoder decoder;
            std::vector<InputEvent> events;
            decoder.feed(prefix, events);
            // The pause comes before the next key. Without it the 'q' would be taken as the final
            // byte of a prefix such as ESC [ 1 ; 5 and be lost. Prefixes that are already settled
            // leave nothing to expire.
            if (decoder.pending()) decoder.expire(events);
            decoder.feed(tail, events);
            decoder.expire(events);
            auto got = strokes(events);
            // The test stops here on an empty list, since back() on it would be undefined.
            ASSERT_FALSE(got.empty()) << "after " << testing::PrintToString(prefix);
            // Only the last stroke counts: a broken prefix may itself give keys before it.
            EXPECT_EQ(got.back(), wanted) << "after " << testing::PrintToString(prefix);
        }
    }
}

TEST(KeyDecoder, RandomBytesNeverBreakTheDecoder)
{
    // The fixed seed gives the same noise on each run with the same standard library, so a failure
    // can be repeated.
    std::mt19937 random(1987);
    std::uniform_int_distribution<int> byte(0, 255), length(1, 40);
    // These are the bytes that sequences are made of. Noise drawn from them gets far into the
    // decoder's states, which evenly spread bytes seldom do.
    const std::string alphabet = "\x1b[O;:?~u0123456789ABCDPQRS\xc3\xa9\x7f";
    for (int run = 0; run < 2000; ++run) {
        std::string noise;
        int size = length(random);
        // Odd runs take any byte value, even runs pick from the alphabet.
        for (int i = 0; i < size; ++i)
            noise += run % 2 ? static_cast<char>(byte(random))
                             : alphabet[static_cast<size_t>(byte(random)) % alphabet.size()];
        KeyDecoder decoder;
        std::vector<InputEvent> events;
        // Pieces of three bytes cut sequences at arbitrary places. The last piece may be shorter,
        // as substr() stops at the end of the string.
        for (size_t at = 0; at < noise.size(); at += 3) decoder.feed(noise.substr(at, 3), events);
        decoder.expire(events);
        // Whatever the noise left unfinished, one expire() must clear it, or the 'z' below could
        // be taken into an old sequence.
        EXPECT_FALSE(decoder.pending());
        decoder.feed("z", events);
        ASSERT_FALSE(events.empty());
        // Scan code 2Ch with 7Ah is a plain 'z'. The noise may have given other events before it,
        // so only the last one is compared.
        EXPECT_EQ(events.back().key.word(), 0x2C7A) << testing::PrintToString(noise);
    }
}

}  // namespace
}  // namespace vexta
