#ifndef VEXTA_SCREEN_HOOKS_H
#define VEXTA_SCREEN_HOOKS_H

namespace vexta {

struct Shell;

// What the floors above lend the floors below, set once by start-up: the key waits run the
// screen saver's idle tick, and the main screen asks whether Switch Sys is offered. Unset, a
// wait only waits and Z is not offered.
struct Hooks {
    void (*idleTick)(Shell&) = nullptr;
    bool (*switchSysAvailable)(Shell&) = nullptr;
};

}  // namespace vexta

#endif
