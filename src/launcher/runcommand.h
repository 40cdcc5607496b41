#ifndef VEXTA_LAUNCHER_RUNCOMMAND_H
#define VEXTA_LAUNCHER_RUNCOMMAND_H

#include <array>
#include <cstdint>
#include <string_view>

namespace vexta {

struct Shell;

// What the interpreter reads from the keyboard once the shell has ended: the batch file's name.
inline constexpr std::array<uint8_t, 5> RESTART_KEYS = {'v', 'e', 'x', 't', '\r'};
inline constexpr std::string_view RETURN_PROMPT = " Press any Key to Return to vEXTA..";

// Runs the command of the key, after the password where that key is protected; RedrawRequest is
// 1 when a command ran, and lastScanCode 0 afterwards. With makeBat the command goes to the batch
// file and the shell ends.
void runCommand(Shell& shell, uint8_t scanCode);

// " Press any Key to Return to vEXTA.." on row 24 and a blinking block after it.
void showReturnPrompt(Shell& shell);

// Empties the keyboard buffer, puts RESTART_KEYS into it and ends the program.
[[noreturn]] void restartViaBatch(Shell& shell);

}  // namespace vexta

#endif
