/*
 * Finds host programs and files by name, falling back to a match without regard to case when the
 * written spelling fails. A PATH value is split into folders, each folder is asked for an entry,
 * and a command counts only once it passes the startable check. Lookups pass an error_code, so a
 * folder that cannot be read counts as no match instead of throwing.
 */
#include "platform/host/programs/programsearch.h"

#include <unistd.h>

#include <system_error>

#include "platform/command/commandsyntax.h"

namespace vexta {

namespace fs = std::filesystem;

namespace {

bool sameName(std::string_view a, std::string_view b) { return upperCase(a) == upperCase(b); }

bool namesSomething(const fs::path& path)
{
    std::error_code error;
    return fs::exists(path, error) && !error;
}

}  // namespace

// The view points into the environment's own string, so that vector must outlive it. A PATH set to
// nothing gives an empty view, not the default.
std::string_view pathOf(const std::vector<std::string>& environment)
{
    constexpr std::string_view NAME = "PATH=";
    for (const std::string& variable : environment)
        if (variable.starts_with(NAME)) return std::string_view(variable).substr(NAME.size());
    return DEFAULT_PATH;
}

std::vector<fs::path> pathFolders(std::string_view path)
{
    std::vector<fs::path> folders;
    for (size_t start = 0;;) {
        size_t end = std::min(path.find(':', start), path.size());
        std::string_view folder = path.substr(start, end - start);
        folders.emplace_back(folder.empty() ? std::string_view(".") : folder);
        // The end is tested after the folder is added, so a trailing colon still yields an entry:
        // "/bin:" gives /bin and then the current directory.
        if (end == path.size()) return folders;
        start = end + 1;
    }
}

bool startable(const fs::path& file)
{
    std::error_code error;
    return fs::is_regular_file(file, error) && ::access(file.c_str(), X_OK) == 0;
}

std::optional<fs::path> findEntry(const fs::path& folder, std::string_view name)
{
    std::error_code error;
    fs::path exact = folder / name;
    // symlink_status does not follow a link, so a dangling one still counts as an entry.
    if (fs::symlink_status(exact, error).type() != fs::file_type::not_found && !error) return exact;
    for (auto it = fs::directory_iterator(folder, fs::directory_options::skip_permission_denied, error);
         !error && it != fs::directory_iterator(); it.increment(error)) {
        if (sameName(it->path().filename().native(), name)) return it->path();
    }
    return std::nullopt;
}

std::optional<fs::path> findOnPath(std::string_view name, std::string_view path)
{
    std::vector<fs::path> folders = pathFolders(path);
    for (const fs::path& folder : folders)
        if (fs::path file = folder / name; startable(file)) return file;
    for (const fs::path& folder : folders)
        if (auto found = findEntry(folder, name); found && startable(*found)) return found;
    return std::nullopt;
}

std::optional<fs::path> locateIgnoringCase(const fs::path& written)
{
    if (namesSomething(written)) return written;
    fs::path rebuilt = written.root_path();
    for (const fs::path& part : written.relative_path()) {
        auto found = findEntry(rebuilt, part.native());
        // A part without a match is kept as written; the check after the loop decides.
        rebuilt = found ? *found : rebuilt / part;
    }
    if (namesSomething(rebuilt)) return rebuilt;
    return std::nullopt;
}

}  // namespace vexta
