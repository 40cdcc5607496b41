/*
 * Checks the text executableHint gives for an executable that cannot take the settings. The
 * parameterized cases start from a saveable program at BIN/VEXTA on a temporary drive C:, spoil
 * one thing and compare the whole message, which is empty when nothing is wrong or the path is
 * unknown. The last test passes in the trouble a save ran into, and then that decides the wording.
 */
#include "platform/host/startchecks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/casename.h"
#include "support/tempdrive.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;

// An executable in a folder of drive C:, made unsaveable in one way or another, and the line the
// host adds to a fatal message about it.
struct HintCase {
    // Becomes part of the test's name, where gtest accepts only letters, digits and underscores.
    const char* name;
    // Runs once the choices describe a saveable executable, and may alter the choices or the modes
    // on the disk.
    std::function<void(HostChoices&, const fs::path& drive)> make;
    // A function and not a string, because the message contains paths that exist only once the
    // temporary drive is made.
    std::function<std::string(const HostChoices&)> hint;
};

std::string self(const HostChoices& choices) { return choices.selfExecutable.string(); }

class ExecutableHint : public ::testing::TestWithParam<HintCase> {};

TEST_P(ExecutableHint, NamesWhatKeepsTheSettingsFromTheFile)
{
    test::TempDrive drive;
    HostChoices choices;
    choices.driveC = drive.root();
    choices.selfExecutable = drive.write("BIN/VEXTA", "program");
    GetParam().make(choices, drive.root());
    // Asked while the case's modes still hold; the next line undoes them.
    std::string hint = executableHint(choices);
    // Gives the owner full access again so that the drive can be emptied. Adding bits turns 0555
    // into 0755 and leaves an untouched folder usable as before.
    fs::permissions(drive.root() / "BIN", fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(hint, GetParam().hint(choices));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Executables, ExecutableHint,
    ::testing::Values(
        HintCase{"saveable", [](HostChoices&, const fs::path&) {}, [](const HostChoices&) { return std::string(); }},
        HintCase{"not_known", [](HostChoices& choices, const fs::path&) { choices.selfExecutable.clear(); },
                 [](const HostChoices&) { return std::string(); }},
        HintCase{"read_only",
                 [](HostChoices& choices, const fs::path&) { fs::permissions(choices.selfExecutable, fs::perms(0555)); },
                 [](const HostChoices& choices) {
                     return "vexta: " + self(choices) + " is read-only; vexta keeps its settings in its own executable\n";
                 }},
        HintCase{"folder_read_only",
                 [](HostChoices&, const fs::path& drive) { fs::permissions(drive / "BIN", fs::perms(0555)); },
                 [](const HostChoices& choices) {
                     return "vexta: the folder of " + self(choices) + " is read-only; saving settings writes a new copy there\n";
                 }},
        HintCase{"outside_drive_c",
                 [](HostChoices& choices, const fs::path& drive) {
                     // Drive C: moves into a subfolder, so BIN/VEXTA now lies beside it and no
                     // longer beneath it, though the file itself has not moved.
                     fs::create_directory(drive / "SANDBOX");
                     choices.driveC = drive / "SANDBOX";
                 },
                 [](const HostChoices& choices) {
                     return "vexta: " + self(choices) + " lies outside drive C: (VEXTA_DRIVE_C=" + choices.driveC.string() + ")\n";
                 }}),
    test::ByName{});
// clang-format on

// What the save found names the reason, whatever the file looks like afterwards.
TEST(ExecutableHint, NamesWhatTheSaveFound)
{
    test::TempDrive drive;
    HostChoices choices;
    choices.driveC = drive.root();
    choices.selfExecutable = drive.write("BIN/VEXTA", "program");
    const std::string path = choices.selfExecutable.string();
    // The file is in place and writable, which without a trouble given would yield an empty hint,
    // as in the "saveable" case.
    EXPECT_EQ(executableHint(choices, SelfImageTrouble::Replaced),
              "vexta: " + path + " was replaced by another file since vexta started; nothing was written\n");
    EXPECT_EQ(executableHint(choices, SelfImageTrouble::ChangedMeanwhile),
              "vexta: " + path + " was changed by another vexta at every try; nothing was written\n");
    // Here the file is really gone, so the message has to come from the path in the choices alone.
    fs::remove(choices.selfExecutable);
    EXPECT_EQ(executableHint(choices, SelfImageTrouble::Missing),
              "vexta: " + path + " was moved or removed since vexta started\n");
}

}  // namespace
}  // namespace vexta
