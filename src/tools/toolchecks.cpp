/*
 * Puts and blanks the check marks of the Tools menu; blanking goes by TOOL_CHECKS, without J.
 */
#include "tools/toolchecks.h"

#include "screen/cells.h"

namespace vexta {

void putToolCheck(Shell& shell, const CheckCell& cell) { showCheckMarkAt(shell, cell.row, cell.column); }

void clearToolChecks(Shell& shell)
{
    for (const CheckCell& cell : TOOL_CHECKS) putCharacterAt(shell, cell.row, cell.column, ' ');
}

}  // namespace vexta
