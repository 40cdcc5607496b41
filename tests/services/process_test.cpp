/*
 * Tests how the shell starts the command interpreter on the test machine's DOS, and how it ends
 * when it cannot. A program is loaded first; prepareExec then finds COMSPEC and shrinks the
 * program's memory block, and execComspec or runCls starts the interpreter from the state kept in
 * shell.process. Failures end the program with a framed message on standard error. The program's
 * own path and the timer delay are checked as well.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/pc.h"
#include "screen/fields.h"
#include "services/process.h"
#include "shell.h"
#include "support/casename.h"
#include "support/programloader.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using test::loadProgram;
using test::RunEnd;
using test::TestMachine;

std::string framed(std::string_view message) { return "\r\n" + std::string(message) + "\r\n"; }

TEST(ExecComspec, ACommandOf50CharactersGivesATailCountOf54)
{
    TestMachine machine;
    loadProgram(machine, "");
    // Five characters of "ECHO " and 45 of x make 50; the four of " /C " bring the tail count to
    // 54.
    std::string command = "ECHO " + std::string(45, 'x');
    ASSERT_EQ(command.size(), 50u);
    auto result = machine.run([&](Shell& shell) {
        prepareExec(shell);
        setText(shell.process.CommandBuffer, command);
        execComspec(shell);
    });
    EXPECT_EQ(result.how, RunEnd::Returned);
    Shell& shell = machine.shell();
    EXPECT_EQ(shell.process.CommandTail.count, 54);
    EXPECT_EQ(std::string(shell.process.CommandTail.slashC.data(), 4), " /C ");
    EXPECT_EQ(test::rowText(machine.pc(), 0).substr(0, 45), std::string(45, 'x'));

    // The blocks DOS read, in the program's data.
    const ConventionalMemory& memory = machine.pc().dos.memory;
    uint16_t data = static_cast<uint16_t>(machine.pc().dos.pspSegment() + DATA_PARAGRAPHS_AFTER_PSP);
    // A zero environment segment makes DOS give the child a copy of its parent's environment. The
    // next two words are the far pointer to the command tail, offset first.
    EXPECT_EQ(memory.word(data, EXEC_PARAM_BLOCK_OFFSET), 0);
    EXPECT_EQ(memory.word(data, EXEC_PARAM_BLOCK_OFFSET + 2), COMMAND_TAIL_OFFSET);
    EXPECT_EQ(memory.word(data, EXEC_PARAM_BLOCK_OFFSET + 4), data);
    // Words 6, 8, 10 and 12 are the far pointers to the two FCBs, both FFFF:FFFF.
    for (uint16_t fcbWord = 6; fcbWord < 14; fcbWord += 2)
        EXPECT_EQ(memory.word(data, EXEC_PARAM_BLOCK_OFFSET + fcbWord), 0xFFFF);
    EXPECT_EQ(memory.byte(data, COMMAND_TAIL_OFFSET), 54);
    // The count is at 0, " /C " at 1 to 4 and the command at 5 to 54, so the carriage return is at
    // 55, outside the count.
    EXPECT_EQ(memory.byte(data, COMMAND_TAIL_OFFSET + 5 + 50), '\r');
}

// The program's path is where the host keeps it, not a DOS path: any path the host can open is
// kept whole, blanks and all; only one longer than any host path (4096 bytes and "C:") ends it.
TEST(LocateSelfImage, AnyHostPathIsKeptAndOnlyOneLongerThanTheHostOpensEndsTheProgram)
{
    std::string spaced = "C:\\opt\\" + std::string(80, 'd') + " with blanks\\" + std::string(90, 'e') + "\\vexta";
    // 3 + 4094 = 4097 characters. Without "C:" that is 4095, which with its closing zero fills the
    // host's 4096 bytes; one more character is refused below.
    std::string longest = "C:\\" + std::string(4094, 'p');
    for (const std::string& path : {std::string("C:\\") + std::string(76, 'D'), spaced, longest}) {
        TestMachine accepted;
        loadProgram(accepted, "", test::DEFAULT_ENVIRONMENT, path);
        EXPECT_EQ(accepted.run(locateSelfImage).how, RunEnd::Returned) << path.size();
        EXPECT_EQ(std::string(textOf(accepted.shell().process.SelfPath)), path);
        EXPECT_EQ(accepted.standardError(), "");
    }

    TestMachine refused;
    loadProgram(refused, "", test::DEFAULT_ENVIRONMENT, longest + "X");
    auto result = refused.run(locateSelfImage);
    EXPECT_EQ(result.how, RunEnd::Terminated);
    EXPECT_EQ(result.returnCode, 0);
    EXPECT_EQ(refused.standardError(), framed(message::PATH_TOO_LONG));
}

struct FailureCase {
    const char* name;
    std::vector<std::string> environment;
    // False leaves the program holding its memory, so there is no room for the child.
    bool shrink;
    std::string_view message;
};

class ExecFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ExecFailure, EndsWithItsMessageAndTheBreakStatePutBack)
{
    const FailureCase& c = GetParam();
    TestMachine machine;
    // Needed by the not_a_program case: the file is found, but it cannot be executed.
    machine.drive().write("jobs/run.bat", "ECHO x");
    loadProgram(machine, "", c.environment);
    machine.pc().dos.setBreakState(1);
    auto result = machine.run([&](Shell& shell) {
        // The saved state is 1 while DOS is set to 0, so the 1 expected at the end must have been
        // put back on the way out.
        shell.process.SavedBreakState = 1;
        shell.pc.dos.setBreakState(0);
        if (c.shrink) {
            prepareExec(shell);
        } else {
            // Fills in by hand the environment segment and the interpreter's path, since
            // prepareExec would also shrink the block.
            shell.process.EnvSegment = shell.pc.dos.environmentSegment();
            setText(shell.process.ComspecPath, "C:\\COMMAND.COM");
        }
        runCls(shell);
    });
    EXPECT_EQ(result.how, RunEnd::Terminated);
    EXPECT_EQ(result.returnCode, 0);
    EXPECT_EQ(machine.standardError(), framed(c.message));
    EXPECT_EQ(machine.pc().dos.breakState(), 1);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Failures, ExecFailure,
    ::testing::Values(FailureCase{"comspec_in_lower_case", {"comspec=C:\\COMMAND.COM"}, true, message::NO_COMSPEC},
                      FailureCase{"no_comspec", {"PATH=C:\\"}, true, message::NO_COMSPEC},
                      FailureCase{"interpreter_missing", {"COMSPEC=C:\\NONE\\SHELL.COM"}, true, message::CANNOT_FIND_COMMAND},
                      FailureCase{"memory_not_given_back", {"COMSPEC=C:\\COMMAND.COM"}, false, message::CANNOT_DEALLOCATE},
                      FailureCase{"not_a_program", {"COMSPEC=C:\\JOBS\\RUN.BAT"}, true, message::EXEC_FAILED}),
    test::ByName{});
// clang-format on

TEST(PrepareExec, FindsComspecAfterOtherVariablesAndKeepsTheBlockShrunk)
{
    TestMachine machine;
    // COMSPECX begins with the right letters, so a search that does not check for the '=' right
    // after the name would pick it.
    loadProgram(machine, "", {"PATH=C:\\", "COMSPECX=no", "COMSPEC=C:\\COMMAND.COM"});
    machine.run([](Shell& shell) {
        prepareExec(shell);
        // The second call meets a block that is already shrunk and must leave its size alone.
        prepareExec(shell);
    });
    EXPECT_EQ(textOf(machine.shell().process.ComspecPath), "C:\\COMMAND.COM");
    EXPECT_EQ(machine.pc().dos.memory.blockSize(machine.pc().dos.pspSegment()), KEEP_PARAGRAPHS);
}

TEST(PrepareExec, ALongComspecIsCutToItsField)
{
    TestMachine machine;
    // 103 characters, too many for the field; one byte of it goes to the closing zero. The cut
    // path names no file, so the start fails.
    loadProgram(machine, "", {"COMSPEC=C:\\" + std::string(100, 'A')});
    auto result = machine.run([](Shell& shell) {
        prepareExec(shell);
        execComspec(shell);
    });
    EXPECT_EQ(textOf(machine.shell().process.ComspecPath).size(), COMSPEC_PATH_SIZE - 1);
    EXPECT_EQ(result.how, RunEnd::Terminated);
    EXPECT_EQ(machine.standardError(), framed(message::CANNOT_FIND_COMMAND));
}

TEST(RunCls, ClearsTheConsoleInTheDosColoursAndHomesTheCursor)
{
    TestMachine machine;
    loadProgram(machine, "");
    machine.run([](Shell& shell) {
        // The escape sequences select red on blue. The PC attribute numbers these colours
        // differently, blue 1 and red 4, which gives the 0x14 expected in all 25 * 80 = 2000
        // cells.
        const std::string colours = "some text\r\n\x1b[31m\x1b[44m";
        shell.pc.dos.write(STDOUT,
                           std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(colours.data()), colours.size()));
        prepareExec(shell);
        runCls(shell);
    });
    EXPECT_TRUE(test::attrsAre(machine.pc(), 0, 0, 2000, 0x14));
    EXPECT_EQ(test::rowText(machine.pc(), 0), std::string(80, ' '));
    EXPECT_EQ(machine.pc().video.cursor().row, 0);
    EXPECT_EQ(machine.pc().video.cursor().column, 0);
    EXPECT_EQ(machine.shell().process.CommandBuffer, (std::array<uint8_t, COMMAND_BUFFER_SIZE>{}));
}

TEST(TimerDelay, WaitsItsUnitsOfTimerCounts)
{
    TestMachine machine;
    machine.run([](Shell& shell) { timerDelay(shell, 4000); });
    // The machine's clock moves only by the delay itself, so the time can be compared exactly.
    EXPECT_EQ(machine.now(), Pc::delayLength(4000));
}

}  // namespace
}  // namespace vexta
