/*
 * Streams print jobs to a CUPS queue through libcups, which is opened at run time so that the
 * program also starts without it. The constructor binds the library's functions; if that fails the
 * pointer to them stays null and the queue refuses work. A job goes through startJob, any number
 * of send calls and finishJob, with job_ nonzero in between. The queue's status is cached briefly
 * so that frequent polling does not turn into server requests.
 */
#include "platform/host/printer/cupsqueue.h"

#include <cups/cups.h>

#include <algorithm>
#include <memory>

#include "platform/host/sharedlibrary.h"

namespace vexta {

// The calls of libcups this queue makes.
struct CupsCalls {
    explicit CupsCalls(SharedLibrary opened) : library(std::move(opened)) {}

    SharedLibrary library;
    decltype(&cupsSetPasswordCB2) setPasswordCB2{};
    decltype(&cupsGetNamedDest) getNamedDest{};
    decltype(&cupsGetOption) getOption{};
    decltype(&cupsFreeDests) freeDests{};
    decltype(&cupsCreateJob) createJob{};
    decltype(&cupsStartDocument) startDocument{};
    decltype(&cupsCancelJob2) cancelJob2{};
    decltype(&cupsWriteRequestData) writeRequestData{};
    decltype(&cupsFinishDocument) finishDocument{};

    static std::unique_ptr<const CupsCalls> load()
    {
        std::optional<SharedLibrary> library = SharedLibrary::open("libcups.so.2");
        if (!library) return nullptr;
        auto calls = std::make_unique<CupsCalls>(std::move(*library));
        const SharedLibrary& l = calls->library;
        // One missing symbol rejects the whole library. A non-null CupsCalls therefore has all its
        // pointers set, and callers need to test only cups_ itself.
        bool bound = l.bind(calls->setPasswordCB2, "cupsSetPasswordCB2") &&
                     l.bind(calls->getNamedDest, "cupsGetNamedDest") && l.bind(calls->getOption, "cupsGetOption") &&
                     l.bind(calls->freeDests, "cupsFreeDests") && l.bind(calls->createJob, "cupsCreateJob") &&
                     l.bind(calls->startDocument, "cupsStartDocument") && l.bind(calls->cancelJob2, "cupsCancelJob2") &&
                     l.bind(calls->writeRequestData, "cupsWriteRequestData") &&
                     l.bind(calls->finishDocument, "cupsFinishDocument");
        if (!bound) return nullptr;
        return calls;
    }
};

namespace {

constexpr std::chrono::seconds STATUS_LIFETIME{1};
constexpr const char* JOB_TITLE = "vexta";
constexpr const char* STOPPED = "5";  // printer-state: idle 3, processing 4, stopped 5

// A null password tells libcups to give up authenticating instead of prompting on the terminal.
const char* noPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

// Bytes from 0x80 up are refused whether char is signed or not: as negative values they fall under
// the first test, as positive ones under the second.
bool forbidden(char c) { return c <= ' ' || c >= 0x7F || c == '/' || c == '\\' || c == '\'' || c == '"' || c == '#'; }

}  // namespace

CupsQueue::CupsQueue(std::string name) : cups_(CupsCalls::load()), name_(std::move(name))
{
    if (cups_) cups_->setPasswordCB2(noPassword, nullptr);
}

CupsQueue::~CupsQueue()
{
    // Closes a document still open while cups_ is alive, since members are destroyed after this
    // body.
    if (jobOpen()) finishJob();
}

bool CupsQueue::acceptableName(std::string_view name)
{
    return !name.empty() && name.front() != '-' && std::none_of(name.begin(), name.end(), forbidden);
}

bool CupsQueue::accepting()
{
    auto now = std::chrono::steady_clock::now();
    // asked_ means nothing before the first query, so everAsked_ guards the comparison; clearing
    // it also forces a fresh query.
    if (everAsked_ && now - asked_ < STATUS_LIFETIME) return accepting_;
    accepting_ = askAccepting();
    asked_ = now;
    everAsked_ = true;
    return accepting_;
}

bool CupsQueue::askAccepting() const
{
    if (!cups_) return false;
    auto release = [this](cups_dest_t* dest) { cups_->freeDests(1, dest); };
    std::unique_ptr<cups_dest_t, decltype(release)> dest(cups_->getNamedDest(CUPS_HTTP_DEFAULT, name_.c_str(), nullptr),
                                                         release);
    if (!dest) return false;
    const char* accepting = cups_->getOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    const char* state = cups_->getOption("printer-state", dest->num_options, dest->options);
    // The queue must say it accepts jobs, but a missing printer-state is tolerated.
    return accepting && std::string_view(accepting) == "true" && !(state && std::string_view(state) == STOPPED);
}

bool CupsQueue::startJob(const char* format)
{
    if (jobOpen()) return true;
    if (!cups_) return false;
    int job = cups_->createJob(CUPS_HTTP_DEFAULT, name_.c_str(), JOB_TITLE, 0, nullptr);
    if (job <= 0) return false;
    if (cups_->startDocument(CUPS_HTTP_DEFAULT, name_.c_str(), job, JOB_TITLE, format, 1) != HTTP_STATUS_CONTINUE) {
        // The job already exists on the server at this point, so it is cancelled rather than left
        // there without a document.
        cups_->cancelJob2(CUPS_HTTP_DEFAULT, name_.c_str(), job, 0);
        return false;
    }
    // Set only once the document has started, so jobOpen() implies that send() has somewhere to
    // write.
    job_ = job;
    return true;
}

bool CupsQueue::send(std::span<const uint8_t> bytes)
{
    if (!jobOpen()) return false;
    if (bytes.empty()) return true;
    return cups_->writeRequestData(CUPS_HTTP_DEFAULT, reinterpret_cast<const char*>(bytes.data()), bytes.size()) ==
           HTTP_STATUS_CONTINUE;
}

bool CupsQueue::finishJob()
{
    if (!jobOpen()) return false;
    // Cleared before the result is known: even a failed finish leaves the queue free for a new
    // job, and the destructor does not finish it twice.
    job_ = 0;
    everAsked_ = false;  // the job may have changed what the server says
    // The successful IPP status codes are the lowest ones, up to this constant.
    return cups_->finishDocument(CUPS_HTTP_DEFAULT, name_.c_str()) <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

}  // namespace vexta
