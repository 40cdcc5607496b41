#include "platform/command/exitanycase.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "support/casename.h"
#include "support/scopedenv.h"
#include "support/tempdrive.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;
using test::ScopedEnv;
using test::TestMachine;

// What $XDG_RUNTIME_DIR names for the run.
enum class Runtime {
    None,     // unset
    Private,  // the user's, mode 0700
    Shared,   // a folder anyone may write to, as /tmp
};

struct ShellCase {
    const char* name;
    const char* shell;
    Runtime runtime;
};

void PrintTo(const ShellCase& c, std::ostream* out) { *out << c.name; }

// The runtime folder of a case, and the environment that names it.
struct RuntimeFolder {
    explicit RuntimeFolder(Runtime kind)
        : variable("XDG_RUNTIME_DIR", kind == Runtime::None ? nullptr : folder.root().c_str())
    {
        ::chmod(folder.root().c_str(), kind == Runtime::Shared ? 01777 : 0700);
    }
    test::TempDrive folder;
    ScopedEnv variable;
};

std::string contentOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> entries(const std::string& path)
{
    std::vector<std::string> out;
    std::stringstream in(path);
    for (std::string entry; std::getline(in, entry, ':');) out.push_back(entry);
    return out;
}

std::string pathOf(const std::vector<std::string>& environment)
{
    for (const std::string& entry : environment)
        if (entry.starts_with("PATH=")) return entry.substr(5);
    return {};
}

bool shows(TestMachine& machine, const std::string& text)
{
    for (int row = 0; row < 25; ++row)
        if (test::rowText(machine.pc(), row).find(text) != std::string::npos) return true;
    return false;
}

void runCommandWithKeys(TestMachine& machine)
{
    machine.run([](Shell& shell) {
        shell.pc.interpreter.runLine("COMMAND");
        shell.pc.interpreter.runLine("ECHO back");
    });
}

class DosPromptExit : public ::testing::TestWithParam<ShellCase> {
protected:
    void SetUp() override
    {
        if (!fs::exists(GetParam().shell)) GTEST_SKIP() << GetParam().shell << " is not installed";
    }
};

// The banner says EXIT; every shell takes it in any case, and the directory the user went to
// in it is where the system goes on.
TEST_P(DosPromptExit, InCapitalsReturnsToWhereTheShellWas)
{
    RuntimeFolder runtime(GetParam().runtime);
    TestMachine machine;
    fs::create_directories(machine.drive().root() / "sub");
    ScopedEnv shell("SHELL", GetParam().shell);
    ScopedEnv noProfile("ZDOTDIR", machine.drive().root().c_str());
    machine.type("cd sub").press(namedKey(scan::ENTER)).idle(std::chrono::milliseconds(300));
    machine.type("EXIT").press(namedKey(scan::ENTER));
    runCommandWithKeys(machine);
    EXPECT_TRUE(shows(machine, "back"));
    EXPECT_EQ(machine.pc().interpreter.directory(), "\\sub");
}

// A program left running at the prompt (a server, a detached job) keeps the environment it was started with after vexta
// is back: nothing on its PATH may name a folder that someone else could make again, and nothing of the prompt's own
// start is left in its environment or on the disk.
TEST_P(DosPromptExit, LeavesNoFolderOthersCanMakeOnThePathOfWhatItStarted)
{
    RuntimeFolder runtime(GetParam().runtime);
    TestMachine machine;
    ScopedEnv shell("SHELL", GetParam().shell);
    ScopedEnv noEnv("ENV", nullptr);
    ScopedEnv noProfile("ZDOTDIR", machine.drive().root().c_str());
    ScopedEnv noRcFile("HOME", machine.drive().root().c_str());
    const std::string before = pathOf(machine.pc().host.programs().environment());
    machine.type("setsid -f sh -c 'sleep 1; echo \"$PATH\" > late-path; echo \"${ENV-}|${ZDOTDIR-}\" > late-vars'")
        .press(namedKey(scan::ENTER))
        .idle(std::chrono::milliseconds(300));
    machine.type("EXIT").press(namedKey(scan::ENTER));
    runCommandWithKeys(machine);

    const fs::path late = machine.drive().root() / "late-vars";
    for (int wait = 0; wait < 100 && !fs::exists(late); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(fs::exists(late)) << "the job did not run";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::string path = contentOf(machine.drive().root() / "late-path");
    if (!path.empty() && path.back() == '\n') path.pop_back();
    const std::vector<std::string> started = entries(before);
    std::vector<std::string> added;
    for (const std::string& entry : entries(path))
        if (std::find(started.begin(), started.end(), entry) == started.end()) added.push_back(entry);
    for (const std::string& entry : added) {
        EXPECT_EQ(GetParam().runtime, Runtime::Private) << entry << " on PATH without a private runtime folder";
        EXPECT_EQ(fs::path(entry).parent_path(), runtime.folder.root()) << entry << " outside the runtime folder";
        EXPECT_FALSE(fs::exists(entry)) << entry << " is left";
    }
    EXPECT_EQ(contentOf(late), "|" + machine.drive().root().string() + "\n")
        << "the start of the prompt's shell is named in what it started";
    EXPECT_TRUE(fs::is_empty(runtime.folder.root()));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Shells, DosPromptExit,
    ::testing::Values(ShellCase{"bash", "/bin/bash", Runtime::None},
                      ShellCase{"dash", "/bin/dash", Runtime::None},
                      ShellCase{"zsh", "/usr/bin/zsh", Runtime::None},
                      ShellCase{"bashWithARuntimeFolder", "/bin/bash", Runtime::Private},
                      ShellCase{"dashWithARuntimeFolder", "/bin/dash", Runtime::Private},
                      ShellCase{"zshWithARuntimeFolder", "/usr/bin/zsh", Runtime::Private},
                      ShellCase{"bashWithARuntimeFolderOthersWriteTo", "/bin/bash", Runtime::Shared},
                      ShellCase{"dashWithARuntimeFolderOthersWriteTo", "/bin/dash", Runtime::Shared}),
    test::ByName{});
// clang-format on

}  // namespace
}  // namespace vexta
