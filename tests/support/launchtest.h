/*
 * Helpers that bring a test machine to the state start-up leaves and preset its settings. They
 * write straight into the settings block the machine's shell works on, and load the program with
 * an empty command tail. Load the shell first where a test needs the program's own path.
 */
#ifndef VEXTA_TESTS_SUPPORT_LAUNCHTEST_H
#define VEXTA_TESTS_SUPPORT_LAUNCHTEST_H

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/pc.h"
#include "screen/text.h"
#include "services/mainscreen.h"
#include "services/passwordform.h"
#include "services/process.h"
#include "shell.h"
#include "support/programloader.h"
#include "support/testmachine.h"

namespace vexta::test {

// The program as DOS loaded it, with its own path found, as start-up leaves it.
inline void loadShell(TestMachine& machine)
{
    loadProgram(machine, "");
    locateSelfImage(machine.shell());
}

inline void setCommand(TestMachine& machine, char letter, std::string_view text)
{
    // The slot index is the distance from 'A', so 'C' picks slot 2; the letter must be an
    // upper-case one that has a slot.
    CommandSlot& slot = machine.settings().commands[static_cast<size_t>(letter - 'A')];
    // Zeros first, so a shorter text leaves no tail of a longer earlier one; the text must fit in
    // the slot.
    slot.fill(0);
    std::copy(text.begin(), text.end(), slot.begin());
}

inline void protectWith(TestMachine& machine, std::string_view password)
{
    auto form = encodePassword({reinterpret_cast<const uint8_t*>(password.data()), password.size()});
    machine.settings().PasswordRecord.password = form.value();
    machine.settings().PasswordRecord.passwordOn = 1;
}

// The main screen as start-up leaves it.
inline void drawStartScreen(Shell& shell)
{
    buildCurrentDirText(shell);
    fillBox(shell, 0, 0, 25, 80, shell.video.CurrentAttr, ' ');
    drawMainScreen(shell);
}

inline bool exists(const TestMachine& machine, const std::string& relative)
{
    return std::filesystem::exists(machine.drive().root() / relative);
}

}  // namespace vexta::test

#endif
