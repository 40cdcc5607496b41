/*
 * Checks two decisions about a command line: usesShellSyntax tells whether it needs the host's
 * shell, and splitRedirection takes a DOS line apart into command, files and pipe.
 */
#include "platform/commandsyntax.h"

#include <gtest/gtest.h>

namespace vexta {
namespace {

struct SyntaxCase {
    const char* line;
    bool shell;
};

class ShellSyntax : public ::testing::TestWithParam<SyntaxCase> {};

TEST_P(ShellSyntax, OnlyTheHostShellsOwnSyntaxSendsALineToIt)
{
    EXPECT_EQ(usesShellSyntax(GetParam().line), GetParam().shell) << GetParam().line;
}

// A plain |, <, > or >> exists in DOS too and stays false, while 2>, &&, ||, ; and $ give true.
// The near misses count most: the ~ inside PROGRA~1 and the ; inside a colour sequence must not
// send a line to the shell.
INSTANTIATE_TEST_SUITE_P(Lines, ShellSyntax,
                         ::testing::Values(SyntaxCase{"cd sub && pwd", true}, SyntaxCase{"make || echo failed", true},
                                           SyntaxCase{"cd sub; pwd", true}, SyntaxCase{"cd \"my dir\"", true},
                                           SyntaxCase{"cat 'a b'", true}, SyntaxCase{"cd ~", true},
                                           SyntaxCase{"ls ~/src", true}, SyntaxCase{"echo $HOME", true},
                                           SyntaxCase{"echo `date`", true}, SyntaxCase{"make 2> errors", true},
                                           SyntaxCase{"DIR C:\\PROGRA~1", false},
                                           SyntaxCase{"ECHO \x1b[37;41mred", false}, SyntaxCase{"DIR | more", false},
                                           SyntaxCase{"echo hi > f.txt", false}, SyntaxCase{"TYPE A.TXT >> B.TXT", false},
                                           SyntaxCase{"SORT < in.txt", false}, SyntaxCase{"DIR /W", false}));

TEST(DosRedirections, AreSplitFromTheCommand)
{
    DosRedirection out = splitRedirection("ECHO hi > f.txt");
    EXPECT_EQ(out.command, "ECHO hi");
    EXPECT_EQ(out.output, "f.txt");
    EXPECT_FALSE(out.append);

    // Without spaces round it, >> must still be read as one operator, not as > and a file named
    // >log.txt.
    DosRedirection append = splitRedirection("ECHO more>>log.txt");
    EXPECT_EQ(append.command, "ECHO more");
    EXPECT_EQ(append.output, "log.txt");
    EXPECT_TRUE(append.append);

    DosRedirection both = splitRedirection("SORT <in.txt >out.txt");
    EXPECT_EQ(both.command, "SORT");
    EXPECT_EQ(both.input, "in.txt");
    EXPECT_EQ(both.output, "out.txt");

    // Everything after the bar, options included, stays one string.
    DosRedirection piped = splitRedirection("DIR /W | sort -r");
    EXPECT_EQ(piped.command, "DIR /W");
    EXPECT_EQ(piped.pipeTo, "sort -r");

    EXPECT_FALSE(splitRedirection("DIR /W").redirected());
}

}  // namespace
}  // namespace vexta
