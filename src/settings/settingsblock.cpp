/*
 * Builds the default settings once as a constant expression, used both for fresh copies and for
 * the block embedded in the executable.
 */
#include "settings/settingsblock.h"

#include "screen/fields.h"

namespace vexta {

namespace {

constexpr SettingsBlock shippedDefaults()
{
    // Fields not set below stay zero.
    SettingsBlock block{};
    setText(block.headerText, "12345678901234567890123456789012345678901234567890");
    for (DescriptionSlot& description : block.descriptions) setText(description, ".........................");
    setText(block.descriptions[0], "Command Description......");
    setText(block.descriptions[11], "Command Description......");
    block.saverMinutes = 3;
    return block;
}

}  // namespace

SettingsBlock shippedSettings() { return shippedDefaults(); }

// constinit puts the finished bytes into the file itself, with no start-up code to fill them.
[[gnu::section(".vexta_settings"), gnu::used]] constinit SettingsBlock ShippedSettings = shippedDefaults();

}  // namespace vexta
