#ifndef VEXTA_TESTS_SUPPORT_CUPSSERVER_H
#define VEXTA_TESTS_SUPPORT_CUPSSERVER_H

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/tempdrive.h"

namespace vexta::test {

// A CUPS scheduler of the test's own: Debian's cupsd as a child, listening on a socket in a
// private directory that holds its configuration, spool and logs, and libcups of this process
// pointed at it. Queues print through a "capture" backend that writes each job to a file of
// its own, DIR/out/QUEUE-JOB.
class CupsServer {
public:
    CupsServer();
    ~CupsServer();
    CupsServer(const CupsServer&) = delete;
    CupsServer& operator=(const CupsServer&) = delete;

    // False when cupsd could not be started here at all; why() says what happened.
    bool running() const { return pid_ > 0; }
    const std::string& why() const { return why_; }

    // A raw queue (bytes as sent) or a queue with a driver that prints PDF as it comes.
    bool addRawQueue(const std::string& name) const;
    bool addPdfQueue(const std::string& name) const;
    // The scheduler dies at once, as in a crash.
    void kill();
    // cupsdisable, cupsenable, cupsreject, cupsaccept on a queue.
    void command(const std::string& program, const std::string& queue) const;

    // The files the queue's jobs were written to, in the order of the jobs, once the scheduler
    // has finished them; waits a few seconds for count of them.
    std::vector<std::filesystem::path> jobFiles(const std::string& queue, size_t count) const;

private:
    std::string client(const std::string& arguments) const;

    TempDrive dir_;
    std::filesystem::path socket_;
    pid_t pid_ = -1;
    std::string why_;
};

}  // namespace vexta::test

#endif
