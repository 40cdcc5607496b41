/*
 * Checks the password form and its helpers as plain functions, with no machine involved. Text goes
 * through bytesOf into encodePassword, and formOf unwraps the result so that forms can be compared
 * directly. The tests fix the shape of the field, which texts share a form, how two forms are
 * compared and which characters may be typed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "services/passwordform.h"

namespace vexta {
namespace {

// The span only borrows the characters, so the text must outlive it.
std::span<const uint8_t> bytesOf(std::string_view text)
{
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

PasswordForm formOf(std::string_view text)
{
    std::optional<PasswordForm> form = encodePassword(bytesOf(text));
    // EXPECT is used because ASSERT cannot return from a function with a result; after a failure
    // the test goes on with a zero form.
    EXPECT_TRUE(form.has_value()) << text;
    return form.value_or(PasswordForm{});
}

// The field keeps its old meaning: six non-zero bytes and a zero for a password, zero for none.
TEST(PasswordForm, SixNonZeroBytesAndAZeroForAnyPassword)
{
    // Even "A" must fill all six bytes, so the field does not show the password's length by its
    // zeros.
    for (std::string_view text : {"A", "SECRET", "!!!!!!", "zzzzzz", "9"}) {
        PasswordForm form = formOf(text);
        EXPECT_TRUE(std::none_of(form.begin(), form.begin() + 6, [](uint8_t b) { return b == 0; })) << text;
        EXPECT_EQ(form[6], 0) << text;
    }
    EXPECT_EQ(formOf(""), PasswordForm{});
}

TEST(PasswordForm, HoldsNeitherThePasswordNorASimpleCodeOfIt)
{
    PasswordForm form = formOf("SECRET");
    std::string_view text = "SECRET";
    // A fixed addend would keep the differences between the characters.
    bool sameSteps = true;
    // From S to E the step is 45h - 53h, or F2h as a byte; adding the same number to both would
    // leave it unchanged. The casts make both sides wrap alike.
    for (size_t i = 1; i < text.size(); ++i)
        sameSteps = sameSteps && uint8_t(form[i] - form[i - 1]) == uint8_t(text[i] - text[i - 1]);
    EXPECT_FALSE(sameSteps);
    EXPECT_NE(std::string_view(reinterpret_cast<const char*>(form.data()), 6), text);
}

TEST(PasswordForm, CaseFoldedAndCutAtSixCharactersOrTheFirstZero)
{
    EXPECT_EQ(formOf("secret"), formOf("SECRET"));
    EXPECT_EQ(formOf("SeCrEt"), formOf("SECRET"));
    EXPECT_EQ(formOf("SECRETS"), formOf("SECRET"));
    // The explicit length carries the text past its embedded zero.
    EXPECT_EQ(formOf(std::string_view("SEC\0RET", 7)), formOf("SEC"));
    EXPECT_NE(formOf("SECRE"), formOf("SECRET"));
    EXPECT_NE(formOf("SECRFT"), formOf("SECRET"));
}

TEST(PasswordForm, ComparedWholeField)
{
    PasswordForm a = formOf("ABC");
    PasswordForm b = a;
    EXPECT_TRUE(sameForm(a, b));
    // Flips one bit in each byte in turn, the closing zero included, so no position may be
    // skipped.
    for (size_t i = 0; i < b.size(); ++i) {
        PasswordForm c = a;
        c[i] ^= 0x01;
        EXPECT_FALSE(sameForm(a, c)) << i;
    }
}

TEST(PasswordForm, AcceptsOnlyCharactersFromExclamationMarkToLowerZ)
{
    EXPECT_FALSE(passwordCharacter(' '));
    EXPECT_TRUE(passwordCharacter('!'));
    EXPECT_TRUE(passwordCharacter('z'));
    EXPECT_FALSE(passwordCharacter('{'));
    EXPECT_FALSE(passwordCharacter(0));
    EXPECT_EQ(foldPasswordCharacter('a'), 'A');
    EXPECT_EQ(foldPasswordCharacter('z'), 'Z');
    // The backquote is 60h, just below 'a', and must stay as it is.
    EXPECT_EQ(foldPasswordCharacter('`'), '`');
    EXPECT_EQ(foldPasswordCharacter('Q'), 'Q');
}

}  // namespace
}  // namespace vexta
