#ifndef VEXTA_TOOLS_TOOLSMENU_H
#define VEXTA_TOOLS_TOOLSMENU_H

namespace vexta {

struct Shell;

// The Tools menu; it lands with its own issue and returns at once until then.
void runToolsMenu(Shell& shell);

}  // namespace vexta

#endif
