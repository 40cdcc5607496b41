#include <gtest/gtest.h>

#include <string>

#include "services/batchnames.h"

#include "support/casename.h"

namespace vexta {
namespace {

struct NameCase {
    const char* name;
    const char* path;
    const char* batchName;
};

class WithoutExtension : public ::testing::TestWithParam<NameCase> {};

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

}  // namespace
}  // namespace vexta
