#ifndef VEXTA_SCREENSETTINGS_DOSCOLOURS_H
#define VEXTA_SCREENSETTINGS_DOSCOLOURS_H

#include <array>
#include <cstdint>
#include <string_view>

namespace vexta {

struct Shell;

// One of the eight DOS screen colours: its attribute colour number, its key and row in the
// colour dialog, its command-line switch and its two ANSI sequences.
struct AnsiColour {
    uint8_t value;
    uint8_t scan;
    uint8_t row;
    std::string_view text;
    std::string_view switchWord;
    std::string_view foreground;
    std::string_view background;
};

inline constexpr std::array<AnsiColour, 8> ANSI_COLOURS{{
    {0, 0x26, 10, "L - Black", "/BLACK", "\x1b[30m", "\x1b[40m"},
    {4, 0x13, 11, "R - Red", "/RED", "\x1b[31m", "\x1b[41m"},
    {2, 0x22, 12, "G - Green", "/GREEN", "\x1b[32m", "\x1b[42m"},
    {1, 0x16, 13, "U - Blue", "/BLUE", "\x1b[34m", "\x1b[44m"},
    {5, 0x32, 14, "M - Magenta", "/MAGENTA", "\x1b[35m", "\x1b[45m"},
    {3, 0x2E, 15, "C - Cyan", "/CYAN", "\x1b[36m", "\x1b[46m"},
    {7, 0x11, 16, "W - White", "/WHITE", "\x1b[37m", "\x1b[47m"},
    {6, 0x15, 17, "Y - Yellow", "/YELLOW", "\x1b[33m", "\x1b[43m"},
}};

// The switch order in which a command-line word is compared.
inline constexpr std::array<std::string_view, 8> COLOUR_SWITCH_ORDER{
    "/BLACK", "/RED", "/GREEN", "/YELLOW", "/BLUE", "/MAGENTA", "/CYAN", "/WHITE",
};

enum class ColourMode : uint8_t { Background, Foreground };

struct DosColourState {
    // The colour dialog: the attribute being composed, which half the colour keys change, and
    // the sequences of the colours last shown in each half.
    uint8_t colourChoice = 0;
    ColourMode colourMode = ColourMode::Background;
    std::string_view foregroundSequence = ANSI_COLOURS[0].foreground;
    std::string_view backgroundSequence = ANSI_COLOURS[0].background;
    // The command-line switches.
    uint8_t foregroundSwitchDone = 0;
    uint8_t backgroundSwitchDone = 0;
    uint8_t wordUsedForForeground = 0;
};

// The command-line colour switches: the first colour word sets the foreground, the next one
// the background; words are upper-cased already.
void applyForegroundSwitch(Shell& shell, std::string_view word);
void applyBackgroundSwitch(Shell& shell, std::string_view word);
// Writes a string to DOS standard output, up to its first zero byte.
void writeConsoleString(Shell& shell, std::string_view text);

}  // namespace vexta

#endif
