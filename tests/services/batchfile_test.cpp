/*
 * Checks the batch file that carries a command to the DOS interpreter: its exact bytes, its
 * removal, and the interpreter path taken from the environment. The tests set up a simulated
 * machine, load an environment or a shell where one is needed, put the command into CommandBuffer
 * and call the service through the machine. The result of that run tells a normal return from an
 * ended program. The host's files, standard error and the shell's fields are then compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "screen/text.h"
#include "services/batchfile.h"
#include "services/process.h"
#include "shell.h"
#include "support/casename.h"
#include "support/filetext.h"
#include "support/launchtest.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;
using test::RunEnd;
using test::TestMachine;

// One written file. The expected text has no line end after its last line, and the comparison
// covers the whole file, so an added line end fails too.
struct BatchCase {
    const char* name;
    std::string comspec;  // the environment's first variable
    std::string selfPath;
    std::string directory;  // below the root, host spelling
    std::string command;
    std::string file;
};

// The instantiated suite runs as Files/BatchFile, so the plain BatchFile tests further down form a
// suite of their own and don't clash with this fixture.
class BatchFile : public ::testing::TestWithParam<BatchCase> {};

TEST_P(BatchFile, WrittenByteForByteInTheCurrentDirectory)
{
    const BatchCase& c = GetParam();
    TestMachine machine;
    test::loadProgram(machine, "", {c.comspec, "PATH=C:\\"}, c.selfPath);
    Shell& shell = machine.shell();
    // Comes after loadProgram, which supplies the program's path, and before the write, as the
    // last line of the batch file names the program.
    locateSelfImage(shell);
    // An empty directory leaves the machine in the root, where the expected line is "CD \" with
    // nothing behind it.
    if (!c.directory.empty()) {
        // The host needs slashes and DOS gets backslashes, so only a copy is changed: Projects\src
        // is created as Projects/src, while changeDirectory receives the original.
        std::string hostDirectory = c.directory;
        std::replace(hostDirectory.begin(), hostDirectory.end(), '\\', '/');
        fs::create_directories(machine.drive().root() / hostDirectory);
        // Without the change of directory the file would be looked for in the wrong place, so the
        // test stops here.
        ASSERT_TRUE(machine.pc().dos.changeDirectory(c.directory).ok());
    }
    setText(shell.process.CommandBuffer, c.command);
    EXPECT_EQ(machine.run(writeBatchFile).how, RunEnd::Returned);
    EXPECT_EQ(test::fileText(machine.pc().dos.currentHostDirectory() / "vext.bat"), c.file);
    // The scratch field must be all zero again afterwards. The right-hand side is a zeroed object
    // of the same type, so the whole field is compared, not just its text.
    EXPECT_EQ(shell.screen.TextScratch2, decltype(shell.screen.TextScratch2){});
    EXPECT_EQ(machine.standardError(), "");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Files, BatchFile,
    ::testing::Values(
        BatchCase{"work", "COMSPEC=C:\\COMMAND.COM", "C:\\VEXTA.EXE", "WORK", "DIR /W",
                  "ECHO OFF\r\nCLS\r\nC:\\COMMAND /C DIR /W\r\nPAUSE\r\nC:\r\nCD \\WORK\r\nC:\\VEXTA"},
        BatchCase{"root", "COMSPEC=C:\\COMMAND.COM", "C:\\VEXTA.EXE", "", "DIR /W",
                  "ECHO OFF\r\nCLS\r\nC:\\COMMAND /C DIR /W\r\nPAUSE\r\nC:\r\nCD \\\r\nC:\\VEXTA"},
        // Host names often have no extension: nothing is taken off them.
        BatchCase{"namesWithoutExtension", "COMSPEC=C:\\usr\\bin\\dash", "C:\\opt\\vexta.d\\vexta", "Projects\\src",
                  "make", "ECHO OFF\r\nCLS\r\nC:\\usr\\bin\\dash /C make\r\nPAUSE\r\nC:\r\nCD \\Projects\\src\r\nC:\\opt\\vexta.d\\vexta"},
        // A path with a blank is quoted, so that the last line starts the whole of it.
        BatchCase{"blankInTheProgramsPath", "COMSPEC=C:\\COMMAND.COM", "C:\\my tools\\VEXTA.EXE", "WORK", "DIR",
                  "ECHO OFF\r\nCLS\r\nC:\\COMMAND /C DIR\r\nPAUSE\r\nC:\r\nCD \\WORK\r\n\"C:\\my tools\\VEXTA\""},
        // So is a folder whose name holds a blank or a sign of the host shell.
        BatchCase{"signsInTheDirectory", "COMSPEC=C:\\COMMAND.COM", "C:\\VEXTA.EXE", "it's $a; b", "DIR",
                  "ECHO OFF\r\nCLS\r\nC:\\COMMAND /C DIR\r\nPAUSE\r\nC:\r\nCD \"\\it's $a; b\"\r\nC:\\VEXTA"},
        // Nothing is cut short: a long directory and a long command stay whole.
        BatchCase{"longLines", "COMSPEC=C:\\COMMAND.COM", "C:\\VEXTA.EXE",
                  std::string(40, 'd') + "\\" + std::string(45, 'e'), std::string(50, 'c'),
                  "ECHO OFF\r\nCLS\r\nC:\\COMMAND /C " + std::string(50, 'c') + "\r\nPAUSE\r\nC:\r\nCD \\" +
                      std::string(40, 'd') + "\\" + std::string(45, 'e') + "\r\nC:\\VEXTA"}),
    test::ByName{});
// clang-format on

TEST(BatchFile, WithoutComspecTheLineBeginsWithSlashCAndAMessageIsWritten)
{
    TestMachine machine;
    // The name is in lower case on purpose: the lookup tells cases apart, so this counts as no
    // COMSPEC at all.
    test::loadProgram(machine, "", {"comspec=C:\\COMMAND.COM", "PATH=C:\\"});
    Shell& shell = machine.shell();
    locateSelfImage(shell);
    setText(shell.process.CommandBuffer, "VER");
    machine.run(writeBatchFile);
    // The interpreter's path is empty, which leaves the blank before /C at the start of the line.
    // The rest of the file is still written in full.
    EXPECT_EQ(test::fileText(machine.drive().root() / "vext.bat"),
              "ECHO OFF\r\nCLS\r\n /C VER\r\nPAUSE\r\nC:\r\nCD \\\r\nC:\\VEXTA");
    EXPECT_EQ(machine.standardError(), "\r\nComspec Variable not in Environment\r\n");
}

TEST(BatchFile, ThatCannotBeCreatedEndsTheProgramWithItsMessage)
{
    TestMachine machine;
    test::loadShell(machine);
    fs::create_directory(machine.drive().root() / "vext.bat");  // a directory of that name
    setText(machine.shell().process.CommandBuffer, "VER");
    // The saved state and the current one differ, so the check for 1 below can only pass if the
    // saved state was put back.
    machine.shell().process.SavedBreakState = 1;
    machine.pc().dos.setBreakState(0);
    // Gives row 5 something to lose, otherwise the check for a cleared screen would prove nothing.
    writeTextAt(machine.shell(), 5, 0, "menu");
    EXPECT_EQ(machine.run(writeBatchFile).how, RunEnd::Terminated);
    EXPECT_EQ(machine.standardError(), "\r\nCannot create vEXT.BAT\r\n");
    EXPECT_EQ(test::rowText(machine.pc(), 5), std::string(80, ' '));  // the DOS screen was cleared
    EXPECT_EQ(machine.pc().dos.breakState(), 1);
    // The failed write must leave the directory that stood in its way.
    EXPECT_TRUE(fs::is_directory(machine.drive().root() / "vext.bat"));
}

TEST(BatchFile, DeletedOnlyInTheCurrentDirectoryAndNoFileIsNoError)
{
    TestMachine machine;
    // Two files of the same name with the current directory set to WORK: only the inner one may
    // go.
    machine.drive().write("vext.bat", "x");
    machine.drive().write("WORK/vext.bat", "y");
    ASSERT_TRUE(machine.pc().dos.changeDirectory("WORK").ok());
    EXPECT_EQ(machine
                  .run([](Shell& s) {
                      // Called twice in one run. The second call finds no file and must still
                      // return without ending the program.
                      deleteBatchFile(s);
                      deleteBatchFile(s);
                  })
                  .how,
              RunEnd::Returned);
    EXPECT_FALSE(fs::exists(machine.drive().root() / "WORK" / "vext.bat"));
    EXPECT_TRUE(fs::exists(machine.drive().root() / "vext.bat"));
}

TEST(ComspecBase, TheValueWithoutTheExtensionOfItsLastPart)
{
    struct Case {
        std::string variable;
        std::string base;
    };
    // Only a dot in the last part starts an extension, so C:\my.dir\shell stays whole while
    // C:\4DOS.EXE becomes C:\4DOS. The folder name of 154 characters shows that a long value isn't
    // cut.
    for (const Case& c :
         {Case{"COMSPEC=C:\\DOS\\COMMAND.COM", "C:\\DOS\\COMMAND"}, Case{"COMSPEC=C:\\bin\\sh", "C:\\bin\\sh"},
          Case{"COMSPEC=C:\\my.dir\\shell", "C:\\my.dir\\shell"}, Case{"COMSPEC=C:\\4DOS.EXE", "C:\\4DOS"},
          Case{"COMSPEC=C:\\" + std::string(150, 'i') + " dir\\COMMAND.COM",
               "C:\\" + std::string(150, 'i') + " dir\\COMMAND"}}) {
        TestMachine machine;
        // PATH comes first here, so the search has to go past the first variable to find COMSPEC.
        test::loadProgram(machine, "", {"PATH=C:\\", c.variable});
        EXPECT_EQ(comspecBase(machine.shell()), c.base) << c.variable;
    }
}

}  // namespace
}  // namespace vexta
