#ifndef VEXTA_TOOLS_TOOLCHECKS_H
#define VEXTA_TOOLS_TOOLCHECKS_H

#include <array>

namespace vexta {

struct Shell;

// A check-mark cell of the Tools menu, two columns left of its item.
struct CheckCell {
    char key;
    int row;
    int column;
};

inline constexpr CheckCell JULIAN_CHECK{'J', 5, 4};
inline constexpr CheckCell MEMORY_CHECK{'M', 7, 4};
inline constexpr CheckCell ERASE_CHECK{'E', 8, 4};
inline constexpr CheckCell FIND_CHECK{'F', 5, 41};
inline constexpr CheckCell STRIP_CHECK{'S', 6, 41};
// The marks of the tools that leave their results on screen; J keeps its own.
inline constexpr std::array<CheckCell, 4> TOOL_CHECKS = {MEMORY_CHECK, ERASE_CHECK, FIND_CHECK, STRIP_CHECK};

// Puts the check mark into a cell; the CellCursor stays where it was.
void putToolCheck(Shell& shell, const CheckCell& cell);
// A space into the M, E, F and S check-mark cells; their attributes stay.
void clearToolChecks(Shell& shell);

}  // namespace vexta

#endif
