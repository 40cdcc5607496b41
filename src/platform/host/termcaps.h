#ifndef VEXTA_PLATFORM_HOST_TERMCAPS_H
#define VEXTA_PLATFORM_HOST_TERMCAPS_H

#include <optional>
#include <string>

namespace vexta {

// What the user's terminal can do, from its terminfo entry. The renderer speaks ECMA-48 cursor
// movement and SGR, which every terminal with an ANSI cursor address understands; the rest
// comes from here.
struct TerminalCaps {
    std::string name;
    int colours = 0;                 // 0 when the terminal has none
    bool backColourErase = false;    // erasing fills with the current background
    bool blink = false;
    bool bold = false;
    bool underline = false;
    bool reverse = false;
    std::string enterAlternate;      // smcup / rmcup
    std::string leaveAlternate;
    std::string hideCursor;          // civis / cnorm
    std::string showCursor;
    std::string blockCursor;         // Ss with a blinking block and a blinking underline, and
    std::string underlineCursor;     // with the terminal's default shape
    std::string resetCursorShape;
    std::string marginsOff;          // rmam / smam: no wrap when the last column is written
    std::string marginsOn;
    std::string backspaceKey;        // kbs

    // True when the screen can be drawn at all: an ANSI cursor address.
    bool ansiCursor = false;
};

// Reads the terminfo entry of this terminal type; nothing when there is no entry.
std::optional<TerminalCaps> loadTerminalCaps(const std::string& term);

}  // namespace vexta

#endif
