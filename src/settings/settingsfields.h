#ifndef VEXTA_SETTINGS_SETTINGSFIELDS_H
#define VEXTA_SETTINGS_SETTINGSFIELDS_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "settings/settingsblock.h"

namespace vexta {

// How a field of the block is written in a settings file: a quoted text, a number, or hex digits.
enum class FieldKind : uint8_t { Text, Number, Hex };

// One field of the block as the settings files name it.
struct SettingsField {
    std::string name;
    size_t offset;
    size_t width;
    FieldKind kind;
    uint8_t lowest = 0;  // the range a number may take
    uint8_t highest = 255;
};

// Every field of the block in the block's order, each byte in exactly one of them.
std::span<const SettingsField> settingsFields();

std::span<const uint8_t> fieldBytes(const SettingsBlock& block, const SettingsField& field);
std::span<uint8_t> fieldBytes(SettingsBlock& block, const SettingsField& field);

// What a save writes when the place changed since this run read it (theirs): this run's changes
// since then (fields where mine differs from base) over what is there now, for the fields that
// lie in the given byte range. A field both runs changed takes this run's value.
SettingsBlock mergedChanges(const SettingsBlock& base, const SettingsBlock& mine, const SettingsBlock& theirs,
                            size_t offset = 0, size_t count = SETTINGS_BLOCK_SIZE);

}  // namespace vexta

#endif
