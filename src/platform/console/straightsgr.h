#ifndef VEXTA_PLATFORM_CONSOLE_STRAIGHTSGR_H
#define VEXTA_PLATFORM_CONSOLE_STRAIGHTSGR_H

#include <vterm.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace vexta {

// The pen as libvterm's state holds it, in its own values: what an SGR taken on the straight way
// changes, and what libvterm is told before it next takes bytes.
struct TerminalPen {
    bool bold = false;
    bool italic = false;
    bool blink = false;
    bool reverse = false;
    bool strike = false;
    int underline = 0;
    int font = 0;
    VTermColor fg{};
    VTermColor bg{};
};

// Whether two colours are the same to libvterm: the same kind, default flags and value.
bool sameColour(const VTermColor& a, const VTermColor& b);
bool samePen(const TerminalPen& a, const TerminalPen& b);

// libvterm's pen as it stands.
TerminalPen penOf(const VTermState* state);

// An SGR at the start of the bytes (ESC [ ... m) of the forms libvterm gives without doubt:
// numbers and semicolons, the renditions and the colours of 30-49 and 90-107, 38 and 48 with 5;N
// or 2;R;G;B. Applied to the pen as libvterm applies it (bold is no brighter colour, 0 and an
// empty parameter reset); the default colours are libvterm's. Returns the sequence's length, or
// 0 with the pen untouched when it is none of these: libvterm takes it then.
size_t straightSgr(std::string_view bytes, TerminalPen& pen, const VTermColor& defaultFg, const VTermColor& defaultBg);

// The SGR that makes libvterm's pen `from` into `to`, of what differs alone, appended to out;
// nothing when they are the same.
void appendSgrBetween(const TerminalPen& from, const TerminalPen& to, std::string& out);

}  // namespace vexta

#endif
