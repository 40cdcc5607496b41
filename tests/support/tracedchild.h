#ifndef VEXTA_TESTS_SUPPORT_TRACEDCHILD_H
#define VEXTA_TESTS_SUPPORT_TRACEDCHILD_H

#include <functional>
#include <string>
#include <vector>

namespace vexta::test {

enum class ChildEnd {
    Finished,     // the body ran to its end
    Killed,       // killed at the chosen stop
    Untraceable,  // the host does not let a process be traced
};

struct TracedRun {
    ChildEnd end;
    int stops;  // system-call stops (each entry and each exit) the child reached
};

// Runs the body in a forked child that stops at the entry and the exit of every system call,
// and kills it with SIGKILL at stop number killAt (counted from 1): as if the machine lost
// power right there. The child's exit status is the body's result when it finishes.
TracedRun runKilledAtStop(const std::function<int()>& body, int killAt);

// A system call the traced child made (x86-64 numbering), with what its first argument names
// when that is one of the child's descriptors.
struct SystemCall {
    long number;
    std::string firstDescriptor;
};

// The system calls the body makes, in order, run in a traced child as above; nothing when the
// host lets no process be traced.
std::vector<SystemCall> traceSystemCalls(const std::function<int()>& body);

}  // namespace vexta::test

#endif
