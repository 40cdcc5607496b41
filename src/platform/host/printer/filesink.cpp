/*
 * Appends printer bytes to a path, opening and closing it for each write, so no descriptor is held
 * between calls.
 */
#include "platform/host/printer/filesink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host/fd.h"
#include "platform/host/fdio.h"

namespace vexta {

bool canWriteFile(const std::filesystem::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return !S_ISDIR(info.st_mode) && ::access(path.c_str(), W_OK) == 0;
    // Only a missing name goes on to the folder check; any other stat failure counts as not
    // writable.
    if (errno != ENOENT) return false;
    std::filesystem::path folder = path.parent_path();
    return ::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0;
}

bool FileSink::write(std::span<const uint8_t> bytes)
{
    UniqueFd fd(::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644));
    if (!fd.valid()) return false;
    bool ok = writeAll(fd.get(), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // The close comes first so that it runs even after a failed write.
    return fd.close() && ok;
}

}  // namespace vexta
