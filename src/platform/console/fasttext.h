#ifndef VEXTA_PLATFORM_CONSOLE_FASTTEXT_H
#define VEXTA_PLATFORM_CONSOLE_FASTTEXT_H

#include <cstddef>
#include <string_view>

#include "platform/bios/video.h"

namespace vexta {

// The longest start of the guarded bytes, at most `limit` long, that ends between two whole
// units (characters, controls, sequences); a unit longer than the limit is taken whole.
size_t wholeUnits(std::string_view bytes, size_t limit);

// The cells libvterm gives a character beyond ASCII without doubt, in ranges where its tables
// hold no combining mark and no exception: 1 or 2, and 0 for one it is left to decide.
int certainWidth(char32_t c);
// The character beyond ASCII a whole UTF-8 sequence at the start encodes, and its length; 0 for
// none.
char32_t utf8Character(std::string_view bytes, size_t& length);

// Where plain text may go straight into the cells rather than through libvterm: the modes and
// character sets that change what printing a character does, read from the guarded stream in
// its order. The guard passes only whole sequences, so each is seen whole here. Printing goes
// straight only while printing is plain: no insert mode, no origin mode, no left and right
// margins, ASCII in the left half with no single shift pending, and no line of double width.
// A line feed goes straight while, besides, the scroll region and the new line mode are known.
class FastText {
public:
    // Whether a character printed now is printed plainly. Not once G0 was designated, even as
    // ASCII: libvterm then decodes a run of text by its first byte, ASCII alone or UTF-8, and
    // where it is split decides whether a mark after a glyph in the last column combines.
    bool printsPlain() const { return open() && !singleShift_ && !designated_; }
    // Whether the cursor moves plainly: CR to the first column, LF down or by a scroll.
    bool movesPlain() const { return open(); }
    // Whether a line feed does what linefeedRegion and newLine say.
    bool linefeedKnown() const { return open() && linefeedKnown_; }
    // The scroll region a line feed scrolls at its last row, the first and the one after it.
    int regionTop() const { return regionTop_; }
    int regionBottom() const { return regionBottom_ < 0 ? rows_ : regionBottom_; }
    // The rows of the program's terminal, as libvterm is sized: a scroll region's end is kept
    // within them, as libvterm keeps it.
    int rows() const { return rows_; }
    void setRows(int rows);
    // The new line mode (LNM): a line feed goes to the first column as well.
    bool newLine() const { return newLine_; }
    // Printable ASCII that may go straight: the length of the run at the start, 0 when none.
    size_t plainRun(std::string_view bytes) const;
    // How far libvterm is to take the bytes: their first unit, and then up to the next that the
    // straight way may take (or to their end), following what they set.
    size_t passed(std::string_view bytes);

private:
    bool open() const { return !insert_ && !origin_ && !margins_ && !graphics_ && !shifted_ && !doubleLines_; }
    size_t take(std::string_view bytes);
    bool mayGoStraight(std::string_view bytes) const;
    void scrollRegion(std::string_view parameters);
    size_t sequence(std::string_view bytes);
    void controlSequence(std::string_view parameters, char final);
    void escape(std::string_view intermediates, char final);
    void reset();
    void save();
    void restore();

    bool insert_ = false;
    bool origin_ = false;
    bool margins_ = false;
    bool graphics_ = false;     // G0 holds another set than ASCII
    bool designated_ = false;   // G0 was given a set, ASCII too, since the last reset
    bool shifted_ = false;      // SO: G1 is in the left half
    bool singleShift_ = false;  // SS2 or SS3: the next character comes from G2 or G3
    bool savedOrigin_ = false;
    bool savedGraphics_ = false;
    bool savedShifted_ = false;
    bool doubleLines_ = false;  // a line of double width or height was ever made: libvterm keeps them
    bool linefeedKnown_ = true;
    int regionTop_ = 0;
    int regionBottom_ = -1;  // -1: the last row, however many there are
    int rows_ = SCREEN_ROWS;
    bool newLine_ = false;
};

}  // namespace vexta

#endif
