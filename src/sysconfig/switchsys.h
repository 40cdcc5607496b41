#ifndef VEXTA_SYSCONFIG_SWITCHSYS_H
#define VEXTA_SYSCONFIG_SWITCHSYS_H

namespace vexta {

struct Shell;

// The CONFIG list of Z; the dialog lands with its own issue and returns at once until then.
void runSwitchSys(Shell& shell);

}  // namespace vexta

#endif
