#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/command/interpreter.h"
#include "platform/host/programs/environment.h"
#include "platform/host/programs/pty.h"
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

// A copy of the binary whose DOS path is longer than the program keeps: start-up ends fatally.
struct DeepCopy {
    test::TempDrive drive;
    fs::path file;
    DeepCopy()
    {
        fs::path folder = fs::canonical(drive.root());
        while (folder.string().size() < 90) folder /= "deeper";
        fs::create_directories(folder);
        file = folder / "vexta";
        fs::copy_file(VEXTA_BINARY, file);
    }
};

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
    Ran version = runPiped("--version");
    EXPECT_EQ(version.out, "vexta 2.07\n");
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
    // xterm repeats the shade's character with REP; vt100 has no REP and gets every one.
    const Case cases[] = {{"vt100", "LANG=C.UTF-8",
                           "\x0e"
                           "aaaa"},
                          {"xterm-256color", "LANG=C", "\x1b(0a\x1b["}};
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
    DeepCopy copy;
    Ran onTerminal = runOnTerminal({}, copy.file.string());
    EXPECT_EQ(onTerminal.status, 1);
    EXPECT_EQ(occurrences(onTerminal.out, "SubDirectory path too long"), 1u) << onTerminal.out;
    EXPECT_EQ(onTerminal.out.find("Wait"), std::string::npos);

    Ran piped = test::runShellCommand("'" + copy.file.string() + "'");
    EXPECT_EQ(piped.status, 1);
    EXPECT_EQ(occurrences(piped.out, "SubDirectory path too long"), 1u) << piped.out;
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
