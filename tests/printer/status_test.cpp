#include "printer/status.h"

#include <gtest/gtest.h>

#include "platform/bios/bda.h"
#include "platform/pc.h"
#include "screen/furniture.h"
#include "shell.h"
#include "support/casename.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using test::attrsAre;
using test::TestMachine;
using test::textAt;

HostChoices withPrinter(bool present)
{
    HostChoices choices;
    choices.printer = present;
    return choices;
}

struct StatusCase {
    const char* name;
    bool port;       // LPT1 in the BIOS data area
    bool hostReady;  // the host printer takes bytes
    uint8_t status;  // what interrupt 17h function 02h answers for printer 0
    uint16_t notReady;
};

class PrinterStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(PrinterStatus, NotReadyShowsTheLineOverTheLegend)
{
    const StatusCase& c = GetParam();
    TestMachine machine(withPrinter(c.port));
    machine.setPrinterReady(c.hostReady);
    Shell& shell = machine.shell();
    showSelectionLegend(shell);
    const std::string legend = textAt(machine.pc(), 24, 18, 43);

    EXPECT_EQ(machine.pc().printerStatus(0), c.status);
    EXPECT_EQ(checkPrinterReady(shell), c.notReady);
    EXPECT_EQ(shell.printer.printerNotReady, c.notReady);
    if (c.notReady) {
        EXPECT_EQ(textAt(machine.pc(), 24, 18, 43), PRINTER_NOT_READY);
        EXPECT_TRUE(attrsAre(machine.pc(), 24, 18, 43, 0x5E));
    } else {
        EXPECT_EQ(textAt(machine.pc(), 24, 18, 43), legend);
    }
}

INSTANTIATE_TEST_SUITE_P(Lpt1, PrinterStatus,
                         ::testing::Values(StatusCase{"noPort", false, false, 0x01, 1},
                                           StatusCase{"ready", true, true, 0x90, 0},
                                           StatusCase{"offLine", true, false, 0x08, 1}),
                         test::ByName{});

// The port address decides before the status is read: a printer the host has is no use without
// a port, and only LPT1 has a printer behind it.
TEST(PrinterStatus, APortAddressOfZeroMeansNoPrinter)
{
    TestMachine machine(withPrinter(true));
    Pc& pc = machine.pc();
    EXPECT_EQ(pc.printerStatus(1), 0x01);
    EXPECT_EQ(pc.printerStatus(7), 0x01);
    pc.bda.setWord(bda::PRINTER_BASE, 0);
    EXPECT_EQ(checkPrinterReady(machine.shell()), 1);
    EXPECT_EQ(textAt(pc, 24, 18, 43), PRINTER_NOT_READY);
}

// The line is written once: with its "P" in place nothing on row 24 is touched, and
// CurrentAttr is left as it was.
TEST(PrinterStatus, TheLineIsNotWrittenTwice)
{
    TestMachine machine(withPrinter(false));
    Shell& shell = machine.shell();
    shell.video.CurrentAttr = 0x17;
    writeTextAt(shell, 24, 18, "xxxxxxxxxxxPxxxxxxxx");
    checkPrinterReady(shell);
    EXPECT_EQ(textAt(machine.pc(), 24, 18, 20), "xxxxxxxxxxxPxxxxxxxx");
    EXPECT_TRUE(attrsAre(machine.pc(), 24, 18, 20, 0x17));

    writeTextAt(shell, 24, 29, "Q");
    checkPrinterReady(shell);
    EXPECT_EQ(textAt(machine.pc(), 24, 18, 43), PRINTER_NOT_READY);
    EXPECT_EQ(shell.video.CurrentAttr, 0x17);
}

}  // namespace
}  // namespace vexta
