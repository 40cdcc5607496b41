#ifndef VEXTA_PLATFORM_DOS_MEMORY_H
#define VEXTA_PLATFORM_DOS_MEMORY_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vexta {

inline constexpr uint16_t CONVENTIONAL_TOP = 0xA000;  // 640 KB in paragraphs
inline constexpr uint16_t DOS_ERROR_NONE = 0;
inline constexpr uint16_t DOS_ERROR_INVALID_FUNCTION = 1;
inline constexpr uint16_t DOS_ERROR_FILE_NOT_FOUND = 2;
inline constexpr uint16_t DOS_ERROR_PATH_NOT_FOUND = 3;
inline constexpr uint16_t DOS_ERROR_TOO_MANY_FILES = 4;
inline constexpr uint16_t DOS_ERROR_ACCESS_DENIED = 5;
inline constexpr uint16_t DOS_ERROR_INVALID_HANDLE = 6;
inline constexpr uint16_t DOS_ERROR_MCB_DESTROYED = 7;
inline constexpr uint16_t DOS_ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr uint16_t DOS_ERROR_INVALID_BLOCK = 9;
inline constexpr uint16_t DOS_ERROR_INVALID_ACCESS = 12;
inline constexpr uint16_t DOS_ERROR_INVALID_DRIVE = 15;
inline constexpr uint16_t DOS_ERROR_CURRENT_DIRECTORY = 16;
inline constexpr uint16_t DOS_ERROR_NO_MORE_FILES = 18;
inline constexpr uint16_t DOS_ERROR_FILE_EXISTS = 80;
inline constexpr uint16_t DOS_ERROR_FAIL_ON_INT24 = 83;

// Result of the memory services 48h and 4Ah: a segment, or an error with the largest size that
// would have fitted.
struct MemoryResult {
    uint16_t error = DOS_ERROR_NONE;
    uint16_t segment = 0;
    uint16_t largest = 0;
    bool ok() const { return error == DOS_ERROR_NONE; }
};

// The 640 KB of conventional memory, bytes addressed by segment and offset, with the allocation
// arena DOS keeps over it. Blocks are kept as a list; nothing in the system walks the chain.
class ConventionalMemory {
public:
    ConventionalMemory();

    uint8_t byte(uint16_t segment, uint16_t offset) const { return bytes_[checked(address(segment, offset))]; }
    void setByte(uint16_t segment, uint16_t offset, uint8_t value)
    {
        bytes_[checked(address(segment, offset))] = value;
    }
    uint16_t word(uint16_t segment, uint16_t offset) const;
    void setWord(uint16_t segment, uint16_t offset, uint16_t value);

    // Places a block at a fixed segment, as the loader does for the environment and the program.
    void claim(uint16_t segment, uint16_t paragraphs);
    MemoryResult allocate(uint16_t paragraphs);                  // 48h
    MemoryResult resize(uint16_t segment, uint16_t paragraphs);  // 4Ah
    MemoryResult release(uint16_t segment);                      // 49h
    uint16_t blockSize(uint16_t segment) const;

private:
    struct Block {
        uint16_t segment;
        uint16_t paragraphs;
    };
    static uint32_t address(uint16_t segment, uint16_t offset)
    {
        return (static_cast<uint32_t>(segment) << 4) + offset;
    }
    uint32_t roomAfter(size_t index) const;
    static uint32_t checked(uint32_t address);

    // From calloc: a block this large comes as fresh pages, zero already and left unwritten, so
    // the kilobytes no program touches cost neither start-up time nor resident memory.
    struct Free {
        void operator()(uint8_t* bytes) const;
    };
    std::unique_ptr<uint8_t[], Free> bytes_;
    std::vector<Block> blocks_;  // ordered by segment
};

}  // namespace vexta

#endif
