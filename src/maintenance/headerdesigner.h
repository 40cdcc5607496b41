#ifndef VEXTA_MAINTENANCE_HEADERDESIGNER_H
#define VEXTA_MAINTENANCE_HEADERDESIGNER_H

namespace vexta {

struct Shell;

// The header designer; the dialog lands with its own issue and returns at once until then.
void runHeaderDesigner(Shell& shell);

}  // namespace vexta

#endif
