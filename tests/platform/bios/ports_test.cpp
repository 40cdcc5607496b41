/*
 * Talks to the emulated keyboard controller, timer, speaker and retrace status through port reads
 * and writes, as a DOS program does, and checks both what the ports answer and what the bus
 * records. Time is virtual and moves with pc.delay, so the timer and tone tests can expect exact
 * or nearly exact values.
 */
#include <gtest/gtest.h>

#include "platform/pc.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using test::TestMachine;

class PortBusTest : public ::testing::Test {
protected:
    TestMachine machine;
    // Refers into machine, so it has to be declared after it: members are initialised in the order
    // of their declaration.
    Pc& pc = machine.pc();

    uint16_t latchTimer0()
    {
        // The command latches counter 0, so both halves belong to the same moment. They come from
        // one port, low byte first, and the two reads must keep that order.
        pc.ports.out(port::TIMER_CONTROL, 0x06);
        uint8_t low = pc.ports.in(port::TIMER_0);
        uint8_t high = pc.ports.in(port::TIMER_0);
        return static_cast<uint16_t>(low | high << 8);
    }
};

TEST_F(PortBusTest, KeyboardAcknowledgesACommandInTheStatusByte)
{
    // Clears the acknowledge bit along with others, so that the one found below comes from this
    // command.
    pc.bda.setByte(bda::KEYBOARD_STATUS, pc.bda.byte(bda::KEYBOARD_STATUS) & 0x4F);
    pc.ports.out(port::KEYBOARD_DATA, 0xF4);
    EXPECT_TRUE(pc.bda.byte(bda::KEYBOARD_STATUS) & bda::KEYBOARD_ACK);
    EXPECT_EQ(pc.ports.in(port::KEYBOARD_DATA), KEYBOARD_ACK_BYTE);
}

TEST_F(PortBusTest, TheByteAfterSetTypematicIsTheRate)
{
    pc.ports.out(port::KEYBOARD_CONTROLLER, 0xAD);
    EXPECT_FALSE(pc.ports.keyboardEnabled());
    pc.ports.out(port::KEYBOARD_DATA, 0xF3);
    // After F3h the next byte is the command's value, so 74h is taken as the rate and not as a
    // command of its own.
    pc.ports.out(port::KEYBOARD_DATA, 0x74);
    pc.ports.out(port::KEYBOARD_CONTROLLER, 0xAE);
    pc.ports.out(port::KEYBOARD_DATA, 0xF4);
    EXPECT_TRUE(pc.ports.keyboardEnabled());
    EXPECT_EQ(machine.typematicRates(), std::vector<uint8_t>{0x74});
    EXPECT_EQ(pc.ports.keyboardRate(), 0x74);
    std::vector<PortWrite> expected{{0x64, 0xAD}, {0x60, 0xF3}, {0x60, 0x74}, {0x64, 0xAE}, {0x60, 0xF4}};
    EXPECT_EQ(pc.ports.writes(), expected);
}

TEST_F(PortBusTest, ControllerStatusNeverReportsAFullInputBuffer)
{
    // Bit 1 says that the controller is still busy with the last byte. Programs wait for it to
    // clear before they write, and would hang if it stayed set.
    EXPECT_EQ(pc.ports.in(port::KEYBOARD_CONTROLLER)&0x02, 0);
}

TEST_F(PortBusTest, TimerZeroCountsDownAsVirtualTimePasses)
{
    uint16_t first = latchTimer0();
    pc.delay(1);
    uint16_t second = latchTimer0();
    // The counter runs down, so the earlier value comes first. The cast keeps the difference right
    // over a wrap: from 100 to 64446 it is 1190 as well.
    EXPECT_NEAR(static_cast<uint16_t>(first - second), 1190, 1);
}

TEST_F(PortBusTest, SpeakerToneIsItsFrequencyAndLength)
{
    uint8_t control = pc.ports.in(port::SYSTEM_CONTROL);
    // Bits 0 and 1 start timer 2 and connect it to the speaker; the other bits are written back as
    // they were read.
    pc.ports.out(port::SYSTEM_CONTROL, control | 0x03);
    pc.ports.out(port::TIMER_CONTROL, 0xB6);
    // The divisor goes out low byte first, as the control byte B6h announces: 1699 is 06A3h, so
    // A3h and then 06h.
    pc.ports.out(port::TIMER_2, 1699 & 0xFF);
    pc.ports.out(port::TIMER_2, 1699 >> 8);
    pc.delay(144);
    pc.ports.out(port::SYSTEM_CONTROL, pc.ports.in(port::SYSTEM_CONTROL) & ~0x03);
    ASSERT_EQ(pc.ports.tones().size(), 1u);
    EXPECT_EQ(pc.ports.tones()[0].hertz, TIMER_HZ / 1699);
    EXPECT_EQ(pc.ports.tones()[0].length, Pc::delayLength(144));
}

TEST_F(PortBusTest, RetraceBitAlternatesSoEdgeWaitsEnd)
{
    uint8_t a = pc.ports.in(port::CGA_STATUS)&1;
    uint8_t b = pc.ports.in(port::CGA_STATUS)&1;
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace vexta
