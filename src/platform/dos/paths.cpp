/*
 * Turns the text of a DOS path into the list of names below the root of drive C:, and joins such a
 * list again. Parsing works on text alone and never asks the disk, so a parsed path need not
 * exist. With current directory WORK, "C:..\BIN/A.TXT" starts as WORK, loses it to ".." and ends
 * as BIN, A.TXT.
 */
#include "platform/dos/paths.h"

#include "platform/dos/names.h"

namespace vexta {

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/'; }

std::vector<std::string_view> splitPath(std::string_view path)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = start;
        while (end < path.size() && !isSeparator(path[end])) ++end;
        // Empty pieces are dropped, so doubled or trailing separators do no harm: "A\\B\" gives A
        // and B.
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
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
    // Tested after the drive prefix is gone, so "C:A.TXT" is relative, and "C:" alone or an empty
    // text means the current directory.
    if (text.empty() || !isSeparator(text.front())) path.names.assign(currentDirectory.begin(), currentDirectory.end());
    for (std::string_view part : splitPath(text)) {
        if (part == ".") continue;
        if (part == "..") {
            if (path.names.empty()) return {DOS_ERROR_PATH_NOT_FOUND, {}};
            path.names.pop_back();
            continue;
        }
        path.names.emplace_back(part);
    }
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
