#ifndef VEXTA_SCREEN_PLACED_H
#define VEXTA_SCREEN_PLACED_H

#include "screen/video.h"

namespace vexta {

struct Shell;

// A text of a dialog and where it stands.
struct PlacedText {
    int row;
    int column;
    FixedText text;
};

// The attribute of a dialog's title on the top frame line.
inline constexpr TextAttr DIALOG_TITLE_ATTR = 0x07;

void writePlaced(Shell& shell, const PlacedText& placed);
// In attr; CurrentAttr stays as it was.
void writePlacedInAttr(Shell& shell, const PlacedText& placed, TextAttr attr);

// Top frame line, the title in the title attribute, and the work area cleared.
void openDialog(Shell& shell, const PlacedText& title);

}  // namespace vexta

#endif
