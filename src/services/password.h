#ifndef VEXTA_SERVICES_PASSWORD_H
#define VEXTA_SERVICES_PASSWORD_H

#include <cstdint>

namespace vexta {

struct Shell;

inline constexpr unsigned WRONG_TONE_1_HZ = 702;
inline constexpr unsigned WRONG_TONE_2_HZ = 800;
inline constexpr uint16_t WRONG_TONE_UNITS = 144;

// Asks for the password once on rows 23 and 24; PasswordAccepted is 1 when it matched. The
// rows are left blank and the CellCursor offset as it was.
void askPassword(Shell& shell);

// Reading a key only moves the ring's head past it: a typed secret would stay in the BIOS data
// area until later keys overwrite it, so the word of the key just read is blanked.
void forgetKeyJustRead(Shell& shell);

// The question asked over the main screen: a refusal leaves that screen as it was, with the
// selection legend back on row 24. True when the password matched.
bool passwordGivenOnMainScreen(Shell& shell);

// Sounds the speaker through timer channel 2 for a number of delay units.
void playTone(Shell& shell, unsigned hertz, uint16_t units);

}  // namespace vexta

#endif
