#include "platform/host/realhost.h"
#include "platform/pc.h"
#include "screen/video.h"
#include "shell.h"

// Builds the PC over the user's machine and starts the system on it.
int main()
{
    vexta::RealHost host;
    vexta::Pc pc(host);
    vexta::Shell shell(pc);
    try {
        vexta::detectVideo(shell);
    } catch (const vexta::ProgramTerminated& end) {
        return end.returnCode;
    } catch (const vexta::PowerOff&) {
    }
    return 0;
}
