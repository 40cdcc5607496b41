/*
 * Checks where a run keeps its settings and which executables count as private copies. The first
 * half is a table: a row's facts go through settingsHome, and the whole answer is compared with
 * the row. The second half calls privateCopy on a real temporary file while its permissions change
 * step by step, then on fixed system paths.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/host/settingshome.h"
#include "support/casename.h"
#include "support/tempdrive.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;
using Save = SettingsHome::Save;

// One run's facts and the answer expected for them; an empty string stands for an empty path, so
// that no such file is expected.
struct HomeCase {
    const char* name;
    SettingsPlaceFacts facts;
    Save save;
    // Empty in the rows that save to the executable or nowhere. A relative configHome is passed
    // over: "conf" with home "/home/ann" gives "/home/ann/.config/vexta/settings".
    const char* saveFile;
    const char* ownFile;
    const char* systemFile;
    // Not always the same as systemFile: a user's named file leaves systemFile empty but still
    // expects the lock path, while root expects neither.
    const char* lockFile;
    // True in just the rows that also expect a systemFile.
    bool resetRemoves;
};

class SettingsHomeOf : public ::testing::TestWithParam<HomeCase> {};

TEST_P(SettingsHomeOf, ReadsAndSavesWhereTheRunBelongs)
{
    const HomeCase& c = GetParam();
    SettingsHome home = settingsHome(c.facts);
    EXPECT_EQ(home.save, c.save);
    // Paths compare by their text, so none of these files has to exist.
    EXPECT_EQ(home.saveFile, fs::path(c.saveFile));
    EXPECT_EQ(home.ownFile, fs::path(c.ownFile));
    EXPECT_EQ(home.systemFile, fs::path(c.systemFile));
    EXPECT_EQ(home.lockFile, fs::path(c.lockFile));
    EXPECT_EQ(home.resetRemoves, c.resetRemoves);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Runs, SettingsHomeOf, ::testing::Values(
    HomeCase{"PrivateCopy", {.privateCopy = true, .home = "/home/ann"}, Save::Executable, "", "", "", "", false},
    HomeCase{"PrivateCopyOfRoot", {.privateCopy = true, .root = true, .home = "/root"}, Save::Executable, "", "", "", "", false},
    HomeCase{"InstalledForAUser", {.home = "/home/ann"}, Save::File, "/home/ann/.config/vexta/settings",
             "/home/ann/.config/vexta/settings", "/etc/vexta/settings", "/etc/vexta/settings", true},
    HomeCase{"XdgConfigHome", {.configHome = "/srv/ann/conf", .home = "/home/ann"}, Save::File,
             "/srv/ann/conf/vexta/settings", "/srv/ann/conf/vexta/settings", "/etc/vexta/settings",
             "/etc/vexta/settings", true},
    HomeCase{"RelativeXdgConfigHomeIsIgnored", {.configHome = "conf", .home = "/home/ann"}, Save::File,
             "/home/ann/.config/vexta/settings", "/home/ann/.config/vexta/settings", "/etc/vexta/settings",
             "/etc/vexta/settings", true},
    HomeCase{"InstalledForRoot", {.root = true, .home = "/root"}, Save::File, "/etc/vexta/settings",
             "/etc/vexta/settings", "", "", false},
    HomeCase{"NoHome", {}, Save::Nowhere, "", "", "/etc/vexta/settings", "/etc/vexta/settings", true},
    HomeCase{"NamedFileOfAUser", {.privateCopy = true, .named = "/tmp/menu", .home = "/home/ann"}, Save::File,
             "/tmp/menu", "/tmp/menu", "", "/etc/vexta/settings", false},
    HomeCase{"NamedFileOfRoot", {.root = true, .named = "/tmp/menu"}, Save::File, "/tmp/menu", "/tmp/menu", "", "", false},
    HomeCase{"OtherSystemFile", {.home = "/home/ann", .systemFile = "/opt/site/vexta"}, Save::File,
             "/home/ann/.config/vexta/settings", "/home/ann/.config/vexta/settings", "/opt/site/vexta",
             "/opt/site/vexta", true}),
    test::ByName{});
// clang-format on

TEST(PrivateCopy, IsAnExecutableTheUserMayRewriteOutsideTheSystemFolders)
{
    test::TempDrive folder;
    fs::path copy = folder.write("bin/vexta", "program");
    EXPECT_TRUE(privateCopy(copy));
    // Root may write despite the mode bits, so only a look at the mode itself can give false here.
    fs::permissions(copy, fs::perms(0555));
    EXPECT_FALSE(privateCopy(copy)) << "read-only by its mode, for root too";
    // The file is made writable again first, leaving the folder as the only reason for the next
    // refusal.
    fs::permissions(copy, fs::perms(0755));
    fs::permissions(copy.parent_path(), fs::perms(0555));
    EXPECT_FALSE(privateCopy(copy)) << "its folder cannot take the new copy";
    fs::permissions(copy.parent_path(), fs::perms(0755));
    // Whoever may write there, a program in these folders belongs to the system.
    for (const char* installed : {"/usr/bin/env", "/bin/sh", "/usr/local/bin/vexta", "/opt/vexta/vexta",
                                  "/lib/x86_64-linux-gnu/libc.so.6", "/sbin/init"})
        EXPECT_FALSE(privateCopy(installed)) << installed;
    EXPECT_FALSE(privateCopy(""));
}

}  // namespace
}  // namespace vexta
