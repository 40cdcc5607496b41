/*
 * Checks the order in which chooseUserShell picks a shell: the SHELL value if it names another
 * program, the account's shell if SHELL leads back to vexta, and /bin/sh if that is empty or vexta
 * too. An empty SHELL gives /bin/sh at once, without a look at the account's shell.
 */
#include "platform/command/usershell.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <string>

#include "support/tempdrive.h"

namespace vexta {
namespace {

namespace fs = std::filesystem;

// A program file that stands for vexta, a link to it (as /etc/shells often names one) and a
// shell of the user's account.
struct Shells {
    // Must stay the first member: the initialisers below write into it, and members are
    // initialised in the order of declaration.
    test::TempDrive drive;
    fs::path vexta = drive.write("bin/vexta", "");
    fs::path link = drive.root() / "usr-bin-vexta";
    fs::path account = drive.write("bin/zsh", "");
    // Runs after the member initialisers, so the link's target already exists.
    Shells() { fs::create_symlink(vexta, link); }
};

TEST(UserShell, NeverVextaItself)
{
    Shells shells;
    struct Case {
        const char* name;
        std::string shellVariable;
        std::string accountShell;
        fs::path expected;
    };
    const Case cases[] = {
        {"no SHELL", "", shells.account.string(), "/bin/sh"},
        {"SHELL names another shell", "/bin/bash", shells.account.string(), "/bin/bash"},
        {"SHELL names vexta: the account's shell", shells.vexta.string(), shells.account.string(), shells.account},
        {"through a link", shells.link.string(), shells.account.string(), shells.account},
        {"the account's shell is vexta too", shells.vexta.string(), shells.link.string(), "/bin/sh"},
        {"an account without a shell", shells.vexta.string(), "", "/bin/sh"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseUserShell(c.shellVariable, c.accountShell, shells.vexta), c.expected) << c.name;
}

}  // namespace
}  // namespace vexta
