#ifndef VEXTA_PLATFORM_DOS_EXEC_H
#define VEXTA_PLATFORM_DOS_EXEC_H

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vexta {

class ConventionalMemory;

// A child needs at least this much free memory to be loaded (a command interpreter's worth).
inline constexpr uint16_t EXEC_MIN_PARAGRAPHS = 0x1000;
inline constexpr uint16_t DOS_ERROR_BAD_FORMAT = 11;

// Offsets in the EXEC parameter block (function 4Bh, AL = 0).
namespace execblock {
inline constexpr uint16_t ENVIRONMENT = 0;
inline constexpr uint16_t TAIL_OFFSET = 2;
inline constexpr uint16_t TAIL_SEGMENT = 4;
}  // namespace execblock

// What DOS hands the loader: the program's name and its command tail (the text of the tail
// without count byte and closing carriage return).
struct ExecRequest {
    std::string program;
    std::string tail;
};

// DOS EXEC. The model PC has no loader of its own: the program is run by whoever fills in
// `run` (the built-in interpreter), which answers with a DOS error code.
class ExecService {
public:
    std::function<uint16_t(const ExecRequest&)> run;

    // Function 4Bh, AL = 0: file name, and the parameter block at segment:offset.
    uint16_t load(ConventionalMemory& memory, std::string_view program, uint16_t blockSegment, uint16_t blockOffset);
};

}  // namespace vexta

#endif
