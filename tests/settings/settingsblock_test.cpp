/*
 * Pins the byte layout of the settings block, which is a file format because the block is stored
 * inside the executable. Fields are set or defaulted through the struct and then read back at
 * fixed offsets, so moving or resizing a field fails here. The last test compares the built
 * program's own section with the same defaults.
 */
#include <gtest/gtest.h>

#include <string>

#include "settings/settingsblock.h"
#include "support/elfsection.h"

namespace vexta {
namespace {

std::string textAtOffset(const SettingsBlock& block, size_t offset, size_t count)
{
    auto bytes = block.bytes().subspan(offset, count);
    return std::string(bytes.begin(), bytes.end());
}

// The shipped defaults, read at the block offsets of the file format rather than by field name.
TEST(SettingsBlock, ShippedDefaultsSitAtTheirOffsets)
{
    SettingsBlock block = shippedSettings();
    EXPECT_EQ(textAtOffset(block, 0x0000, 51),
              std::string("12345678901234567890123456789012345678901234567890") + '\0');
    EXPECT_EQ(block.bytes()[0x0033], 0);  // headerDesigned
    // These 1122 bytes are 22 commands of 51 bytes each, all empty as shipped.
    for (size_t i = 0x0034; i < 0x0496; ++i) ASSERT_EQ(block.bytes()[i], 0) << "command byte " << i;
    for (int slot = 0; slot < COMMAND_SLOTS; ++slot) {
        // Each description takes 26 bytes, 25 characters and a zero. Two slots carry words; the
        // others are dots.
        std::string expected = slot == 0 || slot == 11 ? "Command Description......" : std::string(25, '.');
        EXPECT_EQ(textAtOffset(block, 0x0496 + 26 * static_cast<size_t>(slot), 26), expected + '\0') << "slot " << slot;
    }
    for (size_t i = 0x06D2; i < 0x06E4; ++i) EXPECT_EQ(block.bytes()[i], 0) << "byte " << i;
    EXPECT_EQ(block.bytes()[0x06E4], 3);  // saverMinutes
}

TEST(SettingsBlock, PasswordRecordIsTheSixteenBytesBeforeTheSaverFields)
{
    // Starts from all zeros, so each value found below can only come from the assignment above it.
    SettingsBlock block{};
    block.PasswordRecord.password[0] = 0xA1;
    block.PasswordRecord.passwordOn = 1;
    block.PasswordRecord.makeBat = 3;
    block.saverEnabled = 2;
    EXPECT_EQ(block.bytes()[0x06D3], 0xA1);
    // Seven password bytes from 0x06D3 put this at 0x06DA; the record's sixteenth byte is at
    // 0x06E2.
    EXPECT_EQ(block.bytes()[0x06DA], 1);
    EXPECT_EQ(block.bytes()[0x06E2], 3);
    EXPECT_EQ(block.bytes()[0x06E3], 2);
}

// The program's file carries the shipped block as one run of bytes in a section of its own.
TEST(SettingsBlock, ExecutableShipsTheDefaultsInItsOwnSection)
{
    auto section = test::findSection(VEXTA_BINARY, ".vexta_settings");
    ASSERT_TRUE(section);
    // The section may be longer than the block; only the block's length is compared.
    ASSERT_GE(section->size, SETTINGS_BLOCK_SIZE);
    SettingsBlock shipped = shippedSettings();
    std::vector<uint8_t> onFile = test::readBytes(VEXTA_BINARY, section->offset, SETTINGS_BLOCK_SIZE);
    EXPECT_EQ(onFile, std::vector<uint8_t>(shipped.bytes().begin(), shipped.bytes().end()));
}

}  // namespace
}  // namespace vexta
