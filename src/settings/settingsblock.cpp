#include "settings/settingsblock.h"

#include <algorithm>
#include <string_view>

namespace vexta {

namespace {

template <size_t N>
constexpr std::array<uint8_t, N> fieldText(std::string_view text)
{
    std::array<uint8_t, N> field{};
    for (size_t i = 0; i < text.size() && i + 1 < N; ++i) field[i] = static_cast<uint8_t>(text[i]);
    return field;
}

constexpr SettingsBlock shippedDefaults()
{
    SettingsBlock block{};
    block.headerText = fieldText<51>("12345678901234567890123456789012345678901234567890");
    for (int i = 0; i < COMMAND_SLOTS; ++i) block.descriptions[i] = fieldText<26>(".........................");
    block.descriptions[0] = fieldText<26>("Command Description......");
    block.descriptions[11] = fieldText<26>("Command Description......");
    block.saverMinutes = 3;
    return block;
}

}  // namespace

SettingsBlock shippedSettings() { return shippedDefaults(); }

[[gnu::section(".vexta_settings"), gnu::used]] constinit SettingsBlock ShippedSettings = shippedDefaults();

}  // namespace vexta
