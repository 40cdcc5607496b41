#ifndef VEXTA_TOOLS_PROMPTAREA_H
#define VEXTA_TOOLS_PROMPTAREA_H

namespace vexta {

struct Shell;

// Blanks rows 13 to 18, columns 7 to 77, where the tools put their entry fields, in CurrentAttr,
// and draws the bottom frame line again over the legends the fields showed.
void clearPromptArea(Shell& shell);

}  // namespace vexta

#endif
