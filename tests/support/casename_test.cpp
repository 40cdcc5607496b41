/*
 * Compares both name builders with fixed examples, then walks the tests registered in this binary
 * to find parameterised cases that have just a number for a name.
 */
#include "support/casename.h"

#include <gtest/gtest.h>

namespace vexta::test {
namespace {

TEST(CaseName, RunsTheWordsTogetherEachBegunWithACapital)
{
    struct Case {
        const char* text;
        const char* name;
    };
    // Capitals inside a word are kept, so DOCS stays as it is while docs becomes Docs. The two
    // bytes of the accented letter are dropped, and text without a letter or digit becomes Empty.
    const Case cases[] = {
        {"plain text", "PlainText"},
        {"plain_text", "PlainText"},
        {"plainText", "PlainText"},
        {"RightOnce", "RightOnce"},
        {"kitty f1 with event type", "KittyF1WithEventType"},
        {"C:\\DOCS\\LETTER.TXT", "CDOCSLETTERTXT"},
        {"c:\\docs\\letter.txt", "CDocsLetterTxt"},
        {"*.*", "Empty"},
        {"", "Empty"},
        {"2 fields", "2Fields"},
        {"caf\xC3\xA9 au lait", "CafAuLait"},
    };
    for (const Case& c : cases) EXPECT_EQ(caseName(c.text), c.name) << c.text;
}

TEST(CaseName, SpelledKeepsPatternsThatDifferOnlyInPunctuationApart)
{
    EXPECT_EQ(spelledCaseName("README.TXT against READ*.*"), "READMEDotTXTAgainstREADStarDotStar");
    EXPECT_EQ(spelledCaseName("A.TXT against ?.TXT"), "ADotTXTAgainstQueryDotTXT");
    EXPECT_EQ(spelledCaseName("C:\\"), "CColonBackslash");
    // caseName() would give READMEAgainstREADME for both.
    EXPECT_NE(spelledCaseName("README. against README"), spelledCaseName("README against README"));
}

// A suite instantiated without a name generator numbers its cases, and the numbers move when
// a case is added; every case here has a name of its own.
TEST(CaseName, EveryParameterisedCaseInTheTreeHasOne)
{
    const testing::UnitTest& tests = *testing::UnitTest::GetInstance();
    for (int s = 0; s < tests.total_test_suite_count(); ++s) {
        const testing::TestSuite& suite = *tests.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const testing::TestInfo& test = *suite.GetTestInfo(t);
            // Tests without a parameter have no case name to check.
            if (!test.value_param()) continue;
            std::string_view name = test.name();
            // gtest puts the case name after the last slash. Without a slash, npos + 1 wraps to 0
            // and the whole name is taken.
            std::string_view caseName = name.substr(name.rfind('/') + 1);
            // A name such as "12" fails here, while "2Fields" passes.
            EXPECT_NE(caseName.find_first_not_of("0123456789"), std::string_view::npos) << suite.name() << "." << name;
        }
    }
}

}  // namespace
}  // namespace vexta::test
