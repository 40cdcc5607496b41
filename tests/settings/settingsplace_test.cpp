/*
 * Covers where settings are loaded from and saved to: a user's text file laid over the system's,
 * or the block in the executable itself. The fixture points a simulated machine at two files in a
 * temporary folder, and each started machine stands for one run that loads settings, changes them
 * in memory and saves on exit. Several tests start two runs before either saves, to check that a
 * save merges its own changes into what the file holds by then. The rest cover export and import
 * as text, and blocks with values out of range.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "screen/fields.h"
#include "services/process.h"
#include "settings/savesettings.h"
#include "settings/settingsblock.h"
#include "settings/settingsplace.h"
#include "shell.h"
#include "support/casename.h"
#include "support/executablecopy.h"
#include "support/filetext.h"
#include "support/tempdrive.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;
using test::ExecutableCopy;
using test::RunEnd;
using test::TestMachine;

// An installed vexta of a user: the user's file over the system's.
class UserFiles : public ::testing::Test {
protected:
    // Saves go to the user's file and the system file is only read. The system file is also named
    // as the lock file, so a password set in it decides whether the user's file counts at all.
    SettingsHome home() const
    {
        SettingsHome home;
        home.save = SettingsHome::Save::File;
        home.saveFile = user;
        home.ownFile = user;
        home.systemFile = system;
        home.lockFile = system;
        // A reset deletes the user's file instead of writing zeros into it, which lets the
        // system's settings show again.
        home.resetRemoves = true;
        return home;
    }
    // A run that has started: its settings read as start-up reads them.
    std::unique_ptr<TestMachine> started()
    {
        // Each call gives a separate machine with its own memory, while the settings files are
        // shared through the fixture. Calling it again therefore acts as a later run, or as a
        // second one at the same time.
        auto machine = std::make_unique<TestMachine>();
        machine->pc().settingsHome = home();
        // COMSPEC has to be present: a save that does not find it ends the program instead of
        // returning.
        machine->pc().dos.load({"COMSPEC=C:\\COMMAND.COM"}, "C:\\VEXTA.EXE", "");
        EXPECT_EQ(machine->run(loadSettings).how, RunEnd::Returned);
        return machine;
    }
    // Quits with "Save Changes" answered Y.
    static void save(TestMachine& machine)
    {
        machine.press(typedCharacter('y'));
        EXPECT_EQ(machine.run(saveSettingsOnExit).how, RunEnd::Returned) << machine.standardError();
    }

    // Declared ahead of the two paths because members are initialised in order of declaration and
    // both paths are built from its root.
    test::TempDrive folders;
    fs::path system = folders.root() / "etc" / "vexta" / "settings";
    fs::path user = folders.root() / "home" / ".config" / "vexta" / "settings";
};

TEST_F(UserFiles, TheUsersFileLiesOverTheSystemsAndABadLineIsToldByNumber)
{
    folders.write("etc/vexta/settings",
                  "header = \"Admin\"\nheader.designed = 1\ncommand.A = \"DIR\"\nsaver.minutes = 5\n");
    // The bad value is on the second line, which is the number the message must give. The unknown
    // name on the third line draws no message at start, since standard error is compared as a
    // whole.
    folders.write("home/.config/vexta/settings", "command.B = \"mine\"\nsaver.minutes = 0\nnewer.field = 1\n");
    auto machine = started();
    SettingsBlock& block = machine->shell().settings.block;
    EXPECT_EQ(textOf(block.headerText), "Admin");
    EXPECT_EQ(textOf(block.commands[0]), "DIR");
    EXPECT_EQ(textOf(block.commands[1]), "mine");
    EXPECT_EQ(block.saverMinutes, 5) << "the bad line keeps the value from below";
    EXPECT_EQ(textOf(block.descriptions[0]), "Command Description......") << "the built-in block under both";
    EXPECT_EQ(machine->standardError(),
              "vexta: " + user.string() + ":2: saver.minutes takes a number from 1 to 59\r\n");
}

TEST_F(UserFiles, ASaveGoesToTheUsersFileAndLeavesTheSystemsAlone)
{
    const std::string systemText = "command.A = \"DIR\"\n";
    folders.write("etc/vexta/settings", systemText);
    auto machine = started();
    setText(machine->shell().settings.block.commands[1], "CD \\LEDGER");
    markSettingsChanged(machine->shell());
    save(*machine);
    std::string saved = test::fileText(user);
    // A backslash is doubled in the text file, so CD \LEDGER in memory is written as CD \\LEDGER.
    EXPECT_TRUE(test::holdsLine(saved, "command.B = \"CD \\\\LEDGER\"")) << saved;
    EXPECT_EQ(saved.find("command.A"), std::string::npos) << "the user's file holds the user's own settings";
    EXPECT_EQ(test::fileText(system), systemText);
    EXPECT_EQ(machine->shell().settings.SettingsChanged, 0);
    // A fresh run reads the value back, which proves that the escaped text is turned into the
    // original again.
    EXPECT_EQ(textOf(started()->shell().settings.block.commands[1]), "CD \\LEDGER");

    // What the administrator changes later reaches the user, but for the user's own settings.
    folders.write("etc/vexta/settings", "command.A = \"DIR /W\"\ncommand.B = \"ADMIN\"\n");
    // The new run sees the administrator's new command A, because the user never set it, but keeps
    // its own command B although the system file now has one too.
    auto later = started();
    SettingsBlock& next = later->shell().settings.block;
    EXPECT_EQ(textOf(next.commands[0]), "DIR /W");
    EXPECT_EQ(textOf(next.commands[1]), "CD \\LEDGER");
}

// Two runs of one user read the same file; each saves what it changed, and the other's changes
// stay. A field both changed has the later save's value.
TEST_F(UserFiles, TwoRunsSavingKeepBothChanges)
{
    // Both runs load before either saves, so the second one does not know of the first one's
    // changes when its turn comes.
    auto first = started();
    auto second = started();
    // Slot 1 is changed by the first run only, slot 2 by the second only and slot 0 by both, which
    // separates merging from overwriting.
    setText(first->shell().settings.block.commands[1], "first B");
    setText(first->shell().settings.block.commands[0], "first A");
    first->shell().settings.SettingsChanged = 1;
    setText(second->shell().settings.block.commands[2], "second C");
    setText(second->shell().settings.block.commands[0], "second A");
    second->shell().settings.SettingsChanged = 1;
    save(*first);
    // This save reads the file again and puts only its own changes on top. Writing its whole
    // memory block instead would lose the "first B" just saved.
    save(*second);
    auto third = started();
    SettingsBlock& next = third->shell().settings.block;
    EXPECT_EQ(textOf(next.commands[0]), "second A");
    EXPECT_EQ(textOf(next.commands[1]), "first B");
    EXPECT_EQ(textOf(next.commands[2]), "second C");
    EXPECT_EQ(textOf(second->shell().settings.block.commands[1]), "first B") << "the run sees what it saved over";
}

// While the administrator's file is protected by a password, users' own files are shut out.
TEST_F(UserFiles, ALockedSystemFileKeepsTheUsersFileOut)
{
    // The password switch in the system file is what locks; the user's header below is then
    // ignored although its file is present and readable.
    folders.write("etc/vexta/settings", "header = \"Admin\"\nheader.designed = 1\npassword.on = 1\n");
    const std::string mine = "header = \"Mine\"\n";
    folders.write("home/.config/vexta/settings", mine);
    auto machine = started();
    Shell& shell = machine->shell();
    EXPECT_EQ(textOf(shell.settings.block.headerText), "Admin");

    // Row 24 says so while the first change is made, and not again.
    setText(shell.settings.block.commands[1], "mine");
    std::vector<std::string> rows;
    auto row24 = [&] { rows.push_back(test::textAt(machine->pc(), 24, 18, 43)); };
    // The row is looked at after one second and again two seconds later: first with the notice
    // showing, then with the row restored.
    machine->idle(std::chrono::seconds(1)).act(row24).idle(std::chrono::seconds(2)).act(row24);
    EXPECT_EQ(machine
                  ->run([&](Shell& s) {
                      // Marked twice on purpose: the notice belongs to the first change only.
                      markSettingsChanged(s);
                      markSettingsChanged(s);
                      s.pc.delay(2000);
                  })
                  .how,
              RunEnd::Returned);
    EXPECT_EQ(rows, (std::vector<std::string>{"      Changes can not be Saved Here        ", std::string(43, ' ')}));
    EXPECT_EQ(test::attrAt(machine->pc(), 24, 18), 0x07) << "the row as it was before";

    // No key has been queued, since the save has to return without asking a question.
    EXPECT_EQ(machine->run(saveSettingsOnExit).how, RunEnd::Returned);
    EXPECT_NE(test::textAt(machine->pc(), 10, 30, 18), "Save Changes (Y/N)") << "no question that cannot be kept";
    EXPECT_EQ(machine->standardError(), "vexta: settings not saved: the administrator's settings in " +
                                            system.string() +
                                            " are protected by a password, which keeps users' own settings out; "
                                            "the administrator can change them there\r\n");
    EXPECT_EQ(test::fileText(user), mine);
    // The password record takes a path of its own to the file, so it is checked separately that it
    // leaves the user's file alone too.
    EXPECT_EQ(machine->run([](Shell& s) { savePasswordRecord(s); }).how, RunEnd::Returned);
    EXPECT_EQ(test::fileText(user), mine);
}

TEST_F(UserFiles, ResetRemovesTheUsersFileAndTheSystemsSettingsShowAgain)
{
    folders.write("etc/vexta/settings", "command.A = \"DIR\"\n");
    folders.write("home/.config/vexta/settings", "command.A = \"mine\"\n");
    auto machine = started();
    EXPECT_EQ(textOf(machine->shell().settings.block.commands[0]), "mine");
    EXPECT_EQ(machine->run(resetSettings).how, RunEnd::Returned);
    EXPECT_FALSE(fs::exists(user));
    // Memory is loaded again after the file is gone, so the system's value is in use at once and
    // not only at the next start.
    EXPECT_EQ(textOf(machine->shell().settings.block.commands[0]), "DIR");
    EXPECT_TRUE(fs::exists(system));
}

TEST_F(UserFiles, WhereNothingCanBeSavedTheQuitSaysWhereSettingsCouldGo)
{
    // Built by hand because started() would install a home that can be saved to.
    auto machine = std::make_unique<TestMachine>();
    SettingsHome nowhere = home();
    nowhere.save = SettingsHome::Save::Nowhere;
    // The reason is quoted in the middle of the message expected below, followed by the places
    // where the settings could go.
    nowhere.nowhere = "no HOME to keep a settings file in";
    machine->pc().settingsHome = nowhere;
    ASSERT_EQ(machine->run(loadSettings).how, RunEnd::Returned);
    machine->shell().settings.block.julianEnabled = 1;
    machine->idle(std::chrono::seconds(5));
    EXPECT_EQ(machine->run(markSettingsChanged).how, RunEnd::Returned);
    EXPECT_EQ(machine->run(saveSettingsOnExit).how, RunEnd::Returned);
    EXPECT_EQ(machine->standardError(),
              "vexta: settings not saved: no HOME to keep a settings file in; they could go to a file named by "
              "VEXTA_SETTINGS=FILE, or into a copy of vexta of your own\r\n");
    EXPECT_FALSE(fs::exists(user));
}

// The executable's own block, saved by two runs of one private copy.
TEST(ExecutableBlock, TwoRunsSavingKeepBothChanges)
{
    test::TempDrive outside;
    TestMachine first;
    ExecutableCopy copy(first, outside.root());
    TestMachine second;
    // Both machines refer to the same executable file, as two runs of one installed copy would.
    second.pc().self = first.pc().self;
    second.pc().dos.load({"COMSPEC=C:\\COMMAND.COM"}, copy.file().string(), "");
    // Both have to load before the first save, so that each compares its changes with the same
    // starting block.
    for (TestMachine* machine : {&first, &second}) ASSERT_EQ(machine->run(loadSettings).how, RunEnd::Returned);

    setText(first.shell().settings.block.commands[1], "first B");
    first.shell().settings.block.saverMinutes = 9;
    first.shell().settings.SettingsChanged = 1;
    setText(second.shell().settings.block.commands[2], "second C");
    // Both runs change the saver minutes, 9 in the first and 11 here. The second saves last, so 11
    // is expected in the file.
    second.shell().settings.block.saverMinutes = 11;
    second.shell().settings.SettingsChanged = 1;
    for (TestMachine* machine : {&first, &second}) {
        machine->press(typedCharacter('y'));
        ASSERT_EQ(machine->run(saveSettingsOnExit).how, RunEnd::Returned) << machine->standardError();
    }
    // The expected block is built from the shipped defaults and the merged changes, not copied
    // from either run's memory.
    SettingsBlock expected = shippedSettings();
    setText(expected.commands[1], "first B");
    setText(expected.commands[2], "second C");
    expected.saverMinutes = 11;
    EXPECT_EQ(copy.content(), copy.originalWith(expected.bytes()));
    EXPECT_EQ(copy.start(), 0);
}

// Export, then import into another copy: the same block, byte for byte.
TEST(ExecutableBlock, ExportThenImportGivesTheSameBlock)
{
    TestMachine from;
    ExecutableCopy source(from);
    SettingsBlock& block = from.shell().settings.block;
    // Mixes bytes above 0x7F, quotes, a backslash and a control character, each of which the text
    // form must carry without loss.
    setText(block.headerText, "Kasse \x8E\xE1 \"1\" \\ \x01");
    block.headerDesigned = 1;
    // The B lies behind the zero that ends the text. It is not part of the command as shown, yet
    // it has to survive for the blocks to match byte for byte.
    block.commands[4] = {'A', 0, 'B'};
    // A zero in the middle and a value in the last place show that the password is carried as
    // seven bytes, not as text that ends at the first zero.
    block.PasswordRecord.password = {0x91, 0x00, 0x93, 0, 0, 0, 0x7F};
    block.PasswordRecord.reserved = 200;
    block.saverMinutes = 42;
    std::string text = exportedSettings(from.shell());

    TestMachine to;
    ExecutableCopy target(to);
    ImportResult result;
    ASSERT_EQ(to.run([&](Shell& shell) { result = importSettings(shell, "menu", text); }).how, RunEnd::Returned);
    EXPECT_TRUE(result.written);
    EXPECT_TRUE(result.messages.empty());
    EXPECT_EQ(target.block(), std::vector<uint8_t>(block.bytes().begin(), block.bytes().end()));

    // A bad file is refused whole, its first bad line named; unknown names are only noted.
    ImportResult refused;
    std::string bad = "# menu\nfuture = 1\ncommand.A = \"ok\"\ncommand.B = \"\\q\"\nsaver.minutes = 99\n";
    ASSERT_EQ(to.run([&](Shell& shell) { refused = importSettings(shell, "menu", bad); }).how, RunEnd::Returned);
    EXPECT_FALSE(refused.written);
    EXPECT_EQ(refused.messages, (std::vector<std::string>{
                                    "menu:2: unknown name \"future\" ignored",
                                    "menu:4: bad escape in the text of command.B: only \\xNN, \\\\ and \\\" are known",
                                    "menu: not imported; nothing was changed"}));
    // The target still holds the block from the first import, untouched by the refused one.
    EXPECT_EQ(target.block(), std::vector<uint8_t>(block.bytes().begin(), block.bytes().end()));
}

// A damaged block: values out of their range are taken as their defaults once, at start, and
// reach the executable only with the next save.
struct Damage {
    const char* name;
    // Where in the block the damaged bytes are put, counted from the start of the block.
    size_t offset;
    std::vector<uint8_t> bytes;
    // Where the result is read back, kept apart from the place of the damage; the cases below use
    // the same offset for both.
    size_t checkedOffset;
    std::vector<uint8_t> inUse;  // what the run works with there
};

// Each case damages one field. Minutes outside 1 to 59 become 3, the valid limit 59 stays, and a
// text without its closing zero loses its last character to one.
class DamagedBlock : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedBlock, IsTakenAsItsDefaultsAndRewrittenAtTheNextSave)
{
    const Damage& damage = GetParam();
    TestMachine machine;
    ExecutableCopy copy(machine);
    SettingsState& settings = machine.shell().settings;
    std::copy(damage.bytes.begin(), damage.bytes.end(), settings.block.bytes().begin() + damage.offset);
    {
        // Opened for reading as well as writing, because opening for output alone would empty the
        // file.
        std::fstream file(copy.file(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(copy.blockOffset() + damage.offset));
        file.write(reinterpret_cast<const char*>(damage.bytes.data()),
                   static_cast<std::streamsize>(damage.bytes.size()));
    }
    settings.onFile = settings.block;  // as loaded: memory holds what the file holds
    // The state after the damage, not the original, is what the file must still equal once the
    // settings have been loaded.
    const std::vector<uint8_t> damaged = copy.content();

    ASSERT_EQ(machine.run(loadSettings).how, RunEnd::Returned);
    auto inUse = settings.block.bytes().subspan(damage.checkedOffset, damage.inUse.size());
    EXPECT_EQ(std::vector<uint8_t>(inUse.begin(), inUse.end()), damage.inUse);
    EXPECT_EQ(copy.content(), damaged) << "nothing is written at start";

    // A change in an unrelated field gives the save its reason to run; the corrected bytes have to
    // reach the file along with it.
    settings.block.julianEnabled = 1;
    settings.SettingsChanged = 1;
    machine.press(typedCharacter('y'));
    ASSERT_EQ(machine.run(saveSettingsOnExit).how, RunEnd::Returned);
    std::vector<uint8_t> saved = copy.block();
    EXPECT_EQ(
        std::vector<uint8_t>(saved.begin() + static_cast<std::ptrdiff_t>(damage.checkedOffset),
                             saved.begin() + static_cast<std::ptrdiff_t>(damage.checkedOffset + damage.inUse.size())),
        damage.inUse);
}

// Fills a text field to its last byte, leaving no room for the closing zero.
std::vector<uint8_t> letters(size_t count, uint8_t letter) { return std::vector<uint8_t>(count, letter); }

// The result is one byte longer than count: 25 letters D and the zero make the 26 bytes of a
// description.
std::vector<uint8_t> lettersThenZero(size_t count, uint8_t letter)
{
    std::vector<uint8_t> bytes(count, letter);
    bytes.push_back(0);
    return bytes;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Blocks, DamagedBlock, ::testing::Values(
    Damage{"SaverMinutesZero", 0x06E4, {0}, 0x06E4, {3}},
    Damage{"SaverMinutesSixty", 0x06E4, {60}, 0x06E4, {3}},
    Damage{"SaverMinutes255", 0x06E4, {255}, 0x06E4, {3}},
    Damage{"SaverMinutesFiftyNineStays", 0x06E4, {59}, 0x06E4, {59}},
    Damage{"DescriptionWithoutItsZero", 0x0496 + 26 * 2, letters(26, 'D'), 0x0496 + 26 * 2, lettersThenZero(25, 'D')},
    Damage{"CommandWithoutItsZero", 0x0034 + 51 * 4, letters(51, 'C'), 0x0034 + 51 * 4, lettersThenZero(50, 'C')},
    Damage{"HeaderWithoutItsZero", 0, letters(51, 'H'), 0, lettersThenZero(50, 'H')}),
    test::ByName{});
// clang-format on

}  // namespace
}  // namespace vexta
