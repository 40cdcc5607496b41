/*
 * Works out which input modes a terminal can be put in, and writes the bytes that move it from one
 * set of modes to another. The capabilities are read once from terminfo and handed to the object,
 * which remembers the modes last written and sends just the differences. It returns strings and
 * writes nothing itself, so the caller must send them in the order it asked for them.
 */
#include "platform/host/inputmodeswitch.h"

#include <curses.h>
#include <term.h>

#include "platform/host/mousereport.h"

namespace vexta {

namespace {

constexpr std::string_view CURSOR_KEYS_ON = "\x1b[?1h";
constexpr std::string_view KEYPAD_ON = "\x1b=";
constexpr std::string_view FOCUS_ON = "\x1b[?1004h";
constexpr std::string_view FOCUS_OFF = "\x1b[?1004l";

std::string text(const char* capability)
{
    char* value = tigetstr(capability);
    // tigetstr gives -1 for a name that is no string capability and null for one the terminal
    // lacks; both become empty, which the code below reads as not supported.
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) return {};
    return value;
}

void toggle(std::string& out, bool from, bool to, const std::string& on, const std::string& off)
{
    if (from != to) out += to ? on : off;
}

std::string modifyOtherKeys(int level) { return "\x1b[>4;" + std::to_string(level) + "m"; }

// The kitty protocol's stack: the program's flags pushed on the terminal's, changed in place,
// and popped when it wants none.
std::string kittyChange(int from, int to)
{
    // From 0 to 5 pushes an entry, 5 to 1 rewrites that entry (the last 1 means replace all the
    // flags), and 1 to 0 pops it, so at most one entry is ours.
    if (from == to) return {};
    if (to == 0) return "\x1b[<u";
    if (from == 0) return "\x1b[>" + std::to_string(to) + "u";
    return "\x1b[=" + std::to_string(to) + ";1u";
}

}  // namespace

InputModeCaps currentInputModeCaps(const std::string& term)
{
    InputModeCaps caps;
    std::string keysOn = text("smkx");
    if (keysOn.find(CURSOR_KEYS_ON) != std::string::npos)
        caps.cursorKeysOn = CURSOR_KEYS_ON, caps.cursorKeysOff = "\x1b[?1l";
    if (keysOn.find(KEYPAD_ON) != std::string::npos) caps.keypadOn = KEYPAD_ON, caps.keypadOff = "\x1b>";
    caps.pasteOn = text("BE");
    caps.pasteOff = text("BD");
    // A mode that could not be switched off again must not be switched on; change() tests pasteOn
    // alone.
    if (caps.pasteOff.empty()) caps.pasteOn.clear();
    bool xtermFamily = term.starts_with("xterm") || term.starts_with("tmux");
    caps.focus = xtermFamily || !text("fe").empty();
    caps.modifyOtherKeys = xtermFamily;
    return caps;
}

std::string TerminalInputModes::change(const InputModes& to, bool kitty)
{
    // Reduced to what the terminal takes before comparing, so shown_ never claims a mode that was
    // not sent.
    InputModes taken = to;
    if (caps_.cursorKeysOn.empty()) taken.cursorKeys = false;
    if (caps_.keypadOn.empty()) taken.keypad = false;
    if (caps_.pasteOn.empty()) taken.bracketedPaste = false;
    if (!caps_.focus) taken.focus = false;
    if (!caps_.modifyOtherKeys) taken.modifyOtherKeys = 0;
    if (!kitty) taken.kittyFlags = 0;
    std::string out;
    toggle(out, shown_.cursorKeys, taken.cursorKeys, caps_.cursorKeysOn, caps_.cursorKeysOff);
    toggle(out, shown_.keypad, taken.keypad, caps_.keypadOn, caps_.keypadOff);
    toggle(out, shown_.bracketedPaste, taken.bracketedPaste, caps_.pasteOn, caps_.pasteOff);
    toggle(out, shown_.focus, taken.focus, std::string(FOCUS_ON), std::string(FOCUS_OFF));
    if (shown_.modifyOtherKeys != taken.modifyOtherKeys) out += modifyOtherKeys(taken.modifyOtherKeys);
    out += kittyChange(shown_.kittyFlags, taken.kittyFlags);
    if (shown_.mouse != taken.mouse) out += mouseReportingFor(taken.mouse);
    shown_ = taken;
    return out;
}

std::string TerminalInputModes::allOff() const
{
    std::string out = caps_.cursorKeysOff + caps_.keypadOff + caps_.pasteOff;
    if (caps_.focus) out += FOCUS_OFF;
    if (caps_.modifyOtherKeys) out += modifyOtherKeys(0);
    return out;
}

}  // namespace vexta
