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
    int returnCode = 0;
    try {
        vexta::detectVideo(shell);
    } catch (const vexta::ProgramTerminated& end) {
        returnCode = end.returnCode;
    } catch (const vexta::PowerOff&) {
    }
    return host.finish(returnCode);
}
