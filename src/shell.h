#ifndef VEXTA_SHELL_H
#define VEXTA_SHELL_H

#include "screen/video.h"
#include "screensettings/doscolours.h"
#include "startup/process.h"
#include "startup/startup.h"

namespace vexta {

class Pc;

// The system's state: one context that every subsystem works on, over the PC it runs on.
struct Shell {
    explicit Shell(Pc& machine) : pc(machine) {}
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    Pc& pc;
    VideoState video;
    ProcessState process;
    StartupState startup;
    DosColourState dosColours;
    StartupCalls startupCalls;
};

}  // namespace vexta

#endif
