#ifndef VEXTA_PLATFORM_CONSOLE_PROGRAMRUN_H
#define VEXTA_PLATFORM_CONSOLE_PROGRAMRUN_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/program.h"

namespace vexta {

class Console;
class Pc;

// A host program running in the console: while it lives, the user's terminal speaks to the
// program (only keys the driver reassigned are replaced) and the program's output is drawn as
// it comes. When it ends, the program's mouse reporting and alternate screen end with it, and a
// sequence it left unfinished is forgotten.
class ProgramRun {
public:
    ProgramRun(Console& console, Pc& pc, HostProgram& program);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Until the program ends: its exit status, or CUT_OFF_STATUS when its output stopped the
    // emulator.
    int untilEnd();

private:
    void forwardKeys();
    bool drain(size_t limit);
    size_t readWhileWorking(size_t filled);
    size_t fill(size_t filled);
    std::span<const uint8_t> piece(size_t filled) const
    {
        return std::span<const uint8_t>(buffers_[reading_].data(), filled);
    }

    Console& console_;
    Pc& pc_;
    HostProgram& program_;
    // One is read into while the guard works on the other.
    std::array<std::vector<uint8_t>, 2> buffers_;
    size_t reading_ = 0;
    size_t carried_ = 0;  // read while a slice ended, the start of the next
    bool open_ = true;    // the program's terminal has not closed
};

}  // namespace vexta

#endif
