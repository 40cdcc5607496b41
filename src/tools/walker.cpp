#include "tools/walker.h"

#include <algorithm>
#include <optional>

#include "platform/pc.h"
#include "screen/text.h"
#include "shell.h"

namespace vexta {

namespace {

constexpr std::string_view ROOT_SPEC = "\\*.*";
constexpr std::string_view ALL_BELOW = "\\*.*";
constexpr char SEPARATOR = '\\';

enum class Call { First, Next };

DirectoryWalker& walkerOf(Shell& shell) { return shell.tools.walker; }

std::string_view entryName(const WalkLevel& level) { return foundName(level.entry); }

// "." and ".." only: on the host a leading dot is how a name is hidden, and hidden directories
// are walked. A name with a backslash in it cannot be named by a DOS path: the path would
// lead somewhere else.
bool enterable(const WalkLevel& level)
{
    std::string_view name = entryName(level);
    if (name == "." || name == "..") return false;
    if (name.find(SEPARATOR) != std::string_view::npos) return false;
    return (foundAttributes(level.entry) & ATTR_DIRECTORY) != 0;
}

bool onPath(const WalkLevel& level) { return level.open && !level.exhausted; }

size_t pathDepth(const DirectoryWalker& walker)
{
    size_t depth = 0;
    while (depth < WALK_LEVELS && onPath(walker.levels[depth])) ++depth;
    return depth;
}

// The names of levels 0 to count - 1 joined by "\". The end is found once, not per name: a
// walk builds such a path for every directory it searches.
bool appendNames(const DirectoryWalker& walker, size_t count, std::span<uint8_t> text)
{
    size_t end = textLength(text);
    auto append = [&](std::string_view piece) {
        if (end + piece.size() >= text.size()) return false;
        std::copy(piece.begin(), piece.end(), text.begin() + static_cast<std::ptrdiff_t>(end));
        end += piece.size();
        text[end] = 0;
        return true;
    };
    for (size_t k = 0; k < count; ++k) {
        if (k > 0 && !append(std::string_view(&SEPARATOR, 1))) return false;
        if (!append(entryName(walker.levels[k]))) return false;
    }
    return true;
}

// What a level's find-first searches for; nothing when it does not fit.
std::optional<std::string_view> levelSpec(DirectoryWalker& walker, size_t k)
{
    if (walker.callerSpecMode) {
        // An empty pattern would name the current directory: the caller wants nothing below.
        std::string_view spec = textOf(walker.searchSpec);
        if (spec.empty()) return std::nullopt;
        return spec;
    }
    if (k == 0) return ROOT_SPEC;
    WalkText& spec = walker.levelSpec;
    clearText(spec);
    const char drive[] = {static_cast<char>(walker.driveLetter), ':', SEPARATOR};
    if (!appendWhole(spec, std::string_view(drive, sizeof drive)) || !appendNames(walker, k, spec) ||
        !appendWhole(spec, ALL_BELOW))
        return std::nullopt;
    return textOf(spec);
}

bool search(Shell& shell, size_t k, Call call)
{
    DirectoryWalker& walker = walkerOf(shell);
    WalkLevel& level = walker.levels[k];
    shell.pc.dos.setDta(level.entry);
    if (call == Call::Next) return shell.pc.dos.findNext().ok();
    std::optional<std::string_view> spec = levelSpec(walker, k);
    // Only directories are entered: the files among them need no lookup.
    return spec && shell.pc.dos.findFirst(*spec, WALK_MASK, ATTR_DIRECTORY).ok();
}

// Searches on to the level's next directory; false when there is none.
bool findDirectory(Shell& shell, size_t k, Call call)
{
    WalkLevel& level = walkerOf(shell).levels[k];
    for (bool found = search(shell, k, call); found; found = search(shell, k, Call::Next))
        if (enterable(level)) return true;
    return false;
}

// Level 14 enters nothing: it only tells whether the directory above it has subdirectories.
void probeDeepest(Shell& shell)
{
    DirectoryWalker& walker = walkerOf(shell);
    WalkLevel& level = walker.levels[DEEPEST_LEVEL];
    level.exhausted = 1;
    level.open = 1;
    if (findDirectory(shell, DEEPEST_LEVEL, Call::First)) walker.tooDeep = 1;
}

void step(Shell& shell, size_t k)
{
    if (k == DEEPEST_LEVEL) {
        probeDeepest(shell);
        return;
    }
    DirectoryWalker& walker = walkerOf(shell);
    WalkLevel& level = walker.levels[k];
    WalkLevel& below = walker.levels[k + 1];
    Call call = Call::First;
    if (!level.open) {
        level.open = 1;
    } else {
        step(shell, k + 1);
        if (!below.exhausted) return;  // a directory was reached below this one
        call = Call::Next;
    }
    below.open = 0;
    if (!findDirectory(shell, k, call)) {
        level.exhausted = 1;
        level.open = 0;
        return;
    }
    level.exhausted = 0;
}

}  // namespace

void resetWalker(Shell& shell)
{
    DirectoryWalker& walker = walkerOf(shell);
    for (size_t k = 0; k < DEEPEST_LEVEL; ++k) walker.levels[k].open = 0;
    walker.levels[0].exhausted = 1;
    walker.levels[1].exhausted = 1;
}

bool walkNextDirectory(Shell& shell)
{
    DirectoryWalker& walker = walkerOf(shell);
    step(shell, 0);
    clearText(walker.searchSpec);
    return !walker.levels[0].exhausted;
}

bool appendWalkPath(Shell& shell, std::span<uint8_t> text)
{
    const DirectoryWalker& walker = walkerOf(shell);
    size_t end = textLength(text);
    if (appendNames(walker, pathDepth(walker), text)) return true;
    std::fill(text.begin() + static_cast<std::ptrdiff_t>(std::min(end, text.size())), text.end(), uint8_t{0});
    return false;
}

}  // namespace vexta
