#ifndef VEXTA_PLATFORM_COMMAND_EXITANYCASE_H
#define VEXTA_PLATFORM_COMMAND_EXITANYCASE_H

#include <filesystem>
#include <string>
#include <vector>

#include "platform/program.h"

namespace vexta {

class HostPrograms;

// EXIT in any case ends the user's shell at the DOS prompt, as the banner says. The shell's own
// "exit" is in lower case; the other spellings are given in one of two ways, neither of which
// leaves on PATH a folder that another user could make again once it is gone:
// - commands in a folder of the user's own runtime folder, first on PATH while the prompt is
//   open, which hang up the shell that runs them;
// - without a runtime folder, functions in a start file that the shells of the sh family, bash
//   and zsh read as they start, and that nothing the shell hands on names.
// Whatever was made is removed with the object.
class ExitInAnyCase {
public:
    explicit ExitInAnyCase(const HostPrograms& programs);
    ~ExitInAnyCase();
    ExitInAnyCase(const ExitInAnyCase&) = delete;
    ExitInAnyCase& operator=(const ExitInAnyCase&) = delete;

    // How to start the shell so that it takes EXIT in any case.
    ProgramLaunch launch(const std::filesystem::path& shell, std::vector<std::string> environment,
                         const std::filesystem::path& directory);

private:
    std::filesystem::path startFile(const std::string& text);
    std::filesystem::path startFolder();

    const HostPrograms& programs_;
    std::filesystem::path runtime_;               // the folder of commands, or empty
    std::vector<std::filesystem::path> scratch_;  // start files and folders made for launches
};

}  // namespace vexta

#endif
