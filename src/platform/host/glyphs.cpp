#include "platform/host/glyphs.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <utility>

#include "platform/textmode/codepage.h"

namespace vexta {

namespace {

// Index: the CP437 character.
// clang-format off
constexpr std::string_view ASCII_GLYPHS =
    " oo****oooooodd*><|!PS_|^v><L-^v"  // 00h
    " !\"#$%&'()*+,-./0123456789:;<=>?"  // 20h
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"  // 40h
    "`abcdefghijklmnopqrstuvwxyz{|}~^"  // 60h
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"  // 80h
    "aiounNao?--//!<>###|++++++|+++++"  // A0h
    "++++-++++++++-+++++++++++++#####"  // C0h
    "aBGnSsutOOOd8oen=+><||/~o..vn2# "  // E0h
    ;
// clang-format on
static_assert(ASCII_GLYPHS.size() == 256);

// The lines and blocks of CP437 and the VT100 alternate-set characters that draw them, the
// nearest first. Double lines become single ones: the alternate set has no double lines.
struct AlternateGlyph {
    uint8_t character;
    std::string_view candidates;
};
// clang-format off
constexpr AlternateGlyph ALTERNATE_GLYPHS[] = {
    {0xDA, "l"}, {0xC9, "l"}, {0xD5, "l"}, {0xD6, "l"},  // top left corners
    {0xBF, "k"}, {0xBB, "k"}, {0xB8, "k"}, {0xB7, "k"},  // top right
    {0xC0, "m"}, {0xC8, "m"}, {0xD4, "m"}, {0xD3, "m"},  // bottom left
    {0xD9, "j"}, {0xBC, "j"}, {0xBE, "j"}, {0xBD, "j"},  // bottom right
    {0xC4, "q"}, {0xCD, "q"},                            // horizontal lines
    {0xB3, "x"}, {0xBA, "x"},                            // vertical lines
    {0xC3, "t"}, {0xCC, "t"}, {0xC6, "t"}, {0xC7, "t"},  // tees pointing right
    {0xB4, "u"}, {0xB9, "u"}, {0xB5, "u"}, {0xB6, "u"},  // left
    {0xC1, "v"}, {0xCA, "v"}, {0xCF, "v"}, {0xD0, "v"},  // up
    {0xC2, "w"}, {0xCB, "w"}, {0xD1, "w"}, {0xD2, "w"},  // down
    {0xC5, "n"}, {0xCE, "n"}, {0xD8, "n"}, {0xD7, "n"},  // crossings
    {0xB0, "ah"}, {0xB1, "ah"}, {0xB2, "ah"},            // shades
    {0xDB, "0a"}, {0xDC, "0a"}, {0xDD, "0a"}, {0xDE, "0a"}, {0xDF, "0a"}, {0xFE, "0a"},  // blocks
    {0x04, "`"},  {0xF8, "f"},  {0xF1, "g"},  {0xFA, "~"}, {0xF9, "~"},  // diamond, degree, plus-minus, dots
    {0xF3, "y"},  {0xF2, "z"},  {0xE3, "{"},  {0x9C, "}"},               // less, greater or equal, pi, pound
    {0x18, "-"},  {0x19, "."},  {0x1A, "+"},  {0x1B, ","},               // arrows
};
// clang-format on

// terminfo's acsc: pairs of a VT100 alternate-set character and what this terminal takes for it.
std::map<char, char> alternatePairs(std::string_view acsc)
{
    std::map<char, char> pairs;
    for (size_t i = 0; i + 1 < acsc.size(); i += 2) pairs.emplace(acsc[i], acsc[i + 1]);
    return pairs;
}

constexpr std::string_view PRE_UNICODE_TERMINALS[] = {"vt52",  "vt100", "vt102", "vt220", "vt320",
                                                      "vt420", "vt520", "ansi",  "pcansi"};

}  // namespace

GlyphSet::GlyphSet(const TerminalCaps& caps)
{
    if (caps.utf8) return;
    drawing_ = Drawing::Ascii;
    if (caps.enterAlternateCharset.empty() || caps.alternateCharsetPairs.empty()) return;
    std::map<char, char> pairs = alternatePairs(caps.alternateCharsetPairs);
    for (const AlternateGlyph& entry : ALTERNATE_GLYPHS)
        for (char candidate : entry.candidates)
            if (auto found = pairs.find(candidate); found != pairs.end()) {
                alternate_[entry.character] = std::string(1, found->second);
                break;
            }
    drawing_ = Drawing::AlternateCharset;
}

GlyphSet::Glyph GlyphSet::glyph(uint8_t character) const
{
    if (drawing_ == Drawing::Unicode) return {cp437Utf8(character), false};
    if (!alternate_[character].empty()) return {alternate_[character], true};
    return {ASCII_GLYPHS.substr(character, 1), false};
}

char asciiFromCp437(uint8_t character) { return ASCII_GLYPHS[character]; }

// A character beyond ASCII may stand for a CP437 control glyph (a smiley is 01h): it becomes
// that glyph's ASCII, never the control itself.
std::string asciiFromUtf8(std::string_view text)
{
    std::string out;
    for (size_t at = 0; at < text.size();) {
        if (static_cast<uint8_t>(text[at]) < 0x80) {
            out.push_back(text[at++]);
            continue;
        }
        size_t end = at + 1;
        while (end < text.size() && (static_cast<uint8_t>(text[end]) & 0xC0) == 0x80) ++end;
        for (char c : cp437FromUtf8(text.substr(at, end - at))) out.push_back(asciiFromCp437(static_cast<uint8_t>(c)));
        at = end;
    }
    return out;
}

namespace {

// The locale's name as LC_ALL, LC_CTYPE or LANG gives it: the first one set and not empty.
std::string_view localeName()
{
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}

bool namesUtf8(std::string_view name)
{
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

}  // namespace

// The environment's locale as setlocale(LC_CTYPE, "") takes it, but without changing the
// process's own: its character set is asked of the C library rather than read from the name.
bool utf8Locale()
{
    locale_t named = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    // A login from elsewhere often names a locale this machine lacks (LANG=en_US.UTF-8 over
    // SSH); the terminal it came from still shows UTF-8, so the name decides.
    if (named == static_cast<locale_t>(nullptr)) return namesUtf8(localeName());
    bool utf8 = std::string_view(::nl_langinfo_l(CODESET, named)) == "UTF-8";
    ::freelocale(named);
    return utf8;
}

bool predatesUnicode(std::string_view term)
{
    return std::any_of(std::begin(PRE_UNICODE_TERMINALS), std::end(PRE_UNICODE_TERMINALS), [&](std::string_view old) {
        return term == old || (term.starts_with(old) && term.size() > old.size() && term[old.size()] == '-');
    });
}

}  // namespace vexta
