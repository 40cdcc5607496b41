/*
 * Gathers the state of the subsystems in one object that is passed to their functions by
 * reference, so that they share flags, settings and screen state through it.
 */
#ifndef VEXTA_SHELL_H
#define VEXTA_SHELL_H

#include "maintenance/state.h"
#include "menubar/state.h"
#include "printer/state.h"
#include "screen/hooks.h"
#include "screen/state.h"
#include "screen/video.h"
#include "screensettings/state.h"
#include "services/state.h"
#include "settings/state.h"
#include "startup/state.h"
#include "sysconfig/state.h"
#include "tools/state.h"

namespace vexta {

class Pc;

// The system's state: one context that every subsystem works on, over the PC it runs on.
struct Shell {
    // The machine and the block are referred to, not owned, and must outlive the Shell. The
    // settings' onFile and below start as copies of the block as it is at this moment.
    Shell(Pc& machine, SettingsBlock& block) : pc(machine), settings{block} {}
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    Pc& pc;
    SharedFlags flags;
    Hooks hooks;
    VideoState video;
    SettingsState settings;
    ScreenState screen;
    SaverState saver;
    ProcessState process;
    StartupState startup;
    DosColourState dosColours;
    MaintenanceState maintenance;
    MainLoopState mainLoop;
    MenuBarState menuBar;
    PrinterState printer;
    SwitchSysState switchSys;
    ToolsState tools;
};

}  // namespace vexta

#endif
