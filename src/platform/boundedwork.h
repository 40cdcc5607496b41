#ifndef VEXTA_PLATFORM_BOUNDEDWORK_H
#define VEXTA_PLATFORM_BOUNDEDWORK_H

#include <functional>

namespace vexta {

// Work on code the console does not control (the terminal emulator), done on a thread of the
// host's and waited for a bounded time, so that it cannot freeze the shell: work that overruns
// is stopped inside its stoppable code, wherever that is. Stoppable code must hold no lock and
// allocate nothing, except inside a shelter, which runs whole.
class BoundedWork {
public:
    enum class Outcome { Finished, Stopped };

    virtual ~BoundedWork() = default;

    // Starts the work and returns at once; the caller keeps the work alive until finish.
    virtual void start(const std::function<void()>& work) = 0;
    // Waits for the work until the limit, counted from its start. A std::exception the work
    // throws is thrown here.
    virtual Outcome finish() = 0;
    Outcome run(const std::function<void()>& work)
    {
        start(work);
        return finish();
    }

    // Within the work: code that may be stopped anywhere.
    virtual void stoppable(const std::function<void()>& code) = 0;
    // Around a callback of stoppable code that must not be cut (it allocates, or keeps a lock); the
    // work may be stopped as the shelter ends. The value of enter is given back to leave.
    virtual int enterShelter() = 0;
    virtual void leaveShelter(int previous) = 0;
};

}  // namespace vexta

#endif
