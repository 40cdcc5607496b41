#include "platform/textmode/codepage.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vexta {

namespace {

// Glyphs of the control range 00h-1Fh, then 7Fh, then the upper half 80h-FFh.
constexpr std::array<char32_t, 32> LOW_GLYPHS{
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr char32_t DELETE_GLYPH = 0x2302;
// clang-format off
constexpr std::array<char32_t, 128> HIGH_GLYPHS{
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
// clang-format on

// Code points that look like a CP437 glyph although the code page means another letter.
// clang-format off
constexpr std::array<std::pair<char32_t, uint8_t>, 6> LOOKALIKES{{
    {0x03B2, 0xE1}, {0x03BC, 0xE6}, {0x2126, 0xEA}, {0x2211, 0xE4}, {0x2205, 0xED}, {0x2208, 0xEE},
}};
// clang-format on

using ReverseTable = std::array<std::pair<char32_t, uint8_t>, 128 + 31 + 1 + LOOKALIKES.size()>;

constexpr ReverseTable buildReverse()
{
    ReverseTable table{};
    size_t n = 0;
    for (size_t i = 0; i < HIGH_GLYPHS.size(); ++i) table[n++] = {HIGH_GLYPHS[i], static_cast<uint8_t>(0x80 + i)};
    for (size_t i = 1; i < LOW_GLYPHS.size(); ++i) table[n++] = {LOW_GLYPHS[i], static_cast<uint8_t>(i)};
    table[n++] = {DELETE_GLYPH, 0x7F};
    for (auto lookalike : LOOKALIKES) table[n++] = lookalike;
    std::sort(table.begin(), table.end());
    return table;
}

constexpr ReverseTable REVERSE = buildReverse();

}  // namespace

char32_t unicodeFromCp437(uint8_t character)
{
    if (character < 0x20) return LOW_GLYPHS[character];
    if (character == 0x7F) return DELETE_GLYPH;
    if (character < 0x80) return character;
    return HIGH_GLYPHS[character - 0x80];
}

std::optional<uint8_t> cp437FromUnicode(char32_t codePoint)
{
    if (codePoint < 0x80) return static_cast<uint8_t>(codePoint);
    auto it = std::lower_bound(REVERSE.begin(), REVERSE.end(), std::pair<char32_t, uint8_t>{codePoint, 0});
    if (it != REVERSE.end() && it->first == codePoint) return it->second;
    return std::nullopt;
}

namespace {
struct Utf8Glyphs {
    std::array<std::array<char, 4>, 256> bytes{};
    std::array<uint8_t, 256> length{};
};

Utf8Glyphs buildUtf8Glyphs()
{
    Utf8Glyphs table;
    for (int c = 0; c < 256; ++c) {
        std::string bytes;
        appendUtf8(bytes, unicodeFromCp437(static_cast<uint8_t>(c)));
        std::copy(bytes.begin(), bytes.end(), table.bytes[c].begin());
        table.length[c] = static_cast<uint8_t>(bytes.size());
    }
    return table;
}
}  // namespace

std::string_view cp437Utf8(uint8_t character)
{
    static const Utf8Glyphs table = buildUtf8Glyphs();
    return {table.bytes[character].data(), table.length[character]};
}

void appendUtf8(std::string& out, char32_t c)
{
    auto byte = [&](uint32_t b) { out.push_back(static_cast<char>(b)); };
    if (c < 0x80) {
        byte(c);
    } else if (c < 0x800) {
        byte(0xC0 | c >> 6);
        byte(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        byte(0xE0 | c >> 12);
        byte(0x80 | (c >> 6 & 0x3F));
        byte(0x80 | (c & 0x3F));
    } else {
        byte(0xF0 | c >> 18);
        byte(0x80 | (c >> 12 & 0x3F));
        byte(0x80 | (c >> 6 & 0x3F));
        byte(0x80 | (c & 0x3F));
    }
}

std::string utf8FromCp437(std::string_view text, bool glyphs)
{
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto c = static_cast<uint8_t>(ch);
        bool control = c < 0x20 || c == 0x7F;
        if (control && (!glyphs || c == '\t' || c == '\n' || c == '\r'))
            out.push_back(ch);
        else
            appendUtf8(out, unicodeFromCp437(c));
    }
    return out;
}

namespace {

constexpr uint8_t UNSHOWN = '?';

}  // namespace

std::string cp437FromUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        auto decoded = utf8At(text, at);
        if (!decoded) {
            out.push_back(static_cast<char>(UNSHOWN));
            ++at;
            continue;
        }
        out.push_back(static_cast<char>(cp437FromUnicode(decoded->first).value_or(UNSHOWN)));
        at += decoded->second;
    }
    return out;
}

}  // namespace vexta
