#ifndef VEXTA_PLATFORM_STRINGS_PRINTABLEWORD_H
#define VEXTA_PLATFORM_STRINGS_PRINTABLEWORD_H

#include <cstdint>

namespace vexta {

// Whether each of eight bytes is printable ASCII: none beyond ASCII, below 20h, or DEL. Runs of
// text are scanned a word at a time by it.
inline bool printableWord(uint64_t word)
{
    constexpr uint64_t ONES = 0x0101010101010101;
    constexpr uint64_t HIGH = ONES * 0x80;
    uint64_t control = (word - ONES * 0x20) & ~word & HIGH;
    uint64_t notDel = word ^ (ONES * 0x7F);
    uint64_t del = (notDel - ONES) & ~notDel & HIGH;
    return ((word & HIGH) | control | del) == 0;
}

}  // namespace vexta

#endif
