/*
 * Puts a copy of the built program where a test machine takes it for its own executable, so tests
 * can change and run it without touching the build. The constructor copies the file, finds its
 * settings section, keeps the untouched bytes, then loads DOS and locates the image. Later reads
 * go back to the disk, so a test compares the current content with the original plus the bytes it
 * expects.
 */
#include "support/executablecopy.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <stdexcept>

#include "services/process.h"
#include "settings/settingsblock.h"
#include "support/elfsection.h"

extern char** environ;

namespace vexta::test {

ExecutableCopy::ExecutableCopy(TestMachine& machine) : ExecutableCopy(machine, {}) {}

ExecutableCopy::ExecutableCopy(TestMachine& machine, const std::filesystem::path& outside)
    : file_(outside.empty() ? machine.drive().root() / "VEXTA.EXE" : outside / "vexta")
{
    // Throws when the target exists already, so one folder takes one copy.
    std::filesystem::copy_file(VEXTA_BINARY, file_);
    std::optional<FileSection> section = findSection(file_, ".vexta_settings");
    // A section of another size would make block() and the machine's own view of the block
    // disagree, so set-up stops here.
    if (!section || section->size != SETTINGS_BLOCK_SIZE) throw std::runtime_error("no settings section");
    blockOffset_ = section->offset;
    original_ = content();
    machine.pc().self = SelfImage{file_, blockOffset_, original_.size()};
    std::string named = outside.empty() ? std::string(SELF_DOS_PATH) : file_.string();
    machine.pc().dos.load({"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\"}, named, "");
    locateSelfImage(machine.shell());  // as start-up does, before anything else
}

std::vector<uint8_t> ExecutableCopy::content() const
{
    std::error_code error;
    uint64_t size = std::filesystem::file_size(file_, error);
    return error ? std::vector<uint8_t>{} : readBytes(file_, 0, size);
}

std::vector<uint8_t> ExecutableCopy::block() const { return readBytes(file_, blockOffset_, SETTINGS_BLOCK_SIZE); }

std::vector<uint8_t> ExecutableCopy::originalWith(std::span<const uint8_t> bytes, uint64_t offsetInBlock) const
{
    std::vector<uint8_t> expected = original_;
    // The copy overwrites and never grows the vector, so the bytes must fit before the file's end.
    // With the block at 4096 and offsetInBlock 10, writing begins at byte 4106.
    std::copy(bytes.begin(), bytes.end(), expected.begin() + static_cast<std::ptrdiff_t>(blockOffset_ + offsetInBlock));
    return expected;
}

int ExecutableCopy::start() const
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::string path = file_.string();
    std::string version = "--version";
    char* argv[] = {path.data(), version.data(), nullptr};
    pid_t child = -1;
    int failed = posix_spawn(&child, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, zero meaning success; the actions are released
    // before this test so that both outcomes free them.
    if (failed) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace vexta::test
