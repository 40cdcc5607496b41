#ifndef VEXTA_TOOLS_ERASEBRANCH_H
#define VEXTA_TOOLS_ERASEBRANCH_H

namespace vexta {

struct Shell;

// The Erase Subdirectory branch tool of the Tools menu; it lands with its own issue and returns at once until then.
void runEraseBranch(Shell& shell);

}  // namespace vexta

#endif
