/*
 * Checks the two path functions behind the names in the batch file. One drops the extension, the
 * other also puts quotes around a path that holds special signs. Both are plain calls from text to
 * text with no machine set up, and both suites take their cases from the same kind of table.
 */
#include <gtest/gtest.h>

#include <string>

#include "services/batchnames.h"

#include "support/casename.h"

namespace vexta {
namespace {

// Serves both suites, so the expected text is either the bare path or the path with its quotes.
struct NameCase {
    // Becomes part of the test's name through ByName, so it has to be unique within its suite and
    // made of letters, digits or underscores.
    const char* name;
    const char* path;
    const char* batchName;
};

class WithoutExtension : public ::testing::TestWithParam<NameCase> {};

// A dot counts only in the last part and not as its first character. A.B.C loses just the last
// piece and becomes A.B, C:\tools\.hidden stays whole, and the dot in C:\opt\v2.07\vexta belongs
// to a directory.
TEST_P(WithoutExtension, DropsOnlyAnExtensionOfTheLastPart)
{
    EXPECT_EQ(withoutExtension(GetParam().path), GetParam().batchName);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Paths, WithoutExtension,
                         ::testing::Values(NameCase{"com", "C:\\COMMAND.COM", "C:\\COMMAND"},
                                           NameCase{"exe", "C:\\VEXTA.EXE", "C:\\VEXTA"},
                                           NameCase{"noExtension", "C:\\usr\\local\\bin\\vexta", "C:\\usr\\local\\bin\\vexta"},
                                           NameCase{"dotInADirectory", "C:\\opt\\v2.07\\vexta", "C:\\opt\\v2.07\\vexta"},
                                           NameCase{"dotDirectory", "C:\\home\\u\\.local\\vexta", "C:\\home\\u\\.local\\vexta"},
                                           NameCase{"dotFile", "C:\\tools\\.hidden", "C:\\tools\\.hidden"},
                                           NameCase{"noDirectory", "VEXTA.EXE", "VEXTA"}, NameCase{"twoExtensions", "A.B.C", "A.B"}),
                         test::ByName{});
// clang-format on

class BatchProgramName : public ::testing::TestWithParam<NameCase> {};

// Quoted only where the interpreter would otherwise split the path or hand it to the shell.
TEST_P(BatchProgramName, IsThePathWithoutExtensionQuotedWhereItMustBe)
{
    // The quotes enclose the path after the extension is gone, so the closing one follows VEXTA
    // and not VEXTA.EXE. Slashes and UTF-8 bytes need no quotes; a blank, tab, dollar sign,
    // semicolon, ampersand or apostrophe does.
    EXPECT_EQ(batchProgramName(GetParam().path), GetParam().batchName);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Paths, BatchProgramName,
                         ::testing::Values(NameCase{"plain", "C:\\VEXTA.EXE", "C:\\VEXTA"},
                                           NameCase{"hostPath", "/usr/local/bin/vexta", "/usr/local/bin/vexta"},
                                           NameCase{"utf8", "C:\\Werkzeug-\xC3\xBC\\vexta", "C:\\Werkzeug-\xC3\xBC\\vexta"},
                                           NameCase{"blank", "C:\\my tools\\VEXTA.EXE", "\"C:\\my tools\\VEXTA\""},
                                           NameCase{"tab", "/opt/a\tb/vexta", "\"/opt/a\tb/vexta\""},
                                           NameCase{"dollar", "C:\\$HOME\\vexta", "\"C:\\$HOME\\vexta\""},
                                           NameCase{"semicolonAndAmpersand", "C:\\a;b&c\\vexta", "\"C:\\a;b&c\\vexta\""},
                                           NameCase{"apostrophe", "C:\\it's\\vexta", "\"C:\\it's\\vexta\""}),
                         test::ByName{});
// clang-format on

}  // namespace
}  // namespace vexta
