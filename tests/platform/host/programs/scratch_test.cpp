#include "platform/host/programs/scratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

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

}  // namespace
}  // namespace vexta
