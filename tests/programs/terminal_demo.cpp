// A test program over the real host: draws a known pattern into video memory and logs every key
// read through the BIOS keyboard. With --main-loop it also waits as the shell's main loop does
// (an activity mark every 200 delay units, ended early by a key), to measure a waiting shell.
#include <cstring>

#include "platform/bda.h"
#include "platform/host/realhost.h"
#include "platform/pc.h"
#include "programs/demopattern.h"

namespace {

constexpr uint8_t SPINNER[] = {0xC4, '\\', '|', '/'};
constexpr uint16_t ACTIVITY_DELAY = 200;

void run(vexta::Pc& pc, bool mainLoop)
{
    using namespace vexta::test;
    drawDemoPattern(pc.video);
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
    bool mainLoop = argc > 1 && std::strcmp(argv[1], "--main-loop") == 0;
    vexta::RealHost host;
    vexta::Pc pc(host);
    try {
        run(pc, mainLoop);
    } catch (const vexta::PowerOff&) {
    }
    return host.finish(0);
}
