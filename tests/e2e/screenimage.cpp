/*
 * Builds the expected screen as a grid of 25 rows by 80 columns and compares it with what a
 * terminal shows. An image starts from a uniform fill and is drawn over step by step, later calls
 * replacing earlier cells. The drawing functions do not clip or wrap, so callers must keep within
 * the grid. Comparison translates each PC character and attribute into the terminal's terms and
 * stops at the first cell that differs.
 */
#include "e2e/screenimage.h"

#include "platform/strings/joined.h"
#include "platform/textmode/codepage.h"
#include "support/tmux.h"

namespace vexta::test {

Image filledImage(Cell cell)
{
    Image image;
    for (auto& row : image) row.fill(cell);
    return image;
}

void paint(Image& image, const Area& area)
{
    for (int row = area.top; row < area.top + area.height; ++row)
        for (int column = area.left; column < area.left + area.width; ++column) image[row][column] = {' ', area.attr};
}

// Each byte is one code page 437 character and takes one column, so text must not be UTF-8.
void write(Image& image, int row, int column, std::string_view text)
{
    for (char c : text) image[row][column++].character = static_cast<uint8_t>(c);
}

void write(Image& image, int row, int column, std::string_view text, uint8_t attr)
{
    for (char c : text) image[row][column++] = {static_cast<uint8_t>(c), attr};
}

void setAttr(Image& image, int row, int column, int count, uint8_t attr)
{
    for (int i = 0; i < count; ++i) image[row][column + i].attr = attr;
}

std::string mismatch(const ShownCell& shown, Cell wanted, bool colour)
{
    // Bit 7 means blink in both modes, which leaves three bits for the background.
    bool same = shown.glyph == unicodeFromCp437(wanted.character) && shown.blink == ((wanted.attr & 0x80) != 0);
    if (colour) {
        // For 0x46 the foreground is looked up at 6 and the background at 4, because PC and ANSI
        // number the colours differently.
        same = same && shown.fg == ANSI[wanted.attr & 0x0F] && shown.bg == ANSI[wanted.attr >> 4 & 0x07];
    } else {
        // Here -1 stands for no colour set. The mask 0x77 drops blink and intensity, so 0x78 still
        // counts as reversed and must not be bold, while 0x0F must be bold and not reversed.
        same = same && shown.fg == -1 && shown.bg == -1 && shown.reverse == ((wanted.attr & 0x77) == 0x70) &&
               shown.bold == ((wanted.attr & 0x08) != 0 && (wanted.attr & 0x77) != 0x70);
    }
    if (same) return "";
    return "glyph U+" + std::to_string(static_cast<uint32_t>(shown.glyph)) + " fg " + std::to_string(shown.fg) +
           " bg " + std::to_string(shown.bg) + " reverse " + std::to_string(shown.reverse) + " bold " +
           std::to_string(shown.bold) + " blink " + std::to_string(shown.blink) + ", wanted character " +
           std::to_string(wanted.character) + " in attribute " + std::to_string(wanted.attr);
}

std::string firstDifference(const TerminalModel& screen, const Image& image, bool colour)
{
    for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 80; ++column) {
            std::string why = mismatch(screen.cell(row, column), image[row][column], colour);
            if (!why.empty()) return joined({"(", std::to_string(row), ",", std::to_string(column), "): ", why});
        }
    return "";
}

std::string firstDifference(const Tmux& tmux, const Image& image, bool colour)
{
    // One capture serves the whole comparison, so all cells come from the same moment; the
    // temporary lives until the call returns.
    return firstDifference(*tmux.capture(), image, colour);
}

}  // namespace vexta::test
