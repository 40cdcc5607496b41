/*
 * Creates temporary entries from a shared name template; each is left on disk for the caller to
 * remove.
 */
#include "platform/host/programs/scratch.h"

#include <stdlib.h>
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
    // On error the folder is empty, which would put the template in the current directory.
    if (error) folder = "/tmp";
    return (folder / "vexta-XXXXXX").string();
}

}  // namespace

fs::path makeScratchFile()
{
    std::string name = pattern();
    // Overwrites the six X's in place, so name then holds the real path.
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

}  // namespace vexta
