#ifndef VEXTA_PLATFORM_CONSOLE_EMULATOR_H
#define VEXTA_PLATFORM_CONSOLE_EMULATOR_H

#include <vterm.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/boundedwork.h"
#include "platform/console/fasttext.h"
#include "platform/console/screen.h"
#include "platform/console/straightsgr.h"
#include "platform/mouse.h"
#include "platform/textmode/pen.h"

namespace vexta {

// libvterm's state layer over the console's screen: it interprets what it is written and draws
// through its callbacks, in the pen its SGR sets; what it sends back (replies to the program's
// requests, keys and mouse reports encoded in the program's modes) is kept until taken.
class Emulator {
public:
    // The watch says when the work is to stop: between two slices of what it is written.
    Emulator(ConsoleScreen& screen, BoundedWork& watch);
    Emulator(const Emulator&) = delete;
    Emulator& operator=(const Emulator&) = delete;

    // Whole units, as the output guard passes them. Text, CR, LF and SGR of the plain forms go
    // the straight way: into the cells and the pen where libvterm would put them just so
    // (FastText), with a cursor and a pen of its own that libvterm is told of only when it next
    // takes bytes. The rest goes through libvterm.
    void write(std::string_view bytes);
    // The same as work under the watch, which stops between slices once the time is up.
    void writeWatched(std::string_view bytes);
    // Everything through libvterm: the reference the straight way is held to.
    void setFastText(bool on);
    // The rows of the program's terminal: the screen's 25, or fewer. Fewer, the lines down to
    // the cursor go up as a shrinking terminal moves them, so that the cursor's line is kept.
    void setRows(int rows);
    // What the emulator sends to the program, since it was last taken.
    std::string takeOutput() { return std::exchange(output_, {}); }

    // A key, a character and the user's mouse, as the program's terminal sends them.
    std::string key(VTermKey key, VTermModifier modifier);
    std::string character(uint32_t c, VTermModifier modifier);
    std::string mouse(const MouseReport& report);
    // The mouse reporting the program asked for (libvterm's VTERM_PROP_MOUSE), 0 for none.
    int mouseMode() const { return mouseMode_; }

    // libvterm's callbacks.
    ConsoleScreen& screen() { return screen_; }
    void setPen(const Pen& pen, const CellPen& cellPen);
    void setPenAttribute(VTermAttr attr, const VTermValue& value);
    void setMouseMode(int mode) { mouseMode_ = mode; }
    void send(const char* bytes, size_t length);
    // A glyph libvterm put ends in this column: at the margin it may leave a wrap pending.
    void glyphEnds(int column) { maybePendingWrap_ = column >= SCREEN_COLUMNS; }
    // libvterm prints again what the straight way printed, to know it: the cells have it already.
    bool replaying() const { return replaying_; }

private:
    void writeSlices(std::string_view bytes, bool watched);
    void writeSlice(std::string_view bytes);
    size_t straight(std::string_view bytes);
    size_t straightUnit(std::string_view bytes);
    size_t putAscii(std::string_view bytes);
    size_t putUtf8(std::string_view bytes);
    bool carriageReturn();
    bool lineFeed();
    size_t straightPen(std::string_view bytes);
    void printed(std::string_view glyph, int width);
    void throughLibvterm(std::string_view bytes);
    void appendCursorAddress(std::string& out, VTermPos pos) const;
    bool applyAttribute(VTermAttr attr, const VTermValue& value);
    void applyPen(const TerminalPen& before, const TerminalPen& after);

    ConsoleScreen& screen_;
    BoundedWork& watch_;
    std::unique_ptr<VTerm, decltype(&vterm_free)> vterm_;
    Pen pen_;
    CellPen cellPen_;
    int mouseMode_ = 0;
    std::string output_;
    FastText fast_;
    bool fastText_ = true;
    bool maybePendingWrap_ = false;
    // Where libvterm would have the cursor and its pen now, and what it was last told of them.
    VTermPos cursor_{};
    VTermPos toldCursor_{};
    TerminalPen straightPen_;
    TerminalPen toldPen_;
    VTermColor defaultFg_{};
    VTermColor defaultBg_{};
    // The last glyph the straight way printed, which libvterm prints again before it next takes
    // bytes: it combines the marks that follow with it and repeats it, and the cursor is after it.
    std::array<char, 4> glyph_{};
    size_t glyphLength_ = 0;
    VTermPos glyphAt_{};
    int glyphWidth_ = 0;
    bool replaying_ = false;
    std::string toLibvterm_;
};

}  // namespace vexta

#endif
