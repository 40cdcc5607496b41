#ifndef VEXTA_PLATFORM_HOST_TERMCAPS_H
#define VEXTA_PLATFORM_HOST_TERMCAPS_H

#include <optional>
#include <string>

#include "platform/host/cellpainter.h"
#include "platform/host/inputmodeswitch.h"

namespace vexta {

// What the user's terminal can do, from its terminfo entry. The renderer speaks ECMA-48 cursor
// movement and SGR, which every terminal with an ANSI cursor address understands; the rest
// comes from here.
struct TerminalCaps {
    std::string name;
    int colours = 0;               // 0 when the terminal has none
    bool backColourErase = false;  // erasing fills with the current background
    bool blink = false;
    bool bold = false;
    bool underline = false;
    bool reverse = false;
    std::string enterAlternate;  // smcup / rmcup
    std::string leaveAlternate;
    std::string hideCursor;  // civis / cnorm
    std::string showCursor;
    std::string blockCursor;      // Ss with a blinking block and a blinking underline, and
    std::string underlineCursor;  // with the terminal's default shape
    std::string resetCursorShape;
    bool columnAddress = false;    // hpa is ECMA-48's CHA, CSI n G
    bool repeatCharacter = false;  // rep is ECMA-48's REP, CSI n b after the character
    std::string marginsOff;        // rmam / smam: no wrap when the last column is written
    std::string marginsOn;
    std::string backspaceKey;            // kbs
    std::string enableAlternateCharset;  // enacs, smacs / rmacs, acsc: the line-drawing set
    std::string enterAlternateCharset;
    std::string leaveAlternateCharset;
    std::string alternateCharsetPairs;
    // The terminal, in this locale, shows UTF-8. The terminfo entry cannot tell: whoever opens
    // the terminal decides from the locale.
    bool utf8 = true;

    InputModeCaps inputModes;  // the input modes a program in the console may have it in
    CellCaps cells;            // how it draws cells as the console's programs drew them

    // True when the screen can be drawn at all: an ANSI cursor address.
    bool ansiCursor = false;
    // xterm or one of its kind (by TERM, or by xterm's own meta mode in the entry): it takes
    // xterm's private modes, among them whether Alt sends ESC first.
    bool xtermFamily = false;
};

// Reads the terminfo entry of this terminal type; nothing when there is no entry.
std::optional<TerminalCaps> loadTerminalCaps(const std::string& term);

// What every terminal that calls itself xterm-compatible does, for a TERM the terminfo database
// does not know: ECMA-48 and xterm's usual private modes, sixteen colours, no REP.
TerminalCaps builtinXtermCaps(const std::string& term);

}  // namespace vexta

#endif
