#include "platform/host/printer/cupsqueue.h"

#include <cups/cups.h>

#include <algorithm>
#include <memory>

namespace vexta {

namespace {

constexpr std::chrono::seconds STATUS_LIFETIME{1};
constexpr const char* JOB_TITLE = "vexta";
constexpr const char* STOPPED = "5";  // printer-state: idle 3, processing 4, stopped 5

const char* noPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

bool forbidden(char c)
{
    return c <= ' ' || c >= 0x7F || c == '/' || c == '\\' || c == '\'' || c == '"' || c == '#';
}

struct DestRelease {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};

}  // namespace

CupsQueue::CupsQueue(std::string name) : name_(std::move(name)) { cupsSetPasswordCB2(noPassword, nullptr); }

CupsQueue::~CupsQueue()
{
    if (jobOpen()) finishJob();
}

bool CupsQueue::acceptableName(std::string_view name)
{
    return !name.empty() && name.front() != '-' && std::none_of(name.begin(), name.end(), forbidden);
}

bool CupsQueue::accepting()
{
    auto now = std::chrono::steady_clock::now();
    if (everAsked_ && now - asked_ < STATUS_LIFETIME) return accepting_;
    accepting_ = askAccepting();
    asked_ = now;
    everAsked_ = true;
    return accepting_;
}

bool CupsQueue::askAccepting() const
{
    std::unique_ptr<cups_dest_t, DestRelease> dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, name_.c_str(), nullptr));
    if (!dest) return false;
    const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
    return accepting && std::string_view(accepting) == "true" && !(state && std::string_view(state) == STOPPED);
}

bool CupsQueue::startJob(const char* format)
{
    if (jobOpen()) return true;
    int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name_.c_str(), JOB_TITLE, 0, nullptr);
    if (job <= 0) return false;
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, name_.c_str(), job, JOB_TITLE, format, 1) != HTTP_STATUS_CONTINUE) {
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name_.c_str(), job, 0);
        return false;
    }
    job_ = job;
    return true;
}

bool CupsQueue::send(std::span<const uint8_t> bytes)
{
    if (!jobOpen()) return false;
    if (bytes.empty()) return true;
    return cupsWriteRequestData(CUPS_HTTP_DEFAULT, reinterpret_cast<const char*>(bytes.data()), bytes.size()) ==
           HTTP_STATUS_CONTINUE;
}

bool CupsQueue::finishJob()
{
    if (!jobOpen()) return false;
    job_ = 0;
    everAsked_ = false;  // the job may have changed what the server says
    return cupsFinishDocument(CUPS_HTTP_DEFAULT, name_.c_str()) <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

}  // namespace vexta
