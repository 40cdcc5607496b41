// The host's arguments and environment as they reach DOS: the command tail, the environment
// block and the program's path in it, and the words the shell reads from the tail.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc.h"
#include "services/process.h"
#include "startup/arguments.h"
#include "startup/commandline.h"
#include "support/testmachine.h"

namespace {

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static vexta::test::TestMachine machine;
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t line = text.find('\n');
    std::vector<std::string> arguments = split(text.substr(0, line), ' ');
    std::vector<std::string> host =
        line == std::string::npos ? std::vector<std::string>{} : split(text.substr(line + 1), '\0');
    std::string program = host.empty() ? "C:\\VEXTA.EXE" : host.back();

    (void)vexta::hostRequest(arguments);
    std::string tail = vexta::commandTail(arguments);
    machine.pc().dos.load(vexta::dosEnvironment(host, program), program, tail);
    machine.run([](vexta::Shell& shell) {
        vexta::locateSelfImage(shell);
        vexta::splitArguments(shell);
        for (int k = 0; k < vexta::ARGUMENTS_EXAMINED; ++k) (void)vexta::argumentWord(shell, k);
    });
    return 0;
}
