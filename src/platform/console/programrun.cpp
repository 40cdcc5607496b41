#include "platform/console/programrun.h"

#include <chrono>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/console/console.h"
#include "platform/console/emulator.h"
#include "platform/pc.h"

namespace vexta {

namespace {

// Everything the terminal holds, up to this, goes to the emulator in one piece: one trip to
// the thread it works on.
constexpr size_t READ_SIZE = 256 * 1024;
// A fast writer must not shut out the keyboard: take at most this much between key checks.
constexpr size_t SLICE = 1 << 20;
// After the program has ended, output that follows within this time is still its own.
constexpr std::chrono::milliseconds LAST_OUTPUT_WAIT{10};
// While the emulator works, the reader looks this often whether it is through.
constexpr std::chrono::milliseconds OUTPUT_WAIT{1};
// While the writer keeps the terminal full, the stages wait for at least this much.
constexpr size_t SMALLEST_PIECE = 64 * 1024;
constexpr std::string_view LEAVE_ALTERNATE_SCREEN = "\x1b[?1049l";

}  // namespace

ProgramRun::ProgramRun(Console& console, Pc& pc, HostProgram& program)
    : console_(console),
      pc_(pc),
      program_(program),
      buffers_{std::vector<uint8_t>(READ_SIZE), std::vector<uint8_t>(READ_SIZE)}
{
    console_.program_ = &program_;
    console_.host_.passKeys([this](std::string_view bytes,
                                   uint16_t keystroke) { program_.write(console_.terminalKey(bytes, keystroke)); },
                            [this](const MouseReport& report) {
                                if (console_.emulator_->mouseMode() != 0)
                                    program_.write(console_.emulator_->mouse(report));
                            });
}

// A program that ends, or is killed, on the alternate screen leaves it; the DOS screen it
// covered comes back, and the next program's alternate screen starts afresh.
ProgramRun::~ProgramRun()
{
    // The next program starts in the input modes of a fresh terminal, whatever this one set.
    console_.guard_.resetModes();
    console_.keys_.reset();
    console_.input(std::string(MOUSE_REPORTING_OFF) + std::string(INPUT_MODES_OFF));
    console_.host_.passKeys({}, {});
    console_.program_ = nullptr;
    console_.guard_.reset();
    if (console_.screen_.onAltScreen()) console_.input(LEAVE_ALTERNATE_SCREEN);
}

int ProgramRun::untilEnd()
{
    for (;;) {
        forwardKeys();
        bool drawn = drain(SLICE);
        if (auto directory = program_.workingDirectory()) console_.lastChildDirectory_ = std::move(directory);
        if (auto status = program_.exited()) {
            // What it wrote before it ended; a background job that keeps the terminal gets no wait.
            while (drawn && (carried_ > 0 || (open_ && program_.outputWithin(LAST_OUTPUT_WAIT)))) drawn = drain(SLICE);
            if (drawn) return *status;
        }
        if (!drawn) {
            console_.stalled_ = false;
            return CUT_OFF_STATUS;
        }
        program_.waitForActivity(pc_, open_);
    }
}

void ProgramRun::forwardKeys()
{
    while (pc_.keyReady()) program_.write(console_.keyBytes(pc_.keyboard.read()));
}

// While the guard and the emulator work, the next piece is read: the program, the terminal's
// copying, the guard and the emulator go on side by side. The terminal is kept drained
// meanwhile, so that the program never waits on a full terminal while the others are busy: even
// while the last pieces of a slice go through, what is read then is kept for the next slice.
// False when the emulator had to be stopped.
bool ProgramRun::drain(size_t limit)
{
    size_t filled = fill(std::exchange(carried_, 0));
    for (size_t taken = 0; filled > 0 || console_.guardedWaiting();) {
        bool more = taken < limit;
        console_.beginPiece(more ? piece(filled) : piece(0));
        if (more) {
            reading_ ^= 1;
            taken += filled;
            filled = 0;
        }
        filled = readWhileWorking(filled);
        if (!console_.endPiece()) return false;
        if (!more) {
            carried_ = filled;
            break;
        }
    }
    return true;
}

// What the program writes, after the first bytes of the buffer, until the stages are through
// their pieces, or the buffer is full.
size_t ProgramRun::readWhileWorking(size_t filled)
{
    size_t working = console_.working();
    for (;;) {
        size_t more = fill(filled);
        bool nothingNew = more == filled;
        filled = more;
        if (filled == buffers_[reading_].size() || !open_) return filled;
        bool fed = console_.fed();
        if (fed && filled >= SMALLEST_PIECE) return filled;
        if (nothingNew && (fed || working <= Console::QUICK_PIECE)) return filled;
        // Each piece is a trip to each stage's thread: while more follows at once, a fast
        // writer's pieces are not made small; otherwise what there is goes now.
        if (!program_.outputWithin(fed ? std::chrono::milliseconds(0) : OUTPUT_WAIT) && fed) return filled;
    }
}

// What the terminal holds now, without waiting for more, after the first bytes of the buffer:
// how far the buffer is filled. A read gets at most what the terminal's line discipline holds,
// a few kilobytes: the next read at once finds what it took in meanwhile, and the writer is
// held up least.
size_t ProgramRun::fill(size_t filled)
{
    std::vector<uint8_t>& buffer = buffers_[reading_];
    while (open_ && filled < buffer.size()) {
        std::span<uint8_t> room = std::span<uint8_t>(buffer).subspan(filled);
        auto n = program_.read(room);
        if (!n) open_ = false;
        if (!n || *n == 0) break;
        filled += *n;
    }
    return filled;
}

}  // namespace vexta
