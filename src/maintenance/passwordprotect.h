#ifndef VEXTA_MAINTENANCE_PASSWORDPROTECT_H
#define VEXTA_MAINTENANCE_PASSWORDPROTECT_H

namespace vexta {

struct Shell;

// The password protection screen; the dialog lands with its own issue and returns at once until then.
void runPasswordProtect(Shell& shell);

}  // namespace vexta

#endif
