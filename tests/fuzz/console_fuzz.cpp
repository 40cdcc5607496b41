// Bytes for the console, as DOS output through the ANSI.SYS layer and as a program's output,
// in pieces of any size: nothing may write outside video memory or stop the emulator.
#include <cstddef>
#include <cstdint>

#include "platform/console/console.h"
#include "platform/pc.h"
#include "support/testmachine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static vexta::test::TestMachine machine;
    vexta::HostChoices choices = machine.choices();
    vexta::VideoAdapter video(machine.pc().bda, true, true);
    vexta::Console console(machine, video, choices);
    size_t at = 0;
    while (at < size) {
        uint8_t control = data[at++];
        size_t piece = std::min<size_t>(size - at, control % 64 + 1);
        std::span<const uint8_t> bytes(data + at, piece);
        if (control & 0x80)
            console.show(bytes);
        else
            console.feed(bytes);
        at += piece;
    }
    if (console.emulatorStopped()) __builtin_trap();  // the emulator hung: a fault the guard missed
    vexta::CursorPosition cursor = video.cursor();
    if (video.cursorVisible() && (cursor.row >= vexta::SCREEN_ROWS || cursor.column >= vexta::SCREEN_COLUMNS))
        __builtin_trap();
    return 0;
}
