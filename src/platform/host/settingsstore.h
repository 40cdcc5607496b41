#ifndef VEXTA_PLATFORM_HOST_SETTINGSSTORE_H
#define VEXTA_PLATFORM_HOST_SETTINGSSTORE_H

#include "platform/settingsfiles.h"

namespace vexta {

// Settings files on the host's file system, replaced as the executable is: a private copy
// beside the file, synced, renamed into place, the folder synced; a lock on the folder keeps
// two vextas saving the same file from crossing.
class HostSettingsFiles final : public SettingsFiles {
public:
    Read read(const std::filesystem::path& file) override;
    std::optional<std::string> update(const std::filesystem::path& file, const Update& update) override;
    std::optional<std::string> remove(const std::filesystem::path& file) override;
    std::optional<std::string> unwritable(const std::filesystem::path& file) override;
};

}  // namespace vexta

#endif
