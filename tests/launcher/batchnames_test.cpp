/*
 * Checks pairs of a program path and the name that withoutExtension makes of it, with backslash
 * paths as DOS writes them.
 */
#include <gtest/gtest.h>

#include <string>

#include "launcher/batchnames.h"

namespace vexta {
namespace {

struct NameCase {
    const char* path;
    const char* batchName;
};

class WithoutExtension : public ::testing::TestWithParam<NameCase> {};

TEST_P(WithoutExtension, DropsOnlyAnExtensionOfTheLastPart)
{
    EXPECT_EQ(withoutExtension(GetParam().path), GetParam().batchName);
}

// A dot counts only in the last part and not as its first character: v2.07 and .local are folders,
// .hidden stays whole, and A.B.C loses just its final .C.
INSTANTIATE_TEST_SUITE_P(Paths, WithoutExtension,
                         ::testing::Values(NameCase{"C:\\COMMAND.COM", "C:\\COMMAND"},
                                           NameCase{"C:\\VEXTA.EXE", "C:\\VEXTA"},
                                           NameCase{"C:\\usr\\local\\bin\\vexta", "C:\\usr\\local\\bin\\vexta"},
                                           NameCase{"C:\\opt\\v2.07\\vexta", "C:\\opt\\v2.07\\vexta"},
                                           NameCase{"C:\\home\\u\\.local\\vexta", "C:\\home\\u\\.local\\vexta"},
                                           NameCase{"C:\\tools\\.hidden", "C:\\tools\\.hidden"},
                                           NameCase{"VEXTA.EXE", "VEXTA"}, NameCase{"A.B.C", "A.B"}));

}  // namespace
}  // namespace vexta
