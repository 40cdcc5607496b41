/*
 * Checks the two decisions made about a typed line: whether it holds syntax that needs the host's
 * shell, and how a line in DOS form is split into its command, files and pipe. The first is tested
 * with a table of lines, the second field by field on split results.
 */
#include "platform/command/commandsyntax.h"

#include <gtest/gtest.h>

#include "support/casename.h"

namespace vexta {
namespace {

struct SyntaxCase {
    const char* name;
    const char* line;
    bool shell;
};

// The rows come in near pairs that show where the border runs. A tilde counts at the start of a
// word but not in PROGRA~1, a semicolon counts unless it belongs to an escape sequence, and "2>"
// counts while a plain ">" is left to DOS redirection.
class ShellSyntax : public ::testing::TestWithParam<SyntaxCase> {};

TEST_P(ShellSyntax, OnlyTheHostShellsOwnSyntaxSendsALineToIt)
{
    EXPECT_EQ(usesShellSyntax(GetParam().line), GetParam().shell) << GetParam().line;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lines, ShellSyntax,
                         ::testing::Values(SyntaxCase{"and", "cd sub && pwd", true}, SyntaxCase{"or", "make || echo failed", true},
                                           SyntaxCase{"semicolon", "cd sub; pwd", true}, SyntaxCase{"doubleQuotes", "cd \"my dir\"", true},
                                           SyntaxCase{"singleQuotes", "cat 'a b'", true}, SyntaxCase{"home", "cd ~", true},
                                           SyntaxCase{"homePath", "ls ~/src", true}, SyntaxCase{"variable", "echo $HOME", true},
                                           SyntaxCase{"backquotes", "echo `date`", true}, SyntaxCase{"errorRedirection", "make 2> errors", true},
                                           SyntaxCase{"shortNameTilde", "DIR C:\\PROGRA~1", false},
                                           SyntaxCase{"ansiSequence", "ECHO \x1b[37;41mred", false}, SyntaxCase{"pipe", "DIR | more", false},
                                           SyntaxCase{"output", "echo hi > f.txt", false}, SyntaxCase{"append", "TYPE A.TXT >> B.TXT", false},
                                           SyntaxCase{"input", "SORT < in.txt", false}, SyntaxCase{"switch", "DIR /W", false}),
                         test::ByName{});
// clang-format on

TEST(DosRedirections, AreSplitFromTheCommand)
{
    // The blanks around the sign belong neither to the command nor to the file name.
    DosRedirection out = splitRedirection("ECHO hi > f.txt");
    EXPECT_EQ(out.command, "ECHO hi");
    EXPECT_EQ(out.output, "f.txt");
    EXPECT_FALSE(out.append);

    // No blanks are needed, and ">>" has to be read as one sign: taken as two, the file name would
    // start with ">".
    DosRedirection append = splitRedirection("ECHO more>>log.txt");
    EXPECT_EQ(append.command, "ECHO more");
    EXPECT_EQ(append.output, "log.txt");
    EXPECT_TRUE(append.append);

    DosRedirection both = splitRedirection("SORT <in.txt >out.txt");
    EXPECT_EQ(both.command, "SORT");
    EXPECT_EQ(both.input, "in.txt");
    EXPECT_EQ(both.output, "out.txt");

    // What follows the bar stays one string with its own arguments, ready for whatever runs it.
    DosRedirection piped = splitRedirection("DIR /W | sort -r");
    EXPECT_EQ(piped.command, "DIR /W");
    EXPECT_EQ(piped.pipeTo, "sort -r");

    EXPECT_FALSE(splitRedirection("DIR /W").redirected());
}

}  // namespace
}  // namespace vexta
