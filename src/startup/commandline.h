#ifndef VEXTA_STARTUP_COMMANDLINE_H
#define VEXTA_STARTUP_COMMANDLINE_H

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexta {

// What the host does with its command line before the PC starts. ShellCommand: "-c COMMAND",
// as sshd, scp and su give a login shell a command to run; it goes to the user's real shell.
// MissingCommand: "-c" with nothing after it, refused as sh refuses it. ExportSettings prints the
// settings in use; ImportSettings (the argument after it names the file) checks a settings file
// and saves it where settings are saved.
enum class HostRequest { Run, Help, Version, ShellCommand, MissingCommand, ExportSettings, ImportSettings };
HostRequest hostRequest(const std::vector<std::string>& arguments);
// The file of --import-settings FILE; empty when none follows it.
std::string importedFile(const std::vector<std::string>& arguments);

// The DOS command tail of the host's arguments: joined by single spaces, at most 126 characters.
std::string commandTail(const std::vector<std::string>& arguments);

// The host's arguments for a restart of this run. /RESET has done its work once: each word of it
// becomes a word of its length that names no switch, so every other word keeps its place (the
// "?" that only counts first, the sixth word that is the last looked at).
std::vector<std::string> restartArguments(std::vector<std::string> arguments);

// The strings of the DOS environment block: COMSPEC first (the host's own, or the built-in
// interpreter), then the host's variables as far as they fit in the block beside the
// program's path.
std::vector<std::string> dosEnvironment(const std::vector<std::string>& hostEnvironment, std::string_view programPath);

// --help: the help text of the "?" switch with host line ends, then the host settings and where
// the user's guide is.
std::string hostHelpText(const std::filesystem::path& guide);
std::string versionText();
// What the host says to "-c" alone, with the status sh gives for a usage error.
inline constexpr int USAGE_STATUS = 2;
std::string missingCommandText();
// What the host says when the answer to --help or --version could not be written.
std::string answerNotWrittenText(int error);

}  // namespace vexta

#endif
