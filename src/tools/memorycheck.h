#ifndef VEXTA_TOOLS_MEMORYCHECK_H
#define VEXTA_TOOLS_MEMORYCHECK_H

namespace vexta {

struct Shell;

// The Memory Check tool of the Tools menu; it lands with its own issue and returns at once until then.
void runMemoryCheck(Shell& shell);

}  // namespace vexta

#endif
