#include "settings/selfimagewrite.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string>

#include "platform/pc.h"
#include "services/process.h"
#include "shell.h"

namespace vexta {

namespace {

constexpr uint8_t ACCESS_READ_WRITE = 2;
constexpr uint8_t SEEK_FROM_START = 0;

// Where the block lies in the executable, when it was found there at start and all of it can be
// reached by a seek.
std::optional<int32_t> blockFileOffset(const Shell& shell)
{
    if (!shell.pc.self) return std::nullopt;
    uint64_t at = shell.pc.self->blockOffset;
    if (at + SETTINGS_BLOCK_SIZE > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
    return static_cast<int32_t>(at);
}

// A file that no longer holds the whole block as it was loaded or last written is not this
// program's image, and writing any part of the block into it would damage whatever it is now.
bool holdsKnownBlock(Dos& dos, int handle, int32_t blockAt, const SettingsBlock& known)
{
    std::array<uint8_t, SETTINGS_BLOCK_SIZE> found{};
    if (!dos.seek(handle, blockAt, SEEK_FROM_START).ok()) return false;
    TransferResult read = dos.read(handle, found);
    return read.ok() && read.count == found.size() && std::ranges::equal(found, known.bytes());
}

bool writeAt(Dos& dos, int handle, int32_t at, std::span<const uint8_t> bytes)
{
    if (!dos.seek(handle, at, SEEK_FROM_START).ok()) return false;
    TransferResult written = dos.write(handle, bytes);
    return written.ok() && written.count == bytes.size();
}

[[noreturn]] void selfImageLost(Shell& shell) { fatalExit(shell, CANNOT_FIND_SELF); }

}  // namespace

// The executable is opened where the host found it: on drive C: or outside it.
void openSelfImage(Shell& shell)
{
    if (!shell.pc.self) selfImageLost(shell);
    HandleResult opened = shell.pc.dos.openHostFile(shell.pc.self->file, ACCESS_READ_WRITE);
    if (!opened.ok()) selfImageLost(shell);
    shell.settings.SelfHandle = opened.handle;
}

void writeSelfImage(Shell& shell, size_t offsetInBlock, size_t count)
{
    SettingsState& settings = shell.settings;
    Dos& dos = shell.pc.dos;
    std::optional<int32_t> blockAt = blockFileOffset(shell);
    if (!blockAt) selfImageLost(shell);
    auto at = static_cast<int32_t>(*blockAt + static_cast<int32_t>(offsetInBlock));
    std::span<const uint8_t> bytes = settings.block.bytes().subspan(offsetInBlock, count);
    std::span<uint8_t> known = settings.onFile.bytes().subspan(offsetInBlock, count);

    openSelfImage(shell);
    int handle = settings.SelfHandle;
    bool written = holdsKnownBlock(dos, handle, *blockAt, settings.onFile) && writeAt(dos, handle, at, bytes);
    if (!written) dos.abandon(handle);
    bool closed = written && dos.close(handle).ok();
    settings.SelfHandle = -1;
    if (!closed) selfImageLost(shell);
    std::copy(bytes.begin(), bytes.end(), known.begin());
}

}  // namespace vexta
