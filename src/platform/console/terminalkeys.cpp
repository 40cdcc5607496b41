#include "platform/console/terminalkeys.h"

#include "platform/console/keystrokes.h"

namespace vexta {

namespace {

constexpr std::string_view PASTE_START = "\x1b[200~";
constexpr std::string_view PASTE_END = "\x1b[201~";

// A cursor key without modifiers, as CSI letter or SS3 letter: which of the two forms, when it
// is one.
enum class CursorForm { None, Normal, Application };

CursorForm cursorForm(std::string_view bytes)
{
    if (bytes.size() != 3 || bytes[0] != '\x1b') return CursorForm::None;
    if (std::string_view("ABCDHF").find(bytes[2]) == std::string_view::npos) return CursorForm::None;
    if (bytes[1] == '[') return CursorForm::Normal;
    if (bytes[1] == 'O') return CursorForm::Application;
    return CursorForm::None;
}

}  // namespace

std::string TerminalKeys::translate(Emulator& emulator, const AnsiSys& ansi, const InputModes& modes,
                                    std::string_view bytes, uint16_t keystroke)
{
    if (bytes == PASTE_START || bytes == PASTE_END) {
        pasting_ = bytes == PASTE_START;
        return modes.bracketedPaste ? std::string(bytes) : std::string();
    }
    if (pasting_ || keystroke == 0) return std::string(bytes);
    if (reassigned(ansi, keystroke)) return xtermInput(emulator, ansi, keystroke);
    CursorForm form = cursorForm(bytes);
    CursorForm wanted = modes.cursorKeys ? CursorForm::Application : CursorForm::Normal;
    if (form != CursorForm::None && form != wanted) return xtermInput(emulator, ansi, keystroke);
    return std::string(bytes);
}

}  // namespace vexta
