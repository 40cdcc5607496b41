/*
 * Divides the settings block into named byte ranges and merges versions of a block field by field.
 * One table, built from the block's offsets, serves both the lookup of a field's bytes and the
 * merge. The merge is what lets two runs save to the same place without undoing each other's
 * changes to different fields.
 */
#include "settings/settingsfields.h"

#include <algorithm>
#include <vector>

namespace vexta {

namespace {

constexpr uint8_t SAVER_MINUTES_LOWEST = 1;
constexpr uint8_t SAVER_MINUTES_HIGHEST = 59;

// Slot 0 of the commands becomes "command.A" and slot 21, the last, "command.V".
std::string slotName(std::string_view base, int slot) { return std::string(base) + static_cast<char>('A' + slot); }

std::vector<SettingsField> fieldTable()
{
    std::vector<SettingsField> fields;
    fields.push_back({"header", offsetof(SettingsBlock, headerText), 51, FieldKind::Text});
    fields.push_back({"header.designed", offsetof(SettingsBlock, headerDesigned), 1, FieldKind::Number});
    // Slots lie back to back: command.B starts at 0x34 + 51 = 0x67.
    for (int slot = 0; slot < COMMAND_SLOTS; ++slot)
        fields.push_back({slotName("command.", slot), offsetof(SettingsBlock, commands) + COMMAND_TEXT_BYTES * slot,
                          COMMAND_TEXT_BYTES, FieldKind::Text});
    for (int slot = 0; slot < COMMAND_SLOTS; ++slot)
        fields.push_back({slotName("description.", slot),
                          offsetof(SettingsBlock, descriptions) + DESCRIPTION_TEXT_BYTES * slot, DESCRIPTION_TEXT_BYTES,
                          FieldKind::Text});
    fields.push_back({"julian", offsetof(SettingsBlock, julianEnabled), 1, FieldKind::Number});
    // clang-format off
    const std::pair<const char*, size_t> record[] = {
        {"password.on", 7}, {"protect.dosPrompt", 8}, {"protect.switchSys", 9}, {"reserved", 10},
        {"protect.commandA", 11}, {"protect.commandB", 12}, {"protect.commandC", 13}, {"protect.quit", 14},
        {"makeBat", 15},
    };
    // clang-format on
    fields.push_back({"password.record", PASSWORD_RECORD_OFFSET, 7, FieldKind::Hex});
    // The password takes bytes 0 to 6 of the record and these take 7 to 15, which makes up all 16.
    for (auto [name, at] : record) fields.push_back({name, PASSWORD_RECORD_OFFSET + at, 1, FieldKind::Number});
    fields.push_back({"saver.enabled", offsetof(SettingsBlock, saverEnabled), 1, FieldKind::Number});
    fields.push_back({"saver.minutes", offsetof(SettingsBlock, saverMinutes), 1, FieldKind::Number,
                      SAVER_MINUTES_LOWEST, SAVER_MINUTES_HIGHEST});
    return fields;
}

}  // namespace

std::span<const SettingsField> settingsFields()
{
    // Built on the first call and kept until the program ends, so the returned span stays valid.
    static const std::vector<SettingsField> fields = fieldTable();
    return fields;
}

std::span<const uint8_t> fieldBytes(const SettingsBlock& block, const SettingsField& field)
{
    return block.bytes().subspan(field.offset, field.width);
}

std::span<uint8_t> fieldBytes(SettingsBlock& block, const SettingsField& field)
{
    return block.bytes().subspan(field.offset, field.width);
}

SettingsBlock mergedChanges(const SettingsBlock& base, const SettingsBlock& mine, const SettingsBlock& theirs,
                            size_t offset, size_t count)
{
    SettingsBlock merged = theirs;
    for (const SettingsField& field : settingsFields()) {
        // A field that lies only partly in the range is left out as a whole.
        if (field.offset < offset || field.offset + field.width > offset + count) continue;
        std::span<const uint8_t> changed = fieldBytes(mine, field);
        // With saver.minutes 3 in base and mine and 5 in theirs, 5 stays; had this run set 10, 10
        // would win. Texts are compared and copied whole, so two edits of one text never mix.
        if (std::ranges::equal(changed, fieldBytes(base, field))) continue;
        std::ranges::copy(changed, fieldBytes(merged, field).begin());
    }
    return merged;
}

}  // namespace vexta
