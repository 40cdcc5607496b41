// A test program over the real host: draws a known pattern into video memory and logs every key
// read through the BIOS keyboard. With --main-loop it also waits as the shell's main loop does
// (an activity mark every 200 delay units, ended early by a key), to measure a waiting shell.
// With --saver the screen saver runs over the pattern first, until a key restores it.
#include <string_view>

#include "platform/bios/bda.h"
#include "platform/host/realhost.h"
#include "platform/pc.h"
#include "programs/demopattern.h"
#include "screen/video.h"
#include "screensettings/saver.h"
#include "settings/settingsblock.h"
#include "shell.h"

namespace {

constexpr uint8_t SPINNER[] = {0xC4, '\\', '|', '/'};
constexpr uint16_t ACTIVITY_DELAY = 200;

enum class Mode { KeyWait, MainLoop, Saver };

void runSaver(vexta::Pc& pc)
{
    vexta::SettingsBlock settings = vexta::shippedSettings();
    vexta::Shell shell(pc, settings);
    vexta::detectVideo(shell);
    vexta::runScreenSaver(shell);
}

void run(vexta::Pc& pc, Mode mode)
{
    using namespace vexta::test;
    drawDemoPattern(pc.video);
    if (mode == Mode::Saver) runSaver(pc);
    bool mainLoop = mode == Mode::MainLoop;
    pc.video.setCursorPosition(0, {ECHO_ROW, 0});
    int logged = 0;
    int typed = 0;
    int spin = 0;
    for (;;) {
        if (mainLoop) {
            putCell(pc.video, PATTERN_ROWS, 78, SPINNER[spin++ % 4], 0x07);
            pc.delay(ACTIVITY_DELAY, true);
            if (!pc.keyReady()) continue;
        }
        uint16_t word = pc.readKey();
        logKey(pc.video, logged++, word, pc.bda.byte(vexta::bda::SHIFT_STATE));
        if (word == QUIT_KEY) return;
        auto character = static_cast<uint8_t>(word);
        if (character >= 0x20 && typed < vexta::SCREEN_COLUMNS - 1) {
            putCell(pc.video, ECHO_ROW, typed++, character, ECHO_ATTRIBUTE);
            pc.video.setCursorPosition(0, {ECHO_ROW, static_cast<uint8_t>(typed)});
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::string_view option = argc > 1 ? argv[1] : "";
    Mode mode = option == "--main-loop" ? Mode::MainLoop : option == "--saver" ? Mode::Saver : Mode::KeyWait;
    vexta::RealHost host;
    vexta::Pc pc(host);
    try {
        run(pc, mode);
    } catch (const vexta::PowerOff&) {
    }
    return host.finish(0);
}
