#ifndef VEXTA_PLATFORM_HOST_PRINTER_ESCP_H
#define VEXTA_PLATFORM_HOST_PRINTER_ESCP_H

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vexta {

// The paper: US letter, 8.5 × 11 inches, in points (1/72 inch).
inline constexpr double PAPER_WIDTH = 612;
inline constexpr double PAPER_HEIGHT = 792;
inline constexpr double POINTS_PER_MM = 72 / 25.4;
// The printable area of a single sheet in Epson's 80-column ESC/P printers (FX-890, LX-300+)
// begins 4.2 mm below the top edge and 3 mm from the left edge. The top of form is there, and
// the form's lines are measured from it; column 0 is there, and 80 columns of 10 pitch fill
// the 8 inches after it. ESC/P's own margins count from these.
inline constexpr double PRINTABLE_TOP = 4.2 * POINTS_PER_MM;
inline constexpr double PRINTABLE_LEFT = 3 * POINTS_PER_MM;
inline constexpr double PRINTABLE_WIDTH = 576;
// A line's characters sit this far below the top of the line.
inline constexpr double BASELINE_DROP = 8;
inline constexpr double CHARACTER_SIZE = 10;  // the height of a full-size character

enum class Script : uint8_t { None, Super, Sub };

struct PrintStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    Script script = Script::None;
    bool operator==(const PrintStyle&) const = default;
};

// Characters printed side by side in one style: where the first one stands, the width of each
// cell, the height of the characters, and the text in UTF-8.
struct PrintedRun {
    double x = 0;
    double baseline = 0;
    double lineTop = 0;
    double advance = 0;
    double size = CHARACTER_SIZE;
    PrintStyle style;
    int cells = 0;
    std::string text;
};

struct PrintedPage {
    std::vector<PrintedRun> runs;
};

// An Epson ESC/P printer on a sheet of US letter: it interprets the byte stream (the codes of
// the print options and the common text controls; unknown codes are skipped with their
// parameters) and lays the characters out on pages. Like a real printer it keeps its modes
// from one printout to the next.
class EscpPrinter {
public:
    EscpPrinter();
    void feed(std::span<const uint8_t> bytes);
    // The end of a printout: the page in progress comes out when anything was printed on it.
    // Returns the pages that came out since the last call.
    std::vector<PrintedPage> takePages();

    // The head: where the next character goes, for tests of the layout.
    double x() const { return x_; }
    double lineTop() const { return y_; }
    double lineSpacing() const { return lineSpacing_; }

private:
    void resetModes();
    void byte(uint8_t value);
    void control(uint8_t value);
    void escape(uint8_t command, std::span<const uint8_t> parameters);
    void print(uint8_t character);
    void carriageReturn() { x_ = leftMargin_; }
    void lineFeed();
    void advanceLines(double points);
    void formFeed();
    void cancelLine();
    void tab();
    double advance() const;
    double pitchAdvance() const;
    // The form ends its length below the top of form, or with the sheet.
    double bottom() const { return std::min(PRINTABLE_TOP + pageLength_ - skipLength_, PAPER_HEIGHT); }

    // The sequence being collected: ESC, the command, its parameters; then data to skip.
    std::vector<uint8_t> sequence_;
    size_t skipping_ = 0;
    bool skipToNul_ = false;

    PrintStyle style_;
    int pitch_ = 10;  // characters per inch: 10, 12 or 15
    bool condensed_ = false;
    bool wide_ = false;
    bool wideForLine_ = false;  // SO: until the end of the line
    double lineSpacing_ = 12;
    double pageLength_ = PAPER_HEIGHT;
    double skipLength_ = 0;
    double leftMargin_ = PRINTABLE_LEFT;
    double rightMargin_ = PRINTABLE_LEFT + PRINTABLE_WIDTH;

    double x_ = PRINTABLE_LEFT;
    double y_ = PRINTABLE_TOP;
    PrintedPage page_;
    std::vector<PrintedPage> done_;
};

}  // namespace vexta

#endif
