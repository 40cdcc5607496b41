#ifndef VEXTA_PRINTER_PRINTOPTIONS_H
#define VEXTA_PRINTER_PRINTOPTIONS_H

namespace vexta {

struct Shell;

// The printer options dialog; it lands with its own issue and returns at once until then.
void showPrintOptions(Shell& shell);

}  // namespace vexta

#endif
