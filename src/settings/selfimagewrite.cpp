#include "settings/selfimagewrite.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>
#include <string>

#include "platform/pc.h"
#include "services/process.h"
#include "settings/settingsfields.h"
#include "shell.h"

namespace vexta {

namespace {

constexpr uint8_t ACCESS_READ_WRITE = 2;
constexpr uint8_t SEEK_FROM_START = 0;
constexpr uint8_t SEEK_FROM_END = 2;
// Another run's save may replace the file between this run's reading and its own rename; each
// try reads the file again.
constexpr int WRITE_TRIES = 4;

// Where the block lies in the executable, when it was found there at start and all of it can be
// reached by a seek.
std::optional<int32_t> blockFileOffset(const Shell& shell)
{
    if (!shell.pc.self) return std::nullopt;
    uint64_t at = shell.pc.self->blockOffset;
    if (at + SETTINGS_BLOCK_SIZE > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
    return static_cast<int32_t>(at);
}

[[noreturn]] void selfImageLost(Shell& shell, SelfImageTrouble trouble)
{
    shell.settings.selfTrouble = trouble;
    fatalExit(shell, trouble == SelfImageTrouble::Missing ? CANNOT_FIND_SELF : CANNOT_WRITE_SELF);
}

// The block the file holds now, when it is this program's image: as this run knows it, or as
// another run of the same executable saved it, which changes nothing but the block and so not
// the size. A file of another size is another program, and writing into it would damage
// whatever it is now. Where the size is not known, only the block as this run knows it will do.
std::optional<SettingsBlock> blockOnFile(Shell& shell, int handle, int32_t blockAt)
{
    Dos& dos = shell.pc.dos;
    SettingsBlock found{};
    if (!dos.seek(handle, blockAt, SEEK_FROM_START).ok()) return std::nullopt;
    TransferResult read = dos.read(handle, found.bytes());
    if (!read.ok() || read.count != SETTINGS_BLOCK_SIZE) return std::nullopt;
    uint64_t size = shell.pc.self->fileSize;
    SeekResult end = dos.seek(handle, 0, SEEK_FROM_END);
    bool sameSize = size != 0 && end.ok() && end.position == size;
    if (sameSize || (size == 0 && std::ranges::equal(found.bytes(), shell.settings.onFile.bytes()))) return found;
    return std::nullopt;
}

bool writeAt(Dos& dos, int handle, int32_t at, std::span<const uint8_t> bytes)
{
    if (!dos.seek(handle, at, SEEK_FROM_START).ok()) return false;
    TransferResult written = dos.write(handle, bytes);
    return written.ok() && written.count == bytes.size();
}

SettingsBlock withRange(const SettingsBlock& theirs, const SettingsBlock& mine, size_t offset, size_t count)
{
    SettingsBlock result = theirs;
    auto range = mine.bytes().subspan(offset, count);
    std::ranges::copy(range, result.bytes().begin() + static_cast<std::ptrdiff_t>(offset));
    return result;
}

}  // namespace

// The executable is opened where the host found it: on drive C: or outside it.
void openSelfImage(Shell& shell)
{
    if (!shell.pc.self) selfImageLost(shell, SelfImageTrouble::Missing);
    HandleResult opened = shell.pc.dos.openHostFile(shell.pc.self->file, ACCESS_READ_WRITE);
    if (!opened.ok())
        selfImageLost(shell, opened.error == DOS_ERROR_FILE_NOT_FOUND || opened.error == DOS_ERROR_PATH_NOT_FOUND
                                 ? SelfImageTrouble::Missing
                                 : SelfImageTrouble::ReadOnly);
    shell.settings.SelfHandle = opened.handle;
}

void writeSelfImage(Shell& shell, size_t offsetInBlock, size_t count, Writes writes)
{
    SettingsState& settings = shell.settings;
    Dos& dos = shell.pc.dos;
    std::optional<int32_t> blockAt = blockFileOffset(shell);
    if (!blockAt) selfImageLost(shell, SelfImageTrouble::Missing);

    for (int attempt = 0; attempt < WRITE_TRIES; ++attempt) {
        openSelfImage(shell);
        int handle = settings.SelfHandle;
        std::optional<SettingsBlock> theirs = blockOnFile(shell, handle, *blockAt);
        if (!theirs) {
            dos.abandon(handle);
            settings.SelfHandle = -1;
            selfImageLost(shell, SelfImageTrouble::Replaced);
        }
        SettingsBlock next = writes == Writes::All
                                 ? withRange(*theirs, settings.block, offsetInBlock, count)
                                 : mergedChanges(settings.onFile, settings.block, *theirs, offsetInBlock, count);
        bool written = writeAt(dos, handle, *blockAt, next.bytes());
        if (!written) dos.abandon(handle);
        bool closed = written && dos.close(handle).ok();
        settings.SelfHandle = -1;
        if (!written) selfImageLost(shell, SelfImageTrouble::ReadOnly);
        if (!closed) continue;  // replaced meanwhile: read it again
        // What the other run saved shows in this one too, but for what this run changed since.
        settings.block = mergedChanges(settings.onFile, settings.block, next);
        settings.onFile = next;
        return;
    }
    selfImageLost(shell, SelfImageTrouble::ChangedMeanwhile);
}

}  // namespace vexta
