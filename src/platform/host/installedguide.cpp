/*
 * Finds the guide by its place relative to the program's directory, and falls back on the
 * configured path without checking that it exists.
 */
#include "platform/host/installedguide.h"

#include <system_error>

#include "platform/host/loadedimage.h"

namespace vexta {

std::filesystem::path installedGuide(const std::filesystem::path& program)
{
    std::filesystem::path beside = (program.parent_path() / VEXTA_GUIDE_FROM_BINDIR).lexically_normal();
    std::error_code error;
    // With the error code, a failed lookup counts as not found instead of throwing.
    if (!program.empty() && std::filesystem::is_regular_file(beside, error)) return beside;
    return VEXTA_GUIDE_CONFIGURED;
}

std::filesystem::path installedGuide() { return installedGuide(ownExecutable()); }

}  // namespace vexta
