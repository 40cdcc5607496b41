/*
 * Installs the built program, formats its manual page and packs it as a .deb by running the real
 * tools through a shell, then checks exit statuses, output and the files left on disk. The first
 * helpers find the settings section inside the ELF file, so a test can plant a command there and
 * later see whether the program cleared or kept it. The DebianPackage tests share one package,
 * which their fixture makes before the first of them runs and hands over in static members. They
 * need a finished build in VEXTA_BUILD_DIR, since nothing here compiles the program.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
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

// Commands are plain strings that a shell splits into words, so paths put into them go through
// here; a space in the build directory would otherwise make two arguments of one.
std::string quoted(const fs::path& path) { return test::shellQuoted(path.string()); }

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The settings bytes that /RESET clears, read from where the linker put the section.
std::vector<uint8_t> resetPart(const fs::path& program)
{
    std::optional<test::FileSection> section = test::findSection(program, ".vexta_settings");
    // The empty vector stands for a missing section. allZero answers false to it, so a check that
    // expects zeros fails instead of passing on nothing.
    if (!section) return {};
    // Only the first SETTINGS_RESET_SIZE bytes of the section are compared; whatever lies behind
    // them plays no part in these checks.
    return test::readBytes(program, section->offset, SETTINGS_RESET_SIZE);
}

// Returns void because the ASSERT macros leave the function with a plain return. A failure here
// therefore ends this helper and marks the test as failed, but the test itself goes on with its
// next line.
void writeFirstCommand(const fs::path& program, std::string_view text)
{
    std::optional<test::FileSection> section = test::findSection(program, ".vexta_settings");
    ASSERT_TRUE(section);
    // Opening for reading and writing keeps the file's contents; with std::ios::out alone the
    // program would be cut to nothing before the write.
    std::fstream file(program, std::ios::in | std::ios::out | std::ios::binary);
    // The section's offset counts from the start of the file and offsetof from the start of the
    // block, so the sum is right as long as the block is the first thing in its section. Just the
    // bytes of the text are replaced, with no terminator added.
    file.seekp(static_cast<std::streamoff>(section->offset + offsetof(SettingsBlock, commands)));
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    ASSERT_TRUE(file);
}

bool allZero(const std::vector<uint8_t>& bytes)
{
    // std::all_of is true for an empty range, so emptiness has to be ruled out first.
    return !bytes.empty() && std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
}

// The steps build on each other: the writable program is changed and reset first, and only then
// are its write permissions taken away for the second half.
TEST(Packaging, TheInstalledProgramIsStrippedAndStillSavesIntoItself)
{
    test::TempDrive prefix;
    // The prefix is given at install time, so the tests' build needs no new configuration and
    // nothing outside the temporary tree is written.
    Ran install = run("cmake --install " + quoted(VEXTA_BUILD_DIR) + " --prefix " + quoted(prefix.root()));
    ASSERT_EQ(install.status, 0) << install.out;
    fs::path program = prefix.root() / "bin" / "vexta";
    EXPECT_TRUE(fs::exists(prefix.root() / "share/man/man1/vexta.1.gz"));
    EXPECT_TRUE(fs::exists(prefix.root() / "share/doc/vexta/VEXTA.DOC"));
    // Stripping removes .symtab but has to leave .vexta_settings, which the reset below depends
    // on.
    EXPECT_FALSE(test::findSection(program, ".symtab")) << "installed with its symbols";
    // The program saves its settings into its own file, so the install must leave its owner the
    // right to write.
    EXPECT_NE(fs::status(program).permissions() & fs::perms::owner_write, fs::perms::none);

    Ran help = run(quoted(program) + " --help");
    EXPECT_EQ(help.status, 0);
    // Position 0 means that the output begins with the title, not merely that it holds it
    // somewhere.
    EXPECT_EQ(help.out.find(" vEXTA v2.07 "), 0u) << help.out;
    EXPECT_TRUE(contains(help.out, "VEXTA_DRIVE_C"));
    // The expected path lies under a prefix chosen after the build, so a guide path fixed at
    // compile time would not match.
    EXPECT_TRUE(contains(help.out,
                         "The user's guide: " + (prefix.root() / "share/doc/vexta/VEXTA.DOC").string() + "\n"))
        << help.out;

    // A command written into the installed file is gone after /RESET: the block was found and saved.
    writeFirstCommand(program, "ECHO installed");
    // Without this check the one after /RESET would prove nothing, because the bytes might have
    // been zero from the start.
    ASSERT_FALSE(allZero(resetPart(program)));
    Ran reset = run(quoted(program) + " /RESET /E");
    EXPECT_EQ(reset.status, 0) << reset.out;
    EXPECT_TRUE(allZero(resetPart(program))) << reset.out;

    // A read-only program is an installed one: its settings are a file's, and it stays as it is.
    writeFirstCommand(program, "ECHO kept");
    // The remove option takes just the three write bits and leaves the others, so the program can
    // still be read and started.
    fs::permissions(program, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    fs::path settings = prefix.root() / "settings";
    // The assignment in front holds for this one command. The named file does not exist yet in the
    // fresh prefix, so the program cannot find older settings there.
    Ran readOnly = run("VEXTA_SETTINGS=" + quoted(settings) + " " + quoted(program) + " /RESET /E");
    EXPECT_EQ(readOnly.status, 0) << readOnly.out;
    EXPECT_FALSE(allZero(resetPart(program))) << "a read-only program keeps its settings";
    // The program's own block still holds ECHO kept, yet the export must show an empty command.A:
    // the settings come from the file that VEXTA_SETTINGS names. The newline before each key ties
    // the match to the start of a line.
    Ran exported = run("VEXTA_SETTINGS=" + quoted(settings) + " " + quoted(program) + " --export-settings");
    EXPECT_TRUE(contains(exported.out, "\ncommand.A = \"\"\n")) << exported.out;
    EXPECT_TRUE(contains(exported.out, "\nsaver.minutes = 3\n")) << exported.out;
}

// Every picture and file the installed README links to is installed beside it.
TEST(Packaging, TheInstalledReadmeFindsItsPictures)
{
    test::TempDrive prefix;
    ASSERT_EQ(run("cmake --install " + quoted(VEXTA_BUILD_DIR) + " --prefix " + quoted(prefix.root())).status, 0);
    fs::path docs = prefix.root() / "share/doc/vexta";
    std::ifstream in(docs / "README.md");
    std::string readme((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Matches the end of a Markdown link: group 1 is the target, group 2 its extension. From
    // "](screens/main.png)" it takes "screens/main.png" and "png". Targets with a colon or a # are
    // left out, which excludes web addresses and anchors.
    std::regex link(R"(\]\(([^)#:]+\.(png|DOC))\))");
    int pictures = 0;
    for (auto it = std::sregex_iterator(readme.begin(), readme.end(), link); it != std::sregex_iterator(); ++it) {
        EXPECT_TRUE(fs::is_regular_file(docs / (*it)[1].str())) << (*it)[1];
        // The comparison adds 1 for a picture and 0 for a DOC file, so the total counts pictures
        // alone.
        pictures += (*it)[2] == "png";
    }
    // A README that is missing or has no such links gives the loop nothing to do, and the test
    // would pass without having checked a single file; the minimum prevents that.
    EXPECT_GE(pictures, 20) << "the README's pictures were not found in it";
}

TEST(Packaging, TheManualPageFormatsWithoutWarnings)
{
    // The order of the redirections matters: standard error is first joined to the captured
    // output, then standard output is sent away. The other way round both would be lost and
    // warnings would never show.
    Ran page =
        run("MANWIDTH=80 man --warnings -l " + quoted(fs::path(VEXTA_SOURCE_DIR) / "doc/vexta.1") + " 2>&1 >/dev/null");
    EXPECT_EQ(page.status, 0);
    EXPECT_EQ(page.out, "") << "man reports problems in the page";
    // Lines wide enough that no phrase is broken or spread.
    Ran text = run("MANWIDTH=2000 man -l " + quoted(fs::path(VEXTA_SOURCE_DIR) / "doc/vexta.1"));
    for (const char* part :
         {"NAME", "SYNOPSIS", "/RESET", "VEXTA_DRIVE_C", "EXIT STATUS", "EXAMPLES", "SECURITY", "no security boundary",
          "ssh user@host sh", "~/.config/vexta/settings", "/etc/vexta/settings", "VEXTA_SETTINGS", "/etc/profile",
          "dialog(1)", "whiptail(1)", "mc(1)"})
        EXPECT_TRUE(contains(text.out, part)) << part;
    // whatis reads the NAME line as it is written.
    Ran name = run("lexgrog " + quoted(fs::path(VEXTA_SOURCE_DIR) / "doc/vexta.1"));
    EXPECT_TRUE(contains(name.out, "vexta - menu shell with 22 commands of your own on an 80x25 screen")) << name.out;
    std::ifstream source(fs::path(VEXTA_SOURCE_DIR) / "doc/vexta.1");
    std::string title;
    std::getline(source, title);
    // The title must be the first line of the source. Only the shape of the date is tested, four,
    // two and two digits, not whether such a day exists.
    EXPECT_TRUE(std::regex_search(title, std::regex(R"(^\.TH VEXTA 1 "\d{4}-\d{2}-\d{2}")"))) << title;
}

// The flags of the package build come from dpkg-buildflags: the hardened compile and link.
TEST(Packaging, ThePackageBuildTakesTheHardeningOfDpkgBuildflags)
{
    // "command -v" prints where a command is found and fails when there is none, so its status
    // tells whether the tool is installed.
    if (run("command -v dpkg-buildflags").status != 0) GTEST_SKIP() << "dpkg-buildflags is not installed";
    test::TempDrive tree;
    // A second build tree with the package option on, beside the tests' own. The Ninja generator
    // is fixed because the next step asks ninja for its commands.
    Ran configure = run("cmake -S " + quoted(VEXTA_SOURCE_DIR) + " -B " + quoted(tree.root()) +
                        " -G Ninja -DVEXTA_DPKG_BUILDFLAGS=ON -DVEXTA_TESTS=OFF -DVEXTA_BENCH=OFF");
    ASSERT_EQ(configure.status, 0) << configure.out;
    // "-t commands" prints the command lines that would build the target without running them, so
    // the flags can be checked without compiling.
    Ran compile = run("ninja -C " + quoted(tree.root()) + " -t commands vexta");
    for (const char* flag :
         {"-D_FORTIFY_SOURCE=2", "-fstack-protector-strong", "-Werror=format-security", "-Wl,-z,relro", "-Wl,-z,now"})
        EXPECT_TRUE(contains(compile.out, flag)) << flag;
    // The default flags of dpkg-buildflags include -O2. The blanks around it make it match as a
    // whole argument.
    EXPECT_FALSE(contains(compile.out, " -O2 ")) << "the build type keeps its optimisation";

    // The counterpart: the tests' own build was configured separately, and its commands must lack
    // the flag. So the flag found above comes from the option and not from something both builds
    // share.
    Ran plain = run("ninja -C " + quoted(VEXTA_BUILD_DIR) + " -t commands vexta");
    EXPECT_FALSE(contains(plain.out, "-Wl,-z,now")) << "only the package build asks for them";
}

// The package of the tests' build, made once for the tests below.
class DebianPackage : public testing::Test {
protected:
    // googletest calls this once before the first test of the suite. Each test gets a fixture
    // object of its own, so what they share has to be static.
    static void SetUpTestSuite()
    {
        out = new test::TempDrive;
        // The status is not tested here. A failed run leaves no .deb, and SetUp then fails each
        // test and shows cpack's output.
        Ran pack = run("cpack -G DEB --config " + quoted(fs::path(VEXTA_BUILD_DIR) / "CPackConfig.cmake") + " -B " +
                       quoted(out->root()));
        packOutput = pack.out;
        // The file's name carries the version and more, so it is found by its extension.
        // Subdirectories are not searched.
        for (const fs::directory_entry& entry : fs::directory_iterator(out->root()))
            if (entry.path().extension() == ".deb") deb = entry.path();
    }
    static void TearDownTestSuite()
    {
        delete out;
        out = nullptr;
    }
    // A fatal failure in SetUp keeps googletest from running the test's body, so no test works
    // with an empty package path.
    void SetUp() override { ASSERT_FALSE(deb.empty()) << packOutput; }

    // Asked for a single field, dpkg-deb prints its value without the name, followed by a newline
    // that is cut off here. An absent field gives an empty string, which the check of Recommends
    // relies on.
    static std::string field(const std::string& name)
    {
        std::string value = run("dpkg-deb -f " + quoted(deb) + " " + name).out;
        while (!value.empty() && value.back() == '\n') value.pop_back();
        return value;
    }

    static inline test::TempDrive* out = nullptr;
    static inline fs::path deb;
    static inline std::string packOutput;
};

// Looks at the package from three sides: its list of files, its control fields, and the program
// and documents as they work once unpacked.
TEST_F(DebianPackage, HoldsTheProgramItsDocumentsAndItsDependencies)
{
    // The rest of the name is left open, as a revision and the architecture may follow the
    // version.
    EXPECT_TRUE(deb.filename().string().starts_with("vexta_2.07")) << deb;
    Ran contents = run("dpkg-deb -c " + quoted(deb));
    for (const char* file :
         {"./usr/bin/vexta", "./usr/share/man/man1/vexta.1.gz", "./usr/share/doc/vexta/VEXTA.DOC",
          "./usr/share/doc/vexta/copyright", "./usr/share/doc/vexta/changelog.gz", "./usr/share/doc/vexta/README.md",
          "./usr/share/doc/vexta/screens/main.png", "./usr/share/applications/vexta.desktop"})
        EXPECT_TRUE(contains(contents.out, file)) << file << "\n" << contents.out;
    // A match within the text is enough, so a version condition behind a library's name does not
    // matter.
    for (const char* library : {"libc6", "libvterm0", "libsodium23", "libtinfo6"})
        EXPECT_TRUE(contains(field("Depends"), library)) << library << " in " << field("Depends");
    // The printing libraries bring X11 and D-Bus with them: only suggested.
    EXPECT_EQ(field("Suggests"), "libcups2, libcairo2");
    EXPECT_EQ(field("Recommends"), "");
    EXPECT_FALSE(contains(field("Depends"), "libcups") || contains(field("Depends"), "libcairo"));
    std::string maintainer = field("Maintainer");
    // The form is a name, a blank and an address in angle brackets, with one @ and, behind it, a
    // dot and an ending in small letters.
    EXPECT_TRUE(std::regex_match(maintainer, std::regex(R"([^<>]+ <[^@<>\s]+@[^@<>\s]+\.[a-z]+>)"))) << maintainer;
    // A bare localhost has no dot and fails the pattern above already; this catches longer host
    // names made from it, such as localhost.localdomain.
    EXPECT_FALSE(contains(maintainer, "localhost")) << maintainer;

    fs::path unpacked = out->root() / "root";
    // "-x" only unpacks the files: nothing is installed, no maintainer script runs and no root
    // rights are needed.
    ASSERT_EQ(run("dpkg-deb -x " + quoted(deb) + " " + quoted(unpacked)).status, 0);
    Ran version = run(quoted(unpacked / "usr/bin/vexta") + " --version");
    EXPECT_EQ(version.out, "vexta 2.07\n");
    Ran help = run(quoted(unpacked / "usr/bin/vexta") + " --help");
    EXPECT_TRUE(contains(help.out, "The user's guide: " + (unpacked / "usr/share/doc/vexta/VEXTA.DOC").string()))
        << help.out;
    Ran changelog = run("gzip -dc " + quoted(unpacked / "usr/share/doc/vexta/changelog.gz"));
    EXPECT_TRUE(changelog.out.starts_with("vexta (2.07) ")) << changelog.out;
    // The line that closes a changelog entry has two blanks between the maintainer and the date.
    // The maintainer must be the same as in the control field.
    EXPECT_TRUE(contains(changelog.out, " -- " + maintainer + "  ")) << changelog.out;
    // "-x" accepts whole lines only, so a longer line that merely contains the setting does not
    // count.
    Ran desktop = run("grep -x Terminal=true " + quoted(unpacked / "usr/share/applications/vexta.desktop"));
    EXPECT_EQ(desktop.status, 0) << "the menu entry does not open a terminal";
    // A missing validator leaves out this part alone; what was checked before it still counts.
    if (run("command -v desktop-file-validate").status == 0) {
        Ran valid = run("desktop-file-validate " + quoted(unpacked / "usr/share/applications/vexta.desktop"));
        EXPECT_EQ(valid.status, 0) << valid.out;
        // The validator can print warnings and still exit with 0, so its output has to be empty
        // too.
        EXPECT_EQ(valid.out, "");
    }
}

// One call of a maintainer script: the action is its first argument, and recorded is the whole
// text expected in the record file, empty when neither tool may be called.
struct MaintainerScriptCase {
    const char* script;
    const char* action;
    const char* recorded;  // what add-shell and remove-shell were asked to do
};

// The maintainer scripts as dpkg runs them, with add-shell and remove-shell recording their
// calls instead of changing this machine's /etc/shells.
TEST_F(DebianPackage, ListsTheShellWhileInstalledAndKeepsItOverAnUpgrade)
{
    fs::path control = out->root() / "control";
    // "-e" unpacks the control files, among them the scripts. The purge test unpacks into the same
    // directory again, so either test can run without the other.
    ASSERT_EQ(run("dpkg-deb -e " + quoted(deb) + " " + quoted(control)).status, 0);
    for (const char* script : {"postinst", "postrm"})
        EXPECT_EQ(fs::status(control / script).permissions(), fs::perms(0755)) << script;
    test::TempDrive tools;
    for (const char* tool : {"add-shell", "remove-shell"}) {
        // For add-shell the script reads: echo add-shell "$@" >> "$RECORD". Called with
        // /usr/bin/vexta it appends the line "add-shell /usr/bin/vexta".
        fs::path path = tools.write(tool, std::string("#!/bin/sh\necho ") + tool + " \"$@\" >> \"$RECORD\"\n");
        // Without the execute permission the search through PATH would pass over these scripts and
        // could reach the system's own tools.
        fs::permissions(path, fs::perms(0755));
    }
    // clang-format off
    const MaintainerScriptCase cases[] = {
        {"postinst", "configure",      "add-shell /usr/bin/vexta\n"},
        {"postinst", "abort-upgrade",  "add-shell /usr/bin/vexta\n"},
        {"postrm",   "remove",         "remove-shell /usr/bin/vexta\n"},
        {"postrm",   "purge",          "remove-shell /usr/bin/vexta\n"},
        {"postrm",   "abort-install",  "remove-shell /usr/bin/vexta\n"},
        {"postrm",   "upgrade",        ""},
        {"postrm",   "failed-upgrade", ""},
    };
    // clang-format on
    for (const MaintainerScriptCase& c : cases) {
        fs::path record = tools.root() / "record";
        // The tools append, so the record of the case before has to go. When nothing is called the
        // file stays missing and reads as an empty string, which is what the two upgrade rows
        // expect.
        fs::remove(record);
        // The recording tools come first in PATH, and the rest of it stays for what else the
        // scripts call. "$PATH" is left for the shell to expand. 2.06 is handed over as the other
        // version, as in a change from an older package.
        Ran ran =
            run("RECORD=" + quoted(record) + " DPKG_ROOT=" + quoted(tools.root()) + " PATH=" + quoted(tools.root()) +
                ":\"$PATH\" " + quoted(control / c.script) + " " + c.action + " 2.06");
        EXPECT_EQ(ran.status, 0) << c.script << " " << c.action << ": " << ran.out;
        std::ifstream in(record);
        std::string recorded((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(recorded, c.recorded) << c.script << " " << c.action;
    }
}

// The system menu is vexta's own file, unknown to dpkg: only a purge takes it (with a copy a
// killed save left), inside the root dpkg works on; users' files under their homes stay.
TEST_F(DebianPackage, OnlyAPurgeTakesTheSystemMenu)
{
    fs::path control = out->root() / "control";
    ASSERT_EQ(run("dpkg-deb -e " + quoted(deb) + " " + quoted(control)).status, 0);
    test::TempDrive tools;
    // The tools do nothing here; they only keep the system's own from being run.
    for (const char* tool : {"add-shell", "remove-shell"})
        fs::permissions(tools.write(tool, "#!/bin/sh\n"), fs::perms(0755));
    struct Case {
        const char* action;
        bool menuKept;
    };
    // A new root for each action, because a purge deletes what the others must leave.
    for (const Case& c : {Case{"remove", true}, Case{"upgrade", true}, Case{"purge", false}}) {
        test::TempDrive root;
        fs::path menu = root.write("etc/vexta/settings", "header = \"Office\"\n");
        // A settings file cut off in the middle of its text, as an interrupted save leaves it.
        fs::path leftover = root.write("etc/vexta/.~vexta-4242-0", "header = \"Off");
        fs::path own = root.write("home/bea/.config/vexta/settings", "command.A = \"ls\"\n");
        // DPKG_ROOT points the script at the temporary root. Without it the purge would work on
        // this machine's own /etc/vexta.
        Ran ran = run("DPKG_ROOT=" + quoted(root.root()) + " PATH=" + quoted(tools.root()) + ":\"$PATH\" " +
                      quoted(control / "postrm") + " " + c.action + " 2.06");
        EXPECT_EQ(ran.status, 0) << c.action << ": " << ran.out;
        EXPECT_EQ(fs::exists(menu), c.menuKept) << c.action;
        EXPECT_EQ(fs::exists(leftover), c.menuKept) << c.action;
        // A purge takes the directory as well as the two files in it, but must stop there: /etc
        // itself is checked below.
        EXPECT_EQ(fs::exists(root.root() / "etc/vexta"), c.menuKept) << c.action;
        EXPECT_TRUE(fs::exists(own)) << c.action << " took a user's own settings";
        EXPECT_TRUE(fs::exists(root.root() / "etc")) << c.action;
    }
}

// lintian as Debian's archive runs it: no error and no warning. The tests' build is not
// hardened (the package build is: see above), which lintian reports only as information.
TEST_F(DebianPackage, LintianFindsNoErrorAndNoWarning)
{
    if (run("command -v lintian").status != 0) GTEST_SKIP() << "lintian is not installed";
    // "--fail-on" makes errors and warnings show in the exit status. Standard error is dropped, so
    // the output holds just the findings.
    Ran lint = run("lintian --fail-on error,warning " + quoted(deb) + " 2>/dev/null");
    EXPECT_EQ(lint.status, 0) << lint.out;
    // Findings begin with a letter for their severity. With multiline, ^ matches at the start of
    // each line, so an E: or W: is found below the first line too, while I: lines pass.
    EXPECT_FALSE(std::regex_search(lint.out, std::regex("^[EW]: ", std::regex::multiline))) << lint.out;
}

}  // namespace
}  // namespace vexta
