#ifndef VEXTA_PLATFORM_DOS_NAMES_H
#define VEXTA_PLATFORM_DOS_NAMES_H

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vexta {

// DOS names have no case: ASCII letters compare folded, every other byte as it is.
char foldCase(char c);
bool equalFolded(std::string_view a, std::string_view b);
bool lessFolded(std::string_view a, std::string_view b);

// A name as DOS sees it: the part before the last dot and the extension after it. "." and ".."
// are whole names, and a leading dot belongs to the name (".profile" has no extension).
struct NameParts {
    std::string_view base;
    std::string_view extension;
};
NameParts splitName(std::string_view name);

bool hasWildcards(std::string_view name);

// The DOS wildcard rules, widened to names of any length: "*" matches the rest of its part (what
// follows it in that part is ignored), "?" one character or the end of the part, and a pattern
// without a dot matches only names without extension.
bool matchesPattern(std::string_view name, std::string_view pattern);
// The same for a pattern split once by splitName, for a search that tries it on every entry.
bool matchesPattern(std::string_view name, const NameParts& pattern);

// A text up to its first zero byte, as DOS reads an ASCIIZ argument.
std::string_view asciiz(std::string_view text);

// A host file as a path on drive C:, rooted at driveRoot; nothing when it lies outside.
std::optional<std::string> dosPathOf(const std::filesystem::path& file, const std::filesystem::path& driveRoot);

}  // namespace vexta

#endif
