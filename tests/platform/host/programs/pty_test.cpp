#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/command/interpreter.h"
#include "platform/host/programs/environment.h"
#include "platform/host/programs/pty.h"
#include "support/tempdrive.h"

#include "support/casename.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;

// Gone, or a zombie that nobody in this container reaps.
bool processGone(pid_t pid)
{
    if (::kill(pid, 0) != 0) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    size_t close = line.rfind(')');
    return close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'Z';
}

bool eventually(const std::function<bool()>& condition)
{
    for (int i = 0; i < 500; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

// The first line the program writes: here the number of the process it left running.
pid_t readPid(PtyProcess& process)
{
    std::string text;
    std::vector<uint8_t> buffer(256);
    while (text.find('\n') == std::string::npos) {
        pollfd ready{process.master(), POLLIN, 0};
        if (::poll(&ready, 1, 5000) <= 0) return -1;
        auto n = process.read(buffer);
        if (!n) return -1;
        text.append(buffer.begin(), buffer.begin() + static_cast<long>(*n));
    }
    return static_cast<pid_t>(std::stol(text));
}

struct GroupCase {
    const char* name;
    const char* command;
    bool leaderEnds;
};

class PtyCleanUp : public ::testing::TestWithParam<GroupCase> {};

// A command that ignores SIGHUP must not outlive the console: the clean-up ends its whole group.
TEST_P(PtyCleanUp, EndsTheWholeProcessGroup)
{
    auto process = std::make_unique<PtyProcess>(
        ProgramLaunch{{"/bin/sh", "-c", GetParam().command}, "/", consoleEnvironment()}, 25, 80);
    pid_t member = readPid(*process);
    ASSERT_GT(member, 0);
    if (GetParam().leaderEnds) {
        ASSERT_TRUE(eventually([&] { return process->exited().has_value(); }));
    }
    ASSERT_FALSE(processGone(member));
    process.reset();
    EXPECT_TRUE(eventually([&] { return processGone(member); }));
    if (!processGone(member)) ::kill(member, SIGKILL);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, PtyCleanUp,
    ::testing::Values(GroupCase{"leader_still_running", "trap '' HUP; sleep 300 & echo $!; wait", false},
                      GroupCase{"leader_already_ended", "trap '' HUP; sleep 300 & echo $!", true}),
    test::ByName{});

// The interpreter finds programs; the terminal starts the path it is given, a bare name as a
// file of the directory the program starts in, never one found on PATH.
TEST(PtyProcess, StartsThePathItIsGiven)
{
    test::TempDrive drive;
    for (const char* relative : {"start/here-tool", "bin/path-tool"})
        fs::permissions(drive.write(relative, "#!/bin/sh\nexit 7\n"), fs::perms::owner_all);
    std::vector<std::string> environment = consoleEnvironment();
    environment.push_back("PATH=" + (drive.root() / "bin").string());
    PtyProcess here({{"here-tool"}, drive.root() / "start", environment}, 25, 80);
    ASSERT_TRUE(eventually([&] { return here.exited().has_value(); }));
    EXPECT_EQ(here.exited(), 7);
    try {
        PtyProcess onPath({{"path-tool"}, drive.root() / "start", environment}, 25, 80);
        ADD_FAILURE() << "a name on PATH started";
    } catch (const LaunchError& failure) {
        EXPECT_EQ(failure.error, ENOENT);
    }
}

TEST(PtyProcess, ReportsTheExitStatusUntilReaped)
{
    PtyProcess process({{"/bin/sh", "-c", "exit 5"}, "/", consoleEnvironment()}, 25, 80);
    ASSERT_TRUE(eventually([&] { return process.exited().has_value(); }));
    EXPECT_EQ(process.exited(), 5);
    EXPECT_EQ(process.exited(), 5);
}

}  // namespace
}  // namespace vexta
