#ifndef VEXTA_TESTS_SUPPORT_SWITCHSYSTEST_H
#define VEXTA_TESTS_SUPPORT_SWITCHSYSTEST_H

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/bios/scancodes.h"
#include "platform/pc.h"
#include "services/mainscreen.h"
#include "startup/mainloop.h"
#include "startup/startup.h"
#include "support/programloader.h"
#include "support/testmachine.h"

namespace vexta::test {

// Name and content of each file in the root of drive C:.
using RootFiles = std::map<std::string, std::string>;

// A drive C: with CONFIG files in its root and the boot drive filled in, run from the main
// screen through the main loop.
class SwitchSysMachine {
public:
    explicit SwitchSysMachine(const RootFiles& files)
    {
        for (const auto& [name, content] : files) machine.drive().write(name, content);
        loadProgram(machine, "");
        setConfigDrive(machine.shell());
    }

    SwitchSysMachine& keys(const std::vector<Keystroke>& strokes)
    {
        for (const Keystroke& key : strokes) machine.press(key);
        return *this;
    }

    // True when the run ended in the warm restart; otherwise the script was used up.
    bool run()
    {
        try {
            RunResult result = machine.run([](Shell& shell) {
                drawMainScreen(shell);
                for (;;) mainLoopPass(shell);
            });
            EXPECT_EQ(result.how, RunEnd::ScriptUsedUp);
        } catch (const Restart& restart) {
            EXPECT_FALSE(restart.arguments.has_value()) << "a warm start runs vexta as it was started";
            return true;
        }
        return false;
    }

    RootFiles rootFiles() const
    {
        RootFiles files;
        for (const auto& entry : std::filesystem::directory_iterator(machine.drive().root())) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
        }
        return files;
    }

    TestMachine machine;
};

inline Keystroke key(char letter) { return typedCharacter(static_cast<uint8_t>(letter)); }
inline const Keystroke Z_KEY = key('z');
inline const Keystroke DOWN = namedKey(scan::DOWN);
inline const Keystroke UP = namedKey(scan::UP);
inline const Keystroke HOME = namedKey(scan::HOME);
inline const Keystroke END = namedKey(scan::END);
inline const Keystroke ENTER = namedKey(scan::ENTER);
inline const Keystroke ESC = namedKey(scan::ESC);

}  // namespace vexta::test

#endif
