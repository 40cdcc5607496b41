#ifndef VEXTA_SCREEN_LISTS_H
#define VEXTA_SCREEN_LISTS_H

namespace vexta {

struct Shell;

// The stored commands and descriptions on rows 5 to 15, in CurrentAttr; empty slots write nothing.
void drawCommandList(Shell& shell);   // slots 0 to 10 (A to K)
void drawCommandList2(Shell& shell);  // slots 11 to 21 (L to V), the command editor's second page
void drawDescriptionList(Shell& shell);

// The slot of the selected line, from its letter two cells left of the bar.
int slotAtBar(Shell& shell);

// Puts back the stored text of the line whose bar starts at BarOffset.
void redrawSlotText(Shell& shell);

// Field marks.
void clearField(Shell& shell, int count);  // from CellCursor: attribute, then character 0
void unmarkBar(Shell& shell);

}  // namespace vexta

#endif
