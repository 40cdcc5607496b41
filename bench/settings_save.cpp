// A settings save into an executable, as the shell makes it when the user quits with changes:
// the whole block written through DOS into the file (a private copy that replaces it, synced),
// 100 times with a change each time. The peer is the same safe replace done directly with
// POSIX calls: copy the file, write the block, fsync, rename, fsync the directory.
// Usage: bench_settings_save EXECUTABLE [saves]   (bench/settings_save.sh installs one to save into)
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "platform/pc.h"
#include "rows.h"
#include "scriptedhost.h"
#include "settings/selfimagewrite.h"
#include "settings/settingsblock.h"
#include "shell.h"
#include "startup/startup.h"

namespace {

using namespace vexta;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr double GOAL_MS = 20;
constexpr const char* SECTION = ".vexta_settings";

std::vector<char> contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The file offset of the settings section, from the section headers (strip keeps them).
std::optional<uint64_t> sectionOffset(const std::vector<char>& image)
{
    Elf64_Ehdr header;
    if (image.size() < sizeof header) return std::nullopt;
    std::memcpy(&header, image.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return std::nullopt;
    auto section = [&](size_t index) {
        Elf64_Shdr entry{};
        size_t at = header.e_shoff + index * sizeof entry;
        if (at + sizeof entry <= image.size()) std::memcpy(&entry, image.data() + at, sizeof entry);
        return entry;
    };
    Elf64_Shdr names = section(header.e_shstrndx);
    for (size_t i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr entry = section(i);
        size_t at = names.sh_offset + entry.sh_name;
        if (at < image.size() && std::strncmp(image.data() + at, SECTION, image.size() - at) == 0)
            return entry.sh_offset;
    }
    return std::nullopt;
}

double millis(Clock::duration span) { return std::chrono::duration<double, std::milli>(span).count(); }

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The same replace without DOS in between: what any careful rewrite of this file costs.
bool replaceDirectly(const fs::path& file, uint64_t offset, std::span<const uint8_t> block)
{
    fs::path aside = file.string() + ".peer";
    int from = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    int to = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755);
    bool ok = from >= 0 && to >= 0;
    for (ssize_t n = 1; ok && n > 0;) {
        n = ::copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
        ok = n >= 0;
    }
    ok = ok &&
         ::pwrite(to, block.data(), block.size(), static_cast<off_t>(offset)) == static_cast<ssize_t>(block.size());
    ok = ok && ::fsync(to) == 0;
    if (from >= 0) ::close(from);
    if (to >= 0) ok = ::close(to) == 0 && ok;
    ok = ok && ::rename(aside.c_str(), file.c_str()) == 0;
    int directory = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ok = ok && directory >= 0 && ::fsync(directory) == 0;
    if (directory >= 0) ::close(directory);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_settings_save EXECUTABLE [saves]\n");
        return 1;
    }
    fs::path executable = fs::absolute(argv[1]);
    int saves = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100;
    std::vector<char> image = contents(executable);
    std::optional<uint64_t> offset = sectionOffset(image);
    if (!offset || *offset + SETTINGS_BLOCK_SIZE > image.size()) {
        std::fprintf(stderr, "%s: no settings section\n", executable.c_str());
        return 1;
    }
    SettingsBlock settings = shippedSettings();
    std::memcpy(settings.bytes().data(), image.data() + *offset, SETTINGS_BLOCK_SIZE);

    bench::FiniteScriptHost host(executable.parent_path());  // a save never waits for a key
    Pc pc(host);
    pc.self = SelfImage{executable, *offset};
    Shell shell(pc, settings);
    installHooks(shell);
    std::vector<double> ours, theirs;
    for (int i = 0; i < saves; ++i) {
        settings.saverMinutes = static_cast<uint8_t>(i % 60 + 1);
        auto start = Clock::now();
        writeSelfImage(shell, 0, SETTINGS_BLOCK_SIZE);
        ours.push_back(millis(Clock::now() - start));
        start = Clock::now();
        if (!replaceDirectly(executable, *offset, settings.bytes())) {
            std::fprintf(stderr, "the direct replace failed\n");
            return 1;
        }
        theirs.push_back(millis(Clock::now() - start));
    }
    std::vector<char> saved = contents(executable);
    if (saved.size() != image.size() ||
        std::memcmp(saved.data() + *offset, settings.bytes().data(), SETTINGS_BLOCK_SIZE) != 0) {
        std::fprintf(stderr, "the file does not hold the block saved last\n");
        return 1;
    }
    std::printf(
        "settings save of %s (%zu bytes), %d saves: p50 %.2f ms, max %.2f ms; direct copy, fsync and rename p50 %.2f ms\n",
        executable.c_str(), image.size(), saves, median(ours), *std::max_element(ours.begin(), ours.end()),
        median(theirs));
    bool met = bench::printRow("settings save, p50 (ms)", median(ours), "copy+fsync+rename", median(theirs),
                               bench::Goal::valueAtMost(GOAL_MS));
    return met ? 0 : 2;
}
