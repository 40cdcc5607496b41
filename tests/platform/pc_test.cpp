/*
 * Drives the emulated PC through TestMachine, whose script of pauses and key presses runs on
 * virtual time, so waits of seconds can be checked to the nanosecond. The script is laid down
 * first; delay, readKey and idle then move the clock along it. Further tests cover the harness
 * itself, such as how a run ends and that each machine has its own drive, and the last ones check
 * video memory, where a cell is a character byte followed by an attribute byte.
 */
#include <gtest/gtest.h>

#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using namespace std::chrono_literals;
using test::RunEnd;
using test::TestMachine;

TEST(Delay, NUnitsCostNUnitsOfVirtualTime)
{
    // From a single unit up to the largest count 16 bits can hold.
    for (uint16_t units : std::initializer_list<uint16_t>{1, 200, 4000, 65535}) {
        TestMachine machine;
        Nanos before = machine.now();
        machine.pc().delay(units);
        EXPECT_EQ(machine.now() - before, Pc::delayLength(units)) << units;
    }
    // 1000 units last 997.333 ms, a little under a second; the tolerance is one microsecond.
    EXPECT_NEAR(static_cast<double>(Pc::delayLength(1000).count()), 997'333'000.0, 1000.0);
}

TEST(Delay, EndsEarlyOnAKeyOnlyWhenAskedTo)
{
    TestMachine machine;
    machine.idle(50ms).press(typedCharacter('k'));
    machine.pc().delay(200, true);
    EXPECT_EQ(machine.now(), Nanos(50ms));

    // A fresh machine, because the first one's clock has moved and its key is used up.
    TestMachine other;
    other.idle(50ms).press(typedCharacter('k'));
    other.pc().delay(200);
    EXPECT_EQ(other.now(), Pc::delayLength(200));
    EXPECT_TRUE(other.pc().keyReady()) << "a key typed during a delay waits in the buffer";
}

TEST(ReadKey, WaitsInTheHostUntilAKeyArrives)
{
    TestMachine machine;
    machine.idle(3s).press(functionKey(10));
    // F10 has scan code 44h and no character, so the low byte is 0.
    EXPECT_EQ(machine.pc().readKey(), 0x4400);
    EXPECT_EQ(machine.now(), Nanos(3s));
}

TEST(Idle, EndsAtTheNextChangeOfTheClockSeconds)
{
    TestMachine machine;
    // The clock starts at 9:00:05.40, so the next change of the second is 0.6 s away. The scripted
    // pause of 10 s reaches well past it.
    machine.setClock({2026, 12, 22, 2, 9, 0, 5, 40});
    machine.idle(10s);
    machine.pc().idle();
    LocalDateTime now = machine.pc().dos.time();
    EXPECT_EQ(now.second, 6);
    EXPECT_EQ(now.hundredths, 0);
}

TEST(TestMachineScript, TheRunEndsWhenTheScriptIsUsedUp)
{
    TestMachine machine;
    machine.type("ab");
    std::string read;
    RunEnd how = machine
                     .run([&](Shell& shell) {
                         // The loop has no exit of its own: the third readKey finds the script
                         // empty, and that ends the run.
                         for (;;) read.push_back(static_cast<char>(shell.pc.readKey() & 0xFF));
                     })
                     .how;
    EXPECT_EQ(how, RunEnd::ScriptUsedUp);
    EXPECT_EQ(read, "ab");
}

TEST(TestMachineScript, LiveShiftStateChangesAtItsMoment)
{
    TestMachine machine;
    // Ctrl is down from 2 s to 3 s. Each idle below moves on to the next full second, so the three
    // calls stop at 1, 2 and 3 s.
    machine.idle(2s).holdShift(bda::CTRL).idle(1s).holdShift(0);
    Pc& pc = machine.pc();
    pc.idle();
    EXPECT_EQ(pc.bda.byte(bda::SHIFT_STATE) & bda::CTRL, 0);
    pc.idle();
    EXPECT_EQ(pc.bda.byte(bda::SHIFT_STATE) & bda::CTRL, bda::CTRL);
    EXPECT_EQ(machine.now(), Nanos(2s));
    pc.idle();
    EXPECT_EQ(pc.bda.byte(bda::SHIFT_STATE) & bda::CTRL, 0);
}

TEST(TestMachineScript, ABusyLoopIsCaught)
{
    TestMachine machine;
    EXPECT_THROW(machine.run([](Shell& shell) {
        // Polling keyReady without idling never lets the script get anywhere, so run has to throw
        // instead of hanging.
        while (!shell.pc.keyReady()) {}
    }),
                 std::runtime_error);
}

TEST(TestMachineScript, EachMachineHasItsOwnDriveC)
{
    TestMachine a;
    TestMachine b;
    EXPECT_NE(a.drive().root(), b.drive().root());
    EXPECT_TRUE(std::filesystem::is_directory(a.drive().root()));
    EXPECT_EQ(a.pc().choices.driveC, a.drive().root());
    std::filesystem::path root = a.drive().root();
    {
        TestMachine scoped;
        root = scoped.drive().root();
        scoped.drive().write("DIR/SUB/FILE.TXT", "x");
        // A folder without permissions can be neither listed nor entered, yet the drive must still
        // vanish with its machine.
        std::filesystem::permissions(root / "DIR", std::filesystem::perms::none);
    }
    EXPECT_FALSE(std::filesystem::exists(root));
}

TEST(Video, ScrollMovesTheWindowAndBlanksTheNewLineInTheGivenAttribute)
{
    TestMachine machine;
    VideoAdapter& video = machine.pc().video;
    // A row is 80 cells of 2 bytes, so offset r * 160 + 10 is column 5 of row r. Row 0 gets 'a',
    // row 5 'f' and row 24 'y'.
    for (int r = 0; r < 25; ++r) video.memory[static_cast<size_t>(r * 160 + 10)] = static_cast<uint8_t>('a' + r);
    // The window is rows 5 to 15 and columns 5 to 60. Its top row, 'f', is lost, 'g' moves up from
    // row 6, and rows 4 and 16 must stay as they were.
    video.scrollUp(1, 0x17, {5, 5, 15, 60});
    EXPECT_EQ(video.character(5, 5), 'g');
    EXPECT_EQ(video.character(14, 5), 'p');
    EXPECT_EQ(video.character(15, 5), ' ');
    EXPECT_EQ(video.attribute(15, 5), 0x17);
    EXPECT_EQ(video.character(4, 5), 'e');
    EXPECT_EQ(video.character(16, 5), 'q');
    EXPECT_EQ(video.character(5, 61), ' ');
    // Back down again: 'g' returns to row 6 and the blank line now comes in at the top.
    video.scrollDown(1, 0x1E, {5, 5, 15, 60});
    EXPECT_EQ(video.character(6, 5), 'g');
    EXPECT_EQ(video.attribute(5, 5), 0x1E);
}

TEST(Video, BorderColourIsKeptInTheColourSelectCopy)
{
    TestMachine machine;
    machine.pc().video.setBorder(0x01);
    EXPECT_EQ(machine.pc().video.border(), 0x01);
    EXPECT_EQ(machine.pc().bda.byte(bda::COLOUR_SELECT), 0x21);  // palette bit of the start value kept
}

TEST(Video, ReadCharacterAndAttributeAtTheCursor)
{
    TestMachine machine;
    VideoAdapter& video = machine.pc().video;
    video.memory[2 * (3 * 80 + 4)] = 'Z';
    video.memory[2 * (3 * 80 + 4) + 1] = 0x1F;
    video.setCursorPosition(0, {3, 4});
    // The attribute is the high byte and the character the low one: 1Fh and 'Z', 5Ah.
    EXPECT_EQ(video.readCharacterAndAttribute(0), 0x1F5A);
}

}  // namespace
}  // namespace vexta
