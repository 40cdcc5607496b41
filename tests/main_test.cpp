#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/interpreter.h"
#include "platform/pty.h"
#include "support/tempdrive.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;

struct Ran {
    std::string out;
    int status;
};

// The real binary with standard input and output that are no terminal.
Ran runPiped(const std::string& arguments, const std::string& directory = ".", const std::string& variable = "")
{
    std::string command =
        "cd '" + directory + "' && " + (variable.empty() ? "" : "env '" + variable + "' ") + "'" VEXTA_BINARY "' " + arguments + " </dev/null 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string out;
    std::array<char, 4096> buffer{};
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    int status = ::pclose(pipe);
    return {out, WEXITSTATUS(status)};
}

// The real binary on a terminal of its own.
std::string runOnTerminal(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), VEXTA_BINARY);
    PtyProcess process({arguments, ".", consoleEnvironment()}, 25, 80);
    std::string out;
    std::array<uint8_t, 4096> buffer{};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        auto n = process.read(buffer);
        if (!n) break;
        out.append(reinterpret_cast<const char*>(buffer.data()), *n);
        if (*n == 0) {
            if (process.exited()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    EXPECT_EQ(process.exited().value_or(-1), 0);
    return out;
}

TEST(Main, HelpAndVersionAreAnsweredByTheHost)
{
    Ran help = runPiped("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.find(" vEXTA v2.07 "), 0u);
    EXPECT_NE(help.out.find(" //PROGRAM  To run \"PROGRAM\" of your choice\n"), std::string::npos);
    EXPECT_NE(help.out.find("VEXTA_DRIVE_C"), std::string::npos);
    EXPECT_EQ(help.out.find('\r'), std::string::npos);
    Ran version = runPiped("--version");
    EXPECT_EQ(version.out, "vexta 2.07\n");
}

TEST(Main, WithoutATerminalConsoleOutputGoesToStandardOutput)
{
    Ran help = runPiped("?");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.find("\x1b[2J vEXTA v2.07 "), 0u);
    EXPECT_NE(help.out.find(" Please read VEXTA.DOC\r\n"), std::string::npos);

    Ran exit = runPiped("/E //ECHO.in-between");
    EXPECT_EQ(exit.status, 0);
    EXPECT_NE(exit.out.find("IN-BETWEEN"), std::string::npos);
    EXPECT_NE(exit.out.find(" vEXTA v2.07 "), std::string::npos);

    Ran menu = runPiped("");
    EXPECT_EQ(menu.status, 1) << "a run that cannot show its screen fails";
    EXPECT_NE(menu.out.find("vexta: the screen needs a terminal"), std::string::npos);
}

// A COMSPEC too long for the environment is cut like one too long for its field: not found.
TEST(Main, AComspecLongerThanTheEnvironmentEndsWithTheInterpretersMessage)
{
    Ran ran = runPiped("", ".", "COMSPEC=" + std::string(40000, 'x'));
    EXPECT_EQ(ran.status, 0);
    EXPECT_NE(ran.out.find("\r\nCannot Find COMMAND.COM\r\n"), std::string::npos) << ran.out;
}

TEST(Main, OnATerminalTheConsolesLinesAreLeftBehind)
{
    std::string help = runOnTerminal({"?"});
    EXPECT_NE(help.find(" vEXTA v2.07 Menu shell for Linux terminals\r\n\r\nSome Command line Switches:"), std::string::npos);
    EXPECT_NE(help.find(" Please read VEXTA.DOC\r\n"), std::string::npos);
    std::string exitLine = runOnTerminal({"/E"});
    EXPECT_NE(exitLine.find(" vEXTA v2.07 Menu shell for Linux terminals\r\n"), std::string::npos);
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
