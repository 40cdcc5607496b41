/*
 * Runs the memory check on simulated machines whose disk, conventional, extended and expanded
 * memory are set up to known sizes, and reads the figures back from rows 13 to 18. Disk figures
 * come from a small private mount, conventional memory from a prepared DOS arena, and the rest
 * from HostChoices. Several tests first put longer text on the rows, to see that a new figure
 * leaves nothing of it behind or that a row stays untouched.
 */
#include "tools/memorycheck.h"

#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "services/process.h"
#include "shell.h"
#include "support/privatemount.h"
#include "support/scopedenv.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;
using test::RunEnd;
using test::TestMachine;
using test::textAt;

// The value of a figure line: from column 35 up to the first blank cell.
std::string valueAt(const Pc& pc, int row)
{
    // Blank here means a zero cell, so the space in "1024 K" stays. Digits left over from a longer
    // value would be joined to the result and fail the comparison. Without a zero cell, find gives
    // npos and the whole stretch is returned.
    std::string cells = textAt(pc, row, 35, 43);
    return cells.substr(0, cells.find('\0'));
}

// The check waits for no key; the script is empty and the run must still return.
void checkMemory(TestMachine& machine) { ASSERT_EQ(machine.run(runMemoryCheck).how, RunEnd::Returned); }

// A drive C: of its own on a 1 MB tmpfs, so that its figures hold still while they are compared.
class MemoryCheckOnSmallDrive : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!mount.ok()) GTEST_SKIP() << "no private mount here";
        // Has to be set before the machine is built, since the machine's drive is to be created on
        // the mount.
        tmpdir.emplace("TMPDIR", mount.path().string());
        machine.emplace();
    }
    struct statvfs figures() const
    {
        struct statvfs f {};
        statvfs(machine->drive().root().c_str(), &f);
        return f;
    }

    // The order of the members matters: they are destroyed in reverse, so the machine goes first,
    // then TMPDIR is put back, and the mount goes last.
    test::PrivateMount mount{"size=1m"};
    std::optional<test::ScopedEnv> tmpdir;
    std::optional<TestMachine> machine;
};

TEST_F(MemoryCheckOnSmallDrive, ShowsTheDrivesCapacityAndFreeBytesAsStatvfsGivesThem)
{
    machine->drive().write("SOME.DAT", std::string(100000, 'x'));
    checkMemory(*machine);
    struct statvfs f = figures();
    const Pc& pc = machine->pc();
    EXPECT_EQ(textAt(pc, 13, 10, 24), "Disk bytes Capacity    =");
    EXPECT_EQ(textAt(pc, 14, 10, 24), "Disk bytes Available   =");
    EXPECT_EQ(valueAt(pc, 13), "1048576");
    // f_bavail counts blocks of f_frsize bytes; widening it first does the multiplication in 64
    // bits.
    EXPECT_EQ(valueAt(pc, 14), std::to_string(uint64_t{f.f_bavail} * f.f_frsize));
    EXPECT_LT(uint64_t{f.f_bavail} * f.f_frsize, 1048576u - 100000u);
}

TEST_F(MemoryCheckOnSmallDrive, AFullDriveShowsNoFreeBytesOverTheEarlierFigure)
{
    checkMemory(*machine);
    // The first run has to leave a figure other than 0, or the second could not show that it was
    // replaced.
    ASSERT_NE(valueAt(machine->pc(), 14), "0");
    {
        std::ofstream fill(machine->drive().root() / "FILL.DAT", std::ios::binary);
        std::string block(4096, 'x');
        // Writes until the drive is full and a write fails. The stream is closed at the end of the
        // block, before the drive is measured.
        while (fill.write(block.data(), static_cast<std::streamsize>(block.size()))) {}
    }
    ASSERT_EQ(figures().f_bavail, 0u);
    checkMemory(*machine);
    EXPECT_EQ(valueAt(machine->pc(), 14), "0") << "nothing of the earlier figure is left";
    EXPECT_EQ(valueAt(machine->pc(), 13), "1048576");
}

// The arena laid out so that the largest block, with the system's own block free, is P.
void leaveLargestFree(Dos& dos, uint16_t largest)
{
    uint16_t psp = dos.pspSegment();
    // Shrinks the system's block, so that the gap taken next begins right behind it. Once that gap
    // is released, the two together make up the size asked for.
    ASSERT_TRUE(dos.resizeBlock(psp, KEEP_PARAGRAPHS).ok());
    std::optional<uint16_t> gap;
    if (largest > KEEP_PARAGRAPHS) {
        MemoryResult after = dos.allocate(static_cast<uint16_t>(largest - KEEP_PARAGRAPHS));
        ASSERT_TRUE(after.ok());
        ASSERT_EQ(after.segment, psp + KEEP_PARAGRAPHS) << "the gap lies right after the system's block";
        gap = after.segment;
    }
    // More than the arena can hold, so the call fails on purpose and reports the largest free
    // block, which is then taken whole.
    MemoryResult rest = dos.allocate(0xFFFF);
    ASSERT_FALSE(rest.ok());
    if (rest.largest > 0) {
        ASSERT_TRUE(dos.allocate(rest.largest).ok());
    }
    if (gap) {
        // Released last; otherwise the request for the rest would have taken the gap as well.
        ASSERT_TRUE(dos.memory.release(*gap).ok());
    }
}

TEST(MemoryCheck, ConventionalMemoryIsTheLargestBlockLessTheReserveInKb)
{
    struct Case {
        uint16_t largest;
        std::string shown;
    };
    for (const Case& c :
         {Case{38000, "530"}, Case{4032 + 64 * 9 + 63, std::string("9\0\0", 3)}, Case{4033, std::string("0\0\0", 3)},
          Case{4032, std::string("1\0\0", 3)}, Case{KEEP_PARAGRAPHS, std::string("1\0\0", 3)}}) {
        SCOPED_TRACE(c.largest);
        TestMachine machine;
        Pc& pc = machine.pc();
        leaveLargestFree(pc.dos, c.largest);
        // Marks the cell right behind the three of the figure, to show that the value is not
        // written past column 37.
        putCell(machine.shell(), 15, 38, 'z', 0x17);
        checkMemory(machine);
        EXPECT_EQ(textAt(pc, 15, 10, 24), "Conventional Available =");
        EXPECT_EQ(textAt(pc, 15, 35, 3), c.shown);
        EXPECT_EQ(textAt(pc, 15, 38, 2), "zK") << "column 38 is not touched";
        EXPECT_EQ(pc.dos.memory.blockSize(pc.dos.pspSegment()), KEEP_PARAGRAPHS) << "the system's block is back";
        // The request is too large to succeed, so it takes nothing and merely reports the largest
        // free block.
        EXPECT_EQ(pc.dos.allocate(0xFFFF).largest, c.largest - KEEP_PARAGRAPHS) << "nothing else was taken";
    }
}

void fillFigureRows(Shell& shell)
{
    // 40 characters from column 10 cover both the label and the value columns, so any part not
    // overwritten stays visible.
    for (int row = 16; row <= 18; ++row) writeTextAt(shell, row, 10, "an earlier line of figures: 1000000000 K");
}

TEST(MemoryCheck, ExtendedAndExpandedRowsOnlyWithTheEmsDriver)
{
    // The sizes are set but the driver is not switched on: the amounts alone must not bring up the
    // rows.
    HostChoices choices;
    choices.extendedKb = 15360;
    choices.emsPages = 64;
    choices.emsFreePages = 32;
    TestMachine without(choices);
    fillFigureRows(without.shell());
    checkMemory(without);
    for (int row = 16; row <= 18; ++row)
        EXPECT_EQ(textAt(without.pc(), row, 10, 40), "an earlier line of figures: 1000000000 K") << row;

    // Nothing but the driver changes for the second machine. A page is 16 KB, so 64 pages show as
    // 1024 K and 32 as 512 K.
    choices.ems = true;
    TestMachine with(choices);
    fillFigureRows(with.shell());
    checkMemory(with);
    struct Row {
        int row;
        std::string label, value;
    };
    for (const Row& r : {Row{16, "Extented Capacity      =", "15360 K"}, Row{17, "EMS Expanded Capacity  =", "1024 K"},
                         Row{18, "EMS Expanded Available =", "512 K"}}) {
        EXPECT_EQ(textAt(with.pc(), r.row, 10, 24), r.label);
        EXPECT_EQ(valueAt(with.pc(), r.row), r.value) << "a shorter value leaves nothing of the longer one";
    }
}

TEST(MemoryCheck, ExtendedMemoryOfOneKbOrLessShowsNoRows)
{
    for (uint16_t kb : {uint16_t{0}, uint16_t{1}}) {
        HostChoices choices;
        // The driver is there this time, so the extended size alone decides, and it holds back the
        // two expanded rows as well.
        choices.ems = true;
        choices.extendedKb = kb;
        choices.emsPages = 8;
        TestMachine machine(choices);
        fillFigureRows(machine.shell());
        checkMemory(machine);
        for (int row = 16; row <= 18; ++row)
            EXPECT_EQ(textAt(machine.pc(), row, 10, 40), "an earlier line of figures: 1000000000 K") << kb;
    }
}

TEST(MemoryCheck, ValuesAreWrittenOverLongerOnesWithoutTheirLastDigits)
{
    HostChoices choices;
    choices.ems = true;
    choices.extendedKb = 999;
    choices.emsPages = 4096;  // 65536 K: past what 16 bits hold
    TestMachine machine(choices);
    // One character longer than the "999 K" to come, so the cell of its K has to be blanked.
    writeTextAt(machine.shell(), 16, 35, "1000 K");
    checkMemory(machine);
    EXPECT_EQ(valueAt(machine.pc(), 16), "999 K");
    EXPECT_EQ(valueAt(machine.pc(), 17), "65536 K");
    EXPECT_EQ(valueAt(machine.pc(), 18), "0 K");
}

}  // namespace
}  // namespace vexta
