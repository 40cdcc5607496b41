#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/command/interpreter.h"
#include "platform/host/programs/environment.h"
#include "platform/host/programs/pty.h"
#include "settings/settingsblock.h"
#include "support/elfsection.h"
#include "support/scopedenv.h"
#include "support/shellcommand.h"
#include "support/tempdrive.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;

using Ran = test::CommandResult;

// The real binary with standard input and output that are no terminal.
Ran runPiped(const std::string& arguments, const std::string& directory = ".", const std::string& variable = "")
{
    return test::runShellCommand("cd '" + directory + "' && " + (variable.empty() ? "" : "env '" + variable + "' ") +
                                 "'" VEXTA_BINARY "' " + arguments);
}

// A binary on a terminal of its own, until it ends or, when one is given, the text appears.
Ran runOnTerminal(std::vector<std::string> arguments, const std::string& binary = VEXTA_BINARY,
                  std::vector<std::string> environment = consoleEnvironment(), std::string_view until = {})
{
    arguments.insert(arguments.begin(), binary);
    PtyProcess process({arguments, ".", std::move(environment)}, 25, 80);
    std::string out;
    std::array<uint8_t, 4096> buffer{};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (!until.empty() && out.find(until) != std::string::npos) break;
        auto n = process.read(buffer);
        if (!n) break;
        out.append(reinterpret_cast<const char*>(buffer.data()), *n);
        if (*n == 0) {
            if (process.exited()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    return {out, process.exited().value_or(-1)};
}

size_t occurrences(std::string_view text, std::string_view part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(Main, HelpAndVersionAreAnsweredByTheHost)
{
    Ran help = runPiped("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.find(" vEXTA v2.07 "), 0u);
    EXPECT_NE(help.out.find(" //PROGRAM  To run \"PROGRAM\" of your choice\n"), std::string::npos);
    EXPECT_NE(help.out.find("VEXTA_DRIVE_C"), std::string::npos);
    for (const char* settings : {"VEXTA_SETTINGS", "--export-settings", "--import-settings FILE", "/etc/vexta/settings",
                                 "$XDG_CONFIG_HOME/vexta/settings"})
        EXPECT_NE(help.out.find(settings), std::string::npos) << settings;
    EXPECT_EQ(help.out.find('\r'), std::string::npos);
    // Read in an 80-column terminal: no line wraps there (the guide's path is the install's).
    std::istringstream lines(help.out);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("The user's guide: ")) {
            EXPECT_LE(line.size(), 79u) << line;
        }
    }
    Ran version = runPiped("--version");
    EXPECT_EQ(version.out, "vexta 2.07\n");
}

// A host answer that cannot be written fails and says why; "-c" alone is a usage error, as in sh.
TEST(Main, AnAnswerNotWrittenAndADashCWithoutCommandFail)
{
    struct Case {
        const char* arguments;
        int status;
        const char* said;
    };
    const Case cases[] = {
        {"--help >/dev/full", 1, "vexta: standard output: No space left on device\n"},
        {"--version >/dev/full", 1, "vexta: standard output: No space left on device\n"},
        {"-c", 2, "vexta: -c: option requires an argument\n"},
    };
    for (const Case& c : cases) {
        Ran ran = test::runShellCommand("{ '" VEXTA_BINARY "' " + std::string(c.arguments) + "; }");
        EXPECT_EQ(ran.status, c.status) << c.arguments;
        EXPECT_EQ(ran.out, c.said) << c.arguments;
    }
}

// /RESET clears the settings in the file at once, so a run that cannot show its screen must not
// get that far: without a terminal the executable keeps its bytes and stays the same file. A run
// that ends at its arguments (/E) needs no screen and resets.
TEST(Main, AResetWithoutATerminalChangesNothingUnlessTheRunEndsAtItsArguments)
{
    test::TempDrive here;
    fs::path program = here.root() / "vexta";
    fs::copy_file(VEXTA_BINARY, program);
    std::optional<test::FileSection> section = test::findSection(program, ".vexta_settings");
    ASSERT_TRUE(section);
    {
        std::fstream file(program, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(section->offset + offsetof(SettingsBlock, commands)));
        file << "ECHO kept";
    }
    auto fileState = [&] {
        struct stat st {};
        ::stat(program.c_str(), &st);
        return std::make_pair(st.st_ino, test::readBytes(program, 0, fs::file_size(program)));
    };
    auto before = fileState();

    const std::string quoted = test::shellQuoted(program.string());
    Ran refused = test::runShellCommand(quoted + " /RESET");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.out.find("vexta: the screen needs a terminal"), std::string::npos) << refused.out;
    EXPECT_TRUE(fileState() == before) << "the settings were changed by a run that could not go on";

    Ran exited = test::runShellCommand(quoted + " /RESET /E");
    EXPECT_EQ(exited.status, 0) << exited.out;
    std::vector<uint8_t> reset = test::readBytes(program, section->offset, SETTINGS_RESET_SIZE);
    EXPECT_TRUE(std::all_of(reset.begin(), reset.end(), [](uint8_t b) { return b == 0; }));
}

// sshd, scp and su hand a login shell "-c COMMAND": the user's real shell runs it, also when
// SHELL names vexta itself.
TEST(Main, DashCRunsTheCommandInTheUsersRealShell)
{
    for (const char* shell : {"/bin/sh", VEXTA_BINARY}) {
        test::ScopedEnv variable("SHELL", shell);
        Ran ran = runPiped("-c 'echo via-$((6*7)) \"$0\"' named");
        EXPECT_EQ(ran.status, 0) << shell;
        EXPECT_EQ(ran.out, "via-42 named\n") << shell;
    }
    Ran failing = runPiped("-c 'exit 3'");
    EXPECT_EQ(failing.status, 3) << "the command's own status";
}

TEST(Main, WithoutATerminalConsoleOutputGoesToStandardOutput)
{
    Ran help = runPiped("?");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.find(" vEXTA v2.07 "), 0u);
    EXPECT_EQ(help.out.find('\x1b'), std::string::npos) << "a standard output that is no terminal gets only text";
    EXPECT_NE(help.out.find(" Please read VEXTA.DOC\r\n"), std::string::npos);

    Ran exit = runPiped("/E //ECHO.in-between");
    EXPECT_EQ(exit.status, 0);
    EXPECT_NE(exit.out.find("IN-BETWEEN"), std::string::npos);
    EXPECT_NE(exit.out.find(" vEXTA v2.07 "), std::string::npos);

    Ran menu = runPiped("");
    EXPECT_EQ(menu.status, 1) << "a run that cannot show its screen fails";
    EXPECT_NE(menu.out.find("vexta: the screen needs a terminal"), std::string::npos);
    EXPECT_EQ(menu.out.find('\x1b'), std::string::npos) << "nothing but the refusal reaches a non-terminal";

    std::vector<std::string> dumb = consoleEnvironment();
    dumb.back() = "TERM=dumb";
    Ran onDumb = runOnTerminal({"?"}, VEXTA_BINARY, dumb);
    EXPECT_NE(onDumb.out.find(" vEXTA v2.07 "), std::string::npos);
    EXPECT_EQ(onDumb.out.find('\x1b'), std::string::npos) << "a terminal of no known kind gets only text";
    Ran menuOnDumb = runOnTerminal({}, VEXTA_BINARY, dumb);
    EXPECT_EQ(menuOnDumb.status, 1);
    EXPECT_NE(menuOnDumb.out.find("vexta: the screen needs a terminal"), std::string::npos) << menuOnDumb.out;
    EXPECT_EQ(menuOnDumb.out.find('\x1b'), std::string::npos) << "the refusal comes before anything of the screen";
}

// The sign-on screen's shade and title bar outside UTF-8, as the terminal type and the locale
// choose: the VT100's line-drawing set by shift-out and shift-in, and never an upper-half byte.
TEST(Main, WithoutUtf8TheScreenIsDrawnInSevenBits)
{
    struct Case {
        const char* term;
        const char* locale;
        std::string_view shade;  // the light shade of the sign-on screen, in the alternate set
    };
    // Every cell of the shade goes out: REP repeats only characters of the terminal's own set.
    const Case cases[] = {{"vt100", "LANG=C.UTF-8",
                           "\x0e"
                           "aaaa"},
                          {"xterm-256color", "LANG=C", "\x1b(0aaaa"}};
    for (const Case& c : cases) {
        std::vector<std::string> environment = consoleEnvironment();
        std::erase_if(environment, [](const std::string& e) {
            return e.starts_with("LANG=") || e.starts_with("LC_ALL=") || e.starts_with("LC_CTYPE=");
        });
        environment.back() = std::string("TERM=") + c.term;
        environment.push_back(c.locale);
        std::string out = runOnTerminal({}, VEXTA_BINARY, environment, " vEXTA v2.07 ").out;
        EXPECT_NE(out.find(" vEXTA v2.07 "), std::string::npos) << c.term;
        EXPECT_NE(out.find(c.shade), std::string::npos) << c.term;
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](char b) { return static_cast<uint8_t>(b) < 0x80; }))
            << c.term;
    }
}

// A COMSPEC too long for the environment is cut like one too long for its field: not found,
// and the run ends as it does for any interpreter that is not there.
TEST(Main, AComspecLongerThanTheEnvironmentEndsWithTheInterpretersMessage)
{
    Ran missing = runPiped("", ".", "COMSPEC=C:\\NOWHERE.COM");
    Ran ran = runPiped("", ".", "COMSPEC=" + std::string(40000, 'x'));
    EXPECT_EQ(ran.status, missing.status);
    EXPECT_EQ(ran.out, missing.out);
    EXPECT_NE(ran.out.find("\r\nCannot Find COMMAND.COM\r\n"), std::string::npos) << ran.out;
}

TEST(Main, OnATerminalTheConsolesLinesAreLeftBehind)
{
    Ran help = runOnTerminal({"?"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find(" vEXTA v2.07 Menu shell for Linux terminals\r\n\r\nSome Command line Switches:"),
              std::string::npos);
    EXPECT_NE(help.out.find(" Please read VEXTA.DOC\r\n"), std::string::npos);
    Ran exitLine = runOnTerminal({"/E"});
    EXPECT_EQ(exitLine.status, 0);
    EXPECT_NE(exitLine.out.find(" vEXTA v2.07 Menu shell for Linux terminals\r\n"), std::string::npos);
}

// The DOS screen is cleared before the sign-on line, and the colour switches colour it: the
// first sets the foreground, the next the background, wherever /E stands among them.
TEST(Main, ExitSwitchLeavesTheSignOnLineInTheSwitchesColours)
{
    struct Case {
        const char* name;
        std::vector<std::string> switches;
        std::string_view signOn;  // what follows the clear
    };
    const Case cases[] = {
        {"alone", {"/E"}, " vEXTA v2.07 "},
        {"one colour", {"/BLUE", "/E"}, "\x1b[0;34;40m vEXTA v2.07 "},
        {"two colours", {"/RED", "/BLUE", "/E"}, "\x1b[0;31;44m vEXTA v2.07 "},
        {"/E between them", {"/RED", "/E", "/BLUE"}, "\x1b[0;31;44m vEXTA v2.07 "},
    };
    for (const Case& c : cases) {
        std::string out = runOnTerminal(c.switches).out;
        size_t cleared = out.rfind("\x1b[H\x1b[2J");
        ASSERT_NE(cleared, std::string::npos) << c.name;
        EXPECT_EQ(out.find(c.signOn, cleared), cleared + 7) << c.name << ": " << out.substr(cleared);
    }
}

TEST(Main, AFatalEndSaysSoOnceAndFails)
{
    const std::string missing = "COMSPEC=C:\\NOWHERE.COM";
    std::vector<std::string> environment = consoleEnvironment();
    environment.push_back(missing);
    Ran onTerminal = runOnTerminal({}, VEXTA_BINARY, environment);
    EXPECT_EQ(onTerminal.status, 1);
    EXPECT_EQ(occurrences(onTerminal.out, "Cannot Find COMMAND.COM"), 1u) << onTerminal.out;
    EXPECT_EQ(onTerminal.out.find("Wait"), std::string::npos);

    Ran piped = runPiped("", ".", missing);
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(occurrences(piped.out, "Cannot Find COMMAND.COM"), 1u) << piped.out;
}

TEST(Main, ADriveCThatIsNoFolderIsRefusedByName)
{
    test::TempDrive here;
    std::ofstream(here.root() / "plain") << "x";
    for (fs::path drive : {here.root() / "missing", here.root() / "plain"}) {
        std::vector<std::string> environment = consoleEnvironment();
        environment.push_back("VEXTA_DRIVE_C=" + drive.string());
        Ran ran = runOnTerminal({}, VEXTA_BINARY, environment);
        EXPECT_EQ(ran.status, 1) << drive;
        EXPECT_NE(ran.out.find("vexta: VEXTA_DRIVE_C=" + drive.string()), std::string::npos) << ran.out;
        EXPECT_EQ(ran.out.find("\x1b["), std::string::npos) << "refused before the terminal is taken";
    }
}

TEST(Main, RunningItsOwnExecutableRestartsWithThatLinesArguments)
{
    test::TempDrive here;
    std::string self = fs::canonical(VEXTA_BINARY).string();
    std::string dosSelf = "C:";
    for (const fs::path& part : fs::path(self).relative_path()) dosSelf += "\\" + part.string();
    std::ofstream(here.root() / "again.bat") << "ECHO OFF\r\n" << dosSelf << " ?\r\n";
    Ran ran = runPiped("//AGAIN", fs::canonical(here.root()).string());
    EXPECT_EQ(ran.status, 0);
    size_t restarted = ran.out.find("Some Command line Switches:");
    EXPECT_NE(restarted, std::string::npos) << ran.out;
}

}  // namespace
}  // namespace vexta
