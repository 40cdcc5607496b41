#include "platform/host/realhost.h"
#include "platform/pc.h"
#include "platform/selfimage.h"
#include "screen/video.h"
#include "settings/settingsblock.h"
#include "shell.h"

// Builds the PC over the user's machine and starts the system on it.
int main()
{
    vexta::RealHost host;
    vexta::Pc pc(host);
    // Found before anything changes the block, while memory still holds what the file holds.
    pc.self = vexta::locateSelfImage(vexta::ShippedSettings.bytes());
    vexta::Shell shell(pc, vexta::ShippedSettings);
    try {
        vexta::detectVideo(shell);
    } catch (const vexta::ProgramTerminated& end) {
        return end.returnCode;
    } catch (const vexta::PowerOff&) {
    }
    return 0;
}
