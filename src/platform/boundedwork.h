#ifndef VEXTA_PLATFORM_BOUNDEDWORK_H
#define VEXTA_PLATFORM_BOUNDEDWORK_H

#include <functional>

namespace vexta {

// Work on code the console does not control (the terminal emulator), done on a thread of the
// host's beside the caller and held to a time limit. The work is bounded by construction (it
// goes in slices of bounded size) and asks between its slices whether the limit has passed;
// then it stops there, whole, and the caller hears that it overran. Nothing is ever stopped in
// the middle of what it does.
class BoundedWork {
public:
    enum class Outcome { Finished, Stopped };

    virtual ~BoundedWork() = default;

    // Starts the work and returns at once; the caller keeps the work alive until finish.
    virtual void start(const std::function<void()>& work) = 0;
    // Waits for the work to end: Stopped when it ran past the limit, counted from its start. A
    // std::exception the work throws is thrown here.
    virtual Outcome finish() = 0;
    Outcome run(const std::function<void()>& work)
    {
        start(work);
        return finish();
    }

    // Within the work, between its slices: the limit has passed, and it is to stop.
    virtual bool overrun() const = 0;
};

}  // namespace vexta

#endif
