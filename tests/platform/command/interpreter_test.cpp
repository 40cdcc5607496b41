/*
 * Checks the command interpreter from the outside: DOS and shell lines go in, and the tests read
 * back the screen, the temporary drive, the current directory and the errorlevel. A test first
 * lays out files, environment variables and key presses, because a line that waits for input takes
 * what was queued before the run started. The lines then usually go through the machine's run
 * call, and the interpreter keeps its directory, echo state and errorlevel from one line to the
 * next. Parameterised suites apply one such course to a table of lines, and some tables carry
 * placeholders for host paths known only at run time.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/bios/scancodes.h"
#include "platform/command/interpreter.h"
#include "platform/pc.h"
#include "support/casename.h"
#include "support/scopedenv.h"
#include "support/tempdrive.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;
using test::attrsAre;
using test::rowText;
using test::ScopedEnv;
using test::TestMachine;

// Puts a host shell script on the machine's drive and returns its host path. The permissions are
// set to 0700, since the host starts a file by path only if it has an execute bit. The body goes
// between the interpreter line and a final newline, so it may hold several lines.
fs::path script(const TestMachine& machine, const std::string& relative, const std::string& body)
{
    fs::path path = machine.drive().write(relative, "#!/bin/sh\n" + body + "\n");
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

// The screen as text, row after row, to look for what a command wrote.
std::string screen(TestMachine& machine)
{
    std::string all;
    // The newline between rows means that a text wrapped from column 80 onto the next row is not
    // found by a search: a match has to lie within one row.
    for (int row = 0; row < 25; ++row) all += rowText(machine.pc(), row) + "\n";
    return all;
}

// Sees the 25 rows as they stand now. Output that has scrolled off or been cleared counts as not
// shown, so a check that something is absent means little after a long output.
bool shows(TestMachine& machine, const std::string& text) { return screen(machine).find(text) != std::string::npos; }

// Runs the lines in order within one run of the machine, so a CD or an ECHO OFF in one line holds
// for the next. The flow that runLine returns is dropped; a test that needs it calls runLine
// itself.
void runLines(TestMachine& machine, std::initializer_list<std::string_view> lines)
{
    machine.run([&](Shell& shell) {
        for (std::string_view line : lines) shell.pc.interpreter.runLine(line);
    });
}

TEST(Interpreter, ChangesDirectoryAndDriveTheDosWay)
{
    TestMachine machine;
    fs::create_directories(machine.drive().root() / "Work" / "sub");
    Interpreter& interpreter = machine.pc().interpreter;
    // The folders were made as Work and sub: the lookup ignores case, and the directory is then
    // reported with the letters the host has on disk.
    runLines(machine, {"CD WORK\\SUB"});
    EXPECT_EQ(interpreter.directory(), "\\Work\\sub");
    // The temporary folder may itself be reached through a symbolic link, so the expected path is
    // made canonical before the two are compared.
    EXPECT_EQ(interpreter.hostDirectory(), fs::weakly_canonical(machine.drive().root()) / "Work" / "sub");
    runLines(machine, {"cd.."});
    EXPECT_EQ(interpreter.directory(), "\\Work");
    // One step above the root already makes the path invalid. It is refused as a whole rather than
    // cut off at the root: the directory stays \Work, where cutting off would have given \.
    runLines(machine, {"CD \\..\\.."});
    EXPECT_EQ(interpreter.directory(), "\\Work") << "nothing lies above the root";
    runLines(machine, {"CD \\", "CD"});
    EXPECT_EQ(interpreter.directory(), "\\");
    EXPECT_TRUE(shows(machine, "C:\\"));
    // The unknown folder and the unknown drive each print their message and leave the directory
    // alone; C: is the drive already in use and changes nothing.
    runLines(machine, {"CD NOWHERE", "D:", "C:"});
    EXPECT_EQ(interpreter.directory(), "\\");
    EXPECT_TRUE(shows(machine, "Invalid directory"));
    EXPECT_TRUE(shows(machine, "Invalid drive specification"));
    EXPECT_EQ(interpreter.hostPath("D:\\X"), std::nullopt);
}

struct QuotedFolderCase {
    const char* name;
    std::string line;
    std::string directory;
};

// GoogleTest finds this overload through the type's namespace and prints the case by name instead
// of dumping the bytes of the struct. The other case types below have one for the same reason.
void PrintTo(const QuotedFolderCase& c, std::ostream* out) { *out << c.name; }

class QuotedFolder : public ::testing::TestWithParam<QuotedFolderCase> {};

// A folder in quotes is one folder: its blanks and the shell's signs are part of its name.
TEST_P(QuotedFolder, IsTheFolderCdGoesTo)
{
    TestMachine machine;
    // An apostrophe, a blank, a dollar sign and a semicolon in one name: a shell given this name
    // unquoted would open a quote, split it, expand $a or end the command there.
    fs::create_directories(machine.drive().root() / "it's $a; b");
    fs::create_directories(machine.drive().root() / "my dir");
    runLines(machine, {GetParam().line});
    EXPECT_EQ(machine.pc().interpreter.directory(), GetParam().directory);
    EXPECT_FALSE(shows(machine, "Invalid directory"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lines, QuotedFolder,
                         ::testing::Values(QuotedFolderCase{"signs", "CD \"\\it's $a; b\"", "\\it's $a; b"},
                                           QuotedFolderCase{"blank", "CD \"\\my dir\"", "\\my dir"},
                                           QuotedFolderCase{"relativeWithChdir", "chdir  \"it's $a; b\" ", "\\it's $a; b"}),
                         test::ByName{});
// clang-format on

// A batch file that names itself at its end runs again in place of itself, as often as it is
// named: ten thousand rounds would overflow the stack if each round nested in the last.
TEST(Interpreter, ABatchFileNamingABatchFileHandsOverInsteadOfNesting)
{
    TestMachine machine;
    machine.drive().write("LOOP.BAT", "@ECHO OFF\r\nPAUSE\r\nLOOP\r\nECHO never\r\n");
    constexpr int ROUNDS = 10000;
    // One key for each PAUSE. Rounds 1 to 10000 use up the keys, and the PAUSE of round 10001
    // finds the script empty, which is how this otherwise endless loop ends.
    for (int i = 0; i < ROUNDS; ++i) machine.press(namedKey(scan::SPACE));
    auto result = machine.run([](Shell& shell) { shell.pc.interpreter.runLine("LOOP"); });
    EXPECT_EQ(result.how, test::RunEnd::ScriptUsedUp) << "the last PAUSE waits for a key that never comes";
    // No key may be left over: a loop that broke off early would leave some of the ten thousand
    // unread.
    EXPECT_FALSE(machine.pc().keyReady());
    // The line after LOOP belongs to the file that handed over. Control does not come back to it,
    // as in DOS when a batch file is named without CALL.
    EXPECT_FALSE(shows(machine, "never"));
}

TEST(Interpreter, EchoPrintsAndSwitchesEchoing)
{
    TestMachine machine;
    // Four lines make three rows: the text, the empty row of ECHO., and the state that a bare ECHO
    // reports. ECHO OFF prints nothing, so the report stands in row 2 and not in row 3.
    runLines(machine, {"ECHO hello there", "ECHO.", "ECHO OFF", "ECHO"});
    EXPECT_EQ(rowText(machine.pc(), 0).substr(0, 11), "hello there");
    EXPECT_EQ(rowText(machine.pc(), 1), std::string(80, ' '));
    EXPECT_EQ(rowText(machine.pc(), 2).substr(0, 11), "ECHO is off");
    EXPECT_FALSE(machine.pc().interpreter.echo());
}

TEST(Interpreter, ClsClearsInTheCurrentColoursAndHomes)
{
    TestMachine machine;
    // The escape sequence sets ANSI colours 37 on 41, light grey on red. In a text mode attribute
    // that is background 4 and foreground 7, hence 0x47, and CLS has to give it to all 2000 cells,
    // not just to those ECHO wrote.
    runLines(machine, {"ECHO \x1b[37;41mcoloured", "CLS"});
    EXPECT_TRUE(attrsAre(machine.pc(), 0, 0, 80 * 25, 0x47));
    EXPECT_EQ(machine.pc().video.cursor().row, 0);
    EXPECT_EQ(machine.pc().video.cursor().column, 0);
}

TEST(Interpreter, PauseWaitsForAKey)
{
    TestMachine machine;
    // The key comes five seconds into the machine's time, so a PAUSE that returned without waiting
    // would leave the clock below five seconds and the key unread.
    machine.idle(std::chrono::seconds(5)).press(typedCharacter('x'));
    runLines(machine, {"PAUSE", "ECHO after"});
    EXPECT_TRUE(shows(machine, "Press any key to continue . . . "));
    EXPECT_GE(machine.now(), std::chrono::seconds(5));
    EXPECT_FALSE(machine.pc().keyboard.ready());
    EXPECT_EQ(rowText(machine.pc(), 1).substr(0, 5), "after");
}

TEST(Interpreter, OtherCommandsRunInTheShellInTheCurrentDirectory)
{
    TestMachine machine;
    fs::create_directories(machine.drive().root() / "docs");
    runLines(machine, {"CD DOCS", "pwd; echo made > made.txt"});
    EXPECT_TRUE(shows(machine, (fs::weakly_canonical(machine.drive().root()) / "docs").string()));
    EXPECT_TRUE(fs::exists(machine.drive().root() / "docs" / "made.txt"));
}

TEST(Interpreter, LooksUpACommandNameAgainWithoutRegardToCase)
{
    TestMachine machine;
    // The names mix capitals and small letters, so neither the name as typed nor its lower-case
    // form matches the file; the lookup has to compare without regard to case. The argument keeps
    // its case: $1 arrives as ARG.
    script(machine, "bin/vx-Tool", "echo tool ran with $1");
    script(machine, "here/Local-Tool", "echo local ran");
    ScopedEnv path("PATH", (machine.drive().root() / "bin").string() + ":/usr/bin:/bin");
    runLines(machine, {"VX-TOOL ARG", "CD HERE", "./LOCAL-TOOL"});
    EXPECT_TRUE(shows(machine, "tool ran with ARG"));
    EXPECT_TRUE(shows(machine, "local ran"));
}

TEST(Interpreter, DosPathsOfProgramsAreResolvedAsDosDoes)
{
    TestMachine machine;
    script(machine, "tools/report.exe", "echo report $1");
    // REPORT is typed without its extension and resolves to report.exe, which the host runs as the
    // script it is. The missing program gets DOS's message because it was named by a DOS path.
    runLines(machine, {"C:\\TOOLS\\REPORT now", "C:\\TOOLS\\MISSING"});
    EXPECT_TRUE(shows(machine, "report now"));
    EXPECT_TRUE(shows(machine, "Bad command or file name"));
}

TEST(Interpreter, RunsABatchFileThroughASecondInterpreter)
{
    TestMachine machine;
    fs::create_directories(machine.drive().root() / "back");
    // The echoed ECHO OFF line is wiped by CLS, so the inner interpreter's output lands in row 0.
    // PAUSE takes the one queued blank, CD moves to \back, and EXIT ends the file before its last
    // line.
    machine.drive().write(
        "vext.bat", "ECHO OFF\r\nCLS\r\nC:\\COMMAND /C ECHO inner\r\nPAUSE\r\nC:\r\nCD \\back\r\nEXIT\r\nECHO never");
    machine.press(typedCharacter(' '));
    // Filled inside the run, because the flow is runLine's own result. An EXIT in a batch file has
    // to reach the caller of the line that started the file.
    Interpreter::Flow flow{};
    machine.run([&](Shell& shell) { flow = shell.pc.interpreter.runLine("VEXT"); });
    EXPECT_EQ(flow, Interpreter::Flow::Exit);
    EXPECT_EQ(rowText(machine.pc(), 0).substr(0, 5), "inner");
    EXPECT_FALSE(shows(machine, "never"));
    EXPECT_FALSE(shows(machine, "ECHO OFF"));
    EXPECT_EQ(machine.pc().interpreter.directory(), "\\back");
}

TEST(Interpreter, BatchLinesAreEchoedWithThePrompt)
{
    TestMachine machine;
    machine.drive().write("show.bat", "ECHO shown\r\n@ECHO quiet\r\n");
    runLines(machine, {"show"});
    // The prompt C:\> and the line make 14 characters, and the line's output follows in row 1. The
    // @ keeps the second line from being echoed, so row 2 already holds its output.
    EXPECT_EQ(rowText(machine.pc(), 0).substr(0, 14), "C:\\>ECHO shown");
    EXPECT_EQ(rowText(machine.pc(), 1).substr(0, 5), "shown");
    EXPECT_EQ(rowText(machine.pc(), 2).substr(0, 5), "quiet");
}

HostChoices withSelf(const fs::path& self)
{
    HostChoices choices;
    choices.selfExecutable = self;
    return choices;
}

// A machine whose own executable is a script on another machine's drive.
struct WithOwnExecutable {
    explicit WithOwnExecutable(const std::string& body, const std::string& relative = "bin/vexta")
        : self(script(probe, relative, body)), machine(withSelf(self))
    {
    }
    // The order of the members matters: the script is written to probe's drive, its path goes into
    // self, and machine is built from self. Members are initialised in this order, whatever the
    // constructor's list says. The probe also has to live as long as the machine, as its drive
    // holds the file.
    TestMachine probe;
    fs::path self;
    TestMachine machine;
};

struct RestartCase {
    const char* name;
    std::string self;  // below the other drive
    std::string line;  // <SELF> for the executable's path
    // What is left after the program's name, split at blanks, with a run of blanks counting as
    // one: "/E  /RED" gives "/E" and "/RED" and no empty argument between them.
    std::vector<std::string> arguments;
};

void PrintTo(const RestartCase& c, std::ostream* out) { *out << c.name; }

class OwnExecutable : public ::testing::TestWithParam<RestartCase> {};

// The restart starts the file the line names, with the line's arguments, in the current
// directory: wherever the program lies, whatever its path holds.
TEST_P(OwnExecutable, IsARestartOfThatFileWithTheLinesArgumentsHere)
{
    const RestartCase& c = GetParam();
    WithOwnExecutable own("exit 0", c.self);
    TestMachine& machine = own.machine;
    fs::create_directories(machine.drive().root() / "Work");
    // Moves off the root first, so that the directory check below can tell the current directory
    // from the drive's root.
    ASSERT_TRUE(machine.pc().dos.changeDirectory("WORK").ok());
    std::string line = c.line;
    // Each case's line has to contain the placeholder: without it find returns npos, and replace
    // throws out_of_range.
    line.replace(line.find("<SELF>"), 6, own.self.string());
    try {
        // Called directly and not through the machine's run, so the Restart exception arrives in
        // the handler below. The line after it is reached only if nothing was thrown.
        machine.pc().interpreter.runLine(line);
        ADD_FAILURE() << "no restart";
    } catch (const Restart& restart) {
        EXPECT_EQ(restart.program, own.self);
        EXPECT_EQ(restart.arguments, c.arguments);
        EXPECT_EQ(restart.directory, machine.pc().interpreter.hostDirectory());
        EXPECT_EQ(restart.directory.filename(), "Work");
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Lines, OwnExecutable,
    ::testing::Values(RestartCase{"plain", "bin/vexta", "<SELF> /E  /RED", {"/E", "/RED"}},
                      RestartCase{"quoted", "bin/vexta", "\"<SELF>\" /S", {"/S"}},
                      RestartCase{"blankInThePath", "my tools/vexta", "\"<SELF>\"", {}},
                      RestartCase{"signsInThePath", "it's $here; & there/vexta", "\"<SELF>\" /N", {"/N"}},
                      RestartCase{"utf8InThePath", "Werkzeug-\xC3\xBC/vexta", "<SELF>", {}}),
    test::ByName{});
// clang-format on

TEST(Interpreter, KeysLeftInTheBufferAreTypedAtThePrompt)
{
    TestMachine machine;
    machine.drive().write("vext.bat", "ECHO OFF\r\nECHO from the batch file");
    // The characters go straight into the keyboard buffer, as if typed before the prompt appeared;
    // \r is Enter. The cast keeps characters above 0x7F from becoming negative where char is
    // signed.
    for (char c : std::string_view("vext\r")) machine.pc().keyboard.store(static_cast<uint8_t>(c));
    machine.run([](Shell& shell) { shell.pc.interpreter.runTypedAhead(); });
    EXPECT_EQ(rowText(machine.pc(), 0).substr(0, 8), "C:\\>vext");
    EXPECT_TRUE(shows(machine, "from the batch file"));
    EXPECT_FALSE(machine.pc().keyboard.ready());
}

TEST(Interpreter, ALineWithoutEnterIsNotRun)
{
    TestMachine machine;
    machine.drive().write("vext.bat", "ECHO ran");
    // The same name as in the test before but without the closing \r: the batch file exists, so
    // only the missing Enter keeps it from running.
    for (char c : std::string_view("vext")) machine.pc().keyboard.store(static_cast<uint8_t>(c));
    machine.run([](Shell& shell) { shell.pc.interpreter.runTypedAhead(); });
    EXPECT_FALSE(shows(machine, "ran"));
}

TEST(Interpreter, CommandIsTheUsersInteractiveShell)
{
    TestMachine machine;
    // Fixes the shell, so the outcome does not depend on who runs the tests. The typed exit ends
    // it, which lets COMMAND return and the ECHO after it run.
    ScopedEnv shell("SHELL", "/bin/sh");
    machine.type("echo inside; exit").press(namedKey(scan::ENTER));
    runLines(machine, {"COMMAND", "ECHO back"});
    EXPECT_TRUE(shows(machine, "inside"));
    EXPECT_TRUE(shows(machine, "back"));
}

// Reads in binary, so line ends compare exactly as written. A file that cannot be opened gives an
// empty string, the same as an empty file.
std::string contentOf(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// DOS's redirections apply to its built-in commands; the host shell's syntax sends the whole
// line to /bin/sh.
// A line typed in code page 437 reaches the host's programs in UTF-8: "\x9A" is U with
// diaeresis, "\x82" e acute, "\xA4" n with tilde; plain lines and shell lines alike.
TEST(Interpreter, LettersOfTheCodePageReachTheHostInUtf8)
{
    TestMachine machine;
    // The literal is split because a hexadecimal escape takes every hex digit that follows:
    // "\x9Cb" would read the b of "bung" as part of the number. The lines below are split for the
    // same reason.
    machine.drive().write(
        "\xC3\x9C"
        "bung.txt",
        "inside\n");
    // The first line tests a letter in an argument, the second in text and in the names of
    // redirected files, the third in what the host then lists. Byte 0x82, for example, has to
    // arrive as C3 A9 both in the file's name and in its content.
    runLines(machine, {"cat \x9A"
                       "bung.txt > seen.txt",
                       "echo caf\x82 > caf\x82.txt; echo ma\xA4"
                       "ana >> caf\x82.txt",
                       "ls > names.txt"});
    EXPECT_EQ(contentOf(machine.drive().root() / "seen.txt"), "inside\n");
    EXPECT_EQ(contentOf(machine.drive().root() / "caf\xC3\xA9.txt"),
              "caf\xC3\xA9\nma\xC3\xB1"
              "ana\n");
    EXPECT_NE(contentOf(machine.drive().root() / "names.txt")
                  .find("\xC3\x9C"
                        "bung.txt"),
              std::string::npos);
}

TEST(Interpreter, RedirectionsAndListsWorkForBuiltInsAndTheShell)
{
    TestMachine machine;
    runLines(machine, {"echo hi > f.txt", "ECHO more>>f.txt", "echo abc | tr a-z A-Z", "echo first && echo second",
                       "ECHO dropped > NUL", "ECHO shouted | TR a-z A-Z"});
    // ECHO as a built-in ends its lines with \r\n and leaves out the blank before the > sign; >>
    // adds to what the first line wrote.
    EXPECT_EQ(contentOf(machine.drive().root() / "f.txt"), "hi\r\nmore\r\n");
    EXPECT_TRUE(shows(machine, "ABC"));
    // This text would appear if ECHO had taken the pipe and the rest of the line as words to
    // print.
    EXPECT_FALSE(shows(machine, "abc | tr"));
    EXPECT_TRUE(shows(machine, "first") && shows(machine, "second"));
    EXPECT_FALSE(shows(machine, "&&"));
    EXPECT_FALSE(shows(machine, "dropped"));
    EXPECT_TRUE(shows(machine, "SHOUTED")) << "a program piped to is found as any command is, in any case";
}

struct LineCase {
    const char* name;
    std::string line;
    std::vector<std::string> shown;  // each on the screen after the line
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class InnerLines : public ::testing::TestWithParam<LineCase> {};

// After COMMAND /C the line is the second interpreter's, which looks at its syntax; a program
// named in quotes is that program, blanks and all.
TEST_P(InnerLines, RunAsTheyWouldOnTheirOwn)
{
    TestMachine machine;
    fs::path say = script(machine, "my tools/say", "echo \"said $1\"");
    // Holds the full path with its blank. The line that names "$SAYER" can run only if a shell
    // expands the variable inside the quotes and keeps the result as one word.
    ScopedEnv sayer("SAYER", say.string());
    runLines(machine, {GetParam().line});
    for (const std::string& text : GetParam().shown)
        EXPECT_TRUE(shows(machine, text)) << text << "\n" << screen(machine);
    // Both messages are ruled out, the host shell's and DOS's, since a line may fail in either of
    // them.
    EXPECT_FALSE(shows(machine, "not found")) << screen(machine);
    EXPECT_FALSE(shows(machine, "Bad command")) << screen(machine);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Lines, InnerLines,
    ::testing::Values(LineCase{"quotesAndAnd", "C:\\COMMAND /C echo \"a b\" && echo c", {"a b", "c"}},
                      LineCase{"dollarAndSemicolon", "C:\\COMMAND /C X=1; echo got$X", {"got1"}},
                      LineCase{"commandInCapitals", "COMMAND /C echo 'q r'", {"q r"}},
                      LineCase{"quotedDosPath", "\"C:\\my tools\\say\" hello", {"said hello"}},
                      LineCase{"quotedNameTheShellExpands", "\"$SAYER\" expanded", {"said expanded"}},
                      LineCase{"quotedDosPathAfterCommand", "C:\\COMMAND /C \"\\my tools\\say\" there", {"said there"}}),
    test::ByName{});
// clang-format on

struct DirectoryCase {
    const char* name;
    std::string line;
    std::string directory;  // where the interpreter is after the line
    std::string shown;      // what the line printed
};

void PrintTo(const DirectoryCase& c, std::ostream* out) { *out << c.name; }

class ShellDirectory : public ::testing::TestWithParam<DirectoryCase> {};

// A cd in a shell line is carried back, as a CD would have left it; what follows it runs there.
TEST_P(ShellDirectory, TheDirectoryAShellLineEndsInIsTheCurrentOne)
{
    TestMachine machine;
    fs::path root = fs::weakly_canonical(machine.drive().root());
    fs::create_directories(root / "sub");
    fs::create_directories(root / "my dir");
    // Points the home folder into the drive, so that cd ~ ends in a place with a DOS name, \sub.
    ScopedEnv home("HOME", (root / "sub").string());
    std::string line = GetParam().line;
    if (size_t at = line.find("<ROOT>"); at != std::string::npos) line.replace(at, 6, root.string());
    runLines(machine, {line});
    EXPECT_EQ(machine.pc().interpreter.directory(), GetParam().directory);
    std::string shown = GetParam().shown;
    if (size_t at = shown.find("<ROOT>"); at != std::string::npos) shown.replace(at, 6, root.string());
    EXPECT_TRUE(shows(machine, shown)) << screen(machine);
    EXPECT_FALSE(shows(machine, "Invalid directory"));
}

// The last case ends in the host's root, which lies outside the drive and so has no DOS directory.
// The interpreter is expected at \, where it started, and prints no complaint.
INSTANTIATE_TEST_SUITE_P(Lines, ShellDirectory,
                         ::testing::Values(DirectoryCase{"and", "cd sub && pwd", "\\sub", "<ROOT>/sub"},
                                           DirectoryCase{"semicolon", "cd sub; pwd", "\\sub", "<ROOT>/sub"},
                                           DirectoryCase{"quoted", "cd \"my dir\" && pwd", "\\my dir", "<ROOT>/my dir"},
                                           DirectoryCase{"home", "cd ~ && echo at home", "\\sub", "at home"},
                                           DirectoryCase{"absolute", "cd <ROOT>/sub && pwd", "\\sub", "<ROOT>/sub"},
                                           DirectoryCase{"outside_the_drive", "cd / && echo out", "\\", "out"}),
                         test::ByName{});

TEST(Interpreter, TheExitStatusIsTheErrorlevel)
{
    TestMachine machine;
    Interpreter& interpreter = machine.pc().interpreter;
    runLines(machine, {"false"});
    EXPECT_EQ(interpreter.errorLevel(), 1);
    // IF ERRORLEVEL n holds for n and anything above: after exit status 7 the test for 7 passes
    // and the test for 8 fails. After true the level is 0, so NOT ERRORLEVEL 1 holds.
    runLines(machine, {"sh -c 'exit 7'", "IF ERRORLEVEL 7 ECHO seven", "IF ERRORLEVEL 8 ECHO eight"});
    EXPECT_TRUE(shows(machine, "seven"));
    EXPECT_FALSE(shows(machine, "eight"));
    runLines(machine, {"true", "IF NOT ERRORLEVEL 1 ECHO fine", "IF EXIST NOTHERE.TXT ECHO exists"});
    EXPECT_TRUE(shows(machine, "fine"));
    EXPECT_FALSE(shows(machine, "exists"));
}

TEST(Interpreter, AProgramInTheCurrentDirectoryIsFoundByItsBareName)
{
    TestMachine machine;
    script(machine, "work/mk.sh", "echo made here");
    runLines(machine, {"CD WORK", "mk.sh"});
    EXPECT_TRUE(shows(machine, "made here"));
}

struct LookupCase {
    const char* name;
    std::vector<std::string> lines;
    std::string shown;  // what the program run wrote, or the message about it
};

void PrintTo(const LookupCase& c, std::ostream* out) { *out << c.name; }

class ProgramLookup : public ::testing::TestWithParam<LookupCase> {};

// A bare name is a program on PATH (the PATH the program gets), else one in the current
// directory; a name found nowhere gets the shell's message, and a DOS path DOS's.
TEST_P(ProgramLookup, FindsTheProgramANameNames)
{
    TestMachine machine;
    const fs::path& root = machine.drive().root();
    // The two vx-where scripts print different texts, so the screen tells which one ran. The later
    // folder is on no PATH until a case sets it, which shows that a SET PATH typed at the prompt
    // counts for the very next lookup.
    script(machine, "bin/vx-where", "echo vx-where on path");
    script(machine, "later/vx-later", "echo vx-later after set");
    script(machine, "work/vx-where", "echo vx-where in the directory");
    script(machine, "work/vx-local", "echo vx-local in the directory");
    ScopedEnv path("PATH", (root / "bin").string() + ":/usr/bin:/bin");
    std::vector<std::string> lines;
    for (std::string line : GetParam().lines) {
        if (size_t at = line.find("<ROOT>"); at != std::string::npos) line.replace(at, 6, root.string());
        lines.push_back(line);
    }
    machine.run([&](Shell& shell) {
        for (const std::string& line : lines) shell.pc.interpreter.runLine(line);
    });
    EXPECT_TRUE(shows(machine, GetParam().shown)) << screen(machine);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Names, ProgramLookup,
    ::testing::Values(LookupCase{"on_path", {"vx-where"}, "vx-where on path"},
                      LookupCase{"path_before_the_current_directory", {"CD WORK", "vx-where"}, "vx-where on path"},
                      LookupCase{"in_the_current_directory", {"CD WORK", "vx-local"}, "vx-local in the directory"},
                      LookupCase{"on_the_path_set_changed_without_regard_to_case", {"SET PATH=<ROOT>/later:/usr/bin:/bin", "VX-LATER"},
                                 "vx-later after set"},
                      LookupCase{"found_nowhere", {"vx-nowhere"}, "vx-nowhere: not found"},
                      LookupCase{"dos_path_found_nowhere", {"C:\\WORK\\VX-NOWHERE"}, "Bad command or file name"}),
    test::ByName{});
// clang-format on

// The console hears of a program's end when it comes, through the wait itself: a program
// that leaves a job writing to the terminal, or one that is silent for long, is no different.
TEST(Interpreter, AProgramsEndWakesTheWaitForIt)
{
    TestMachine machine;
    // The background sleep keeps the terminal open for 300 seconds after the script has ended. A
    // wait for the terminal to close would hang that long; the wait has to end with the program
    // itself.
    script(machine, "bin/vx-leaves-job", "sleep 300 &\necho job left");
    ScopedEnv path("PATH", (machine.drive().root() / "bin").string() + ":/usr/bin:/bin");
    auto result = machine.run([](Shell& shell) {
        for (std::string_view line : {"vx-leaves-job", "sleep 0.2", "true", "ECHO after"})
            shell.pc.interpreter.runLine(line);
    });
    EXPECT_EQ(result.how, test::RunEnd::Returned);
    EXPECT_TRUE(shows(machine, "job left"));
    EXPECT_TRUE(shows(machine, "after"));
    EXPECT_EQ(machine.waitsBlindToTheEnd(), 0);
}

// The shell from the user database for the real user id, or /bin/sh if there is no entry or its
// shell field is empty. The text is copied into the result, because getpwuid's storage may be
// overwritten by a later call.
std::string accountShell()
{
    const passwd* entry = ::getpwuid(::getuid());
    return entry && entry->pw_shell && *entry->pw_shell ? entry->pw_shell : "/bin/sh";
}

// As a login shell, SHELL names vexta: COMMAND starts the account's shell, which sees itself as SHELL.
TEST(Interpreter, CommandUnderALoginShellStartsTheAccountsShell)
{
    WithOwnExecutable own("echo vexta again");
    TestMachine& machine = own.machine;
    ScopedEnv shell("SHELL", own.self.string());
    // HOME and ZDOTDIR point to the probe's drive, which keeps the account's own startup files
    // from changing SHELL or writing to the screen.
    ScopedEnv home("HOME", own.probe.drive().root().string());
    ScopedEnv zsh("ZDOTDIR", own.probe.drive().root().string());
    machine.type("echo \"in $SHELL\"; exit").press(namedKey(scan::ENTER));
    runLines(machine, {"COMMAND"});
    EXPECT_TRUE(shows(machine, "in " + accountShell()));
    EXPECT_FALSE(shows(machine, "vexta again"));
}

// One DOS name names one host file, whichever part of the system asks: the interpreter runs
// the batch file the file services open, and a linked folder maps alike when links are followed.
TEST(Interpreter, FindsWhatTheDosServicesFind)
{
    TestMachine machine;
    // Three files whose names differ only in case, which needs a host file system that tells case
    // apart. Which one wins is left open; the test asks that both sides choose the same one.
    machine.drive().write("Tool.bat", "@ECHO mixed\r\n");
    machine.drive().write("TOOL.BAT", "@ECHO upper\r\n");
    machine.drive().write("tool.Bat", "@ECHO lower\r\n");
    test::TempDrive outside;
    fs::path program = outside.write("prog.sh", "#!/bin/sh\necho outside ran\n");
    fs::permissions(program, fs::perms::owner_all);
    fs::create_directory_symlink(outside.root(), machine.drive().root() / "ext");

    Dos& dos = machine.pc().dos;
    Interpreter& interpreter = machine.pc().interpreter;
    for (const char* name : {"tool.bat", "TOOL.BAT", "Tool.Bat", "\\TOOL.bat"}) {
        HostPathResult byDos = dos.hostPath(name);
        ASSERT_TRUE(byDos.ok()) << name;
        EXPECT_EQ(interpreter.hostPath(name), byDos.path) << name;
    }
    std::string opened = contentOf(*interpreter.hostPath("tool.bat"));
    runLines(machine, {"tool"});
    // Cuts the word out of the batch line: "@ECHO mixed\r\n" has 13 characters, 6 before the word
    // and 2 after it, so 13 - 8 = 5 leaves "mixed".
    EXPECT_TRUE(shows(machine, opened.substr(6, opened.size() - 8))) << "ran another file than " << opened;

    // Running a program may follow the link out of the drive, and then both sides have to name the
    // same host file. Opening the same name as a file is refused.
    EXPECT_EQ(interpreter.hostPath("EXT\\PROG.SH"), dos.hostPath("EXT\\PROG.SH", Links::Follow).path);
    EXPECT_FALSE(dos.openFile("EXT\\PROG.SH", 0).ok()) << "the file services never leave the drive";
    runLines(machine, {"EXT\\PROG.SH"});
    EXPECT_TRUE(shows(machine, "outside ran"));
    EXPECT_EQ(interpreter.hostPath("\\..\\X"), std::nullopt) << "nothing lies above the root";
}

struct ExecCase {
    const char* name;
    std::string program;
    uint16_t error;
};

class InterpreterExec : public ::testing::TestWithParam<ExecCase> {};

TEST_P(InterpreterExec, AnswersWithADosError)
{
    TestMachine machine;
    script(machine, "tools/other.com", "echo other $1 $2");
    machine.drive().write("tools/job.bat", "ECHO job");
    // No case expects this value, so a run that ended before exec answered would fail the
    // comparison.
    uint16_t error = 0xFFFF;
    machine.run([&](Shell& shell) { error = shell.pc.interpreter.exec({GetParam().program, " /C CLS"}); });
    EXPECT_EQ(error, GetParam().error);
    // True just for the case that starts OTHER.COM. The comparison after it works both ways: the
    // script's output has to appear there with the tail split into two arguments, and has to be
    // absent when COMMAND.COM runs the tail itself or exec fails.
    bool hostProgram = GetParam().error == DOS_ERROR_NONE && GetParam().program != "C:\\COMMAND.COM";
    EXPECT_EQ(shows(machine, "other /C CLS"), hostProgram);
}

// The three failures differ: a name that is not there, a file that is there but is a batch file
// and so has the wrong format, and a drive that does not exist, which counts as a path not found.
INSTANTIATE_TEST_SUITE_P(Programs, InterpreterExec,
                         ::testing::Values(ExecCase{"builtin", "C:\\COMMAND.COM", DOS_ERROR_NONE},
                                           ExecCase{"host_program", "C:\\TOOLS\\OTHER.COM", DOS_ERROR_NONE},
                                           ExecCase{"missing", "C:\\NOPE.COM", DOS_ERROR_FILE_NOT_FOUND},
                                           ExecCase{"batch_is_no_program", "C:\\TOOLS\\JOB.BAT", DOS_ERROR_BAD_FORMAT},
                                           ExecCase{"other_drive", "A:\\COMMAND.COM", DOS_ERROR_PATH_NOT_FOUND}),
                         test::ByName{});

}  // namespace
}  // namespace vexta
