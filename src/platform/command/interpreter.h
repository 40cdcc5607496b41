#ifndef VEXTA_PLATFORM_COMMAND_INTERPRETER_H
#define VEXTA_PLATFORM_COMMAND_INTERPRETER_H

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/exec.h"

namespace vexta {

class HostPrograms;
class Pc;

// The name under which the built-in interpreter is found.
inline constexpr std::string_view BUILTIN_COMSPEC = "C:\\COMMAND.COM";

// C:\COMMAND.COM, the command interpreter of the model PC. It runs in-process: CLS, ECHO,
// PAUSE, CD, a drive change, EXIT, IF, batch files and DOS's file commands itself, with DOS's
// redirections; COMMAND as the user's interactive shell in the console; vexta's own executable
// as a restart; everything else through /bin/sh -c in the console, in the current directory. A
// line in the host shell's own syntax goes to /bin/sh whole, and the directory it ends in is
// the current directory after it; after COMMAND, or a program named in double quotes, only
// what follows the name counts for that.
// The current directory is the one the DOS file services keep.
class Interpreter {
public:
    explicit Interpreter(Pc& pc);

    // DOS EXEC: the interpreter itself when the program is COMMAND.COM, or a host program.
    uint16_t exec(const ExecRequest& request);

    enum class Flow {
        Next,  // go on with the next line
        Stop,  // a batch file has taken over: the batch that ran the line ends
        Exit,  // EXIT: the interpreter ends
    };
    // One line, as typed at the prompt or read from a batch file.
    Flow runLine(std::string_view line);
    // What the interpreter does when the program it started has ended: keystrokes left in the
    // keyboard buffer are read as lines typed at the prompt and run.
    void runTypedAhead();

    // The current directory of drive C:, "\" and the path from the root ("\WORK\SUB").
    std::string directory() const;
    std::filesystem::path hostDirectory() const;
    // A DOS path (drive, backslashes, "." and "..", relative to the current directory) on the
    // host, as the DOS file services map it, through linked folders. Nothing for a path DOS
    // does not find (another drive, ".." above the root, a folder that is not there).
    std::optional<std::filesystem::path> hostPath(std::string_view dosPath) const;
    bool echo() const { return echo_; }
    // The exit status of the last command: 0 for success.
    int errorLevel() const { return errorLevel_; }

private:
    struct Resolved;
    Resolved resolve(std::string_view word, const std::vector<std::string>& environment) const;
    std::optional<std::filesystem::path> findProgram(std::string_view dosName) const;
    Flow step(std::string_view line);
    Flow runProgram(std::string_view word, std::string_view rest, bool quoted);
    bool namesProgram(std::string_view word) const;
    Flow runTail(std::string_view tail);
    Flow runBatch(const std::filesystem::path& file);
    Flow changeDirectory(std::string_view argument);
    Flow runShellLine(std::string_view line);
    Flow runIf(std::string_view condition);
    bool runBuiltin(const std::string& command, std::string_view rest, std::string_view line);
    void redirectBuiltin(const std::string& command, std::string_view rest, const struct DosRedirection& redirection);
    void runDosCommand(const std::string& command, std::string_view rest,
                       const std::function<void(std::string_view)>& out);
    void adoptHostDirectory(const std::filesystem::path& directory);
    std::vector<std::string>& environment();
    // The environment the next program gets: SET's when it has changed one, else the host's.
    std::vector<std::string> programEnvironment() const;
    HostPrograms& programs() const;
    void cls();
    void pause();
    void echoCommand(std::string_view argument, const std::function<void(std::string_view)>& out);
    int runHost(std::vector<std::string> arguments, std::vector<std::string> environment);
    void interactiveShell();
    std::string prompt() const;
    void say(std::string_view text);

    Pc& pc_;
    std::filesystem::path root_;
    bool echo_ = true;
    int errorLevel_ = 0;
    std::optional<std::vector<std::string>> environment_;  // once SET has changed it
    std::optional<std::filesystem::path> chainTo_;         // the batch file a line handed over to
    int nesting_ = 0;                                      // COMMAND /C inside COMMAND /C
    static constexpr int MAX_NESTING = 16;
};

}  // namespace vexta

#endif
