#include "menubar/menubar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "menubar/pulldowns.h"
#include "platform/bios/bda.h"
#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "platform/strings/joined.h"
#include "screen/video.h"
#include "services/passwordform.h"
#include "shell.h"
#include "support/casename.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using namespace std::chrono_literals;
using test::attrAt;
using test::attrsAre;
using test::RunEnd;
using test::TestMachine;
using test::textAt;

using scan::D, scan::M, scan::S, scan::K, scan::P, scan::T, scan::E, scan::Q, scan::X;
const std::string SELECTION_LEGEND = "    Press Hi-Lited Key to make Selection   ";

// A pull-down as the screen must show it.
struct Expected {
    const char* name;
    uint8_t key;
    int titleFirst, titleLast;
    int boxLeft, boxRight, boxBottom;
    char digit;
    std::vector<std::string> items;
};

// clang-format off
const std::vector<Expected> MENUS = {
    {"Dos", D, 4, 8, 3, 21, 3, '2', {" DOS Prompt   F3 "}},
    {"Maintenance", M, 10, 22, 9, 31, 6, '3',
     {" Personalize Header  ", " Add Command         ", " Command Description ", " PassWord Protect    "}},
    {"Screen", S, 24, 31, 23, 44, 5, '4', {" Change Cursor Size ", " DOS Screen Colors  ", " Screen Saver       "}},
    {"Keyboard", K, 33, 42, 32, 50, 5, '5', {" Keyboard Speed  ", " Assign <F4> Key ", " Reset  <F4> Key "}},
    {"Print", P, 44, 52, 43, 59, 3, '6', {" Print Options "}},
    {"Tools", T, 54, 60, 53, 66, 3, '7', {" Tools Menu "}},
    {"Exit", E, 68, 73, 61, 74, 3, '8', {" Quit vEXTA "}},
};
// clang-format on

const Expected& menuOf(uint8_t key)
{
    for (const Expected& menu : MENUS)
        if (menu.key == key) return menu;
    throw std::logic_error("no such menu");
}

// A main screen stand-in: every cell a different character in the work-area colour, so that a
// cell the bar fails to put back shows.
void paintBackdrop(Shell& shell)
{
    shell.video.CurrentAttr = 0x17;
    for (int row = 0; row < 25; ++row) {
        std::string line;
        for (int column = 0; column < 80; ++column) line.push_back(static_cast<char>('!' + (row * 7 + column) % 90));
        writeTextAt(shell, row, 0, line);
    }
}

// The cells (row * 80 + column) of the rows whose character or attribute differ.
std::vector<int> cellsDiffering(const Pc& a, const Pc& b, int first, int last)
{
    std::vector<int> cells;
    for (int cell = first * 80; cell < (last + 1) * 80; ++cell) {
        size_t at = static_cast<size_t>(cell) * 2;
        if (a.video.memory[at] != b.video.memory[at] || a.video.memory[at + 1] != b.video.memory[at + 1])
            cells.push_back(cell);
    }
    return cells;
}

// The bar entered with a letter, as the main loop enters it, on a machine with a backdrop.
RunEnd openBar(TestMachine& machine, uint8_t key)
{
    return machine
        .run([&](Shell& shell) {
            paintBackdrop(shell);
            shell.flags.lastScanCode = key;
            runMenuBar(shell, key);
        })
        .how;
}

// Which pull-down stands open: its digit and its highlighted title.
char openDigit(const Pc& pc) { return static_cast<char>(pc.video.character(2, 1)); }

int highlightedItem(const Pc& pc, const Expected& menu)
{
    int found = 0;
    for (size_t i = 0; i < menu.items.size(); ++i) {
        int row = 2 + static_cast<int>(i);
        int width = static_cast<int>(menu.items[i].size());
        if (attrsAre(pc, row, menu.boxLeft + 1, width, 0x07)) {
            EXPECT_EQ(found, 0) << "two items highlighted";
            found = static_cast<int>(i) + 1;
        } else {
            EXPECT_TRUE(attrsAre(pc, row, menu.boxLeft + 1, width, 0x70)) << "item " << i + 1;
        }
    }
    return found;
}

class OpenPullDown : public ::testing::TestWithParam<Expected> {};

// Opening paints the bar, the open title, the box, the items and the digit, and blanks row 24.
TEST_P(OpenPullDown, ShowsBarBoxItemsAndDigit)
{
    const Expected& menu = GetParam();
    HostChoices withPrinter;
    withPrinter.printer = true;  // the Print pull-down keeps row 24 blank only for a ready printer
    TestMachine machine(withPrinter);
    EXPECT_EQ(openBar(machine, menu.key), RunEnd::ScriptUsedUp);
    const Pc& pc = machine.pc();

    EXPECT_EQ(textAt(pc, 0, 5, 3), "DOS");
    EXPECT_EQ(textAt(pc, 0, 11, 11), "Maintenance");
    EXPECT_EQ(textAt(pc, 0, 25, 6), "Screen");
    EXPECT_EQ(textAt(pc, 0, 34, 8), "Keyboard");
    EXPECT_EQ(textAt(pc, 0, 45, 7), "Printer");
    EXPECT_EQ(textAt(pc, 0, 55, 5), "Tools");
    EXPECT_EQ(textAt(pc, 0, 69, 4), "Exit");
    for (int column = 0; column < 80; ++column) {
        bool open = column >= menu.titleFirst && column <= menu.titleLast;
        bool keyLetter =
            column == 5 || column == 11 || column == 25 || column == 34 || column == 45 || column == 55 || column == 69;
        uint8_t want = open ? 0x07 : keyLetter ? 0x74 : 0x70;
        EXPECT_EQ(attrAt(pc, 0, column), want) << "column " << column;
    }
    // The characters between the titles are left as they were.
    EXPECT_EQ(pc.video.character(0, 0), '!');

    const int width = menu.boxRight - menu.boxLeft + 1;
    const std::string line(width - 2, '\xC4');
    EXPECT_EQ(textAt(pc, 1, menu.boxLeft, width), joined({"\xDA", line, "\xBF"}));
    EXPECT_EQ(textAt(pc, menu.boxBottom, menu.boxLeft, width), joined({"\xC0", line, "\xD9"}));
    EXPECT_TRUE(attrsAre(pc, 1, menu.boxLeft, width, 0x70));
    EXPECT_TRUE(attrsAre(pc, menu.boxBottom, menu.boxLeft, width, 0x70));
    for (size_t i = 0; i < menu.items.size(); ++i) {
        int row = 2 + static_cast<int>(i);
        EXPECT_EQ(textAt(pc, row, menu.boxLeft, width), "\xB3" + menu.items[i] + "\xB3");
        EXPECT_EQ(attrAt(pc, row, menu.boxLeft), 0x70);
        EXPECT_EQ(attrAt(pc, row, menu.boxRight), 0x70);
    }
    EXPECT_EQ(menu.boxBottom, 2 + static_cast<int>(menu.items.size()));
    EXPECT_EQ(highlightedItem(pc, menu), 1);
    EXPECT_EQ(machine.shell().menuBar.MenuSelection, 1);

    EXPECT_EQ(openDigit(pc), menu.digit);
    EXPECT_EQ(attrAt(pc, 2, 1), 0x70);
    EXPECT_EQ(textAt(pc, 24, 0, 80), std::string(80, '\0'));
    EXPECT_EQ(machine.shell().flags.lastScanCode, 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Seven, OpenPullDown, ::testing::ValuesIn(MENUS),
                         test::ByName{});
// clang-format on

TEST(DrawMenuBar, KeyLettersStayBlackOnAMonochromeScreen)
{
    HostChoices mono;
    mono.colour = false;
    TestMachine machine(mono);
    Shell& shell = machine.shell();
    detectVideo(shell);
    ASSERT_EQ(shell.video.VideoMode, 7);
    shell.video.CurrentAttr = 0x0F;
    drawMenuBar(shell);
    EXPECT_TRUE(attrsAre(machine.pc(), 0, 0, 80, 0x70));
    EXPECT_EQ(textAt(machine.pc(), 0, 69, 4), "Exit");
    EXPECT_EQ(shell.video.CurrentAttr, 0x0F);
}

// Esc and F2 close the bar from any pull-down: the screen under the box comes back, row 0 is
// blank, row 24 shows the selection legend and the digit is 1 again.
TEST(CloseBar, EscAndF2PutTheMainScreenBack)
{
    for (const Expected& menu : MENUS) {
        for (Keystroke closing : {namedKey(scan::ESC), functionKey(2)}) {
            TestMachine reference;
            reference.run(paintBackdrop);
            TestMachine machine;
            machine.press(closing);
            ASSERT_EQ(openBar(machine, menu.key), RunEnd::Returned) << menu.name;
            const Pc& pc = machine.pc();
            Shell& shell = machine.shell();
            EXPECT_EQ(shell.flags.leaveMenuBar, 1);
            EXPECT_EQ(shell.flags.QuitRequest, 0);
            EXPECT_EQ(shell.flags.DosPromptRequest, 0);
            EXPECT_EQ(textAt(pc, 0, 0, 80), std::string(80, '\0')) << menu.name;
            EXPECT_EQ(textAt(pc, 24, 18, 43), SELECTION_LEGEND) << menu.name;
            EXPECT_EQ(openDigit(pc), '1');
            // Under the box everything is back; row 22 has the clock and date the pull-down kept.
            // Closing from Tools redraws the main screen first, then puts back what the box covered.
            if (menu.key == T) {
                EXPECT_EQ(textAt(pc, 1, 33, 13), " vEXTA v2.07 ");
                for (int row = 1; row <= menu.boxBottom; ++row)
                    EXPECT_EQ(textAt(pc, row, menu.boxLeft, 14), textAt(reference.pc(), row, menu.boxLeft, 14));
            } else {
                EXPECT_EQ(cellsDiffering(reference.pc(), pc, 1, 21), std::vector<int>{2 * 80 + 1}) << menu.name;
            }
            EXPECT_EQ(attrAt(pc, 2, 1), 0x70);
            EXPECT_EQ(cellsDiffering(reference.pc(), pc, 23, 23), std::vector<int>{}) << menu.name;
            EXPECT_EQ(shell.flags.InScreenMenu, 0);
            if (menu.key == K || menu.key == T) {
                EXPECT_EQ(shell.flags.DateShownDay, 0x16);
            } else {
                EXPECT_EQ(shell.flags.DateShownDay, reference.localTime().weekday) << menu.name;
            }
        }
    }
}

struct WalkCase {
    const char* name;
    uint8_t start;
    std::vector<Keystroke> keys;
    char digit;  // of the pull-down left open
};

class Walk : public ::testing::TestWithParam<WalkCase> {};

// Left and Right hand over to the neighbours of the table, round the ends.
TEST_P(Walk, EndsInThePullDownOfTheNeighbours)
{
    const WalkCase& c = GetParam();
    TestMachine machine;
    for (const Keystroke& key : c.keys) machine.press(key);
    EXPECT_EQ(openBar(machine, c.start), RunEnd::ScriptUsedUp);
    EXPECT_EQ(openDigit(machine.pc()), c.digit);
    EXPECT_EQ(machine.shell().flags.leaveMenuBar, 0);
}

const Keystroke RIGHT = namedKey(scan::RIGHT);
const Keystroke LEFT = namedKey(scan::LEFT);

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Bar, Walk,
    ::testing::Values(WalkCase{"RightOnce", D, {RIGHT}, '3'}, WalkCase{"RightTwice", D, {RIGHT, RIGHT}, '4'},
                      WalkCase{"RightThrice", D, {RIGHT, RIGHT, RIGHT}, '5'},
                      WalkCase{"RightFour", D, {RIGHT, RIGHT, RIGHT, RIGHT}, '6'},
                      WalkCase{"RightFive", D, {RIGHT, RIGHT, RIGHT, RIGHT, RIGHT}, '7'},
                      WalkCase{"RightSix", D, {RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, RIGHT}, '8'},
                      WalkCase{"RightSeven", D, {RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, RIGHT}, '2'},
                      WalkCase{"RightFromExit", E, {RIGHT}, '2'}, WalkCase{"LeftFromDos", D, {LEFT}, '8'},
                      WalkCase{"LeftFromMaintenance", M, {LEFT}, '2'},
                      WalkCase{"LeftFromPrint", P, {LEFT, LEFT}, '4'},
                      WalkCase{"AltLetterInside", D, {altLetter('m'), altLetter('t'), typedCharacter('q')}, '2'}),
    test::ByName{});
// clang-format on

// The right-hand walk lands on each pull-down with its own box and item 1 highlighted, and
// what the previous box covered is back.
TEST(Walk, EveryHandOverRepaintsFromScratch)
{
    const uint8_t order[] = {D, M, S, K, P, T, E};
    for (int steps = 0; steps < 7; ++steps) {
        TestMachine machine;
        machine.press(namedKey(scan::DOWN)).press(namedKey(scan::DOWN));
        for (int i = 0; i < steps; ++i) machine.press(RIGHT).press(namedKey(scan::DOWN));
        ASSERT_EQ(openBar(machine, M), RunEnd::ScriptUsedUp);
        const Expected& menu = menuOf(order[(1 + steps) % 7]);
        const Pc& pc = machine.pc();
        EXPECT_EQ(openDigit(pc), menu.digit);
        bool moves = menu.items.size() > 1;
        EXPECT_EQ(highlightedItem(pc, menu), moves ? (steps == 0 ? 3 : 2) : 1) << menu.name;
        if (steps > 0) {
            const Expected& before = menuOf(order[steps % 7]);
            for (int column = before.boxLeft; column <= before.boxRight; ++column) {
                if (column >= menu.boxLeft && column <= menu.boxRight) continue;
                EXPECT_EQ(attrAt(pc, 3, column), 0x17) << menu.name << " column " << column;
            }
        }
    }
}

struct MoveCase {
    const char* name;
    uint8_t menu;
    std::vector<Keystroke> keys;
    int highlighted;
};

class MoveSelection : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveSelection, WrapsRoundTheItemsOfMultiItemPullDowns)
{
    const MoveCase& c = GetParam();
    TestMachine machine;
    for (const Keystroke& key : c.keys) machine.press(key);
    ASSERT_EQ(openBar(machine, c.menu), RunEnd::ScriptUsedUp);
    EXPECT_EQ(highlightedItem(machine.pc(), menuOf(c.menu)), c.highlighted);
    if (menuOf(c.menu).items.size() > 1) {
        EXPECT_EQ(machine.shell().menuBar.MenuSelection, c.highlighted);
    }
}

const Keystroke DOWN = namedKey(scan::DOWN);
const Keystroke UP = namedKey(scan::UP);

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Items, MoveSelection,
    ::testing::Values(MoveCase{"MaintenanceDown", M, {DOWN}, 2},
                      MoveCase{"MaintenanceFourthDown", M, {DOWN, DOWN, DOWN, DOWN}, 1},
                      MoveCase{"MaintenanceUpFromFirst", M, {UP}, 4},
                      MoveCase{"ScreenUpFromFirst", S, {UP}, 3}, MoveCase{"ScreenThirdDown", S, {DOWN, DOWN, DOWN}, 1},
                      MoveCase{"KeyboardDownUp", K, {DOWN, DOWN, UP}, 2}, MoveCase{"DosIgnores", D, {DOWN, UP, UP}, 1},
                      MoveCase{"PrintIgnores", P, {DOWN, UP}, 1}, MoveCase{"ToolsIgnores", T, {UP, DOWN}, 1},
                      MoveCase{"ExitIgnores", E, {DOWN, DOWN}, 1}),
    test::ByName{});
// clang-format on

// The single-item boxes are left exactly as they opened.
TEST(MoveSelection, SingleItemBoxesDoNotChange)
{
    for (uint8_t key : {D, P, T, E}) {
        TestMachine still;
        openBar(still, key);
        TestMachine moved;
        moved.press(DOWN).press(UP).press(DOWN);
        openBar(moved, key);
        EXPECT_EQ(cellsDiffering(moved.pc(), still.pc(), 0, 24), std::vector<int>{}) << menuOf(key).name;
    }
}

// Alt+Q and Alt+X close the bar from any pull-down with QuitRequest for the main loop, which
// asks the quit password; the bar itself never asks. Q and X without Alt do nothing.
TEST(Quit, AltQAndAltXInsideAnyPullDown)
{
    for (const Expected& menu : MENUS) {
        for (char letter : {'q', 'x'}) {
            TestMachine machine;
            machine.settings().PasswordRecord.passwordOn = 1;
            machine.settings().PasswordRecord.protectQuit = 1;
            machine.press(typedCharacter(static_cast<uint8_t>(letter))).press(altLetter(letter));
            ASSERT_EQ(openBar(machine, menu.key), RunEnd::Returned) << menu.name << letter;
            Shell& shell = machine.shell();
            EXPECT_EQ(shell.flags.QuitRequest, 1);
            EXPECT_EQ(shell.flags.MenuRequest, 0);
            EXPECT_EQ(shell.flags.leaveMenuBar, 1);
            EXPECT_EQ(textAt(machine.pc(), 24, 18, 43), SELECTION_LEGEND);
            EXPECT_EQ(textAt(machine.pc(), 0, 0, 80), std::string(80, '\0'));
        }
    }
}

// From the main screen Q and X quit at once through the main loop; nothing is drawn.
TEST(Quit, QAndXFromTheMainScreenOpenNothing)
{
    for (uint8_t key : {Q, X}) {
        TestMachine machine;
        TestMachine reference;
        reference.run(paintBackdrop);
        ASSERT_EQ(openBar(machine, key), RunEnd::Returned);
        EXPECT_EQ(machine.shell().flags.QuitRequest, 1);
        EXPECT_EQ(machine.shell().flags.leaveMenuBar, 1);
        EXPECT_EQ(cellsDiffering(machine.pc(), reference.pc(), 0, 24), std::vector<int>{});
    }
}

TEST(Quit, TheExitItem)
{
    TestMachine machine;
    machine.press(namedKey(scan::ENTER));
    ASSERT_EQ(openBar(machine, E), RunEnd::Returned);
    EXPECT_EQ(machine.shell().flags.QuitRequest, 1);
    EXPECT_EQ(machine.shell().flags.DosPromptRequest, 0);
    EXPECT_EQ(openDigit(machine.pc()), '1');
}

struct DosCase {
    const char* name;
    uint8_t passwordOn, protectDosPrompt;
    Keystroke run;
    bool requested;  // the bar returned with DosPromptRequest; otherwise it stays open
};

class DosItem : public ::testing::TestWithParam<DosCase> {};

// Esc after Enter answers the password question when one is asked, and closes the bar when not.
TEST_P(DosItem, RunsThePromptUnlessItsPasswordIsRefused)
{
    const DosCase& c = GetParam();
    TestMachine machine;
    machine.settings().PasswordRecord.passwordOn = c.passwordOn;
    machine.settings().PasswordRecord.protectDosPrompt = c.protectDosPrompt;
    machine.press(c.run).press(namedKey(scan::ESC));
    RunEnd end = openBar(machine, D);
    Shell& shell = machine.shell();
    EXPECT_EQ(shell.flags.DosPromptRequest, c.requested ? 1 : 0);
    if (c.requested) {
        EXPECT_EQ(end, RunEnd::Returned);
        EXPECT_EQ(shell.flags.leaveMenuBar, 1);
        EXPECT_EQ(shell.flags.PasswordAccepted, 0);
    } else {
        EXPECT_EQ(end, RunEnd::ScriptUsedUp);
        EXPECT_EQ(openDigit(machine.pc()), '2');
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Password, DosItem,
    ::testing::Values(DosCase{"Enter", 0, 0, namedKey(scan::ENTER), true},
                      DosCase{"F3", 0, 1, functionKey(3), true},
                      DosCase{"PasswordOnPromptFree", 1, 0, namedKey(scan::ENTER), true},
                      DosCase{"ProtectedRefused", 1, 1, namedKey(scan::ENTER), false},
                      DosCase{"ProtectedF3Refused", 1, 1, functionKey(3), false}),
    test::ByName{});
// clang-format on

// F3 is Enter in the DOS pull-down only: elsewhere it runs nothing, so the Esc after it closes.
TEST(F3, IgnoredOutsideTheDosPullDown)
{
    for (uint8_t key : {M, S, K, P, T, E}) {
        TestMachine machine;
        machine.settings().PasswordRecord.passwordOn = 1;
        machine.press(functionKey(3)).press(namedKey(scan::ESC));
        ASSERT_EQ(openBar(machine, key), RunEnd::Returned) << menuOf(key).name;
        EXPECT_EQ(machine.shell().flags.QuitRequest, 0);
        EXPECT_EQ(machine.shell().flags.DosPromptRequest, 0);
        EXPECT_NE(machine.shell().video.slot(2).left, menuOf(key).boxLeft);
    }
}

struct LockCase {
    const char* name;
    uint8_t menu;
    int item;
    uint8_t passwordOn;
    bool asks;
};

class ItemLock : public ::testing::TestWithParam<LockCase> {};

// With the password on, every Maintenance item asks first and Esc refuses it: the pull-down
// stays, the dialog does not run (its box is never saved in slot 2) and the question leaves
// rows 23 and 24 blank. The other items never ask: Enter runs the dialog, and Esc closes the
// bar after it.
TEST_P(ItemLock, MaintenanceItemsAskThePassword)
{
    const LockCase& c = GetParam();
    const Expected& menu = menuOf(c.menu);
    TestMachine machine;
    machine.settings().PasswordRecord.passwordOn = c.passwordOn;
    for (int i = 1; i < c.item; ++i) machine.press(DOWN);
    machine.press(namedKey(scan::ENTER)).press(namedKey(scan::ESC));
    // A dialog that runs takes an Esc of its own before the bar's.
    if (!c.asks) machine.press(namedKey(scan::ESC));
    RunEnd end = openBar(machine, c.menu);
    Shell& shell = machine.shell();
    const AreaSlot& dialogBox = shell.video.slot(2);
    if (c.asks) {
        EXPECT_EQ(end, RunEnd::ScriptUsedUp);
        EXPECT_EQ(openDigit(machine.pc()), menu.digit);
        EXPECT_EQ(highlightedItem(machine.pc(), menu), c.item);
        EXPECT_EQ(dialogBox.width, 0);
        EXPECT_EQ(textAt(machine.pc(), 24, 0, 80), std::string(80, '\0'));
    } else {
        EXPECT_EQ(end, RunEnd::Returned);
        EXPECT_EQ(shell.flags.leaveMenuBar, 1);
        // Print Options and the Tools menu keep their pull-downs in slot 2 themselves.
        bool keepsBox = c.menu == M || c.menu == S || c.menu == K || c.menu == P || c.menu == T;
        EXPECT_EQ(dialogBox.left, keepsBox ? menu.boxLeft : 0);
        EXPECT_EQ(dialogBox.width, keepsBox ? menu.boxRight - menu.boxLeft + 1 : 0);
    }
    EXPECT_EQ(shell.flags.QuitRequest, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Items, ItemLock,
    ::testing::Values(LockCase{"Header", M, 1, 1, true}, LockCase{"AddCommand", M, 2, 1, true},
                      LockCase{"Description", M, 3, 1, true}, LockCase{"PassWord", M, 4, 1, true},
                      LockCase{"HeaderUnlocked", M, 1, 0, false}, LockCase{"PassWordUnlocked", M, 4, 0, false},
                      LockCase{"Cursor", S, 1, 1, false}, LockCase{"Colours", S, 2, 1, false},
                      LockCase{"Saver", S, 3, 1, false}, LockCase{"Speed", K, 1, 1, false},
                      LockCase{"AssignF4", K, 2, 1, false}, LockCase{"ResetF4", K, 3, 1, false},
                      LockCase{"PrintOptions", P, 1, 1, false}, LockCase{"ToolsMenu", T, 1, 1, false}),
    test::ByName{});

// The right password, typed in either case, runs the item: the Maintenance dialog with its box
// kept in slot 2, the DOS prompt with its request; a wrong one runs neither.
TEST(ItemLock, TheRightPasswordRunsTheItem)
{
    struct Case {
        uint8_t menu;
        const char* typed;
        bool runs;
    } cases[] = {
        {M, "secret", true}, {M, "SeCrEt", true}, {M, "secre", false}, {D, "secret", true}, {D, "wrong", false}};
    const uint8_t stored[] = {'S', 'E', 'C', 'R', 'E', 'T', 0};
    std::optional<PasswordForm> form = encodePassword(stored);
    ASSERT_TRUE(form);
    for (const Case& c : cases) {
        TestMachine machine;
        PasswordRecord& lock = machine.settings().PasswordRecord;
        lock.password = *form;
        lock.passwordOn = 1;
        lock.protectDosPrompt = 1;
        machine.press(namedKey(scan::ENTER)).type(c.typed).press(namedKey(scan::ENTER));
        RunEnd end = openBar(machine, c.menu);
        Shell& shell = machine.shell();
        EXPECT_EQ(shell.flags.PasswordAccepted, 0) << c.typed;
        if (c.menu == D) {
            EXPECT_EQ(end, c.runs ? RunEnd::Returned : RunEnd::ScriptUsedUp) << c.typed;
            EXPECT_EQ(shell.flags.DosPromptRequest, c.runs ? 1 : 0) << c.typed;
        } else {
            EXPECT_EQ(end, RunEnd::ScriptUsedUp);
            EXPECT_EQ(shell.video.slot(2).width, c.runs ? 23 : 0) << c.typed;
            EXPECT_EQ(openDigit(machine.pc()), '3');
        }
    }
}

TEST(ScreenMenu, InScreenMenuOnlyWhileOpen)
{
    TestMachine open;
    ASSERT_EQ(openBar(open, S), RunEnd::ScriptUsedUp);
    EXPECT_EQ(open.shell().flags.InScreenMenu, 1);
    TestMachine walked;
    walked.press(RIGHT);
    ASSERT_EQ(openBar(walked, S), RunEnd::ScriptUsedUp);
    EXPECT_EQ(walked.shell().flags.InScreenMenu, 0);
}

struct PrinterCase {
    const char* name;
    bool port;
    bool readyAtFirst;
    bool comesOnLine;  // the printer is switched on while the pull-down is open
    bool message;
};

class PrintPullDown : public ::testing::TestWithParam<PrinterCase> {};

TEST_P(PrintPullDown, Row24FollowsThePrinter)
{
    const PrinterCase& c = GetParam();
    HostChoices choices;
    choices.printer = c.port;
    TestMachine machine(choices);
    machine.setPrinterReady(c.readyAtFirst);
    machine.idle(3s);
    if (c.comesOnLine) machine.act([&] { machine.setPrinterReady(true); }).idle(3s);
    ASSERT_EQ(openBar(machine, P), RunEnd::ScriptUsedUp);
    const Pc& pc = machine.pc();
    if (c.message) {
        EXPECT_EQ(textAt(pc, 24, 18, 43), "           Printer not Ready               ");
        EXPECT_TRUE(attrsAre(pc, 24, 18, 43, 0x5E));
    } else {
        EXPECT_EQ(textAt(pc, 24, 0, 80), std::string(80, '\0'));
    }
}

INSTANTIATE_TEST_SUITE_P(Lpt1, PrintPullDown,
                         ::testing::Values(PrinterCase{"NoPort", false, false, false, true},
                                           PrinterCase{"OffLine", true, false, false, true},
                                           PrinterCase{"Ready", true, true, false, false},
                                           PrinterCase{"ComesOnLine", true, false, true, false}),
                         test::ByName{});

// Only the Print pull-down looks at the printer.
TEST(PrintPullDown, OtherPullDownsLeaveRow24Blank)
{
    for (uint8_t key : {D, M, S, K, T, E}) {
        TestMachine machine;
        machine.idle(3s);
        ASSERT_EQ(openBar(machine, key), RunEnd::ScriptUsedUp);
        EXPECT_EQ(textAt(machine.pc(), 24, 0, 80), std::string(80, '\0')) << menuOf(key).name;
    }
}

TEST(SampleAltKey, FollowsTheAltBitOnly)
{
    TestMachine machine;
    Shell& shell = machine.shell();
    for (uint8_t state : {uint8_t{0x08}, uint8_t{0x00}, uint8_t{0xF7}, uint8_t{0xFF}, uint8_t{0x04}}) {
        machine.pc().bda.setByte(bda::SHIFT_STATE, state);
        sampleAltKey(shell);
        EXPECT_EQ(shell.flags.MenuRequest, (state & 0x08) ? 1 : 0) << int(state);
    }
}

}  // namespace
}  // namespace vexta
