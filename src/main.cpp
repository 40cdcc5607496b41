#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/command/usershell.h"
#include "platform/dos/names.h"
#include "platform/host/drive/asidecopy.h"
#include "platform/host/fdio.h"
#include "platform/host/installedguide.h"
#include "platform/host/loadedimage.h"
#include "platform/host/programs/environment.h"
#include "platform/host/programs/loginenvironment.h"
#include "platform/host/realhost.h"
#include "platform/host/settingshome.h"
#include "platform/host/startchecks.h"
#include "platform/pc.h"
#include "platform/strings/joined.h"
#include "settings/settingsblock.h"
#include "settings/settingsplace.h"
#include "shell.h"
#include "startup/commandline.h"
#include "startup/startup.h"

extern char** environ;

namespace {

// What is left to do once the PC is off: the console's lines for the terminal, or a restart.
// A fatal end leaves only its message, written once the terminal is the user's again.
struct RunEnd {
    std::optional<vexta::Restart> restart;
    std::string linesLeft;
    bool fatal = false;
    vexta::SelfImageTrouble trouble = vexta::SelfImageTrouble::None;
};


std::vector<std::string> hostEnvironment()
{
    std::vector<std::string> out;
    for (char** variable = environ; variable && *variable; ++variable) out.emplace_back(*variable);
    return out;
}

// The program runs until it ends through DOS or the PC switches off. Keys left in the keyboard
// buffer then go to the interpreter as typed lines; one of them may restart vexta.
RunEnd runMachine(vexta::RealHost& host, const std::vector<std::string>& arguments)
{
    RunEnd end;
    vexta::Pc pc(host);
    // Found before anything changes the block, while memory still holds what the file holds.
    pc.self = vexta::findSelfImage(vexta::ShippedSettings.bytes());
    const vexta::HostChoices& choices = pc.choices;
    pc.settingsHome = vexta::settingsHomeOfThisRun(choices.selfExecutable, host.settingsFiles());
    // A run killed while saving left its private copy of the executable beside it.
    vexta::removeStaleAsideCopies(choices.selfExecutable.parent_path());
    std::string self =
        vexta::dosPathOf(choices.selfExecutable, choices.driveC).value_or(choices.selfExecutable.string());
    pc.dos.load(vexta::dosEnvironment(hostEnvironment(), self), self, vexta::commandTail(arguments));
    vexta::Shell shell(pc, vexta::ShippedSettings);
    try {
        try {
            vexta::runStartup(shell);
        } catch (const vexta::ProgramTerminated&) {
            pc.interpreter.runTypedAhead();
        }
    } catch (const vexta::PowerOff&) {
    } catch (const vexta::Restart& restart) {
        end.restart = restart;
        if (!restart.arguments) end.restart->arguments = vexta::restartArguments(arguments);
    }
    end.fatal = shell.process.endedFatally;
    end.trouble = shell.settings.selfTrouble;
    if (host.hasDisplay() && !end.restart && !end.fatal) end.linesLeft = pc.console.linesToCursor();
    return end;
}

std::optional<std::string> fileText(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return in.bad() ? std::nullopt : std::optional(text.str());
}

// The host's own answer on standard output; one that could not be written is a failure, and
// says why on standard error.
int answer(const std::string& text)
{
    errno = 0;
    if (vexta::writeAll(STDOUT_FILENO, text)) return 0;
    vexta::writeAll(STDERR_FILENO, vexta::answerNotWrittenText(errno != 0 ? errno : EIO));
    return 1;
}

// --export-settings and --import-settings: the settings as a run reads them, written out or
// replaced, without a screen.
int settingsRequest(vexta::HostRequest request, const std::vector<std::string>& arguments)
{
    std::string file = vexta::importedFile(arguments);
    std::optional<std::string> text;
    if (request == vexta::HostRequest::ImportSettings) {
        if (file.empty()) {
            vexta::writeAll(STDERR_FILENO, "vexta: --import-settings needs the name of a settings file\n");
            return 2;
        }
        text = fileText(file);
        if (!text) {
            vexta::writeAll(STDERR_FILENO, "vexta: " + file + ": cannot be read\n");
            return 1;
        }
    }
    vexta::RealHost host;
    vexta::Pc pc(host);
    pc.self = vexta::findSelfImage(vexta::ShippedSettings.bytes());
    pc.settingsHome = vexta::settingsHomeOfThisRun(pc.choices.selfExecutable, host.settingsFiles());
    vexta::Shell shell(pc, vexta::ShippedSettings);
    std::string out;
    vexta::ImportResult imported;
    try {
        vexta::loadSettings(shell);
        if (request == vexta::HostRequest::ExportSettings)
            out = vexta::exportedSettings(shell);
        else
            imported = vexta::importSettings(shell, file, *text);
    } catch (const vexta::ProgramTerminated&) {
    }
    int status = host.finish(shell.process.endedFatally ? 1 : 0);
    if (shell.process.endedFatally) {
        vexta::writeAll(STDERR_FILENO, vexta::executableHint(host.choices(), shell.settings.selfTrouble));
        return 1;
    }
    for (const std::string& message : imported.messages) vexta::writeAll(STDERR_FILENO, "vexta: " + message + "\n");
    if (request == vexta::HostRequest::ImportSettings && !imported.written) return 1;
    if (answer(out) != 0) return 1;
    return status;
}

// A command for the login shell runs in the user's real shell, with the same arguments.
[[noreturn]] void runInUsersShell(const std::vector<std::string>& arguments)
{
    std::string shell = vexta::userShell(vexta::ownExecutable()).string();
    std::vector<char*> argv{shell.data()};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(shell.c_str(), argv.data());
    std::perror(("vexta: " + shell).c_str());
    std::_Exit(127);
}

// Where no screen can run (no terminal, or TERM=dumb), a login shell must still give the user a
// session: the account's real shell takes over, as a login shell itself.
[[noreturn]] void handOverToUsersShell()
{
    std::string shell = vexta::userShell(vexta::ownExecutable()).string();
    std::string name = vexta::joined({"-", std::filesystem::path(shell).filename().string()});
    vexta::writeAll(STDERR_FILENO,
                    vexta::joined({"vexta: no screen on this terminal; starting ", shell, " instead\n"}));
    ::setenv("SHELL", shell.c_str(), 1);
    char* argv[] = {name.data(), nullptr};
    ::execv(shell.c_str(), argv);
    std::perror(("vexta: " + shell).c_str());
    std::_Exit(127);
}

// The program is started from its file, where the settings were just saved: the image running
// is the file as it was at start. A login shell's "-" is dropped: the environment the profile
// built is inherited already, and reading the profile again would add to it at every restart.
[[noreturn]] void startAgain(const char* calledAs, const vexta::Restart& restart)
{
    if (calledAs[0] == '-') ++calledAs;
    std::vector<char*> argv{const_cast<char*>(calledAs)};
    for (const std::string& argument : *restart.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    if (!restart.directory.empty() && ::chdir(restart.directory.c_str()) != 0)
        std::perror(("vexta: " + restart.directory.string()).c_str());
    if (restart.program.empty())
        ::execvp(calledAs, argv.data());
    else
        ::execv(restart.program.c_str(), argv.data());
    std::perror(("vexta: restart: " + restart.program.string()).c_str());
    std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    switch (vexta::hostRequest(arguments)) {
    case vexta::HostRequest::Help: return answer(vexta::hostHelpText(vexta::installedGuide()));
    case vexta::HostRequest::Version: return answer(vexta::versionText());
    case vexta::HostRequest::ShellCommand: runInUsersShell(arguments);
    case vexta::HostRequest::MissingCommand:
        vexta::writeAll(STDERR_FILENO, vexta::missingCommandText());
        return vexta::USAGE_STATUS;
    case vexta::HostRequest::ExportSettings:
    case vexta::HostRequest::ImportSettings: return settingsRequest(vexta::hostRequest(arguments), arguments);
    case vexta::HostRequest::Run: break;
    }
    vexta::takeLoginEnvironment(argv[0], arguments);
    if (auto problem = vexta::startProblem(vexta::choicesFromEnvironment())) {
        vexta::writeAll(STDERR_FILENO, *problem);
        return 1;
    }
    vexta::RealHost host;
    if (!host.hasDisplay() && argc > 0 && argv[0][0] == '-') handOverToUsersShell();
    RunEnd end = runMachine(host, arguments);
    int status = host.finish(end.fatal ? 1 : 0, end.linesLeft);
    if (end.fatal) vexta::writeAll(STDERR_FILENO, vexta::executableHint(host.choices(), end.trouble));
    if (end.restart) startAgain(argv[0], *end.restart);
    return status;
}
