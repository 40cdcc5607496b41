#ifndef VEXTA_TOOLS_ERASEBRANCH_H
#define VEXTA_TOOLS_ERASEBRANCH_H

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/dos/find.h"
#include "tools/walker.h"

namespace vexta {

struct Shell;

// One run of Erase Subdirectory branch. Paths are held whole: a cut path names another
// directory.
struct EraseRun {
    WalkText branchPath{};       // the typed path made a full path
    WalkText directory{};        // the directory being handled
    WalkText fileText{};         // a file of it, named by its full path
    WalkText returnDirectory{};  // the current directory when the tool began
    std::array<uint8_t, LONG_FIND_RECORD_SIZE> FindRecord{};
    std::span<uint8_t> savedDtaAddress;
    uint64_t volume = 0;  // the mounted file system the branch lies on
    uint8_t eraseConfirmed = 0;
    uint8_t tooDeepCount = 0;
};

// The typed path as DOS resolves it: drive letter, colon and every name from the root, with
// "." and ".." taken out. False for a root, a name with wildcards, a drive whose current
// directory DOS does not know, or a path that does not fit.
bool makeFullPath(Shell& shell, std::string_view typed, std::span<uint8_t> fullPath);

// " Are You Sure (Y/N)": true on Y, false on N or Esc.
bool confirmErase(Shell& shell);
// Removes the emptied directories of the branch, deepest first, pass after pass, then the
// branch itself; ends when a pass removes nothing or on Esc.
void removeBranchDirectories(Shell& shell, EraseRun& run);

// Erase Subdirectory branch of the Tools menu: a typed directory is deleted with every file
// and directory below it, and nothing outside it.
void runEraseBranch(Shell& shell);

}  // namespace vexta

#endif
