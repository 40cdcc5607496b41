/*
 * Holds the help lines and the texts, colours and positions of the sign-on screen, which depend on
 * one another, and declares the functions that build or show them.
 */
#ifndef VEXTA_SERVICES_SIGNON_H
#define VEXTA_SERVICES_SIGNON_H

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vexta {

struct Shell;

// savesettings.cpp spells this title out again in its dialog, so a change has to be made there
// too.
inline constexpr std::string_view SIGN_ON_TITLE = " vEXTA v2.07 ";
inline constexpr std::string_view NOTICE_TEXT = "Menu shell for Linux terminals";
// Title and notice take 13 + 30 = 43 characters, which leaves 7 for blanks.
inline constexpr size_t SIGN_ON_LINE_LENGTH = 50;
static_assert(SIGN_ON_TITLE.size() == 13 && NOTICE_TEXT.size() == 30);

// The 50-character sign-on line: the title, the notice and blanks.
std::string signOnLine();

// The help text of the "?" switch, as written with DOS function 09h (without its "$").
std::string helpText();
inline constexpr std::array<std::string_view, 12> HELP_SWITCH_LINES{
    " ?          Display this help screen",
    " /N         Turn off Num Lock Key",
    " /E         EXIT vEXTA and return to DOS",
    " /RED       DOS Screen foreground or background",
    " /BLACK     DOS Screen foreground or background",
    " /WHITE     DOS Screen foreground or background",
    " /BLUE      DOS Screen foreground or background",
    " /GREEN     DOS Screen foreground or background",
    " /CYAN      DOS Screen foreground or background",
    " /YELLOW    DOS Screen foreground or background",
    " /MAGENTA   DOS Screen foreground or background",
    " //PROGRAM  To run \"PROGRAM\" of your choice",
};

// The sign-on screen and where its parts lie.
struct SignOnBox {
    uint8_t top, left, height, width, attr;
};
inline constexpr uint8_t SIGN_ON_BACKGROUND_ATTR = 0x70;
inline constexpr uint8_t SIGN_ON_SHADE = 0xB0;
inline constexpr SignOnBox SIGN_ON_TITLE_BAR{7, 24, 1, 32, 0x4F};
// Covers rows 8 and 9, columns 24 to 55, so the shadow runs along row 10 and starts at column 56
// on the right.
inline constexpr SignOnBox SIGN_ON_BODY{8, 24, 2, 32, 0x3F};
// clang-format off
inline constexpr std::array<SignOnBox, 3> SIGN_ON_SHADOW{{{10, 25, 1, 32, 0x08}, {8, 56, 2, 1, 0x08}, {8, 57, 3, 1, 0x08}}};
// clang-format on
inline constexpr uint8_t SIGN_ON_TITLE_ROW = 7, SIGN_ON_TITLE_COLUMN = 33;
// Thirty characters from column 25 end at column 54, one column inside the body on either side.
inline constexpr uint8_t SIGN_ON_NOTICE_ROW = 9, SIGN_ON_NOTICE_COLUMN = 25;
inline constexpr uint16_t SIGN_ON_DELAY = 4000;

void showHelp(Shell& shell);
void showExitMessage(Shell& shell);
void showSignOn(Shell& shell);

}  // namespace vexta

#endif
