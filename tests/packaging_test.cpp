#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>

#include "settings/settingsblock.h"
#include "support/elfsection.h"
#include "support/shellcommand.h"
#include "support/tempdrive.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;

using Ran = test::CommandResult;

Ran run(const std::string& command) { return test::runShellCommand(command); }

std::string quoted(const fs::path& path) { return test::shellQuoted(path.string()); }

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The settings bytes that /RESET clears, read from where the linker put the section.
std::vector<uint8_t> resetPart(const fs::path& program)
{
    std::optional<test::FileSection> section = test::findSection(program, ".vexta_settings");
    if (!section) return {};
    return test::readBytes(program, section->offset, SETTINGS_RESET_SIZE);
}

void writeFirstCommand(const fs::path& program, std::string_view text)
{
    std::optional<test::FileSection> section = test::findSection(program, ".vexta_settings");
    ASSERT_TRUE(section);
    std::fstream file(program, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(section->offset + offsetof(SettingsBlock, commands)));
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    ASSERT_TRUE(file);
}

bool allZero(const std::vector<uint8_t>& bytes)
{
    return !bytes.empty() && std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
}

TEST(Packaging, TheInstalledProgramIsStrippedAndStillSavesIntoItself)
{
    test::TempDrive prefix;
    Ran install = run("cmake --install " + quoted(VEXTA_BUILD_DIR) + " --prefix " + quoted(prefix.root()));
    ASSERT_EQ(install.status, 0) << install.out;
    fs::path program = prefix.root() / "bin" / "vexta";
    EXPECT_TRUE(fs::exists(prefix.root() / "share/man/man1/vexta.1.gz"));
    EXPECT_TRUE(fs::exists(prefix.root() / "share/doc/vexta/VEXTA.DOC"));
    EXPECT_FALSE(test::findSection(program, ".symtab")) << "installed with its symbols";
    EXPECT_NE(fs::status(program).permissions() & fs::perms::owner_write, fs::perms::none);

    Ran help = run(quoted(program) + " --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.find(" vEXTA v2.07 "), 0u) << help.out;
    EXPECT_TRUE(contains(help.out, "VEXTA_DRIVE_C"));

    // A command written into the installed file is gone after /RESET: the block was found and saved.
    writeFirstCommand(program, "ECHO installed");
    ASSERT_FALSE(allZero(resetPart(program)));
    Ran reset = run(quoted(program) + " /RESET /E");
    EXPECT_EQ(reset.status, 0) << reset.out;
    EXPECT_TRUE(allZero(resetPart(program))) << reset.out;

    // A read-only program is an installed one: its settings are a file's, and it stays as it is.
    writeFirstCommand(program, "ECHO kept");
    fs::permissions(program, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    fs::path settings = prefix.root() / "settings";
    Ran readOnly = run("VEXTA_SETTINGS=" + quoted(settings) + " " + quoted(program) + " /RESET /E");
    EXPECT_EQ(readOnly.status, 0) << readOnly.out;
    EXPECT_FALSE(allZero(resetPart(program))) << "a read-only program keeps its settings";
    Ran exported = run("VEXTA_SETTINGS=" + quoted(settings) + " " + quoted(program) + " --export-settings");
    EXPECT_TRUE(contains(exported.out, "\ncommand.A = \"\"\n")) << exported.out;
    EXPECT_TRUE(contains(exported.out, "\nsaver.minutes = 3\n")) << exported.out;
}

TEST(Packaging, TheManualPageFormatsWithoutWarnings)
{
    Ran page =
        run("MANWIDTH=80 man --warnings -l " + quoted(fs::path(VEXTA_SOURCE_DIR) / "doc/vexta.1") + " 2>&1 >/dev/null");
    EXPECT_EQ(page.status, 0);
    EXPECT_EQ(page.out, "") << "man reports problems in the page";
    Ran text = run("MANWIDTH=80 man -l " + quoted(fs::path(VEXTA_SOURCE_DIR) / "doc/vexta.1"));
    for (const char* part : {"NAME", "SYNOPSIS", "/RESET", "VEXTA_DRIVE_C", "EXIT STATUS", "EXAMPLES"})
        EXPECT_TRUE(contains(text.out, part)) << part;
}

TEST(Packaging, TheDebianPackageHoldsTheProgramItsManualAndItsDependencies)
{
    test::TempDrive out;
    Ran pack = run("cpack -G DEB --config " + quoted(fs::path(VEXTA_BUILD_DIR) / "CPackConfig.cmake") + " -B " +
                   quoted(out.root()));
    ASSERT_EQ(pack.status, 0) << pack.out;
    fs::path deb;
    for (const fs::directory_entry& entry : fs::directory_iterator(out.root()))
        if (entry.path().extension() == ".deb") deb = entry.path();
    ASSERT_FALSE(deb.empty()) << pack.out;
    EXPECT_TRUE(deb.filename().string().starts_with("vexta_2.07")) << deb;

    Ran contents = run("dpkg-deb -c " + quoted(deb));
    for (const char* file : {"./usr/bin/vexta", "./usr/share/man/man1/vexta.1.gz", "./usr/share/doc/vexta/VEXTA.DOC"})
        EXPECT_TRUE(contains(contents.out, file)) << file << "\n" << contents.out;
    Ran depends = run("dpkg-deb -f " + quoted(deb) + " Depends");
    for (const char* library : {"libc6", "libvterm0", "libsodium23", "libtinfo6"})
        EXPECT_TRUE(contains(depends.out, library)) << library << " in " << depends.out;

    fs::path unpacked = out.root() / "root";
    ASSERT_EQ(run("dpkg-deb -x " + quoted(deb) + " " + quoted(unpacked)).status, 0);
    Ran version = run(quoted(unpacked / "usr/bin/vexta") + " --version");
    EXPECT_EQ(version.out, "vexta 2.07\n");
}

}  // namespace
}  // namespace vexta
