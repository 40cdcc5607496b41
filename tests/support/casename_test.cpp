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
    EXPECT_NE(spelledCaseName("README. against README"), spelledCaseName("README against README"));
}

}  // namespace
}  // namespace vexta::test
