/*
 * Models conventional memory as one zeroed byte array with a separate list of allocated blocks,
 * sizes and segments counted in paragraphs of 16 bytes. Free space is not stored: it is whatever
 * lies between neighbouring blocks, from FIRST_FREE up to CONVENTIONAL_TOP. Every method that
 * looks for room therefore depends on the list staying ordered by segment. Byte access goes
 * through a bounds check but ignores the blocks, so a program may touch memory it never allocated.
 */
#include "platform/dos/memory.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <stdexcept>

namespace vexta {

namespace {
constexpr uint16_t FIRST_FREE = 0x0600;  // above DOS itself
constexpr size_t CONVENTIONAL_BYTES = static_cast<size_t>(CONVENTIONAL_TOP) << 4;
}  // namespace

ConventionalMemory::ConventionalMemory() : bytes_(static_cast<uint8_t*>(std::calloc(CONVENTIONAL_BYTES, 1)))
{
    if (!bytes_) throw std::bad_alloc();
}

// The array comes from calloc, so it must go back through free; the default delete[] would not
// match.
void ConventionalMemory::Free::operator()(uint8_t* bytes) const { std::free(bytes); }

// Addresses above 640 KB (a segment near FFFFh) are outside the model's memory.
uint32_t ConventionalMemory::checked(uint32_t address)
{
    // The last valid byte is 9FFFh:000Fh, address 9FFFFh. FFFFh:0010h gives 100000h and throws; it
    // does not wrap to 0.
    if (address >= CONVENTIONAL_BYTES) throw std::out_of_range("conventional memory");
    return address;
}

uint16_t ConventionalMemory::word(uint16_t segment, uint16_t offset) const
{
    // Low byte first: 34h followed by 12h reads as 1234h. The cast wraps the offset inside the
    // segment, so the upper byte of a word at FFFFh comes from offset 0.
    return static_cast<uint16_t>(byte(segment, offset) | byte(segment, static_cast<uint16_t>(offset + 1)) << 8);
}

void ConventionalMemory::setWord(uint16_t segment, uint16_t offset, uint16_t value)
{
    setByte(segment, offset, static_cast<uint8_t>(value));
    setByte(segment, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

void ConventionalMemory::claim(uint16_t segment, uint16_t paragraphs)
{
    // The sum is computed as int and cannot wrap at 16 bits. A block may end exactly at
    // CONVENTIONAL_TOP. Overlap with existing blocks is not tested, so the caller must pick a free
    // range.
    if (segment < FIRST_FREE || segment + paragraphs > CONVENTIONAL_TOP)
        throw std::out_of_range("memory block outside conventional memory");
    auto at = std::lower_bound(blocks_.begin(), blocks_.end(), segment,
                               [](const Block& b, uint16_t s) { return b.segment < s; });
    blocks_.insert(at, Block{segment, paragraphs});
}

// Paragraphs free between the end of block index (or the bottom, for index = size) and the next.
uint32_t ConventionalMemory::roomAfter(size_t index) const
{
    uint32_t start = index < blocks_.size() ? blocks_[index].segment + blocks_[index].paragraphs : FIRST_FREE;
    uint32_t end = index + 1 < blocks_.size() ? blocks_[index + 1].segment : CONVENTIONAL_TOP;
    return end > start ? end - start : 0;
}

// First fit: with blocks at 0600h and 0800h, each 100h long, a request for 80h finds no gap at the
// bottom, then 100h free at 0700h, and is inserted between the two. A request too large for every
// gap, such as FFFFh, returns the largest one.
MemoryResult ConventionalMemory::allocate(uint16_t paragraphs)
{
    uint32_t largest = 0;
    uint32_t bottom = FIRST_FREE;
    for (size_t i = 0; i <= blocks_.size(); ++i) {
        uint32_t top = i < blocks_.size() ? blocks_[i].segment : CONVENTIONAL_TOP;
        uint32_t gap = top > bottom ? top - bottom : 0;
        // A request for 0 paragraphs never matches and ends in the error with the largest gap.
        if (gap >= paragraphs && paragraphs > 0) {
            auto segment = static_cast<uint16_t>(bottom);
            blocks_.insert(blocks_.begin() + static_cast<ptrdiff_t>(i), Block{segment, paragraphs});
            return {DOS_ERROR_NONE, segment, 0};
        }
        largest = std::max(largest, gap);
        if (i < blocks_.size()) bottom = blocks_[i].segment + blocks_[i].paragraphs;
    }
    return {DOS_ERROR_NOT_ENOUGH_MEMORY, 0, static_cast<uint16_t>(std::min<uint32_t>(largest, 0xFFFF))};
}

MemoryResult ConventionalMemory::resize(uint16_t segment, uint16_t paragraphs)
{
    auto at = std::find_if(blocks_.begin(), blocks_.end(), [&](const Block& b) { return b.segment == segment; });
    if (at == blocks_.end()) return {DOS_ERROR_INVALID_BLOCK, 0, 0};
    auto index = static_cast<size_t>(at - blocks_.begin());
    // A block grows only in place: 100h paragraphs with 200h free behind them can reach 300h. On
    // failure the block keeps its old size.
    uint32_t available = at->paragraphs + roomAfter(index);
    if (paragraphs > available)
        return {DOS_ERROR_NOT_ENOUGH_MEMORY, 0, static_cast<uint16_t>(std::min<uint32_t>(available, 0xFFFF))};
    at->paragraphs = paragraphs;
    return {DOS_ERROR_NONE, segment, 0};
}

MemoryResult ConventionalMemory::release(uint16_t segment)
{
    auto at = std::find_if(blocks_.begin(), blocks_.end(), [&](const Block& b) { return b.segment == segment; });
    if (at == blocks_.end()) return {DOS_ERROR_INVALID_BLOCK, 0, 0};
    // Nothing has to be merged, since the gap widens by itself once the block is gone.
    blocks_.erase(at);
    return {};
}

uint16_t ConventionalMemory::blockSize(uint16_t segment) const
{
    for (const Block& b : blocks_)
        if (b.segment == segment) return b.paragraphs;
    return 0;
}

}  // namespace vexta
