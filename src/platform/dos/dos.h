#ifndef VEXTA_PLATFORM_DOS_DOS_H
#define VEXTA_PLATFORM_DOS_DOS_H

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/exec.h"
#include "platform/dos/memory.h"
#include "platform/host/host.h"

namespace vexta {

inline constexpr uint16_t ENVIRONMENT_SEGMENT = 0x0600;
inline constexpr uint16_t PSP_ENVIRONMENT = 0x2C;
inline constexpr uint16_t PSP_TAIL = 0x80;
inline constexpr int MAX_TAIL = 126;

inline constexpr int STDOUT = 1;
inline constexpr int STDERR = 2;
inline constexpr int STDPRN = 4;

// DOS function 4Ch unwinds to whoever started the program with this.
struct ProgramTerminated {
    uint8_t returnCode;
};

// Result of a handle read or write (3Fh, 40h): bytes moved, or an error.
struct TransferResult {
    uint16_t error = DOS_ERROR_NONE;
    uint16_t count = 0;
    bool ok() const { return error == DOS_ERROR_NONE; }
};

// The DOS kernel of the model PC: the process the system runs as (PSP, environment, memory
// block), date and time, the Ctrl-Break state, the standard handles and termination.
class Dos {
public:
    explicit Dos(Host& host);

    ConventionalMemory memory;

    // The loader: environment strings (COMSPEC first, as the host builds them), the program's
    // own path after them, and the command tail in the PSP.
    void load(const std::vector<std::string>& environment, std::string_view programPath, std::string_view tail);
    uint16_t pspSegment() const { return psp_; }  // function 62h
    uint16_t environmentSegment() const { return memory.word(psp_, PSP_ENVIRONMENT); }

    LocalDateTime date() const { return host_.localTime(); }  // 2Ah
    LocalDateTime time() const { return host_.localTime(); }  // 2Ch

    uint8_t breakState() const { return breakState_; }                    // 33h/00h
    void setBreakState(uint8_t state) { breakState_ = state ? 1 : 0; }    // 33h/01h

    MemoryResult resizeBlock(uint16_t segment, uint16_t paragraphs) { return memory.resize(segment, paragraphs); }
    MemoryResult allocate(uint16_t paragraphs) { return memory.allocate(paragraphs); }

    TransferResult write(int handle, std::span<const uint8_t> bytes);      // 40h
    void printString(std::span<const uint8_t> textUpToDollar);             // 09h

    [[noreturn]] void terminate(uint8_t returnCode);                       // 4Ch

    // 4Bh/00h: runs a program with the parameter block at segment:offset; a DOS error code.
    uint16_t exec(std::string_view program, uint16_t blockSegment, uint16_t blockOffset)
    {
        return execService.load(memory, program, blockSegment, blockOffset);
    }
    ExecService execService;
    // The console device: what goes to handles 1 and 2 is shown there as well.
    std::function<void(std::span<const uint8_t>)> console;

private:
    Host& host_;
    uint16_t psp_ = 0;
    uint8_t breakState_ = 1;
};

}  // namespace vexta

#endif
