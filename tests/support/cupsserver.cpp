/*
 * Runs a private cupsd for a test and collects what it prints. The constructor lays out a
 * directory with configuration, backend and driver, spawns the scheduler and polls its socket
 * until it answers; only then is libcups pointed there. Queues are added and controlled through
 * the command-line clients, and their jobs end up as files that jobFiles waits for. pid_ is the
 * shared state: it is positive only while there is a child to signal and reap.
 */
#include "support/cupsserver.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "support/tmux.h"

extern char** environ;

namespace vexta::test {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto START_SPAN = 10s;
constexpr auto JOB_SPAN = 15s;

// Everyone may do anything: the server is the test's alone and listens on nothing but its socket.
constexpr const char* CUPSD_CONF = R"(LogLevel warn
WebInterface No
Browsing Off
DefaultPolicy open
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy open>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
)";

// A job goes to DIR/out/QUEUE-JOB: the printer's name and the job number are in its
// environment and arguments.
constexpr const char* CAPTURE_BACKEND = R"(#!/bin/sh
[ $# -eq 0 ] && { echo 'direct capture "Unknown" "vexta test capture"'; exit 0; }
out="${DEVICE_URI#capture:}/$PRINTER-$1"
if [ -n "$6" ]; then cat "$6" > "$out.part"; else cat > "$out.part"; fi
mv "$out.part" "$out"
)";

// A driver for a printer that takes PDF: the document goes to the backend unchanged.
constexpr const char* PDF_PPD = R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "VEXTAPDF.PPD"
*Manufacturer: "Test"
*Product: "(PDF Test)"
*ModelName: "PDF Test"
*ShortNickName: "PDF Test"
*NickName: "PDF Test"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*cupsFilter2: "application/pdf application/pdf 0 -"
*OpenUI *PageSize: PickOne
*DefaultPageSize: Letter
*PageSize Letter: ""
*CloseUI: *PageSize
*DefaultImageableArea: Letter
*ImageableArea Letter: "0 0 612 792"
*DefaultPaperDimension: Letter
*PaperDimension Letter: "612 792"
)ppd";

// For a shell command line; the word must not itself contain a single quote, which would end the
// quoting.
std::string quoted(const std::string& word) { return "'" + word + "'"; }

// A connection succeeds only once a process listens on the path, which says more than the socket
// file being there.
bool socketAnswers(const fs::path& path)
{
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address was zeroed, so leaving the last byte alone keeps the path terminated; the
    // directory's path has to be short enough for sun_path.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    bool answers = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answers;
}

}  // namespace

// Every early return leaves pid_ at -1 and a reason in why_, so running() is false and the
// destructor has no child to stop.
CupsServer::CupsServer() : socket_(dir_.root() / "cups.sock")
{
    const fs::path root = dir_.root();
    for (const char* folder : {"spool", "tmp", "cache", "state", "ppd", "out", "bin/backend"})
        fs::create_directories(root / folder);
    fs::permissions(root / "out", fs::perms::all);
    // ServerBin below names this bin folder, so cupsd looks here for its helpers as well as its
    // backends. The installed helpers are linked in, while bin/backend stays a real folder holding
    // just the capture backend.
    for (const char* part : {"daemon", "filter", "notifier"})
        if (fs::exists(fs::path("/usr/lib/cups") / part))
            fs::create_symlink(fs::path("/usr/lib/cups") / part, root / "bin" / part);
    dir_.write("cupsd.conf", "Listen " + socket_.string() + "\n" + CUPSD_CONF);
    dir_.write("cups-files.conf", "ServerRoot " + root.string() + "\nRequestRoot " + (root / "spool").string() +
                                      "\nTempDir " + (root / "tmp").string() + "\nCacheDir " +
                                      (root / "cache").string() + "\nStateDir " + (root / "state").string() +
                                      "\nServerBin " + (root / "bin").string() + "\nAccessLog " +
                                      (root / "access_log").string() + "\nErrorLog " + (root / "error_log").string() +
                                      "\nPageLog " + (root / "page_log").string() + "\nSystemGroup root\n");
    fs::path backend = dir_.write("bin/backend/capture", CAPTURE_BACKEND);
    ::chmod(backend.c_str(), 0700);  // run as the scheduler's user, which may write out/
    dir_.write("vexta-pdf.ppd", PDF_PPD);

    const std::string cupsd = "/usr/sbin/cupsd";
    if (::access(cupsd.c_str(), X_OK) != 0) {
        why_ = "cupsd is not installed (Debian package cups-daemon)";
        return;
    }
    std::string conf = (root / "cupsd.conf").string(), files = (root / "cups-files.conf").string();
    // With -f cupsd stays in the foreground, so the spawned pid is the scheduler itself and can be
    // signalled and waited for. The pointers lead into conf and files, which must live until the
    // spawn returns.
    std::vector<char*> argv = {const_cast<char*>(cupsd.c_str()),
                               const_cast<char*>("-f"),
                               const_cast<char*>("-c"),
                               conf.data(),
                               const_cast<char*>("-s"),
                               files.data(),
                               nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int failed = ::posix_spawn(&pid, cupsd.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        why_ = "cupsd could not be started";
        return;
    }
    pid_ = pid;
    auto end = std::chrono::steady_clock::now() + START_SPAN;
    while (!socketAnswers(socket_)) {
        int status = 0;
        // Ends the wait when the child has exited, which also reaps it, or when the time is up.
        if (::waitpid(pid_, &status, WNOHANG) == pid_ || std::chrono::steady_clock::now() > end) {
            why_ = "cupsd did not start: " + commandOutput("tail -3 " + quoted((root / "error_log").string()));
            // Zero means the child still runs, so this was the time-out and it must be stopped. If
            // it was reaped above, this call returns -1 and no signal goes to a pid that is no
            // longer ours.
            if (::waitpid(pid_, &status, WNOHANG) == 0) {
                ::kill(pid_, SIGTERM);
                ::waitpid(pid_, &status, 0);
            }
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(20ms);
    }
    cupsSetServer(socket_.c_str());
}

// Waiting for the child here matters for the order of teardown: dir_ is destroyed after this body,
// when cupsd no longer uses the directory.
CupsServer::~CupsServer()
{
    cupsSetServer(nullptr);
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
}

// Reaps the child and clears pid_, so the destructor does not signal it again. libcups stays
// pointed at the dead socket until the destructor runs, so its requests meet a scheduler that is
// gone.
void CupsServer::kill()
{
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

// Takes a whole command, program first. The assignment in front points that one command at this
// socket, and error output is joined to the result.
std::string CupsServer::client(const std::string& arguments) const
{
    return commandOutput("CUPS_SERVER=" + quoted(socket_.string()) + " " + arguments + " 2>&1");
}

bool CupsServer::addRawQueue(const std::string& name) const
{
    // -E must come after -p, where it enables the queue and lets it accept jobs; before -p it
    // would ask for encryption. The backend strips "capture:" from the device URI, so job 3 of
    // queue q is written to out/q-3.
    client("lpadmin -p " + quoted(name) + " -E -v " + quoted("capture:" + (dir_.root() / "out").string()) + " -m raw");
    return client("lpstat -a " + quoted(name)).find("accepting") != std::string::npos;
}

bool CupsServer::addPdfQueue(const std::string& name) const
{
    client("lpadmin -p " + quoted(name) + " -E -v " + quoted("capture:" + (dir_.root() / "out").string()) + " -P " +
           quoted((dir_.root() / "vexta-pdf.ppd").string()));
    return client("lpstat -a " + quoted(name)).find("accepting") != std::string::npos;
}

void CupsServer::command(const std::string& program, const std::string& queue) const
{
    client(program + " " + quoted(queue));
}

// On time-out it returns the files found so far, so the caller must check the size. A count of 0
// returns after one look.
std::vector<fs::path> CupsServer::jobFiles(const std::string& queue, size_t count) const
{
    auto end = std::chrono::steady_clock::now() + JOB_SPAN;
    std::vector<fs::path> files;
    for (;;) {
        files.clear();
        for (const fs::directory_entry& entry : fs::directory_iterator(dir_.root() / "out")) {
            std::string name = entry.path().filename().string();
            // The backend writes under a .part name and renames at the end, so a file without that
            // suffix is whole.
            if (name.starts_with(queue + "-") && !name.ends_with(".part")) files.push_back(entry.path());
        }
        if (files.size() >= count || std::chrono::steady_clock::now() > end) break;
        std::this_thread::sleep_for(50ms);
    }
    // Compares job numbers as numbers: for queue q, "q-10" gives 10 and sorts after "q-9", which
    // as text it would precede.
    auto job = [&queue](const fs::path& path) { return std::stoi(path.filename().string().substr(queue.size() + 1)); };
    std::sort(files.begin(), files.end(), [&job](const fs::path& a, const fs::path& b) { return job(a) < job(b); });
    return files;
}

}  // namespace vexta::test
