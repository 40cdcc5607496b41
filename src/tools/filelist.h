#ifndef VEXTA_TOOLS_FILELIST_H
#define VEXTA_TOOLS_FILELIST_H

#include <string_view>

#include "screen/video.h"
#include "tools/state.h"

namespace vexta {

struct Shell;

inline constexpr int FIRST_LIST_ROW = 4;
inline constexpr int LIST_ROWS = 17;  // rows 4 to 20, then the page prompt
inline constexpr int LIST_COLUMN = 4;
inline constexpr int FLAG_COLUMN = 73;  // "A", "H", "R" and "S" from here on

// File Find, File Today or Directories over the whole current drive, root first, a page at a
// time; returns with the Tools menu items drawn again.
void runFileList(Shell& shell, FileListMode mode);

}  // namespace vexta

#endif
