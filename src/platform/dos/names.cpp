/*
 * Compares, splits and pattern-matches file names without regard to ASCII case, and turns host
 * paths into paths on drive C:. Equality, ordering and matching share foldCase, and names and
 * patterns share splitName, so base and extension are matched separately by the same rule. Nothing
 * is stored between calls. The views handed back point into the caller's text, which has to
 * outlive them.
 */
#include "platform/dos/names.h"

#include <algorithm>
#include <system_error>

namespace vexta {

char foldCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool equalFolded(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return foldCase(x) == foldCase(y); });
}

bool lessFolded(std::string_view a, std::string_view b)
{
    auto byFolded = [](char x, char y) {
        // Unsigned, so that bytes above 7Fh sort after ASCII even where char is signed.
        return static_cast<unsigned char>(foldCase(x)) < static_cast<unsigned char>(foldCase(y));
    };
    if (std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), byFolded)) return true;
    if (std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end(), byFolded)) return false;
    return a < b;  // names that differ only in case keep a fixed order
}

NameParts splitName(std::string_view name)
{
    if (name == "." || name == "..") return {name, {}};
    size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {name, {}};
    // "a.tar.gz" gives "a.tar" and "gz"; "name." has an empty extension, just like "name".
    return {name.substr(0, dot), name.substr(dot + 1)};
}

bool hasWildcards(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

namespace {
bool partMatches(std::string_view part, std::string_view pattern)
{
    size_t at = 0;
    for (char p : pattern) {
        if (p == '*') return true;
        if (p == '?') {
            if (at < part.size()) ++at;
            continue;
        }
        if (at >= part.size() || foldCase(part[at]) != foldCase(p)) return false;
        ++at;
    }
    return at == part.size();
}
}  // namespace

bool matchesPattern(std::string_view name, std::string_view pattern)
{
    // The pattern splits as names do, so that ".profile" names the file .profile.
    return matchesPattern(name, splitName(pattern));
}

bool matchesPattern(std::string_view name, const NameParts& pattern)
{
    NameParts parts = splitName(name);
    return partMatches(parts.base, pattern.base) && partMatches(parts.extension, pattern.extension);
}

std::string_view asciiz(std::string_view text) { return text.substr(0, text.find('\0')); }

std::optional<std::string> dosPathOf(const std::filesystem::path& file, const std::filesystem::path& driveRoot)
{
    std::error_code error;
    std::filesystem::path root = std::filesystem::weakly_canonical(driveRoot, error);
    std::filesystem::path target = std::filesystem::weakly_canonical(file, error);
    if (error) return std::nullopt;
    std::filesystem::path relative = target.lexically_relative(root);
    // Both paths have their links resolved, so a link is judged by its target. A leading ".."
    // means the target lies outside the root.
    if (relative.empty() || *relative.begin() == "..") return std::nullopt;
    std::string dos = "C:";
    for (const std::filesystem::path& part : relative) {
        if (part == ".") continue;
        dos.append("\\").append(part.string());
    }
    // The root itself comes out as ".", which the loop skips, and needs its backslash added.
    return dos == "C:" ? std::string("C:\\") : dos;
}

}  // namespace vexta
