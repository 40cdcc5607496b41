/*
 * Runs the program named in a command-line word and leaves CommandBuffer empty.
 */
#include "launcher/startupprogram.h"

#include "screen/fields.h"
#include "services/process.h"
#include "shell.h"

namespace vexta {

void runStartupProgram(Shell& shell, std::string_view word)
{
    // The word must hold two characters or more, otherwise substr throws.
    std::string_view program = word.substr(2);
    if (program.empty()) return;
    setText(shell.process.CommandBuffer, program.substr(0, STARTUP_PROGRAM_LENGTH));
    prepareExec(shell);
    execComspec(shell);
    shell.process.CommandBuffer.fill(0);
}

}  // namespace vexta
