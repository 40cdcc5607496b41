#ifndef VEXTA_PLATFORM_HOST_PROGRAMS_REALPROGRAMS_H
#define VEXTA_PLATFORM_HOST_PROGRAMS_REALPROGRAMS_H

#include "platform/hostprograms.h"

namespace vexta {

// The host's programs as the host's own shells see them: PATH, the file modes, the process
// environment and the password entry.
class RealPrograms final : public HostPrograms {
public:
    RealPrograms();
    std::optional<std::filesystem::path> onPath(std::string_view name,
                                                const std::vector<std::string>& environment) const override;
    bool startable(const std::filesystem::path& file) const override;
    std::optional<std::filesystem::path> locate(const std::filesystem::path& written) const override;
    std::vector<std::string> environment() const override;
    std::filesystem::path userShell(const std::filesystem::path& self) const override;
    std::filesystem::path scratchFile() const override;
    std::filesystem::path scratchFolder() const override;
    std::filesystem::path runtimeFolder() const override;

private:
    std::filesystem::path self_;  // this process's executable, asked for once
};

}  // namespace vexta

#endif
