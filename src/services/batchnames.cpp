#include "services/batchnames.h"

namespace vexta {

std::string withoutExtension(std::string_view path)
{
    size_t lastPart = path.find_last_of("\\/:");
    size_t nameStart = lastPart == std::string_view::npos ? 0 : lastPart + 1;
    size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || dot <= nameStart) return std::string(path);
    return std::string(path.substr(0, dot));
}

}  // namespace vexta
