/*
 * Checks how host file names in UTF-8 turn into code page 437 bytes. A well-formed character
 * without a glyph gives one question mark however many bytes it has, while in the malformed cases
 * each bad byte gives its own: the surrogate's three bytes become three.
 */
#include "platform/textmode/codepage.h"

#include <gtest/gtest.h>

#include "support/casename.h"

namespace vexta {
namespace {

struct NameCase {
    const char* name;
    std::string host;
    // The expected code page 437 bytes: é is C3 A9 in UTF-8 and the single byte 82h here.
    std::string shown;
};

// gtest finds this by argument type and prints the case's name in place of its raw contents.
void PrintTo(const NameCase& c, std::ostream* out) { *out << c.name; }

class HostNameGlyphs : public ::testing::TestWithParam<NameCase> {};

TEST_P(HostNameGlyphs, EachCharacterShowsAsItsGlyphOrAQuestionMark)
{
    EXPECT_EQ(cp437FromUtf8(GetParam().host), GetParam().shown);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Names, HostNameGlyphs,
                         ::testing::Values(NameCase{"ascii", "READ.ME", "READ.ME"},
                                           NameCase{"latin", "caf\xC3\xA9 \xC3\x9C", "caf\x82 \x9A"},
                                           NameCase{"greek_and_box", "\xCE\xB1\xE2\x95\x90", "\xE0\xCD"},
                                           NameCase{"no_glyph", "\xE6\x97\xA5.txt", "?.txt"},
                                           NameCase{"four_bytes", "\xF0\x9F\x98\x80!", "?!"},
                                           NameCase{"latin1_byte", "caf\xE9", "caf?"},
                                           NameCase{"cut_short", "ab\xC3", "ab?"},
                                           NameCase{"overlong", "\xC0\xAF", "??"},
                                           NameCase{"surrogate", "\xED\xA0\x80", "???"},
                                           NameCase{"lone_continuation", "\x80x", "?x"}),
                         test::ByName{});
// clang-format on

}  // namespace
}  // namespace vexta
