#include "settings/selfimagewrite.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string>

#include "platform/pc.h"
#include "settings/processlink.h"
#include "shell.h"

namespace vexta {

namespace {

constexpr uint8_t ACCESS_READ_WRITE = 2;
constexpr uint8_t SEEK_FROM_START = 0;

// Where a byte of the block lies in the executable, when the block was found there at start
// and the place can be reached by a seek.
std::optional<int32_t> fileOffsetOf(const Shell& shell, size_t offsetInBlock)
{
    if (!shell.pc.self) return std::nullopt;
    uint64_t at = shell.pc.self->blockOffset + offsetInBlock;
    if (at > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
    return static_cast<int32_t>(at);
}

// A file that no longer holds what was loaded or last written there is not this program's
// image, and writing into it would damage whatever it is now.
bool holdsKnownBytes(Dos& dos, int handle, int32_t at, std::span<const uint8_t> known)
{
    std::array<uint8_t, SETTINGS_BLOCK_SIZE> found{};
    std::span<uint8_t> buffer = std::span(found).first(known.size());
    if (!dos.seek(handle, at, SEEK_FROM_START).ok()) return false;
    TransferResult read = dos.read(handle, buffer);
    return read.ok() && read.count == known.size() && std::equal(buffer.begin(), buffer.end(), known.begin());
}

bool writeAt(Dos& dos, int handle, int32_t at, std::span<const uint8_t> bytes)
{
    if (!dos.seek(handle, at, SEEK_FROM_START).ok()) return false;
    TransferResult written = dos.write(handle, bytes);
    return written.ok() && written.count == bytes.size();
}

[[noreturn]] void selfImageLost(Shell& shell) { settingsFatalExit(shell, CANNOT_FIND_SELF); }

}  // namespace

void openSelfImage(Shell& shell)
{
    std::string path = settingsSelfPath(shell);
    HandleResult opened = shell.pc.dos.openFile(path, ACCESS_READ_WRITE);
    if (!opened.ok()) selfImageLost(shell);
    shell.settings.SelfHandle = opened.handle;
}

void writeSelfImage(Shell& shell, size_t offsetInBlock, size_t count)
{
    SettingsState& settings = shell.settings;
    Dos& dos = shell.pc.dos;
    std::optional<int32_t> at = fileOffsetOf(shell, offsetInBlock);
    if (!at) selfImageLost(shell);
    std::span<const uint8_t> bytes = settings.block.bytes().subspan(offsetInBlock, count);
    std::span<uint8_t> known = settings.onFile.bytes().subspan(offsetInBlock, count);

    openSelfImage(shell);
    int handle = settings.SelfHandle;
    bool written = holdsKnownBytes(dos, handle, *at, known) && writeAt(dos, handle, *at, bytes);
    if (!written) dos.abandon(handle);
    bool closed = written && dos.close(handle).ok();
    settings.SelfHandle = -1;
    if (!closed) selfImageLost(shell);
    std::copy(bytes.begin(), bytes.end(), known.begin());
}

}  // namespace vexta
