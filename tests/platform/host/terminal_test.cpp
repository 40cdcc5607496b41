#include "platform/host/terminal.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/bios/bda.h"

namespace vexta {
namespace {

// The Linux console's shift state (KG_* bits) and lock flags (LED_* bits) as the BIOS byte.
TEST(LinuxConsole, ShiftStateAndLocksGiveTheBiosShiftByte)
{
    struct Case {
        uint8_t shiftState, lockFlags, expected;
    };
    const Case cases[] = {
        {0x00, 0x00, 0},
        {0x01, 0x00, bda::LEFT_SHIFT},                     // plain Shift
        {0x10, 0x00, bda::LEFT_SHIFT},                     // ShiftL
        {0x20, 0x00, bda::RIGHT_SHIFT},                    // ShiftR
        {0x31, 0x00, bda::LEFT_SHIFT | bda::RIGHT_SHIFT},  // both sides
        {0x04, 0x00, bda::CTRL},
        {0x80, 0x00, bda::CTRL},  // CtrlR
        {0x08, 0x00, bda::ALT},
        {0x02, 0x00, bda::ALT},  // AltGr is the right Alt
        {0x00, 0x01, bda::SCROLL_LOCK},
        {0x00, 0x02, bda::NUM_LOCK},
        {0x00, 0x04, bda::CAPS_LOCK},
        {0x0D, 0x06, bda::LEFT_SHIFT | bda::CTRL | bda::ALT | bda::NUM_LOCK | bda::CAPS_LOCK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(linuxConsoleShiftState(c.shiftState, c.lockFlags), c.expected)
            << std::hex << int(c.shiftState) << " " << int(c.lockFlags);
}

TEST(TerminalOpen, NeedsATerminalWithACursorAddress)
{
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    EXPECT_EQ(Terminal::open(pipeEnds[0], pipeEnds[1], "xterm-256color"), nullptr);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

}  // namespace
}  // namespace vexta
