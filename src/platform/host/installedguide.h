#ifndef VEXTA_PLATFORM_HOST_INSTALLEDGUIDE_H
#define VEXTA_PLATFORM_HOST_INSTALLEDGUIDE_H

#include <filesystem>

namespace vexta {

// Where the user's guide of this program is: installed beside it under its prefix (bin/ and
// share/doc/vexta/), else where the build was configured to install it.
std::filesystem::path installedGuide();
std::filesystem::path installedGuide(const std::filesystem::path& program);

}  // namespace vexta

#endif
