/*
 * Makes uniquely named files and folders by letting mkstemp or mkdtemp fill in a name pattern and
 * create the entry in one step. A failure comes back as an empty path, and nothing here removes
 * what was made.
 */
#include "platform/host/programs/scratch.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <system_error>

namespace vexta {

namespace fs = std::filesystem;

namespace {

std::string pattern()
{
    std::error_code error;
    fs::path folder = fs::temp_directory_path(error);
    if (error) folder = "/tmp";
    return (folder / "vexta-XXXXXX").string();
}

// The folder itself, not a link to one: owned by the user, entered and written by nobody else.
bool isPrivateFolder(const char* folder)
{
    struct stat status {};
    if (folder == nullptr || folder[0] != '/' || ::lstat(folder, &status) != 0) return false;
    // Mode 0700 leaves 0 under the mask and passes; 0750 leaves 050 and fails, although the group
    // could not write there.
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

}  // namespace

fs::path makeScratchFile()
{
    std::string name = pattern();
    int fd = ::mkstemp(name.data());
    if (fd < 0) return {};
    ::close(fd);
    return name;
}

fs::path makeScratchFolder()
{
    std::string name = pattern();
    if (!::mkdtemp(name.data())) return {};
    return name;
}

fs::path makeRuntimeFolder()
{
    const char* runtime = ::getenv("XDG_RUNTIME_DIR");
    if (!isPrivateFolder(runtime)) return {};
    std::string name = (fs::path(runtime) / "vexta-XXXXXX").string();
    if (!::mkdtemp(name.data())) return {};
    return name;
}

}  // namespace vexta
