#include "services/batchnames.h"

namespace vexta {

namespace {

// Blanks end a word; the rest are signs of the host shell's syntax or DOS's redirections.
constexpr std::string_view NEEDS_QUOTES = " \t;'$`&|<>~";

}  // namespace

std::string withoutExtension(std::string_view path)
{
    size_t lastPart = path.find_last_of("\\/:");
    size_t nameStart = lastPart == std::string_view::npos ? 0 : lastPart + 1;
    size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || dot <= nameStart) return std::string(path);
    return std::string(path.substr(0, dot));
}

std::string batchProgramName(std::string_view path)
{
    std::string name = withoutExtension(path);
    if (name.find_first_of(NEEDS_QUOTES) == std::string::npos) return name;
    return "\"" + name + "\"";
}

}  // namespace vexta
