/*
 * Fills a TerminalCaps from terminfo or, in builtinXtermCaps, from fixed values. loadTerminalCaps
 * makes the terminal's entry the library's current one, asks it for capabilities by name and then
 * puts the former entry back. The helpers that query terminfo read whatever entry is current, so
 * they belong between those two steps.
 */
#include "platform/host/termcaps.h"

#include <curses.h>
#include <term.h>

#include <algorithm>
#include <string_view>

namespace vexta {

namespace {

// A null result means the entry lacks the capability, -1 that the name is no string capability;
// both become empty. The value is copied, because the entry that holds it is freed later.
std::string text(const char* capability)
{
    char* value = tigetstr(capability);
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    return value;
}

// A parameterised string with one number, expanded as terminfo defines it.
std::string withParameter(const std::string& format, int value)
{
    // Without a format there is no sequence. As an example, \x1b[%p1%d q with 3 gives \x1b[3 q.
    if (format.empty()) return {};
    char* expanded = tiparm(format.c_str(), value);
    return expanded ? expanded : "";
}

// Padding ("$<5>") is for terminals that need delays, which no emulator does.
std::string withoutPadding(std::string value)
{
    // Cuts each marker out and searches on from the same place: ab$<5>cd becomes abcd. One that is
    // never closed stays.
    for (size_t at = value.find("$<"); at != std::string::npos; at = value.find("$<", at)) {
        size_t close = value.find('>', at);
        if (close == std::string::npos) break;
        value.erase(at, close - at + 1);
    }
    return value;
}

// An absent flag gives 0 and a name that is no flag gives -1, hence the test for above 0.
bool flag(const char* capability) { return tigetflag(capability) > 0; }

constexpr std::string_view XTERM_META_MODE = "\x1b[?1034h";

bool namesXterm(const std::string& term) { return term.starts_with("xterm"); }

}  // namespace

TerminalCaps builtinXtermCaps(const std::string& term)
{
    return TerminalCaps{
        .name = term,
        .colours = 16,
        .backColourErase = false,
        .blink = true,
        .bold = true,
        .underline = true,
        .reverse = true,
        .enterAlternate = "\x1b[?1049h",
        .leaveAlternate = "\x1b[?1049l",
        .hideCursor = "\x1b[?25l",
        .showCursor = "\x1b[?25h",
        .blockCursor = "\x1b[1 q",
        .underlineCursor = "\x1b[3 q",
        .resetCursorShape = "\x1b[0 q",
        .columnAddress = true,
        .repeatCharacter = false,
        .marginsOff = "\x1b[?7l",
        .marginsOn = "\x1b[?7h",
        .backspaceKey = "\x7f",
        .enableAlternateCharset = "",
        .enterAlternateCharset = "\x1b(0",
        .leaveAlternateCharset = "\x1b(B",
        .alternateCharsetPairs = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~",
        .utf8 = true,
        .inputModes = {.cursorKeysOn = "\x1b[?1h",
                       .cursorKeysOff = "\x1b[?1l",
                       .keypadOn = "\x1b=",
                       .keypadOff = "\x1b>",
                       .pasteOn = "\x1b[?2004h",
                       .pasteOff = "\x1b[?2004l",
                       .focus = true,
                       .modifyOtherKeys = true},
        .cells = {.colours = 16,
                  .bold = true,
                  .dim = true,
                  .italic = true,
                  .underline = true,
                  .blink = true,
                  .reverse = true,
                  .invisible = true},
        .ansiCursor = true,
        .xtermFamily = true,
    };
}

std::optional<TerminalCaps> loadTerminalCaps(const std::string& term)
{
    // setupterm keeps its entry in the library's current terminal; take what we need and free it.
    TERMINAL* before = cur_term;
    int error = 0;
    // With error passed, a failure is returned; without it setupterm would print a message and
    // exit.
    if (setupterm(term.c_str(), -1, &error) != OK) {
        if (before) set_curterm(before);
        return std::nullopt;
    }
    TerminalCaps caps;
    caps.name = term;
    caps.colours = std::max(0, tigetnum("colors"));
    caps.backColourErase = flag("bce");
    caps.blink = !text("blink").empty();
    caps.bold = !text("bold").empty();
    caps.underline = !text("smul").empty();
    caps.reverse = !text("rev").empty();
    caps.enterAlternate = text("smcup");
    caps.leaveAlternate = text("rmcup");
    caps.hideCursor = text("civis");
    caps.showCursor = text("cnorm");
    std::string shape = text("Ss");
    // Style 1 is a blinking block, 3 a blinking underline.
    caps.blockCursor = withParameter(shape, 1);
    caps.underlineCursor = withParameter(shape, 3);
    // Se of many entries is a steady block rather than the user's own cursor; style 0 is the
    // terminal's default shape.
    caps.resetCursorShape = withParameter(shape, 0);
    // Only this exact form counts; another that does the same, or one with padding, gives false.
    // %i counts from 1, so column 0 becomes \x1b[1G.
    caps.columnAddress = text("hpa") == "\x1b[%i%p1%dG";
    // The character is sent once and the sequence repeats it one time fewer than the count: ten A
    // are A\x1b[9b.
    caps.repeatCharacter = text("rep") == "%p1%c\x1b[%p2%{1}%-%db";
    caps.marginsOff = text("rmam");
    caps.marginsOn = text("smam");
    caps.backspaceKey = text("kbs");
    caps.enableAlternateCharset = withoutPadding(text("enacs"));
    caps.enterAlternateCharset = withoutPadding(text("smacs"));
    caps.leaveAlternateCharset = withoutPadding(text("rmacs"));
    caps.alternateCharsetPairs = text("acsc");
    caps.ansiCursor = text("cup").starts_with("\x1b[");
    caps.xtermFamily = namesXterm(term) || text("smm") == XTERM_META_MODE;
    caps.inputModes = currentInputModeCaps(term);
    caps.cells = currentCellCaps();
    // set_curterm hands back the entry it replaces, the one loaded here. It is freed only once it
    // is no longer current and the last read from it is done.
    TERMINAL* loaded = set_curterm(before);
    del_curterm(loaded);
    return caps;
}

}  // namespace vexta
