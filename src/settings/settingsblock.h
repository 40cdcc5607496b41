#ifndef VEXTA_SETTINGS_SETTINGSBLOCK_H
#define VEXTA_SETTINGS_SETTINGSBLOCK_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>


namespace vexta {

inline constexpr int COMMAND_SLOTS = 22;
inline constexpr int COMMAND_TEXT_BYTES = 51;      // 50 characters and the zero
inline constexpr int DESCRIPTION_TEXT_BYTES = 26;  // 25 characters and the zero

using CommandSlot = std::array<uint8_t, COMMAND_TEXT_BYTES>;
using DescriptionSlot = std::array<uint8_t, DESCRIPTION_TEXT_BYTES>;

// The 16 bytes written on their own whenever the password screen is confirmed.
struct PasswordRecord {
    std::array<uint8_t, 7> password;  // up to 6 encoded characters and a zero
    uint8_t passwordOn;
    uint8_t protectDosPrompt;
    uint8_t protectSwitchSys;
    uint8_t reserved;  // written back unchanged
    uint8_t protectCommandA;
    uint8_t protectCommandB;
    uint8_t protectCommandC;
    uint8_t protectQuit;
    uint8_t makeBat;
};

// Everything the user can change permanently, byte for byte as the executable file holds it.
// Every field is made of bytes, so the layout has no padding on any compiler.
struct SettingsBlock {
    std::array<uint8_t, 51> headerText;
    uint8_t headerDesigned;
    std::array<CommandSlot, COMMAND_SLOTS> commands;
    std::array<DescriptionSlot, COMMAND_SLOTS> descriptions;
    uint8_t julianEnabled;
    vexta::PasswordRecord PasswordRecord;
    uint8_t saverEnabled;
    uint8_t saverMinutes;

    std::span<uint8_t, 1765> bytes() { return std::span<uint8_t, 1765>(reinterpret_cast<uint8_t*>(this), 1765); }
    std::span<const uint8_t, 1765> bytes() const
    {
        return std::span<const uint8_t, 1765>(reinterpret_cast<const uint8_t*>(this), 1765);
    }
};

inline constexpr size_t SETTINGS_BLOCK_SIZE = 0x6E5;
// What the reset clears and writes: everything but saverMinutes, the last byte.
inline constexpr size_t SETTINGS_RESET_SIZE = 0x6E4;
inline constexpr size_t PASSWORD_RECORD_OFFSET = 0x6D3;
inline constexpr size_t PASSWORD_RECORD_SIZE = 16;

static_assert(sizeof(PasswordRecord) == PASSWORD_RECORD_SIZE);
static_assert(sizeof(SettingsBlock) == SETTINGS_BLOCK_SIZE);
static_assert(offsetof(SettingsBlock, headerDesigned) == 0x0033);
static_assert(offsetof(SettingsBlock, commands) == 0x0034);
static_assert(offsetof(SettingsBlock, descriptions) == 0x0496);
static_assert(offsetof(SettingsBlock, julianEnabled) == 0x06D2);
static_assert(offsetof(SettingsBlock, PasswordRecord) == PASSWORD_RECORD_OFFSET);
static_assert(offsetof(SettingsBlock, saverEnabled) == 0x06E3);
static_assert(offsetof(SettingsBlock, saverMinutes) == 0x06E4);

// The block as the program ships.
SettingsBlock shippedSettings();

// The block in the program's initialised data, in a section of its own so that the executable
// file holds it as one run of bytes. The program works on it in place; tests work on copies.
extern SettingsBlock ShippedSettings;

}  // namespace vexta

#endif
