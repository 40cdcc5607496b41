/*
 * Checks the helpers that format numbers and measure, compare, append, upper-case and copy text in
 * byte fields of fixed size. A text ends at its first zero byte or, if there is none, at the end
 * of its field, and the tests look at the bytes around that end to catch a write too many.
 * Expected strings that hold zeros are built with an explicit length, since a plain literal would
 * stop at the first one.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "screen/text.h"

#include "support/casename.h"

namespace vexta {
namespace {

// The array starts out all zero, so a text shorter than N is terminated, while one of exactly N
// bytes, such as field<5>("12345"), is not. The copy does not check the size, so text must never
// be longer than N.
template <size_t N>
std::array<uint8_t, N> field(std::string_view text)
{
    std::array<uint8_t, N> f{};
    std::copy(text.begin(), text.end(), f.begin());
    return f;
}

// Built from the range and not from a C string, so zero bytes are kept and compared.
std::string bytesOf(std::span<const uint8_t> s) { return std::string(s.begin(), s.end()); }

// minDigits pads with zeros on the left but never cuts: 5 with two digits gives "05", 123 still
// gives "123". The length given to each expected string counts the terminating zero.
struct NumberCase {
    const char* name;
    uint32_t value;
    unsigned base;
    unsigned minDigits;
    std::string expected;  // with the terminating zero
};

class FormatNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(FormatNumber, WritesDigitsThenAZero)
{
    const NumberCase& c = GetParam();
    // The largest 32-bit value needs ten digits and a zero, eleven bytes, so even then one filler
    // byte is left to check.
    std::array<uint8_t, 12> text;
    // The filler is neither a digit nor zero, so a byte written past the terminator shows up.
    text.fill(0xEE);
    ASSERT_TRUE(formatNumber(c.value, c.base, c.minDigits, text));
    EXPECT_EQ(bytesOf(std::span(text).first(c.expected.size())), c.expected);
    for (size_t i = c.expected.size(); i < text.size(); ++i) EXPECT_EQ(text[i], 0xEE) << "byte " << i;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Values, FormatNumber,
                         ::testing::Values(NumberCase{"zero", 0, 10, 1, std::string("0", 2)},
                                           NumberCase{"oneDigit", 7, 10, 1, std::string("7", 2)},
                                           NumberCase{"largestWord", 65535, 10, 1, std::string("65535", 6)},
                                           NumberCase{"leadingZero", 5, 10, 2, std::string("05", 3)},
                                           NumberCase{"moreDigitsThanAsked", 123, 10, 2, std::string("123", 4)},
                                           NumberCase{"hex", 0xBEEF, 16, 1, std::string("BEEF", 5)},
                                           NumberCase{"hexLeadingZeros", 10, 16, 3, std::string("00A", 4)},
                                           NumberCase{"beyondAWord", 65536, 10, 1, std::string("65536", 6)},
                                           NumberCase{"largestDoubleWord", 4294967295u, 10, 1, std::string("4294967295", 11)}),
                         test::ByName{});
// clang-format on

TEST(FormatNumber, RefusesWhatDoesNotFitAndLeavesTheDestination)
{
    std::array<uint8_t, 7> text = field<7>("abc");
    EXPECT_FALSE(formatNumber(65535, 2, 1, text));  // sixteen digits
    EXPECT_FALSE(formatNumber(1, 10, 7, text));     // seven digits leave no room for the zero
    EXPECT_FALSE(formatNumber(1, 1, 1, text));
    // The text is compared after three refusals, so a routine that wrote some digits before giving
    // up would be caught.
    EXPECT_EQ(bytesOf(text), std::string("abc\0\0\0\0", 7));
    // Six digits and the zero fill the seven bytes exactly.
    EXPECT_TRUE(formatNumber(1, 10, 6, text));
    EXPECT_EQ(bytesOf(text), std::string("000001\0", 7));
}

TEST(AppendText, AddsToTheEndOfAZeroFilledBuffer)
{
    auto buffer = field<81>("C:\\");
    appendText(field<3>("AB"), buffer);
    EXPECT_EQ(bytesOf(std::span(buffer).first(7)), std::string("C:\\AB\0\0", 7));
    appendText(field<8>("\\CD.TXT"), buffer);
    // Three characters, then two, then seven make twelve; each call finds the end that the one
    // before it left.
    EXPECT_EQ(textLength(buffer), 12u);
    EXPECT_EQ(bytesOf(std::span(buffer).first(13)), std::string("C:\\AB\\CD.TXT\0", 13));
}

TEST(AppendText, StopsBeforeTheLastByteOfTheDestination)
{
    // Six bytes hold five characters and the zero, so only "de" of "defgh" fits, and the second
    // call finds no room at all.
    auto buffer = field<6>("abc");
    appendText(field<6>("defgh"), buffer);
    EXPECT_EQ(bytesOf(buffer), std::string("abcde\0", 6));
    appendText(field<2>("x"), buffer);
    EXPECT_EQ(bytesOf(buffer), std::string("abcde\0", 6));
}

TEST(Texts, LengthCompareUpcaseAndCopyStayInsideTheirFields)
{
    EXPECT_EQ(textLength(field<10>("hello")), 5u);
    EXPECT_EQ(textLength(field<4>("")), 0u);
    // With no zero in the array, the length must stop at its size.
    std::array<uint8_t, 3> unterminated = {'a', 'b', 'c'};
    EXPECT_EQ(textLength(unterminated), 3u);

    // Only the texts count, not the sizes of the fields or the padding behind them.
    EXPECT_TRUE(textEquals(field<10>("CONFIG"), field<20>("CONFIG")));
    EXPECT_FALSE(textEquals(field<10>("CONFIG"), field<20>("CONFIG.SYS")));
    EXPECT_FALSE(textEquals(field<10>("CONFIG"), field<20>("CONFIh")));
    EXPECT_TRUE(prefixEquals2(field<10>("..\\X"), ".."));
    EXPECT_FALSE(prefixEquals2(field<10>(".X"), ".."));

    // '{' directly follows 'z' in ASCII, so it tests the upper edge of the range that is changed.
    auto mixed = field<12>("aZ9 bq~{");
    mixed[9] = 'x';  // past the terminator: not part of the text
    upcaseText(mixed);
    EXPECT_EQ(bytesOf(mixed), std::string("AZ9 BQ~{\0x\0\0", 12));

    auto destination = field<5>("12345");
    // The count is in bytes and is limited by the destination: 0 copies nothing, 2 replaces two
    // bytes, and 8 is cut to the five that fit.
    copyBytes(field<3>("ab"), destination, 0);
    EXPECT_EQ(bytesOf(destination), "12345");
    copyBytes(field<3>("ab"), destination, 2);
    EXPECT_EQ(bytesOf(destination), "ab345");  // no terminator added
    copyBytes(field<8>("abcdefg"), destination, 8);
    EXPECT_EQ(bytesOf(destination), "abcde");
}

}  // namespace
}  // namespace vexta
