/*
 * Checks the process side of the DOS services on a test machine: what loading a program leaves in
 * memory, how memory blocks shrink and are handed out, the clock, the break flag, the standard
 * handles and termination. The loader tests call load and then read the environment and the
 * program's PSP back byte by byte. Sizes and positions of memory blocks are in the same units as
 * segments, so they can be added directly.
 */
#include <gtest/gtest.h>

#include "platform/pc.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using namespace std::chrono_literals;
using test::RunEnd;
using test::TestMachine;

// Reads from offset 0 of the environment segment. The offset is cut to 16 bits, so a count above
// 0x10000 would wrap round to the start.
std::string environmentBytes(const Dos& dos, size_t count)
{
    std::string bytes;
    for (size_t i = 0; i < count; ++i)
        bytes.push_back(static_cast<char>(dos.memory.byte(dos.environmentSegment(), static_cast<uint16_t>(i))));
    return bytes;
}

TEST(Loader, EnvironmentHoldsVariablesEmptyStringCountWordAndPath)
{
    TestMachine machine;
    Dos& dos = machine.pc().dos;
    dos.load({"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\"}, "C:\\BIN\\VEXTA.EXE", "");
    // The length is given because the text contains zero bytes; without it the string would end at
    // the first one.
    std::string expected("COMSPEC=C:\\COMMAND.COM\0PATH=C:\\\0\0\1\0C:\\BIN\\VEXTA.EXE\0", 51);
    EXPECT_EQ(environmentBytes(dos, expected.size()), expected);
    EXPECT_EQ(dos.memory.word(dos.pspSegment(), PSP_ENVIRONMENT), dos.environmentSegment());
}

// 32 KB is all DOS has for the environment: what does not fit is cut, and the path still follows.
TEST(Loader, AnEnvironmentTooLargeIsCutAtItsLimit)
{
    TestMachine machine;
    Dos& dos = machine.pc().dos;
    std::string comspec = "COMSPEC=" + std::string(40000, 'x');
    dos.load({comspec, "PATH=C:\\"}, "C:\\VEXTA.EXE", "");
    // The whole 32768 bytes are read. The closing part takes 17 of them, which leaves 32751 for
    // the cut COMSPEC, and PATH= finds no room.
    std::string block = environmentBytes(dos, 0x8000);
    std::string trailer("\0\0\1\0C:\\VEXTA.EXE\0", 17);
    ASSERT_EQ(block.size(), 0x8000u);
    EXPECT_EQ(block.substr(0, 9), "COMSPEC=x");
    EXPECT_EQ(block.substr(0x8000 - trailer.size()), trailer);
    EXPECT_EQ(block.find("PATH="), std::string::npos);
    EXPECT_GT(dos.pspSegment(), dos.environmentSegment());

    dos.load({"A=1"}, std::string(40000, 'p'), "");  // the path too is cut to what fits
    // The path takes all the space here, so even A=1 is dropped and the block opens with the empty
    // list and the count word.
    EXPECT_EQ(environmentBytes(dos, 4), std::string("\0\0\1\0", 4));
    // The last byte within the limit is zero, so the cut path is still terminated.
    EXPECT_EQ(environmentBytes(dos, 0x8000).back(), '\0');
}

TEST(Loader, CommandTailHasItsLengthAndClosingCarriageReturn)
{
    TestMachine machine;
    Dos& dos = machine.pc().dos;
    dos.load({}, "C:\\VEXTA.EXE", " /E /RED");
    // The length counts the 8 characters but not the carriage return, so nine bytes are read
    // below.
    EXPECT_EQ(dos.memory.byte(dos.pspSegment(), PSP_TAIL), 8);
    std::string tail;
    for (uint16_t i = 0; i < 9; ++i) tail.push_back(static_cast<char>(dos.memory.byte(dos.pspSegment(), 0x81 + i)));
    EXPECT_EQ(tail, " /E /RED\r");
}

TEST(Loader, ATailLongerThan126CharactersIsCut)
{
    TestMachine machine;
    Dos& dos = machine.pc().dos;
    dos.load({}, "C:\\VEXTA.EXE", std::string(200, 'x'));
    EXPECT_EQ(dos.memory.byte(dos.pspSegment(), PSP_TAIL), 126);
    // The text starts at 0x81, so after 126 characters the carriage return lands on 0xFF, the last
    // byte of the 256-byte PSP.
    EXPECT_EQ(dos.memory.byte(dos.pspSegment(), 0x81 + 126), '\r');
}

TEST(Memory, TheProgramShrinksItsBlockAndTheRestCanBeAllocated)
{
    TestMachine machine;
    Dos& dos = machine.pc().dos;
    uint16_t psp = dos.pspSegment();
    // The program owns all memory at first. Asking for 0xFFFF is the usual way to learn the
    // largest free block, here 0.
    MemoryResult all = dos.allocate(0xFFFF);
    EXPECT_EQ(all.error, DOS_ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(all.largest, 0);

    ASSERT_TRUE(dos.resizeBlock(psp, 0x0F80).ok());
    ASSERT_TRUE(dos.resizeBlock(psp, 0x0F80).ok()) << "a second shrink to the same size changes nothing";
    MemoryResult probe = dos.allocate(0xFFFF);
    EXPECT_EQ(probe.error, DOS_ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(probe.largest, CONVENTIONAL_TOP - psp - 0x0F80);

    MemoryResult block = dos.allocate(0x100);
    ASSERT_TRUE(block.ok());
    // The new block begins exactly where the shrunk one ends, which is why growing the program
    // below can offer no more than 0x0F80.
    EXPECT_EQ(block.segment, psp + 0x0F80);
    MemoryResult grow = dos.resizeBlock(psp, 0x2000);
    EXPECT_EQ(grow.error, DOS_ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(grow.largest, 0x0F80);
    // No block starts at this segment, which is a different error from a lack of memory.
    EXPECT_EQ(dos.resizeBlock(0x1234, 1).error, DOS_ERROR_INVALID_BLOCK);
}

TEST(Clock, DateAndTimeFollowTheVirtualClockAcrossMidnight)
{
    TestMachine machine;
    // Half a second before midnight, on a Tuesday (2). Reading second 0 on Wednesday (3) means
    // that between 0.5 and 1.5 seconds have passed on the clock.
    machine.setClock({1996, 12, 31, 2, 23, 59, 59, 50});
    machine.idle(2s);
    machine.pc().delay(1000);
    LocalDateTime t = machine.pc().dos.date();
    EXPECT_EQ(t.year, 1997);
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.weekday, 3);
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.minute, 0);
    EXPECT_EQ(t.second, 0);
}

TEST(BreakState, IsKeptAsSet)
{
    TestMachine machine;
    Dos& dos = machine.pc().dos;
    dos.setBreakState(0);
    EXPECT_EQ(dos.breakState(), 0);
    // Any value but 0 is expected to read back as 1; 5 stands for such a value.
    dos.setBreakState(5);
    EXPECT_EQ(dos.breakState(), 1);
}

TEST(StandardHandles, OutputAndErrorAreRecordedApart)
{
    TestMachine machine;
    Dos& dos = machine.pc().dos;
    // The dollar sign ends the string and is not printed, so the x after it is not either.
    const uint8_t out[] = {'h', 'i', '$', 'x'};
    dos.printString(out);
    const uint8_t err[] = {'e'};
    EXPECT_TRUE(dos.write(STDERR, err).ok());
    // The refused write must leave no trace in the two recordings compared below.
    EXPECT_EQ(dos.write(9, err).error, DOS_ERROR_INVALID_HANDLE);
    EXPECT_EQ(machine.standardOutput(), "hi");
    EXPECT_EQ(machine.standardError(), "e");
}

TEST(Terminate, EndsTheRunWithItsReturnCode)
{
    TestMachine machine;
    auto result = machine.run([](Shell& shell) { shell.pc.dos.terminate(0); });
    EXPECT_EQ(result.how, RunEnd::Terminated);
    EXPECT_EQ(result.returnCode, 0);
}

}  // namespace
}  // namespace vexta
