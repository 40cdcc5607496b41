/*
 * Interprets an ESC/P byte stream and lays its text out as styled runs on pages measured in
 * points. feed() is a state machine whose state outlives the call, so a sequence may be split
 * between two buffers. It hands finished escapes to escape() and other bytes to control() or
 * print(), which share the cursor x_, y_ and the current modes. Full pages move from page_ to
 * done_, where takePages() collects them. Graphics are measured only so that their data can be
 * stepped over.
 */
#include "platform/host/printer/escp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "platform/textmode/codepage.h"

namespace vexta {

namespace {

constexpr uint8_t ESC = 0x1B;
constexpr uint8_t NUL = 0x00;
constexpr double POINTS_PER_INCH = 72;
constexpr double SCRIPT_SCALE = 0.6;
constexpr double SUPER_RAISE = 3.6;
constexpr double SUB_DROP = 1.4;
constexpr int TAB_COLUMNS = 8;
// clang-format off
constexpr double NEAR = 0.01;  // positions closer than this are the same
// clang-format on
// clang-format off
constexpr size_t TAB_LIST_LIMIT = 64;  // a tab list that never ends is cut off here
// clang-format on
constexpr double LONGEST_PAGE = PAPER_HEIGHT;  // the forms are letter sheets

// The parameter bytes after ESC and the command letter; commands not listed take none.
struct EscapeShape {
    uint8_t command;
    uint8_t parameters;
};
constexpr std::array<EscapeShape, 44> ESCAPE_SHAPES = {{
    {'x', 1}, {'S', 1}, {'l', 1}, {'Q', 1}, {'3', 1},  {'A', 1}, {'+', 1}, {'N', 1}, {'-', 1}, {'W', 1}, {'!', 1},
    {'J', 1}, {'j', 1}, {'C', 1}, {'$', 2}, {'\\', 2}, {'p', 1}, {'k', 1}, {'q', 1}, {'r', 1}, {'t', 1}, {'R', 1},
    {'U', 1}, {'a', 1}, {'I', 1}, {'m', 1}, {'s', 1},  {'i', 1}, {'w', 1}, {'e', 2}, {'f', 2}, {'c', 2}, {'h', 1},
    {'%', 1}, {'X', 3}, {'K', 2}, {'L', 2}, {'Y', 2},  {'Z', 2}, {'*', 3}, {'(', 3}, {'^', 3}, {'b', 1}, {'.', 6},
}};

size_t parametersOf(uint8_t command)
{
    for (const EscapeShape& shape : ESCAPE_SHAPES)
        if (shape.command == command) return shape.parameters;
    return 0;
}

// ESC C NUL n gives the page length in inches: one byte more.
size_t sequenceLength(std::span<const uint8_t> sequence)
{
    // The sequence must already hold ESC and the command letter. ESC $ with its two parameters is
    // 4 bytes long.
    size_t length = 2 + parametersOf(sequence[1]);
    // ESC C 66 is complete at three bytes, but in ESC C NUL 11 the NUL raises the length to four,
    // so the caller has to ask again after each byte.
    if (sequence[1] == 'C' && sequence.size() >= 3 && sequence[2] == NUL) ++length;
    return length;
}

size_t word(uint8_t low, uint8_t high) { return static_cast<size_t>(low) + 256u * high; }

// The graphics data that follows a complete sequence, which is skipped unprinted.
size_t dataLength(uint8_t command, std::span<const uint8_t> p)
{
    switch (command) {
    case 'K':
    case 'L':
    case 'Y':
    case 'Z': return word(p[0], p[1]);
    // The mode sets the bytes per column: 1 below 32, 3 below 64, otherwise 6. Mode 33 with count
    // bytes 0x2C 0x01 is 300 columns, hence 900 bytes to skip.
    case '*': return word(p[1], p[2]) * (p[0] < 32 ? 1u : p[0] < 64 ? 3u : 6u);
    case '^': return word(p[1], p[2]) * 2u;
    case '(': return word(p[1], p[2]);
    case '.': return p[0] == 0 ? (word(p[4], p[5]) * p[3] + 7) / 8 * p[2] : 0;
    default: return 0;
    }
}

// Switches may arrive as the binary value 1 or as the digit '1'.
bool onFlag(uint8_t value) { return value == 1 || value == '1'; }

// Width of one character in points: 10 characters per inch give 7.2.
double cpiAdvance(double cpi) { return POINTS_PER_INCH / cpi; }

}  // namespace

EscpPrinter::EscpPrinter() { resetModes(); }

// ESC @: the modes of power-on; the paper stays where it is.
void EscpPrinter::resetModes()
{
    style_ = {};
    pitch_ = 10;
    condensed_ = false;
    wide_ = false;
    wideForLine_ = false;
    lineSpacing_ = POINTS_PER_INCH / 6;
    pageLength_ = PAPER_HEIGHT;
    skipLength_ = 0;
    leftMargin_ = PRINTABLE_LEFT;
    rightMargin_ = PRINTABLE_LEFT + PRINTABLE_WIDTH;
    // The clamp has to follow the new margins, or it would hold the cursor to the old ones.
    x_ = std::clamp(x_, leftMargin_, rightMargin_);
}

void EscpPrinter::feed(std::span<const uint8_t> bytes)
{
    for (uint8_t value : bytes) {
        // Tested first because graphics data may contain any byte, including ESC, and must not be
        // interpreted.
        if (skipping_ > 0) {
            --skipping_;
        } else if (skipToNul_) {
            sequence_.push_back(value);
            if (value == NUL || sequence_.size() > TAB_LIST_LIMIT) {
                skipToNul_ = false;
                sequence_.clear();
            }
        } else if (!sequence_.empty()) {
            sequence_.push_back(value);
            if (sequence_.size() < 2 || sequence_.size() < sequenceLength(sequence_)) continue;
            uint8_t command = sequence_[1];
            std::span<const uint8_t> parameters = std::span(sequence_).subspan(2);
            escape(command, parameters);
            skipping_ = dataLength(command, parameters);
            // parameters is a view into sequence_, so the clearing waits until escape() and
            // dataLength() have read it.
            sequence_.clear();
            // Tab and channel lists run to a NUL.
            if (command == 'D' || command == 'B' || command == 'b') {
                skipToNul_ = true;
                // This byte only starts the count towards TAB_LIST_LIMIT; the collected list is
                // dropped without being interpreted.
                sequence_.push_back(ESC);
            }
        } else if (value == ESC) {
            sequence_.push_back(value);
        } else {
            byte(value);
        }
    }
}

void EscpPrinter::byte(uint8_t value)
{
    if (value < 0x20 || value == 0x7F)
        control(value);
    else
        print(value);
}

void EscpPrinter::control(uint8_t value)
{
    switch (value) {
    case 0x08: x_ = std::max(leftMargin_, x_ - advance()); break;
    case 0x09: tab(); break;
    case 0x0A:
    case 0x0B: lineFeed(); break;
    case 0x0C: formFeed(); break;
    case 0x0D: carriageReturn(); break;
    case 0x0E: wideForLine_ = true; break;
    case 0x0F: condensed_ = true; break;
    case 0x12: condensed_ = false; break;
    case 0x14: wideForLine_ = false; break;
    case 0x18: cancelLine(); break;
    default: break;  // NUL, BEL, DC1, DC3, DEL and the rest have nothing to show
    }
}

// Reads p without checking its size: feed() calls this only once sequenceLength() is satisfied, so
// the parameters each case uses are present.
void EscpPrinter::escape(uint8_t command, std::span<const uint8_t> p)
{
    switch (command) {
    case '@': resetModes(); break;
    case 'E': style_.bold = true; break;
    case 'F': style_.bold = false; break;
    case '4': style_.italic = true; break;
    case '5': style_.italic = false; break;
    case 'S': style_.script = onFlag(p[0]) ? Script::Sub : Script::Super; break;
    case 'T': style_.script = Script::None; break;
    case '-': style_.underline = onFlag(p[0]); break;
    case 'W': wide_ = onFlag(p[0]); break;
    case 0x0E: wideForLine_ = true; break;
    case 0x0F: condensed_ = true; break;
    case 'P': pitch_ = 10; break;
    case 'M': pitch_ = 12; break;
    case 'g': pitch_ = 15; break;
    case '!':
        // One byte sets all these modes together, and a clear bit turns its mode off. 0x31 selects
        // 12 characters per inch, bold and wide, and ends condensed, italic and underline. Either
        // bit of 0x18 is enough for bold.
        pitch_ = (p[0] & 0x01) ? 12 : 10;
        condensed_ = p[0] & 0x04;
        style_.bold = p[0] & 0x18;
        wide_ = p[0] & 0x20;
        style_.italic = p[0] & 0x40;
        style_.underline = p[0] & 0x80;
        break;
    case 'l': {
        // Margins count characters of the current pitch, without double width: 5 at 10 per inch is
        // 36 points.
        double margin = PRINTABLE_LEFT + p[0] * pitchAdvance();
        if (margin >= rightMargin_) break;
        // A cursor resting on the old margin moves with it, while one further along the line stays
        // unless the new margin passes it. The test needs the old leftMargin_, so that is updated
        // afterwards.
        if (std::abs(x_ - leftMargin_) < NEAR || x_ < margin) x_ = margin;
        leftMargin_ = margin;
        break;
    }
    case 'Q': {
        double margin = std::min(PRINTABLE_LEFT + p[0] * pitchAdvance(), PRINTABLE_LEFT + PRINTABLE_WIDTH);
        if (margin > leftMargin_) rightMargin_ = margin;
        break;
    }
    case '0': lineSpacing_ = POINTS_PER_INCH / 8; break;
    case '1': lineSpacing_ = 7; break;
    case '2': lineSpacing_ = POINTS_PER_INCH / 6; break;
    case '3': lineSpacing_ = p[0] * POINTS_PER_INCH / 216; break;
    case 'A': lineSpacing_ = p[0] * POINTS_PER_INCH / 72; break;
    case '+': lineSpacing_ = p[0] * POINTS_PER_INCH / 360; break;
    // The upper bound leaves room for at least one line on the page.
    case 'N': skipLength_ = std::clamp(p[0] * lineSpacing_, 0.0, std::max(0.0, pageLength_ - lineSpacing_)); break;
    case 'O': skipLength_ = 0; break;
    case 'C': {
        // A length in lines is fixed at the spacing in force now: 66 lines of 12 points give 792,
        // the same as NUL 11 in inches.
        double length = p[0] == NUL ? p[1] * POINTS_PER_INCH : p[0] * lineSpacing_;
        if (length > 0 && length >= lineSpacing_ && length <= LONGEST_PAGE) {
            pageLength_ = length;
            skipLength_ = 0;
        }
        break;
    }
    case 'J': advanceLines(p[0] * POINTS_PER_INCH / 216); break;
    case '$':
        x_ = std::min(rightMargin_, leftMargin_ + static_cast<double>(word(p[0], p[1])) * POINTS_PER_INCH / 60);
        break;
    case '\\': {
        // The 16-bit cast makes the distance signed: bytes 0xC4 0xFF are -60, which moves the
        // cursor 36 points left.
        auto units = static_cast<int16_t>(word(p[0], p[1]));
        x_ = std::clamp(x_ + units * POINTS_PER_INCH / 120, leftMargin_, rightMargin_);
        break;
    }
    default: break;  // draft/letter quality, the buzzer, fonts, tabs: nothing to lay out
    }
}

double EscpPrinter::pitchAdvance() const
{
    // Condensed has no effect at 15 per inch. It turns 10 into about 17.1 per inch, 4.2 points a
    // character, and 12 into 20, 3.6 points.
    if (!condensed_ || pitch_ == 15) return cpiAdvance(pitch_);
    return cpiAdvance(pitch_ == 12 ? 20.0 : 120.0 / 7);
}

// The lasting and the one-line double width do not multiply: both together still give 2.
double EscpPrinter::advance() const { return pitchAdvance() * (wide_ || wideForLine_ ? 2 : 1); }

void EscpPrinter::print(uint8_t character)
{
    double width = advance();
    // NEAR keeps a character that ends exactly on the margin on this line despite rounding.
    if (x_ + width > rightMargin_ + NEAR) lineFeed();
    bool script = style_.script != Script::None;
    double size = script ? CHARACTER_SIZE * SCRIPT_SCALE : CHARACTER_SIZE;
    double baseline = y_ + BASELINE_DROP;
    // y grows down the page, so raising the text subtracts.
    if (style_.script == Script::Super) baseline -= SUPER_RAISE;
    if (style_.script == Script::Sub) baseline += SUB_DROP;
    std::vector<PrintedRun>& runs = page_.runs;
    // A character joins the last run only if line, style and sizes agree and it starts where that
    // run ends. A run at 36 with 5 cells of 7.2 accepts the next one at 72; after a backspace or
    // tab a new run begins.
    bool continues = !runs.empty() && runs.back().lineTop == y_ && runs.back().style == style_ &&
                     runs.back().advance == width && runs.back().size == size &&
                     std::abs(runs.back().x + runs.back().cells * width - x_) < NEAR;
    if (!continues) runs.push_back({x_, baseline, y_, width, size, style_, 0, {}});
    appendUtf8(runs.back().text, unicodeFromCp437(character));
    ++runs.back().cells;
    x_ += width;
}

// LF: the next line, back at the left margin; SO ends with the line.
void EscpPrinter::lineFeed()
{
    carriageReturn();
    wideForLine_ = false;
    advanceLines(lineSpacing_);
}

void EscpPrinter::advanceLines(double points)
{
    y_ += points;
    // The page is finished as soon as another line would not fit, without waiting for text. Any
    // distance beyond the end is dropped, and printing resumes at the top.
    if (y_ + lineSpacing_ > bottom() + NEAR) {
        done_.push_back(std::move(page_));
        page_ = {};
        y_ = PRINTABLE_TOP;
    }
}

void EscpPrinter::formFeed()
{
    // Pushed even when it has no runs, so a form feed on an empty page yields a blank one.
    done_.push_back(std::move(page_));
    page_ = {};
    y_ = PRINTABLE_TOP;
    carriageReturn();
    wideForLine_ = false;
}

// CAN: what the line holds is dropped.
void EscpPrinter::cancelLine()
{
    // Runs are matched by lineTop, since the baselines of superscript and subscript differ within
    // a line.
    std::erase_if(page_.runs, [this](const PrintedRun& run) { return run.lineTop == y_; });
    carriageReturn();
}

void EscpPrinter::tab()
{
    double step = TAB_COLUMNS * advance();
    // Stops lie every 8 characters from the left margin, 57.6 points apart at 10 per inch. From
    // 21.6 points the cursor goes to 57.6, and from there to 115.2. NEAR makes a cursor a rounding
    // error short of a stop count as on it, and a stop beyond the right margin leaves the cursor
    // in place.
    double stop = leftMargin_ + (std::floor((x_ - leftMargin_) / step + NEAR) + 1) * step;
    if (stop <= rightMargin_ + NEAR) x_ = stop;
}

std::vector<PrintedPage> EscpPrinter::takePages()
{
    // Text on an unfinished page is ejected with the rest, while an empty page adds nothing.
    if (!page_.runs.empty()) formFeed();
    return std::exchange(done_, {});
}

}  // namespace vexta
