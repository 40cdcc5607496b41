#ifndef VEXTA_PLATFORM_HOST_PRINTER_CUPSQUEUE_H
#define VEXTA_PLATFORM_HOST_PRINTER_CUPSQUEUE_H

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace vexta {

// Document formats of CUPS jobs.
inline constexpr const char* RAW_FORMAT = "application/vnd.cups-raw";
inline constexpr const char* PDF_FORMAT = "application/pdf";

struct CupsCalls;

// A CUPS queue on the server libcups is set up for (CUPS_SERVER, client.conf), through the IPP
// calls of libcups; a job is created, streamed and closed. CUPS never asks for a password here:
// the terminal belongs to the shell. libcups is loaded with the first queue; without it no
// queue accepts jobs.
class CupsQueue {
public:
    explicit CupsQueue(std::string name);
    ~CupsQueue();
    CupsQueue(const CupsQueue&) = delete;
    CupsQueue& operator=(const CupsQueue&) = delete;

    // A queue name as CUPS allows it: printable, no blank, slash, backslash, quote or hash, and
    // not what a command line would read as an option.
    static bool acceptableName(std::string_view name);

    // The server reports the queue accepting jobs and not stopped. Asked at most once a second.
    bool accepting();

    bool jobOpen() const { return job_ != 0; }
    bool startJob(const char* format);
    bool send(std::span<const uint8_t> bytes);
    // Ends the document; true when the server took the job.
    bool finishJob();

private:
    bool askAccepting() const;

    std::unique_ptr<const CupsCalls> cups_;
    std::string name_;
    int job_ = 0;
    bool accepting_ = false;
    std::chrono::steady_clock::time_point asked_{};
    bool everAsked_ = false;
};

}  // namespace vexta

#endif
