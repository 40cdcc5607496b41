/*
 * Starts a child program by checking free memory, copying the command tail out of the parameter
 * block and returning what the `run` callback answers.
 */
#include "platform/dos/exec.h"

#include "platform/dos/memory.h"

namespace vexta {

uint16_t ExecService::load(ConventionalMemory& memory, std::string_view program, uint16_t blockSegment,
                           uint16_t blockOffset)
{
    // The parent must have given back memory before it can start anything.
    MemoryResult free = memory.allocate(0xFFFF);
    // No block of 0xFFFF paragraphs fits below 1 MB, so the request serves only to learn the
    // largest free one; 0x1000 paragraphs are 64 KB.
    if (free.largest < EXEC_MIN_PARAGRAPHS) return DOS_ERROR_NOT_ENOUGH_MEMORY;
    if (!run) return DOS_ERROR_FILE_NOT_FOUND;

    uint16_t tailOffset = memory.word(blockSegment, static_cast<uint16_t>(blockOffset + execblock::TAIL_OFFSET));
    uint16_t tailSegment = memory.word(blockSegment, static_cast<uint16_t>(blockOffset + execblock::TAIL_SEGMENT));
    uint8_t count = memory.byte(tailSegment, tailOffset);
    ExecRequest request{std::string(program), {}};
    // The count byte limits the tail to 255 characters; an earlier carriage return ends it.
    for (uint8_t i = 0; i < count; ++i) {
        char c = static_cast<char>(memory.byte(tailSegment, static_cast<uint16_t>(tailOffset + 1 + i)));
        if (c == '\r') break;
        request.tail.push_back(c);
    }
    return run(request);
}

}  // namespace vexta
