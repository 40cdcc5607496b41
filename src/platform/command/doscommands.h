#ifndef VEXTA_PLATFORM_COMMAND_DOSCOMMANDS_H
#define VEXTA_PLATFORM_COMMAND_DOSCOMMANDS_H

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vexta {

class Pc;

// The internal commands of COMMAND.COM that people type from habit, over the DOS file services
// of the model PC and in DOS's output: DIR, TYPE, COPY, DEL and ERASE, MD and MKDIR, RD and
// RMDIR, REN and RENAME, VER, SET. What they show goes to `out`, which is the console or a
// redirection's file.
class DosCommands {
public:
    using Output = std::function<void(std::string_view)>;
    // SET reads and changes `environment`, the strings host programs get.
    DosCommands(Pc& pc, Output out, std::vector<std::string>& environment);

    // True when the command name (in capitals) is one of them.
    static bool names(std::string_view command);
    // The errorlevel: 0, or 1 when the command failed.
    int run(std::string_view command, std::string_view arguments);

private:
    int dir(std::string_view arguments);
    int type(std::string_view arguments);
    int copy(std::string_view arguments);
    int del(std::string_view arguments);
    int makeDirectory(std::string_view arguments);
    int removeDirectory(std::string_view arguments);
    int rename(std::string_view arguments);
    int version();
    int set(std::string_view arguments);
    bool copyFile(const std::string& from, const std::string& to);
    void pauseForKey();

    Pc& pc_;
    Output out_;
    std::vector<std::string>& environment_;
};

}  // namespace vexta

#endif
