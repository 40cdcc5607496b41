#ifndef VEXTA_SCREENSETTINGS_DOSSCREENCOLOURS_H
#define VEXTA_SCREENSETTINGS_DOSSCREENCOLOURS_H

namespace vexta {

struct Shell;

// The "DOS Screen Colors" dialog: a background and a foreground picked with an example, sent to
// the ANSI driver on Enter.
void showDosColours(Shell& shell);
// The notice shown instead of a dialog that needs the ANSI driver or a colour adapter; from
// the Screen pull-down it also names a monochrome adapter.
void showNotInstalled(Shell& shell);

// The single-line box of the colour and cursor dialogs, from (5, 39) to (19, 64); characters
// only, the cells keep their attributes.
void drawChoiceBox(Shell& shell);
// " Colors " over the box's top line in bright colours on blue, unless CurrentAttr is 0x07.
void drawColourTitle(Shell& shell);

}  // namespace vexta

#endif
