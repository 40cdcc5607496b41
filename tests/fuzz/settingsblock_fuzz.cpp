// A settings block as the executable file may hold it, whatever its bytes: the shell starts
// with it and draws its main screen (no key is pressed, so no command of the block runs).
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "settings/settingsblock.h"
#include "startup/startup.h"
#include "support/testmachine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vexta::test::TestMachine machine;
    std::span<uint8_t> block = machine.settings().bytes();
    std::copy_n(data, std::min(size, block.size()), block.begin());
    machine.run(vexta::runStartup);
    return 0;
}
