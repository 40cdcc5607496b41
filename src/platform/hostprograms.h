#ifndef VEXTA_PLATFORM_HOSTPROGRAMS_H
#define VEXTA_PLATFORM_HOSTPROGRAMS_H

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexta {

// What the interpreter needs from the host to start its programs: where a command name is
// found, which files can be started, the environment programs get, the user's shell, and
// scratch files in the host's temporary folder or the user's runtime folder.
class HostPrograms {
public:
    virtual ~HostPrograms() = default;

    // A command name in the folders of the PATH of `environment` (the host's default PATH when
    // it has none; an empty entry is the current directory), as written in every folder first,
    // then without regard to case, since DOS names have none. Only files that can be started.
    virtual std::optional<std::filesystem::path> onPath(std::string_view name,
                                                        const std::vector<std::string>& environment) const = 0;
    // A regular file the user may execute.
    virtual bool startable(const std::filesystem::path& file) const = 0;
    // A host path as written or, when that names nothing, rebuilt part by part with the names
    // the folders hold without regard to case; nothing when neither names a file.
    virtual std::optional<std::filesystem::path> locate(const std::filesystem::path& written) const = 0;

    // The environment host programs get: the host's, with TERM set for the console.
    virtual std::vector<std::string> environment() const = 0;
    // The shell the user works in, never `self` (see chooseUserShell).
    virtual std::filesystem::path userShell(const std::filesystem::path& self) const = 0;

    // A new empty file, or folder, of the host's temporary folder, which the caller removes;
    // an empty path when none could be made.
    virtual std::filesystem::path scratchFile() const = 0;
    virtual std::filesystem::path scratchFolder() const = 0;
    // A new empty folder in the user's own runtime folder, where no other user can make one
    // under its name even once it is gone; the caller removes it. An empty path when the user
    // has no such folder.
    virtual std::filesystem::path runtimeFolder() const = 0;
};

}  // namespace vexta

#endif
