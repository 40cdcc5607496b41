#include "services/batchnames.h"

#include "platform/strings/joined.h"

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

std::string quotedWhereNeeded(std::string_view path)
{
    if (path.find_first_of(NEEDS_QUOTES) == std::string_view::npos) return std::string(path);
    return joined({"\"", path, "\""});
}

std::string batchProgramName(std::string_view path) { return quotedWhereNeeded(withoutExtension(path)); }

}  // namespace vexta
