/*
 * Loads the program into the test machine's DOS with a chosen command tail, environment and path,
 * and joins pieces of expected output into one string. Tests that leave out the environment and
 * path get a plain drive C: set-up.
 */
#ifndef VEXTA_TESTS_SUPPORT_PROGRAMLOADER_H
#define VEXTA_TESTS_SUPPORT_PROGRAMLOADER_H

#include <string>
#include <string_view>
#include <vector>

#include "platform/pc.h"
#include "support/testmachine.h"

namespace vexta::test {

// Being inline, this is one object shared by the sources that include it.
inline const std::vector<std::string> DEFAULT_ENVIRONMENT{"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\"};

// DOS loads the program with this command tail, environment and path.
inline void loadProgram(TestMachine& machine, std::string_view tail,
                        const std::vector<std::string>& environment = DEFAULT_ENVIRONMENT,
                        std::string_view path = "C:\\VEXTA.EXE")
{
    machine.pc().dos.load(environment, path, tail);
}

inline std::string stdoutOf(std::initializer_list<std::string_view> parts)
{
    std::string out;
    for (std::string_view part : parts) out += part;
    return out;
}

}  // namespace vexta::test

#endif
