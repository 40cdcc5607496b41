#include "platform/host/programs/scratch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "support/casename.h"
#include "support/scopedenv.h"
#include "support/tempdrive.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;

// Each scratch file or folder is new, empty and the user's alone: other users' programs on the
// host cannot read what the interpreter passes through it.
TEST(Scratch, EachIsNewEmptyAndPrivate)
{
    struct Made {
        fs::path path;
        fs::file_type type;
    };
    const Made made[] = {{makeScratchFile(), fs::file_type::regular},
                         {makeScratchFile(), fs::file_type::regular},
                         {makeScratchFolder(), fs::file_type::directory},
                         {makeScratchFolder(), fs::file_type::directory}};
    for (const Made& m : made) {
        ASSERT_FALSE(m.path.empty());
        EXPECT_EQ(fs::symlink_status(m.path).type(), m.type) << m.path;
        EXPECT_EQ(fs::status(m.path).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none)
            << m.path;
        EXPECT_TRUE(fs::is_empty(m.path)) << m.path;
    }
    EXPECT_NE(made[0].path, made[1].path);
    EXPECT_NE(made[2].path, made[3].path);
    std::error_code error;
    for (const Made& m : made) fs::remove(m.path, error);
}

struct RuntimeCase {
    const char* name;
    const char* variable;  // <DIR> for a fresh folder; nullptr for no variable
    mode_t mode;           // of that folder
    bool link;             // the variable names a link to the folder
    bool made;
};

void PrintTo(const RuntimeCase& c, std::ostream* out) { *out << c.name; }

class RuntimeFolder : public ::testing::TestWithParam<RuntimeCase> {};

// Only a folder that others can neither write to nor enter holds folders that no other user
// can make again under their names.
TEST_P(RuntimeFolder, IsMadeOnlyInAFolderOfTheUsersAlone)
{
    const RuntimeCase& c = GetParam();
    test::TempDrive top;
    fs::path folder = top.root() / "runtime";
    fs::create_directory(folder);
    ::chmod(folder.c_str(), c.mode);
    fs::path named = folder;
    if (c.link) fs::create_directory_symlink(folder, named = top.root() / "link");
    std::string value = c.variable ? std::string(c.variable) : std::string();
    if (value == "<DIR>") value = named.string();
    test::ScopedEnv variable("XDG_RUNTIME_DIR", c.variable ? value.c_str() : nullptr);

    fs::path made = makeRuntimeFolder();
    EXPECT_EQ(!made.empty(), c.made) << made;
    if (made.empty()) {
        EXPECT_TRUE(fs::is_empty(folder));
        return;
    }
    EXPECT_EQ(made.parent_path(), folder);
    EXPECT_EQ(fs::symlink_status(made).type(), fs::file_type::directory);
    EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_NE(makeRuntimeFolder(), made);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Folders, RuntimeFolder,
    ::testing::Values(RuntimeCase{"private", "<DIR>", 0700, false, true},
                      RuntimeCase{"noVariable", nullptr, 0700, false, false},
                      RuntimeCase{"relative", "runtime", 0700, false, false},
                      RuntimeCase{"othersMayEnter", "<DIR>", 0711, false, false},
                      RuntimeCase{"groupMayWrite", "<DIR>", 0770, false, false},
                      RuntimeCase{"sharedAsTmp", "<DIR>", 01777, false, false},
                      RuntimeCase{"aLinkToAPrivateFolder", "<DIR>", 0700, true, false}),
    test::ByName{});
// clang-format on

}  // namespace
}  // namespace vexta
