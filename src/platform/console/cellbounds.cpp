/*
 * Cuts rectangles and moves down to the screen's cells, treating rows and columns as independent
 * half-open ranges, and reports nothing when no cell is left.
 */
#include "platform/console/cellbounds.h"

#include <algorithm>
#include <cstdint>

namespace vexta {

std::optional<CellRect> clipToScreen(CellRect rect)
{
    rect.top = std::max(rect.top, 0);
    rect.left = std::max(rect.left, 0);
    rect.bottom = std::min(rect.bottom, SCREEN_ROWS);
    rect.right = std::min(rect.right, SCREEN_COLUMNS);
    if (rect.top >= rect.bottom || rect.left >= rect.right) return std::nullopt;
    return rect;
}

namespace {

// One axis of a move: skips what starts before the screen and stops at its end, for both sides.
bool clipSpan(int& dest, int& src, int& count, int limit)
{
    // Worked in 64 bits so that negating or subtracting extreme values can't overflow. With dest
    // -2, src 3, count 10 and limit 80, skip is 2 and end 10, which leaves dest 0, src 5, count 8.
    int64_t skip = std::max<int64_t>({0, -int64_t{dest}, -int64_t{src}});
    int64_t end = std::min<int64_t>({count, int64_t{limit} - dest, int64_t{limit} - src});
    if (end <= skip) return false;
    dest = static_cast<int>(dest + skip);
    src = static_cast<int>(src + skip);
    count = static_cast<int>(end - skip);
    return true;
}

}  // namespace

std::optional<CellMove> clipMove(CellMove move)
{
    if (!clipSpan(move.destTop, move.srcTop, move.rows, SCREEN_ROWS)) return std::nullopt;
    if (!clipSpan(move.destLeft, move.srcLeft, move.columns, SCREEN_COLUMNS)) return std::nullopt;
    return move;
}

}  // namespace vexta
