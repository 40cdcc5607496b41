#ifndef VEXTA_PLATFORM_HOST_PROGRAMS_PROGRAMSEARCH_H
#define VEXTA_PLATFORM_HOST_PROGRAMS_PROGRAMSEARCH_H

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vexta {

// The PATH the host's shells use when the environment has none.
inline constexpr std::string_view DEFAULT_PATH = "/usr/local/bin:/usr/bin:/bin";

// The PATH of an environment ("NAME=value" strings), or DEFAULT_PATH when it has none.
std::string_view pathOf(const std::vector<std::string>& environment);
// The folders of a PATH value in order; an empty entry is the current directory, as the shell
// reads it.
std::vector<std::filesystem::path> pathFolders(std::string_view path);

// A regular file the user may execute.
bool startable(const std::filesystem::path& file);
// The entry of a folder with this name: as written first, then without regard to case.
std::optional<std::filesystem::path> findEntry(const std::filesystem::path& folder, std::string_view name);
// A command name in the folders of `path`: as written in every folder first, then without
// regard to case. Only a file that can be started counts.
std::optional<std::filesystem::path> findOnPath(std::string_view name, std::string_view path);
// A host path as written, or rebuilt from its root part by part with the names the folders
// hold without regard to case; nothing when neither names anything.
std::optional<std::filesystem::path> locateIgnoringCase(const std::filesystem::path& written);

}  // namespace vexta

#endif
