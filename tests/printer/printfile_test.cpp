#include "printer/printfile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "printer/printoptions.h"
#include "printer/status.h"
#include "shell.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using namespace std::chrono_literals;
using test::attrAt;
using test::TestMachine;
using test::textAt;

using Writes = std::vector<std::vector<uint8_t>>;

std::vector<uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

std::string printed(const TestMachine& machine)
{
    return std::string(machine.printerOutput().begin(), machine.printerOutput().end());
}

std::vector<size_t> writeSizes(const TestMachine& machine)
{
    std::vector<size_t> sizes;
    for (const auto& write : machine.printerWrites()) sizes.push_back(write.size());
    return sizes;
}

// A file of count bytes that are printed as they are.
std::string plainText(size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i) text.push_back(static_cast<char>('a' + i % 26));
    return text;
}

HostChoices withPrinter()
{
    HostChoices choices;
    choices.printer = true;
    return choices;
}

// Print Options, Tab, the name typed, Enter, and Esc to leave the dialog.
void printByName(TestMachine& machine, std::string_view name)
{
    machine.press(namedKey(scan::TAB)).type(name).press(namedKey(scan::ENTER)).idle(1s);
    machine.press(namedKey(scan::ESC));
    machine.run(showPrintOptions);
}

TEST(PrintFile, BytesGoOutInSevenBitsWithoutBellOrEscape)
{
    TestMachine machine(withPrinter());
    machine.drive().write("NOTE.TXT", std::string("A\x07\x1B\x8D\xC1\x9B\x87z\x80", 9));
    printByName(machine, "NOTE.TXT");
    EXPECT_EQ(printed(machine), std::string("A\0\0\rA\0\0z\0", 9));
}

struct BlockCase {
    size_t size;
    std::vector<size_t> writes;
};

// One read and one write per block of 256 bytes; a file of whole blocks ends on a read of 0.
TEST(PrintFile, TheFileGoesOutInBlocksOf256)
{
    for (const BlockCase& c : {BlockCase{0, {}}, BlockCase{44, {44}}, BlockCase{256, {256}}, BlockCase{300, {256, 44}},
                               BlockCase{513, {256, 256, 1}}}) {
        TestMachine machine(withPrinter());
        std::string text = plainText(c.size);
        machine.drive().write("DOCS/PAGE.TXT", text);
        printByName(machine, "DOCS\\PAGE.TXT");
        EXPECT_EQ(writeSizes(machine), c.writes) << c.size;
        EXPECT_EQ(printed(machine), text) << c.size;
    }
}

// Leading blanks are skipped; a name that opens nothing prints nothing and says nothing; Esc
// and Tab in the field leave without printing and without the printer's reset.
TEST(PrintFile, TheNameDecidesWhetherAnythingIsPrinted)
{
    struct Case {
        const char* name;
        std::vector<Keystroke> keys;
        std::string sent;
    };
    std::vector<Case> cases = {
        {"leadingBlanks", {}, "hello"},         {"missing", {}, ""},
        {"escape", {namedKey(scan::ESC)}, ""},  {"tab", {namedKey(scan::TAB)}, ""},
        {"empty", {namedKey(scan::ENTER)}, ""},
    };
    for (const Case& c : cases) {
        TestMachine machine(withPrinter());
        machine.drive().write("note.txt", "hello");
        machine.press(namedKey(scan::TAB));
        std::string name = c.name == std::string("missing") ? "nothing.txt" : "   NOTE.TXT";
        if (c.keys.empty()) {
            machine.type(name).press(namedKey(scan::ENTER));
        } else {
            if (c.keys.front().scan != scan::ENTER) machine.type(name);
            for (Keystroke key : c.keys) machine.press(key);
        }
        std::string row24;
        machine.idle(1s).act([&] { row24 = textAt(machine.pc(), 24, 18, 43); }).press(namedKey(scan::ESC));
        machine.run(showPrintOptions);
        EXPECT_EQ(printed(machine), c.sent) << c.name;
        EXPECT_EQ(row24, "    Press Hi-Lited Key to make Selection   ") << c.name;
    }
}

// The field takes 66 characters at most; Backspace steps back; the cursor is a blinking 16h.
TEST(PrintFile, TheFieldIsEditedOnTheScreen)
{
    TestMachine machine(withPrinter());
    Pc& pc = machine.pc();
    machine.drive().write("ac", "printed");
    std::string full, cursor, edited, mark, fieldAfter;
    uint8_t cursorAttr = 0;
    machine.press(namedKey(scan::TAB)).type(std::string(70, 'x')).idle(1s).act([&] {
        full = textAt(pc, 18, 8, 66);
        cursor = textAt(pc, 18, 74, 1);
        cursorAttr = attrAt(pc, 18, 74);
        mark = textAt(pc, 16, 2, 1);
    });
    for (int i = 0; i < 70; ++i) machine.press(namedKey(scan::BACKSPACE));
    machine.type("ab").press(namedKey(scan::BACKSPACE)).type("c").idle(1s).act([&] { edited = textAt(pc, 18, 8, 3); });
    machine.press(namedKey(scan::ENTER)).idle(1s).act([&] { fieldAfter = textAt(pc, 18, 8, 67); });
    machine.press(namedKey(scan::ESC));
    machine.run(showPrintOptions);
    EXPECT_EQ(full, std::string(66, 'x'));
    EXPECT_EQ(cursor, "\x16");
    EXPECT_EQ(cursorAttr, 0x87);
    EXPECT_EQ(mark, "\xFB");
    EXPECT_EQ(edited, "ac\x16");
    EXPECT_EQ(fieldAfter, std::string(67, '\0'));
    EXPECT_EQ(printed(machine), "printed");
}

// Esc is read between bytes: the block it falls in is not sent, and a ready printer gets CAN
// and ESC @ after it.
TEST(PrintFile, EscStopsBeforeTheNextBlockAndResetsThePrinter)
{
    TestMachine machine(withPrinter());
    Pc& pc = machine.pc();
    machine.drive().write("long.txt", plainText(700));
    std::string wait, mark;
    machine.afterPrinterWrite([&] {
        if (machine.printerWrites().size() != 1) return;
        wait = textAt(pc, 2, 4, 4);
        mark = textAt(pc, 16, 2, 1);
        pc.keyboard.type(namedKey(scan::ESC));
    });
    printByName(machine, "long.txt");
    EXPECT_EQ(writeSizes(machine), (std::vector<size_t>{256, 1, 2}));
    EXPECT_EQ(machine.printerWrites()[1], bytes("\x18"));
    EXPECT_EQ(machine.printerWrites()[2], bytes("\x1B@"));
    EXPECT_EQ(wait, "Wait");
    EXPECT_EQ(mark, "\xFB");
    EXPECT_EQ(textAt(pc, 16, 2, 1), " ");
    EXPECT_EQ(textAt(pc, 2, 4, 4), "    ");
}

// A printer that goes off line keeps what it has; the rest is not sent and its line stays.
TEST(PrintFile, APrinterThatStopsBeingReadyEndsThePrint)
{
    TestMachine machine(withPrinter());
    machine.drive().write("long.txt", plainText(700));
    std::string row24;
    machine.afterPrinterWrite([&] { machine.setPrinterReady(false); });
    machine.press(namedKey(scan::TAB)).type("long.txt").press(namedKey(scan::ENTER)).idle(1s).act([&] {
        row24 = textAt(machine.pc(), 24, 18, 43);
    });
    machine.press(namedKey(scan::ESC));
    machine.run(showPrintOptions);
    EXPECT_EQ(writeSizes(machine), std::vector<size_t>{256});
    EXPECT_EQ(row24, PRINTER_NOT_READY);
}

TEST(PrintFile, TheHandlerNotesTheErrorAndAnswersIgnore)
{
    TestMachine machine(withPrinter());
    Shell& shell = machine.shell();
    machine.setPrinterWriteFault(true);
    installCriticalErrorHandler(shell);
    TransferResult written = machine.pc().dos.write(STDPRN, bytes("page"));
    EXPECT_TRUE(written.ok()) << "DOS was told to ignore the fault";
    EXPECT_EQ(shell.printer.criticalErrorSeen, 1);
}

// A write fault stops the print before the next block; the handler that was installed before
// printing takes the errors after it again.
TEST(PrintFile, AWriteFaultStopsThePrintAndTheEarlierHandlerComesBack)
{
    TestMachine machine(withPrinter());
    Dos& dos = machine.pc().dos;
    int earlierCalls = 0;
    dos.setCriticalErrorHandler([&](const CriticalError&) {
        ++earlierCalls;
        return CriticalAction::Fail;
    });
    machine.drive().write("long.txt", plainText(700));
    int attempts = 0;
    machine.setPrinterWriteFault(true);
    machine.afterPrinterWrite([&] { ++attempts; });
    printByName(machine, "long.txt");
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(earlierCalls, 0);
    EXPECT_EQ(machine.shell().printer.criticalErrorSeen, 0);

    TransferResult later = dos.write(STDPRN, bytes("x"));
    EXPECT_FALSE(later.ok());
    EXPECT_EQ(earlierCalls, 1);
}

}  // namespace
}  // namespace vexta
