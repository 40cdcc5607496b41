/*
 * Checks the helpers that move text in and out of fixed-size byte fields, where a zero ends the
 * text unless the field is full to its last byte. setText runs over a table of before and after
 * bytes, and once more inside a static_assert, so a wrong result there stops the build. The
 * reading helpers and appendWhole are tried on small arrays written out by hand.
 */
#include "screen/fields.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "support/casename.h"

namespace vexta {
namespace {

struct SetTextCase {
    const char* name;
    std::string before;  // the field's bytes before, and so its size
    std::string text;
    std::string after;
};

class SetText : public ::testing::TestWithParam<SetTextCase> {};

TEST_P(SetText, ZeroFillsThenKeepsRoomForTheTerminator)
{
    const SetTextCase& c = GetParam();
    std::vector<uint8_t> field(c.before.begin(), c.before.end());
    setText(field, c.text);
    EXPECT_EQ(std::string(field.begin(), field.end()), c.after);
    // The expected text is what stands before the first zero in after; if there is none, find
    // gives npos and substr keeps it all.
    EXPECT_EQ(textOf(field), c.after.substr(0, c.after.find('\0')));
}

// Lengths are passed because a std::string made from a bare literal stops at its first zero:
// "abc\0\0\0" would give three bytes, not six.
INSTANTIATE_TEST_SUITE_P(
    Fields, SetText,
    ::testing::Values(SetTextCase{"fits", std::string(6, '\0'), "abc", std::string("abc\0\0\0", 6)},
                      SetTextCase{"longerIsCut", std::string(6, '\0'), "abcdefgh", std::string("abcde\0", 6)},
                      SetTextCase{"exactlyTheFieldIsCut", std::string(3, '\0'), "abc", std::string("ab\0", 3)},
                      SetTextCase{"earlierTextGoes", "zzzzzz", "ab", std::string("ab\0\0\0\0", 6)},
                      SetTextCase{"emptyText", "zzz", "", std::string(3, '\0')},
                      SetTextCase{"oneByteFieldHoldsTheZero", "z", "abc", std::string(1, '\0')},
                      SetTextCase{"emptyField", "", "abc", ""}),
    test::ByName{});

// The shipped settings are built at compile time with it.
constexpr std::array<uint8_t, 4> builtAtCompileTime()
{
    std::array<uint8_t, 4> field{'x', 'x', 'x', 'x'};
    setText(field, "hello");
    return field;
}
static_assert(builtAtCompileTime() == std::array<uint8_t, 4>{'h', 'e', 'l', 0});

TEST(FieldText, TextOfEndsAtTheZeroOrTheFieldFieldOfTakesTheCount)
{
    std::array<uint8_t, 6> field{'a', 'b', 0, 'c', 0, 0};
    EXPECT_EQ(textOf(field), "ab");
    EXPECT_EQ(fieldOf(field, 4), std::string("ab\0c", 4));
    // A count past the end is cut to the field: 99 asked of six bytes gives six.
    EXPECT_EQ(fieldOf(field, 99).size(), 6u);
    std::array<uint8_t, 3> unterminated{'x', 'y', 'z'};
    EXPECT_EQ(textOf(unterminated), "xyz");
    EXPECT_EQ(textOf(bytesOf("C:\\VEXTA")), "C:\\VEXTA");
}

TEST(FieldText, AppendWholePutsAllOrNothing)
{
    std::array<uint8_t, 8> text{'a', 'b', 0};
    // Two characters plus five make seven, and the zero takes the eighth byte, so one more
    // character is refused.
    EXPECT_TRUE(appendWhole(text, "cdefg"));
    EXPECT_EQ(textOf(text), "abcdefg");
    EXPECT_FALSE(appendWhole(text, "h"));
    EXPECT_EQ(textOf(text), "abcdefg");
    std::array<uint8_t, 4> small{};
    // Four characters need five bytes with the zero, so nothing is written.
    EXPECT_FALSE(appendWhole(small, "four"));
    EXPECT_EQ(textLength(small), 0u);
}

}  // namespace
}  // namespace vexta
