/*
 * Checks that changed settings reach the settings block inside the program's own executable, and
 * that no other byte of that file moves. A typical test sets up a simulated machine, places a
 * private copy of the executable, changes the settings in memory, queues the keystrokes and then
 * runs a save, a reset or a password record write. Keys and idle times have to be queued before
 * the run, because the run consumes them. Afterwards the tests compare the file with its original
 * bytes, and look at the memory block, the screen or standard error. Refused writes are expected
 * to end the run with a message and leave the directory tree unchanged.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "screen/fields.h"
#include "screen/video.h"
#include "settings/savesettings.h"
#include "settings/selfimagewrite.h"
#include "settings/settingsblock.h"
#include "shell.h"
#include "support/casename.h"
#include "support/elfsection.h"
#include "support/endedprocess.h"
#include "support/executablecopy.h"
#include "support/tempdrive.h"
#include "support/testmachine.h"

namespace vexta {
namespace {

using namespace std::chrono_literals;
using test::attrAt;
using test::attrsAre;
using test::ExecutableCopy;
using test::RunEnd;
using test::TestMachine;
using test::textAt;

// Compared with the whole of standard error, so the line breaks before and after the text count as
// well.
const std::string CANNOT_FIND = "\r\nCannot Find VEXTA.EXE\r\n";
const std::string CANNOT_WRITE = "\r\nCannot Write VEXTA.EXE\r\n";

// Changes as the dialogs make them: a designed header, a command, the saver minutes.
void makeChanges(SettingsState& settings)
{
    setText(settings.block.headerText, "Accounts Department");
    settings.block.headerDesigned = 1;
    setText(settings.block.commands[3], "CD \\LEDGER");
    // Differs from the shipped 3, so the reset test can tell a kept saved value from a restored
    // default.
    settings.block.saverMinutes = 9;
    settings.SettingsChanged = 1;
}

std::vector<uint8_t> bytesOf(const SettingsBlock& block) { return {block.bytes().begin(), block.bytes().end()}; }

// Tells a file that was left alone from one replaced by an identical file, which a comparison of
// bytes cannot do. A file that stat cannot reach gives 0.
ino_t inodeOf(const std::filesystem::path& file)
{
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Sorted because directory iteration has no fixed order. Names that begin with a dot are listed
// too, so a private copy left behind by a save shows up.
std::vector<std::string> namesIn(const std::filesystem::path& directory)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SaveSettingsOnExit, WithoutChangesShowsNothingAndWritesNothing)
{
    TestMachine machine;
    ExecutableCopy copy(machine);
    // A fill of one odd byte makes any write to the screen visible, even one that draws blanks.
    std::fill(machine.pc().video.memory.begin(), machine.pc().video.memory.end(), uint8_t{0x5A});
    ino_t before = inodeOf(copy.file());
    machine.shell().settings.block.saverEnabled = 1;  // as "/S" arms it: for this run only

    EXPECT_EQ(machine.run(saveSettingsOnExit).how, RunEnd::Returned);
    EXPECT_TRUE(std::all_of(machine.pc().video.memory.begin(), machine.pc().video.memory.end(),
                            [](uint8_t b) { return b == 0x5A; }));
    EXPECT_EQ(copy.content(), copy.original());
    // A save puts a new file in place by renaming, so an unchanged inode shows that not even an
    // identical file was written.
    EXPECT_EQ(inodeOf(copy.file()), before);
}

// The parameter is true for a colour machine and false for a monochrome one; only the shadow of
// the box is expected to differ between them.
class SaveDialog : public ::testing::TestWithParam<bool> {};

TEST_P(SaveDialog, AsksOverTheShadedScreenAndStaysAfterNo)
{
    bool colour = GetParam();
    TestMachine machine(HostChoices{.colour = colour});
    ExecutableCopy copy(machine);
    makeChanges(machine.shell().settings);
    machine.press(typedCharacter('n'));
    EXPECT_EQ(machine
                  .run([](Shell& shell) {
                      detectVideo(shell);
                      saveSettingsOnExit(shell);
                  })
                  .how,
              RunEnd::Returned);

    const Pc& pc = machine.pc();
    // The box covers rows 8 to 10 and columns 28 to 51, and its shadow reaches row 11 and column
    // 53. These cells are two screen corners and the nearest cells outside both, where the shading
    // character must still stand.
    for (auto [row, column] : {std::pair{0, 0}, {24, 79}, {7, 28}, {12, 40}, {9, 27}, {9, 54}})
        EXPECT_EQ(textAt(pc, row, column, 1), "\xB0") << row << "," << column;
    EXPECT_TRUE(attrsAre(pc, 0, 0, 80, 0x70));
    // The title is centred in the 24 columns of the box: 5 blanks, 13 characters of title and 6
    // blanks.
    EXPECT_EQ(textAt(pc, 8, 28, 24), std::string(5, ' ') + " vEXTA v2.07 " + std::string(6, ' '));
    EXPECT_TRUE(attrsAre(pc, 8, 28, 24, 0x4F));
    EXPECT_EQ(textAt(pc, 9, 28, 24), std::string(24, ' '));
    EXPECT_EQ(textAt(pc, 10, 28, 20), "  Save Changes (Y/N)");
    EXPECT_TRUE(attrsAre(pc, 9, 28, 24, 0x3F));
    EXPECT_TRUE(attrsAre(pc, 10, 28, 20, 0x3F));
    // The cell right after the 20 columns of the question, at 28 + 20 = 48, holds the input mark.
    // Its attribute is the box's 0x3F with the top bit added, which gives 0xBF.
    EXPECT_EQ(textAt(pc, 10, 48, 1), "\x16");
    EXPECT_EQ(attrAt(pc, 10, 48), 0xBF);

    struct Cell {
        int row, column;
    };
    // The shadow lies one row below the box, shifted right by one column, and two columns wide at
    // its right side. In colour it is blank with attribute 0x08; in monochrome the shaded
    // background shows through unchanged.
    for (Cell shadow :
         {Cell{11, 29}, Cell{11, 52}, Cell{9, 52}, Cell{10, 52}, Cell{9, 53}, Cell{10, 53}, Cell{11, 53}}) {
        EXPECT_EQ(attrAt(pc, shadow.row, shadow.column), colour ? 0x08 : 0x70) << shadow.row << "," << shadow.column;
        EXPECT_EQ(textAt(pc, shadow.row, shadow.column, 1), colour ? " " : "\xB0");
    }
    // Columns 29 to 52, the whole lower edge of the shadow rather than its ends alone.
    EXPECT_TRUE(attrsAre(pc, 11, 29, 24, colour ? 0x08 : 0x70));
    EXPECT_EQ(copy.content(), copy.original());
    // Answering no keeps the changes pending: the flag is cleared by a successful save, not by the
    // question having been asked.
    EXPECT_EQ(machine.shell().settings.SettingsChanged, 1);
}

INSTANTIATE_TEST_SUITE_P(ColourAndMonochrome, SaveDialog, ::testing::Bool(),
                         [](const auto& param) { return test::caseName(param.param ? "colour" : "monochrome"); });

struct Answer {
    const char* name;
    Keystroke key;
    bool saves;
};

// Runs one save for each key. The letter counts in either case and also together with Alt, while
// Enter and Esc are refusals just like N, so there is no default answer that saves.
class SaveAnswer : public ::testing::TestWithParam<Answer> {};

TEST_P(SaveAnswer, OnlyTheYKeySaves)
{
    TestMachine machine;
    ExecutableCopy copy(machine);
    SettingsState& settings = machine.shell().settings;
    makeChanges(settings);
    machine.press(GetParam().key);

    EXPECT_EQ(machine.run(saveSettingsOnExit).how, RunEnd::Returned);
    // A refusal must leave both sides alone: the file keeps its original bytes and the flag still
    // says that there is something to save.
    if (!GetParam().saves) {
        EXPECT_EQ(copy.content(), copy.original());
        EXPECT_EQ(settings.SettingsChanged, 1);
        return;
    }
    EXPECT_EQ(copy.block(), bytesOf(settings.block));
    // Comparing the block alone would miss damage elsewhere, so the whole file is compared with
    // the original carrying the new block in its place.
    EXPECT_EQ(copy.content(), copy.originalWith(settings.block.bytes()));
    EXPECT_EQ(settings.SettingsChanged, 0);
    EXPECT_EQ(textAt(machine.pc(), 2, 4, 4), "    ");  // the Wait mark is gone again
    // Equal bytes do not show that the file can still be executed, so the saved copy is started as
    // well.
    EXPECT_EQ(copy.start(), 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Keys, SaveAnswer,
                         ::testing::Values(Answer{"LowerY", typedCharacter('y'), true},
                                           Answer{"UpperY", typedCharacter('Y'), true},
                                           Answer{"LowerN", typedCharacter('n'), false},
                                           Answer{"UpperN", typedCharacter('N'), false},
                                           Answer{"Esc", namedKey(scan::ESC), false},
                                           Answer{"Enter", namedKey(scan::ENTER), false},
                                           Answer{"AltY", altLetter('y'), true},
                                           Answer{"T", typedCharacter('t'), false}),
                         test::ByName{});
// clang-format on

// The file that the first save replaced is the one the second save checks and writes, with its
// mode kept, so the program stays executable.
TEST(SaveSettingsOnExit, SavesAgainOverItsOwnSave)
{
    TestMachine machine;
    ExecutableCopy copy(machine);
    // Taken before the first save, because each save puts a new file in place and has to carry the
    // mode over to it.
    auto mode = std::filesystem::status(copy.file()).permissions();
    SettingsState& settings = machine.shell().settings;
    // One key for each of the two questions, queued together because both saves happen inside a
    // single run.
    machine.press(typedCharacter('y')).press(typedCharacter('Y'));
    EXPECT_EQ(machine
                  .run([&](Shell& shell) {
                      makeChanges(settings);
                      saveSettingsOnExit(shell);
                      // A further change between the saves, so that the second one has something
                      // new to write; without the flag set again it would return without asking.
                      settings.block.julianEnabled = 1;
                      settings.SettingsChanged = 1;
                      saveSettingsOnExit(shell);
                  })
                  .how,
              RunEnd::Returned);
    EXPECT_EQ(copy.content(), copy.originalWith(settings.block.bytes()));
    // This is the offset of julianEnabled, which was set only after the first save, so a 1 here
    // proves that the second save reached the file.
    EXPECT_EQ(copy.block()[0x06D2], 1);
    EXPECT_EQ(std::filesystem::status(copy.file()).permissions(), mode);
    // The private copy that a save writes beside the executable must be gone once it has been
    // renamed into place.
    EXPECT_EQ(namesIn(machine.drive().root()), std::vector<std::string>{"VEXTA.EXE"});
    EXPECT_EQ(copy.start(), 0);
}

// The program's own file is no file of drive C:: it is saved where the host found it.
TEST(SaveSettingsOnExit, SavesAnExecutableThatLiesOutsideDriveC)
{
    TestMachine machine;
    test::TempDrive elsewhere;
    // The copy is placed in a second temporary folder, not under the root of the machine's drive,
    // where it carries the name vexta instead of VEXTA.EXE.
    ExecutableCopy copy(machine, elsewhere.root());
    SettingsState& settings = machine.shell().settings;
    machine.press(typedCharacter('y'));
    test::RunResult result = machine.run([&](Shell& shell) {
        makeChanges(settings);
        saveSettingsOnExit(shell);
    });
    EXPECT_EQ(result.how, RunEnd::Returned);
    EXPECT_EQ(machine.standardError(), "");
    EXPECT_EQ(copy.content(), copy.originalWith(settings.block.bytes()));
    EXPECT_EQ(namesIn(elsewhere.root()), std::vector<std::string>{"vexta"});
    EXPECT_EQ(copy.start(), 0);
}

// "/S" arms the saver for the run; it reaches the file only with a change saved after it.
TEST(SaveSettingsOnExit, ArmedSaverIsSavedWithAnotherChange)
{
    TestMachine machine;
    ExecutableCopy copy(machine);
    SettingsState& settings = machine.shell().settings;
    settings.block.saverEnabled = 1;
    // The other change that carries the armed saver into the file. It is the first byte of the
    // first description, which lies at block offset 0x0496 and is checked below.
    settings.block.descriptions[0][0] = 'X';
    settings.SettingsChanged = 1;
    machine.press(typedCharacter('y'));
    EXPECT_EQ(machine.run(saveSettingsOnExit).how, RunEnd::Returned);
    // The offset of saverEnabled: the whole block is saved, not just the field that caused the
    // question.
    EXPECT_EQ(copy.block()[0x06E3], 1);
    EXPECT_EQ(copy.block()[0x0496], 'X');
}

// The saver can start while the question waits; the key that ends it is no answer.
TEST(SaveSettingsOnExit, KeyEndingTheSaverIsNoAnswer)
{
    TestMachine machine;
    ExecutableCopy copy(machine);
    SettingsState& settings = machine.shell().settings;
    makeChanges(settings);
    settings.block.saverEnabled = 1;
    settings.block.saverMinutes = 1;
    // The 65 idle seconds outlast the one minute set above, so the saver is running when Y arrives
    // and Y only ends it. After two more seconds N answers the question. Had Y counted as the
    // answer, the file would have changed.
    machine.idle(65s).press(typedCharacter('y')).idle(2s).press(typedCharacter('n'));

    EXPECT_EQ(machine.run(saveSettingsOnExit).how, RunEnd::Returned);
    EXPECT_EQ(copy.content(), copy.original());
    // The question has to be back on the screen after the saver, since it is still waiting for its
    // answer.
    EXPECT_EQ(textAt(machine.pc(), 10, 30, 18), "Save Changes (Y/N)");
}

// The reset zeroes the block up to offset 0x06E3 and leaves saverMinutes at 0x06E4 as it is. File
// and memory each keep their own value: the file holds the saved 9 and memory the unsaved 4, so
// neither is copied over the other.
TEST(ResetSettings, ClearsAllButTheSaverMinutesInMemoryAndFile)
{
    TestMachine machine;
    ExecutableCopy copy(machine);
    SettingsState& settings = machine.shell().settings;
    machine.press(typedCharacter('Y'));
    EXPECT_EQ(machine
                  .run([&](Shell& shell) {
                      makeChanges(settings);
                      // Set before the save so that the file holds nonzero bytes in these fields
                      // too; otherwise finding zeros there afterwards would prove nothing.
                      settings.block.PasswordRecord.passwordOn = 1;
                      settings.block.saverEnabled = 1;
                      saveSettingsOnExit(shell);        // the file now holds 9 minutes
                      settings.block.saverMinutes = 4;  // changed again but not saved
                      resetSettings(shell);
                  })
                  .how,
              RunEnd::Returned);

    std::vector<uint8_t> block = copy.block();
    ASSERT_EQ(block.size(), SETTINGS_BLOCK_SIZE);
    EXPECT_TRUE(std::all_of(block.begin(), block.begin() + 0x06E4, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(block[0x06E4], 9);
    std::vector<uint8_t> memory = bytesOf(settings.block);
    EXPECT_TRUE(std::all_of(memory.begin(), memory.begin() + 0x06E4, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(settings.block.saverMinutes, 4);
    EXPECT_EQ(copy.content().size(), copy.original().size());
    EXPECT_EQ(copy.start(), 0);
}

TEST(ResetSettings, OnTheShippedFile)
{
    TestMachine machine;
    ExecutableCopy copy(machine);
    EXPECT_EQ(machine.run(resetSettings).how, RunEnd::Returned);
    // The zeros replace the start of the block for SETTINGS_RESET_SIZE bytes, and the rest of the
    // expected file is the shipped one, including its 3 saver minutes.
    std::array<uint8_t, SETTINGS_RESET_SIZE> zeros{};
    EXPECT_EQ(copy.content(), copy.originalWith(zeros));
    EXPECT_EQ(copy.block()[0x06E4], 3);
    EXPECT_EQ(copy.start(), 0);
}

// The password screen writes its 16 bytes at once; declining the save later keeps them.
TEST(SavePasswordRecord, WritesOnlyTheRecordAndOutlastsADeclinedSave)
{
    TestMachine machine;
    ExecutableCopy copy(machine);
    SettingsState& settings = machine.shell().settings;
    machine.press(typedCharacter('n'));
    EXPECT_EQ(machine
                  .run([&](Shell& shell) {
                      makeChanges(settings);
                      PasswordRecord& record = settings.block.PasswordRecord;
                      // Seven bytes, the unused ones zero. The values are raw bytes in the record
                      // and are expected in the file exactly as they stand here.
                      record.password = {0x91, 0x92, 0x93, 0, 0, 0, 0};
                      record.passwordOn = 1;
                      record.protectQuit = 1;
                      record.makeBat = 1;
                      savePasswordRecord(shell);
                      saveSettingsOnExit(shell);
                  })
                  .how,
              RunEnd::Returned);

    // Only this slice is laid over the original bytes, so the header, command and minutes changed
    // by makeChanges must not have travelled to the file with the record.
    auto record = settings.block.bytes().subspan(PASSWORD_RECORD_OFFSET, PASSWORD_RECORD_SIZE);
    EXPECT_EQ(copy.content(), copy.originalWith(record, PASSWORD_RECORD_OFFSET));
    // Writing the record does not count as saving the other changes, so the flag stays set and the
    // question still appears on exit.
    EXPECT_EQ(settings.SettingsChanged, 1);
    EXPECT_EQ(copy.start(), 0);
}

// Ways the executable can be out of reach, each leaving what is there as it was.
struct Unwritable {
    // Becomes the first half of the test's name, with the name of the write after it.
    const char* name;
    // Puts the executable out of reach. It runs after the copy is in place and before the
    // snapshot, so its own doing is not taken for a change made by the write.
    std::function<void(TestMachine&, const ExecutableCopy&)> make;
    std::string message;
    // The reason expected in the settings state. It is finer than the message: a replaced file and
    // a read-only one give the same text.
    SelfImageTrouble trouble;
};

// Another build in the executable's place: a file of another size, whatever its block holds.
void replaceByAnotherBuild(const ExecutableCopy& copy)
{
    std::vector<uint8_t> other = copy.original();
    // The extra 4096 bytes change the size while the original bytes, block included, stay at their
    // offsets. The refusal therefore cannot rest on the block's content.
    other.resize(other.size() + 4096, 0x90);
    std::filesystem::remove(copy.file());
    std::FILE* file = std::fopen(copy.file().c_str(), "wb");
    // A fatal assertion in a helper returns from the helper only; the test that called it goes on,
    // marked as failed.
    ASSERT_TRUE(file);
    std::fwrite(other.data(), 1, other.size(), file);
    std::fclose(file);
    // Writable and executable, so that the refusal comes from the different build and not from the
    // file's mode.
    std::filesystem::permissions(copy.file(), std::filesystem::perms(0755));
}

// clang-format off
const Unwritable UNWRITABLE[] = {
    {"ReadOnly",
     [](TestMachine&, const ExecutableCopy& copy) {
         // Saving by rename needs write permission on the directory, not on the file, so the
         // file's own mode has to be respected by an explicit refusal.
         std::filesystem::permissions(copy.file(), std::filesystem::perms(0555));
     }, CANNOT_WRITE, SelfImageTrouble::ReadOnly},
    {"Moved", [](TestMachine& machine, const ExecutableCopy& copy) {
         // The program is still there under another name in the same folder, but the write must
         // not go looking for it.
         std::filesystem::rename(copy.file(), machine.drive().root() / "OTHER.EXE");
     }, CANNOT_FIND, SelfImageTrouble::Missing},
    {"Directory", [](TestMachine&, const ExecutableCopy& copy) {
         // A directory now bears the executable's name: something is found at the path, so the
         // message is the one for writing, not the one for finding.
         std::filesystem::remove(copy.file());
         std::filesystem::create_directory(copy.file());
     }, CANNOT_WRITE, SelfImageTrouble::ReadOnly},
    {"Replaced", [](TestMachine&, const ExecutableCopy& copy) { replaceByAnotherBuild(copy); },
     CANNOT_WRITE, SelfImageTrouble::Replaced},
    {"CutShort", [](TestMachine&, const ExecutableCopy& copy) {
         // The file ends 100 bytes into the block, so the block's start is still there but its end
         // is not.
         std::filesystem::resize_file(copy.file(), copy.blockOffset() + 100);
     }, CANNOT_WRITE, SelfImageTrouble::Replaced},
    // The block was not found in the executable when the program started.
    {"NotFoundAtStart", [](TestMachine& machine, const ExecutableCopy&) { machine.pc().self.reset(); },
     CANNOT_FIND, SelfImageTrouble::Missing},
};
// clang-format on

struct Write {
    // One of the operations that write to the executable. Each is combined with each way of being
    // out of reach, 3 times 6, which makes 18 tests.
    const char* name;
    std::function<void(Shell&)> body;
};

const Write WRITES[] = {
    {"Save", [](Shell& shell) { saveSettingsOnExit(shell); }},
    {"Reset", [](Shell& shell) { resetSettings(shell); }},
    {"PasswordRecord", [](Shell& shell) { savePasswordRecord(shell); }},
};

// Maps each path below the root to its bytes, and a directory to an empty vector. Comparing two of
// these maps finds changed content as well as files that were added, removed or renamed.
std::map<std::string, std::vector<uint8_t>> snapshot(const std::filesystem::path& root)
{
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        files[entry.path().string()] =
            entry.is_regular_file() ? test::readBytes(entry.path(), 0, entry.file_size()) : std::vector<uint8_t>{};
    return files;
}

class CannotWrite : public ::testing::TestWithParam<std::tuple<Unwritable, Write>> {};

TEST_P(CannotWrite, EndsWithTheMessageAndLeavesTheFileAlone)
{
    auto [way, write] = GetParam();
    TestMachine machine;
    ExecutableCopy copy(machine);
    makeChanges(machine.shell().settings);
    way.make(machine, copy);
    auto before = snapshot(machine.drive().root());
    // Needed by the save, which asks first. The reset and the password record write need no
    // answer.
    machine.press(typedCharacter('y'));

    test::RunResult result = machine.run(write.body);
    // The write does not return to its caller: it ends the program, with return code 0 although it
    // failed, so the message on standard error is what tells the user.
    EXPECT_EQ(result.how, RunEnd::Terminated);
    EXPECT_EQ(result.returnCode, 0);
    EXPECT_EQ(machine.standardError(), way.message);
    EXPECT_EQ(machine.shell().settings.selfTrouble, way.trouble);
    EXPECT_EQ(snapshot(machine.drive().root()), before);
    // No handle to the executable may stay recorded after the failed write; -1 stands for none.
    EXPECT_EQ(machine.shell().settings.SelfHandle, -1);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Ways, CannotWrite, ::testing::Combine(::testing::ValuesIn(UNWRITABLE), ::testing::ValuesIn(WRITES)),
                         [](const auto& param) {
                             return test::caseName(std::string(std::get<0>(param.param).name) + " " + std::get<1>(param.param).name);
                         });
// clang-format on

// A save killed between naming its private copy and the rename left a full copy beside the
// executable; the next save takes it away, as the next start would.
TEST(SaveSettingsOnExit, RemovesTheCopyAKilledSaveLeft)
{
    TestMachine machine;
    test::TempDrive elsewhere;
    ExecutableCopy copy(machine, elsewhere.root());
    // The name carries the number of a process that has already ended, which marks the copy as
    // abandoned.
    std::filesystem::path left = elsewhere.root() / (".~vexta-" + std::to_string(test::endedProcess()) + "-0");
    std::filesystem::copy_file(copy.file(), left);
    makeChanges(machine.shell().settings);
    machine.press(typedCharacter('y'));
    EXPECT_EQ(machine.run(saveSettingsOnExit).how, RunEnd::Returned);
    EXPECT_EQ(namesIn(elsewhere.root()), std::vector<std::string>{"vexta"});
    EXPECT_EQ(copy.content(), copy.originalWith(machine.shell().settings.block.bytes()));
}

// Memory that cannot be given back, or no COMSPEC, ends the save before anything is written.
TEST(SaveSettingsOnExit, MissingComspecEndsBeforeTheWrite)
{
    TestMachine machine;
    ExecutableCopy copy(machine);
    // Replaces the environment with one that holds PATH but no COMSPEC. The key press below still
    // answers the question, so the run gets past it and ends at the missing variable.
    machine.pc().dos.load({"PATH=C:\\"}, test::SELF_DOS_PATH, "");
    makeChanges(machine.shell().settings);
    machine.press(typedCharacter('y'));
    test::RunResult result = machine.run(saveSettingsOnExit);
    EXPECT_EQ(result.how, RunEnd::Terminated);
    EXPECT_EQ(machine.standardError(), "\r\nComspec Variable not in Environment\r\n");
    EXPECT_EQ(copy.content(), copy.original());
}

}  // namespace
}  // namespace vexta
