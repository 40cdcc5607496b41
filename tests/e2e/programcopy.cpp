/*
 * Gives a test its own executable to run and edits the settings stored inside that file, so the
 * built binary stays untouched. The constructor locates the settings section once and keeps its
 * file offset; the setters work out a field's place within the block and write through one shared
 * function. They change the file on disk, not the object, which is why they can be const.
 */
#include "e2e/programcopy.h"

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <optional>
#include <stdexcept>

#include "settings/settingsblock.h"
#include "support/elfsection.h"

namespace vexta::test {

ProgramCopy::ProgramCopy(const std::filesystem::path& folder) : program_(drive_.root() / folder / "VEXTA.EXE")
{
    std::filesystem::create_directories(program_.parent_path());
    std::filesystem::copy_file(VEXTA_BINARY, program_);
    std::filesystem::create_directory(work());
    std::optional<FileSection> section = findSection(program_, ".vexta_settings");
    // Field positions come from SettingsBlock, so a section of another size would put writes in
    // the wrong place.
    if (!section || section->size != SETTINGS_BLOCK_SIZE) throw std::runtime_error("no settings section");
    blockOffset_ = section->offset;
}

void ProgramCopy::setCommand(int slot, std::string_view text) const
{
    // The length must stay below the slot size, which leaves at least one zero after the text.
    if (slot < 0 || slot >= COMMAND_SLOTS || text.size() >= COMMAND_TEXT_BYTES)
        throw std::invalid_argument("no such command slot or text too long");
    // Starts zeroed and is written whole, so no tail of a longer earlier command remains.
    CommandSlot field{};
    std::copy(text.begin(), text.end(), field.begin());
    writeSettings(offsetof(SettingsBlock, commands) + static_cast<size_t>(slot) * COMMAND_TEXT_BYTES, field);
}

void ProgramCopy::setMakeBat() const
{
    const uint8_t on = 1;
    writeSettings(offsetof(SettingsBlock, PasswordRecord) + offsetof(PasswordRecord, makeBat), {&on, 1});
}

void ProgramCopy::writeSettings(size_t offsetInBlock, std::span<const uint8_t> bytes) const
{
    // Opening for both reading and writing keeps the existing contents; out alone would truncate
    // the executable. A failed open or seek leaves the stream failed, so the check after the write
    // catches those too.
    std::fstream file(program_, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(blockOffset_ + offsetInBlock));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write the settings of the copy");
}

std::vector<uint8_t> ProgramCopy::content() const
{
    return readBytes(program_, 0, std::filesystem::file_size(program_));
}

std::vector<std::string> ProgramCopy::environment() const
{
    return {"VEXTA_DRIVE_C=" + drive().string(), "SHELL=/bin/sh", "PS1=" + std::string(SHELL_PROMPT)};
}

}  // namespace vexta::test
