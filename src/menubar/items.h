#ifndef VEXTA_MENUBAR_ITEMS_H
#define VEXTA_MENUBAR_ITEMS_H

namespace vexta {

struct Shell;

// The items of the bar that are not dialogs of their own, and the choices between two dialogs.
// Each closes the bar by setting leaveMenuBar, or leaves it to the dialog it calls.
void requestDosPrompt(Shell& shell);
void requestQuit(Shell& shell);
void chooseDosColours(Shell& shell);
void chooseF4Assignment(Shell& shell);

}  // namespace vexta

#endif
