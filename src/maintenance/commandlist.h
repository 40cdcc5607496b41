#ifndef VEXTA_MAINTENANCE_COMMANDLIST_H
#define VEXTA_MAINTENANCE_COMMANDLIST_H

namespace vexta {

struct Shell;

// Command list editing: the commands and their descriptions. The dialogs land with their own
// issue and return at once until then.
void runAddCommand(Shell& shell);
void runCommandDescription(Shell& shell);

}  // namespace vexta

#endif
