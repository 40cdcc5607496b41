/*
 * Character codes, terminal names and locale variables go in, and the bytes or answers a terminal
 * would get are compared. The drawing tests build a TerminalCaps from the terminfo entry through
 * capsOf, empty one field where a poorer terminal is wanted, and hand the result to a GlyphSet.
 * The same code can thus be drawn by Unicode, by the alternate character set or in ASCII. The
 * later tests need no terminfo: they call the text conversion, the locale check and the terminal
 * name check directly.
 */
#include "platform/host/glyphs.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "support/scopedenv.h"

namespace vexta {
namespace {

using test::ScopedEnv;

// The utf8 flag is overwritten, so the locale of the machine running the tests has no say. A
// missing terminfo entry throws with its name instead of dereferencing an empty optional.
TerminalCaps capsOf(const char* term, bool utf8)
{
    auto loaded = loadTerminalCaps(term);
    if (!loaded) throw std::runtime_error(std::string("no terminfo entry for ") + term);
    loaded->utf8 = utf8;
    return *loaded;
}

TEST(Glyphs, TheLocaleAndTheTerminalChooseHowLinesAreDrawn)
{
    // All else in the xterm entry stays as loaded, so the Ascii result rests on the missing pairs
    // alone.
    TerminalCaps withoutAlternateSet = capsOf("xterm-256color", false);
    withoutAlternateSet.alternateCharsetPairs.clear();
    struct Case {
        const char* name;
        TerminalCaps caps;
        GlyphSet::Drawing expected;
    };
    const Case cases[] = {
        {"UTF-8", capsOf("xterm-256color", true), GlyphSet::Drawing::Unicode},
        {"xterm without UTF-8", capsOf("xterm-256color", false), GlyphSet::Drawing::AlternateCharset},
        {"vt100", capsOf("vt100", false), GlyphSet::Drawing::AlternateCharset},
        {"no alternate set", withoutAlternateSet, GlyphSet::Drawing::Ascii},
    };
    for (const Case& c : cases) EXPECT_EQ(GlyphSet(c.caps).drawing(), c.expected) << c.name;
}

// Without UTF-8 no byte of the upper half reaches the terminal, whatever the glyph.
TEST(Glyphs, WithoutUtf8EveryGlyphIsSevenBitAscii)
{
    TerminalCaps ascii = capsOf("vt100", false);
    // Here the pairs stay and the sequence that enters the set is emptied, the other way in which
    // a terminal can lack it.
    ascii.enterAlternateCharset.clear();
    for (const TerminalCaps& caps : {capsOf("vt100", false), capsOf("xterm-256color", false), ascii}) {
        GlyphSet glyphs(caps);
        // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not
        // end.
        for (int c = 0; c < 256; ++c) {
            GlyphSet::Glyph glyph = glyphs.glyph(static_cast<uint8_t>(c));
            ASSERT_EQ(glyph.bytes.size(), 1u) << c;
            // Where char is signed, a byte such as 0xC4 is negative and would pass this comparison
            // without the cast.
            EXPECT_LT(static_cast<uint8_t>(glyph.bytes[0]), 0x80) << c;
            // The lower bound keeps control bytes out: code 0x00, for one, has to come out as a
            // space.
            EXPECT_GE(static_cast<uint8_t>(glyph.bytes[0]), 0x20) << c;
        }
    }
}

TEST(Glyphs, LinesAndBlocksByTheAlternateSetOrAsciiTheRestAsTheNearestLetter)
{
    GlyphSet vt100(capsOf("vt100", false));
    TerminalCaps none = capsOf("vt100", false);
    none.alternateCharsetPairs.clear();
    GlyphSet ascii(none);
    struct Case {
        uint8_t character;
        const char* alternate;  // the VT100 character in the alternate set, or "" for plain text
        char plain;             // in the alternate set's absence, or as plain text
    };
    // Code 0xDA is expected as "l" with the alternate flag on vt100 and as '+' once the pairs are
    // gone; 0x82 gives a plain 'e' on both.
    const Case cases[] = {
        {0xDA, "l", '+'}, {0xC4, "q", '-'}, {0xB3, "x", '|'}, {0xD9, "j", '+'}, {0xC5, "n", '+'},
        {0xC9, "l", '+'}, {0xCD, "q", '-'}, {0xBA, "x", '|'}, {0xB9, "u", '+'},  // double lines as single
        {0xB1, "a", '#'}, {0xDB, "a", '#'}, {0xDC, "a", '#'},                    // vt100 has no solid block: the shade
        {'A', "", 'A'},   {0x82, "", 'e'},  {0x00, "", ' '},  {0x10, "", '>'},
    };
    for (const Case& c : cases) {
        GlyphSet::Glyph drawn = vt100.glyph(c.character);
        bool alternate = *c.alternate != '\0';
        EXPECT_EQ(drawn.alternate, alternate) << int(c.character);
        EXPECT_EQ(drawn.bytes, alternate ? std::string(c.alternate) : std::string(1, c.plain)) << int(c.character);
        EXPECT_EQ(ascii.glyph(c.character).bytes, std::string(1, c.plain)) << int(c.character);
        EXPECT_FALSE(ascii.glyph(c.character).alternate);
    }
    // The vt100 rows give "a" for the same code 0xDB, so this shows that the terminal's own pairs
    // are consulted.
    EXPECT_EQ(GlyphSet(capsOf("linux", false)).glyph(0xDB).bytes, "0") << "a solid block where the terminal has one";
}

// The console's lines left on a terminal without UTF-8 when the run ends.
TEST(Glyphs, Utf8TextBecomesAsciiWithItsEscapesKept)
{
    // Each box character is three bytes of UTF-8 but becomes one ASCII character, so columns keep
    // their places.
    EXPECT_EQ(asciiFromUtf8("\x1b[31m┌─┐ é ☺ €\x1b[0m\n"), "\x1b[31m+-+ e o ?\x1b[0m\n");
    EXPECT_EQ(asciiFromUtf8("\xff"), "?") << "a byte that is no UTF-8";
}

// The locale that the first variable set names, as the C library knows it; one this machine
// lacks (a login from elsewhere) by what its name says.
TEST(Glyphs, TheLocaleIsUtf8ByTheFirstVariableSet)
{
    struct Case {
        const char* all;
        const char* ctype;
        const char* lang;
        bool utf8;
    };
    // The rows also fix the precedence: LC_ALL naming ISO-8859-1 wins over a UTF-8 LANG, while an
    // empty LC_ALL gives way to LANG.
    const Case cases[] = {
        {nullptr, nullptr, "C.UTF-8", true},
        {nullptr, nullptr, "C.utf8", true},
        {nullptr, nullptr, "xx_XX.UTF-8", true},
        {"xx_XX.utf8", nullptr, "C", true},
        {"xx_XX.ISO-8859-1", nullptr, "C.UTF-8", false},
        {nullptr, nullptr, "xx_XX", false},
        {"C", nullptr, "en_US.UTF-8", false},
        {nullptr, "C.UTF-8", "C", true},
        {nullptr, nullptr, "en_US.ISO-8859-1", false},
        {nullptr, nullptr, nullptr, false},
        {"", nullptr, "C.UTF-8", true},
    };
    for (const Case& c : cases) {
        // All three are given in each case so that none is inherited from the machine. They are
        // named objects because they must live until utf8Locale() has run.
        ScopedEnv all("LC_ALL", c.all), ctype("LC_CTYPE", c.ctype), lang("LANG", c.lang);
        EXPECT_EQ(utf8Locale(), c.utf8) << (c.all ? c.all : "-") << " " << (c.ctype ? c.ctype : "-") << " "
                                        << (c.lang ? c.lang : "-");
    }
}

TEST(Glyphs, TheDecTerminalsPredateUnicode)
{
    // A suffix after a hyphen keeps the name in its family, as in vt100-am; a longer word such as
    // vt100x or ansiterm does not match.
    for (const char* old : {"vt100", "vt220", "vt100-am", "vt52", "ansi"}) EXPECT_TRUE(predatesUnicode(old)) << old;
    for (const char* modern : {"xterm-256color", "linux", "screen", "tmux-256color", "vt100x", "ansiterm"})
        EXPECT_FALSE(predatesUnicode(modern)) << modern;
}

}  // namespace
}  // namespace vexta
