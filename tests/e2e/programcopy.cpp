/*
 * Copies the built program onto a temporary drive and finds its settings section once, in the
 * constructor, which throws if the section is absent or of another size. The offset kept from
 * there lets setCommand patch the copy in place, so it belongs before the start of the run that
 * should see the change.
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

ProgramCopy::ProgramCopy() : program_(drive_.root() / "VEXTA.EXE")
{
    std::filesystem::copy_file(VEXTA_BINARY, program_);
    std::filesystem::create_directory(work());
    std::optional<FileSection> section = findSection(program_, ".vexta_settings");
    if (!section || section->size != SETTINGS_BLOCK_SIZE) throw std::runtime_error("no settings section");
    blockOffset_ = section->offset;
}

void ProgramCopy::setCommand(int slot, std::string_view text) const
{
    if (slot < 0 || slot >= COMMAND_SLOTS || text.size() >= COMMAND_TEXT_BYTES)
        throw std::invalid_argument("no such command slot or text too long");
    // Starts all zero, so a short text is followed by zeros and nothing of the old command
    // remains. The size check above leaves room for at least one zero.
    CommandSlot field{};
    std::copy(text.begin(), text.end(), field.begin());
    std::fstream file(program_, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(blockOffset_ + offsetof(SettingsBlock, commands) +
                                           static_cast<size_t>(slot) * COMMAND_TEXT_BYTES));
    file.write(reinterpret_cast<const char*>(field.data()), COMMAND_TEXT_BYTES);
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
