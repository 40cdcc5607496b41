#ifndef VEXTA_PLATFORM_HOST_PRINTER_H
#define VEXTA_PLATFORM_HOST_PRINTER_H

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <span>
#include <string>

namespace vexta {

// The destination of LPT1 on the real host, from VEXTA_PRN: a file or device path that every
// write is appended to, or "lp:QUEUE", a CUPS queue that gets the bytes as a raw job. A job
// stays open while bytes keep coming and ends after a pause, so one printout is one job.
class HostPrinter {
public:
    explicit HostPrinter(std::string destination, std::string lpProgram = "lp");
    ~HostPrinter();
    HostPrinter(const HostPrinter&) = delete;
    HostPrinter& operator=(const HostPrinter&) = delete;

    bool present() const { return kind_ != Kind::None; }
    // A file destination is ready while it can be written; a queue unless its last job failed.
    bool ready() const;
    bool write(std::span<const uint8_t> bytes, std::chrono::nanoseconds now);
    // Ends the open job once nothing has been written for JOB_PAUSE.
    void idle(std::chrono::nanoseconds now);
    void endJob();

    static constexpr std::chrono::seconds JOB_PAUSE{2};

private:
    enum class Kind { None, File, Queue };
    bool appendToFile(std::span<const uint8_t> bytes);
    bool startJob();
    bool sendToJob(std::span<const uint8_t> bytes);
    bool writeToQueue(std::span<const uint8_t> bytes);
    void reapSpooler(bool block);

    Kind kind_ = Kind::None;
    std::string target_;  // the path, or the queue name
    std::string lpProgram_;
    int job_ = -1;        // the job's standard input
    pid_t spooler_ = -1;
    bool failed_ = false;  // the last job's spooler did not take it
    std::chrono::nanoseconds lastWrite_{0};
};

}  // namespace vexta

#endif
