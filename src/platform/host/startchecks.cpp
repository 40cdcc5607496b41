#include "platform/host/startchecks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

#include "platform/dos/names.h"

namespace vexta {

namespace fs = std::filesystem;

namespace {

// Writable as DOS sees it: by the mode bit of the user's class, whoever the user is (root too).
bool writable(const fs::path& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    mode_t bit = st.st_uid == ::geteuid() ? S_IWUSR : st.st_gid == ::getegid() ? S_IWGRP : S_IWOTH;
    return (st.st_mode & bit) != 0 && ::access(path.c_str(), W_OK) == 0;
}

}  // namespace

std::optional<std::string> startProblem(const HostChoices& choices)
{
    std::error_code error;
    if (fs::is_directory(choices.driveC, error)) return std::nullopt;
    std::string why = fs::exists(choices.driveC, error) ? "is not a directory" : "does not exist";
    return "vexta: VEXTA_DRIVE_C=" + choices.driveC.string() + " " + why + "; it names the folder that is drive C:\n";
}

// The settings are written into a new copy of the executable beside it, which then takes its
// place: both the file and its folder must be writable.
std::string executableHint(const HostChoices& choices, SelfImageTrouble trouble)
{
    const fs::path& self = choices.selfExecutable;
    if (self.empty()) return {};
    std::error_code error;
    if (trouble == SelfImageTrouble::Replaced)
        return "vexta: " + self.string() + " was replaced by another file since vexta started; nothing was written\n";
    if (trouble == SelfImageTrouble::ChangedMeanwhile)
        return "vexta: " + self.string() + " was changed by another vexta at every try; nothing was written\n";
    if (!fs::exists(self, error)) return "vexta: " + self.string() + " was moved or removed since vexta started\n";
    if (!writable(self))
        return "vexta: " + self.string() + " is read-only; vexta keeps its settings in its own executable\n";
    if (!writable(self.parent_path()))
        return "vexta: the folder of " + self.string() + " is read-only; saving settings writes a new copy there\n";
    if (!dosPathOf(self, choices.driveC))
        return "vexta: " + self.string() + " lies outside drive C: (VEXTA_DRIVE_C=" + choices.driveC.string() + ")\n";
    return {};
}

}  // namespace vexta
