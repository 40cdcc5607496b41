/*
 * Gathers the state of the subsystems in one object that functions take by reference, so they
 * exchange requests and results through its fields instead of long parameter lists. The PC and the
 * settings block are handed in at construction; the rest starts from its own defaults.
 */
#ifndef VEXTA_SHELL_H
#define VEXTA_SHELL_H

#include "maintenance/state.h"
#include "menubar/menubar.h"
#include "printer/status.h"
#include "screen/state.h"
#include "screen/video.h"
#include "screensettings/doscolours.h"
#include "screensettings/saver.h"
#include "settings/settingsblock.h"
#include "startup/mainloop.h"
#include "startup/process.h"
#include "startup/sharedflags.h"
#include "startup/startup.h"
#include "sysconfig/state.h"
#include "tools/state.h"

namespace vexta {

class Pc;

// The system's state: one context that every subsystem works on, over the PC it runs on.
struct Shell {
    Shell(Pc& machine, SettingsBlock& block) : pc(machine), settings{block} {}
    // Copying is off: a copy would split the shared flags in two while both halves still drove the
    // same pc.
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    Pc& pc;
    SharedFlags flags;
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
