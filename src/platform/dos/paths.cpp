/*
 * Turns DOS path text into the list of names below the root of drive C:, and joins such a list
 * into text again. parseDosPath settles the drive and the starting directory first, then applies
 * the parts in order to a stack of names. This works on the text alone, so the names need not
 * exist.
 */
#include "platform/dos/paths.h"

#include <algorithm>

#include "platform/dos/names.h"

namespace vexta {

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// Calls take(part) for every name between separators, in order, while it returns true.
template <typename Take>
bool forEachPart(std::string_view path, Take take)
{
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = start;
        while (end < path.size() && !isSeparator(path[end])) ++end;
        // Empty parts are skipped, so doubled and trailing separators have no effect.
        if (end > start && !take(path.substr(start, end - start))) return false;
        start = end + 1;
    }
    return true;
}
}  // namespace

DosPath parseDosPath(std::string_view text, std::span<const std::string> currentDirectory)
{
    text = asciiz(text);
    DosPath path;
    if (text.size() >= 2 && text[1] == ':') {
        if (foldCase(text[0]) != DRIVE_LETTER) return {DOS_ERROR_PATH_NOT_FOUND, {}};
        text.remove_prefix(2);
    }
    // Tested after the drive is removed: "C:FOO" is relative, and "C:" alone means the current
    // directory.
    bool relative = text.empty() || !isSeparator(text.front());
    // Room for every name at once: a search builds such a path for every directory it reads.
    path.names.reserve((relative ? currentDirectory.size() : 0) + 1 +
                       static_cast<size_t>(std::count_if(text.begin(), text.end(), isSeparator)));
    if (relative) path.names.assign(currentDirectory.begin(), currentDirectory.end());
    // With the current directory A\B, "..\C" pops B and pushes C, giving A\C.
    bool found = forEachPart(text, [&](std::string_view part) {
        if (part == ".") return true;
        if (part == "..") {
            if (path.names.empty()) return false;
            path.names.pop_back();
            return true;
        }
        path.names.emplace_back(part);
        return true;
    });
    // Returns a fresh result, so names gathered before the failure are not handed out.
    if (!found) return {DOS_ERROR_PATH_NOT_FOUND, {}};
    return path;
}

std::string joinDosNames(std::span<const std::string> names)
{
    std::string joined;
    for (const std::string& name : names) {
        if (!joined.empty()) joined += '\\';
        joined += name;
    }
    return joined;
}

}  // namespace vexta
