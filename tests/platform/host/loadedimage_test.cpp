#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/host/loadedimage.h"
#include "settings/settingsblock.h"
#include "support/elfsection.h"
#include "support/tempdrive.h"

namespace vexta {
namespace {

// The test program links the shipped block too and never changes it, so it can find itself.
TEST(SelfImage, FindsTheShippedBlockWhereTheLinkerPutIt)
{
    auto image = findSelfImage(ShippedSettings.bytes());
    ASSERT_TRUE(image);
    auto section = test::findSection(image->file, ".vexta_settings");
    ASSERT_TRUE(section);
    EXPECT_EQ(image->blockOffset, section->offset);
    EXPECT_TRUE(image->holds(ShippedSettings.bytes()));
    EXPECT_TRUE(image->holds(ShippedSettings.bytes().subspan(PASSWORD_RECORD_OFFSET, PASSWORD_RECORD_SIZE),
                             PASSWORD_RECORD_OFFSET));
}

TEST(SelfImage, DataOutsideTheFileIsNotFound)
{
    SettingsBlock onTheStack = shippedSettings();
    EXPECT_FALSE(findSelfImage(onTheStack.bytes()));
    static SettingsBlock zeroFilled;  // .bss has no bytes in the file
    EXPECT_FALSE(findSelfImage(zeroFilled.bytes()));
}

// A file that no longer holds what was loaded (replaced, damaged, cut short) is never taken
// for the block's place.
TEST(SelfImage, HoldsComparesTheFileBytes)
{
    auto image = findSelfImage(ShippedSettings.bytes());
    ASSERT_TRUE(image);
    test::TempDrive drive;
    std::filesystem::path copy = drive.root() / "VEXTA.EXE";
    std::filesystem::copy_file(image->file, copy);
    SelfImage other{copy, image->blockOffset};
    EXPECT_TRUE(other.holds(ShippedSettings.bytes()));

    {
        std::fstream file(copy, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(image->blockOffset + 0x06E4));
        file.put(9);
    }
    EXPECT_FALSE(other.holds(ShippedSettings.bytes()));
    EXPECT_TRUE(other.holds(ShippedSettings.bytes().first(0x06E4)));

    std::filesystem::resize_file(copy, image->blockOffset + 100);
    EXPECT_FALSE(other.holds(ShippedSettings.bytes().first(200)));
    EXPECT_FALSE((SelfImage{drive.root() / "MISSING.EXE", 0}.holds(ShippedSettings.bytes())));
}

}  // namespace
}  // namespace vexta
