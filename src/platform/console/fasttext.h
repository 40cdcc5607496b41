#ifndef VEXTA_PLATFORM_CONSOLE_FASTTEXT_H
#define VEXTA_PLATFORM_CONSOLE_FASTTEXT_H

#include <cstddef>
#include <string_view>

namespace vexta {

// The longest start of the guarded bytes, at most `limit` long, that ends between two whole
// units (characters, controls, sequences); a unit longer than the limit is taken whole.
size_t wholeUnits(std::string_view bytes, size_t limit);

// Where plain text may go straight into the cells rather than through libvterm: the modes and
// character sets that change what printing a character does, read from the guarded stream in
// its order. The guard passes only whole sequences, so each is seen whole here. Printing goes
// straight only while printing is plain: no insert mode, no origin mode, no left and right
// margins, ASCII in the left half with no single shift pending, and no line of double width.
class FastText {
public:
    // Printable ASCII that may go straight: the length of the run at the start, 0 when none.
    size_t plainRun(std::string_view bytes) const;
    // How far libvterm is to take the bytes before the next run of at least `least` characters
    // that may go straight (or to their end), following what they set.
    size_t passed(std::string_view bytes, size_t least);

private:
    bool open() const { return !insert_ && !origin_ && !margins_ && !graphics_ && !shifted_ && !doubleLines_; }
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
    bool shifted_ = false;      // SO: G1 is in the left half
    bool singleShift_ = false;  // SS2 or SS3: the next character comes from G2 or G3
    bool savedOrigin_ = false;
    bool savedGraphics_ = false;
    bool savedShifted_ = false;
    bool doubleLines_ = false;  // a line of double width or height was ever made: libvterm keeps them
};

}  // namespace vexta

#endif
