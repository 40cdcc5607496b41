#ifndef VEXTA_TOOLS_FILESTRIP_H
#define VEXTA_TOOLS_FILESTRIP_H

namespace vexta {

struct Shell;

// The File Strip tool of the Tools menu; it lands with its own issue and returns at once until then.
void runFileStrip(Shell& shell);

}  // namespace vexta

#endif
