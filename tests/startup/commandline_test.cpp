#include "startup/commandline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/casename.h"

namespace vexta {
namespace {

struct RestartCase {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::string> restart;
};

void PrintTo(const RestartCase& c, std::ostream* out) { *out << c.name; }

class RestartArguments : public ::testing::TestWithParam<RestartCase> {};

// /RESET does not reset again; every other word stays where it was, so that it means what it
// meant at the first start.
TEST_P(RestartArguments, AreTheFirstStartsWithoutTheReset)
{
    EXPECT_EQ(restartArguments(GetParam().arguments), GetParam().restart);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Lines, RestartArguments,
    ::testing::Values(
        RestartCase{"none", {}, {}},
        RestartCase{"noReset", {"/S", "/RED", "//MOUSE"}, {"/S", "/RED", "//MOUSE"}},
        RestartCase{"resetAlone", {"/RESET"}, {"/-----"}},
        RestartCase{"anyCase", {"/S", "/reset", "/Reset"}, {"/S", "/-----", "/-----"}},
        // "?" counts only as the first word: it stays second.
        RestartCase{"helpStaysSecond", {"/RESET", "?"}, {"/-----", "?"}},
        // A seventh word stays seventh, unread.
        RestartCase{"seventhStaysUnread", {"/RESET", "1", "2", "3", "4", "5", "/E"}, {"/-----", "1", "2", "3", "4", "5", "/E"}},
        // DOS splits an argument at its blanks: a /RESET inside one is a word of its own.
        RestartCase{"insideAnArgument", {"/S /RESET\t/N"}, {"/S /-----\t/N"}},
        RestartCase{"onlyWholeWords", {"/RESETS", "X/RESET", "/RESET/"}, {"/RESETS", "X/RESET", "/RESET/"}}),
    test::ByName{});
// clang-format on

}  // namespace
}  // namespace vexta
