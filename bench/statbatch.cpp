// Looking up every entry of a tree: fstatat one after another, against statx through io_uring
// (a directory's entries in one submission, and up to a ring's worth in flight across
// directories). Warm cache, best of 5; the tree is listed beforehand and is not timed.
//
//   bench_statbatch ROOT
#include <dirent.h>
#include <fcntl.h>
#include <liburing.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bestof.h"
#include "platform/host/fd.h"

namespace {

using vexta::UniqueFd;
using Clock = std::chrono::steady_clock;

// The descriptor stays open beside the names, so both measurements look each name up relative to
// its directory. The whole tree's directories are therefore open at once and count against the
// process's limit of open files.
struct Directory {
    UniqueFd fd;
    std::vector<std::string> names;
};

// Adds the directory and then, recursively, those below it. One that cannot be opened is left out
// with all it holds, though its name still counts among its parent's entries. Symbolic links are
// entries too, but are not followed.
void collect(int parent, const char* name, std::vector<Directory>& tree)
{
    UniqueFd fd(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) return;
    // closedir also closes the descriptor its stream was made from, so the stream gets a duplicate
    // and fd survives for the lookups.
    DIR* dir = ::fdopendir(::fcntl(fd.get(), F_DUPFD_CLOEXEC, 0));
    if (!dir) return;
    Directory here;
    std::vector<std::string> below;
    while (dirent* entry = ::readdir(dir)) {
        std::string entryName = entry->d_name;
        if (entryName == "." || entryName == "..") continue;
        if (entry->d_type == DT_DIR) below.push_back(entryName);
        here.names.push_back(std::move(entryName));
    }
    ::closedir(dir);
    // Taken before the move empties fd. The number stays valid through the recursion, while a
    // reference into tree could dangle once push_back reallocates it.
    int at = fd.get();
    here.fd = std::move(fd);
    tree.push_back(std::move(here));
    for (const std::string& sub : below) collect(at, sub.c_str(), tree);
}

long serial(const std::vector<Directory>& tree)
{
    long found = 0;
    struct stat st {};
    for (const Directory& d : tree)
        for (const std::string& name : d.names)
            found += ::fstatat(d.fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    return found;
}

// One number sizes the ring, the result buffers and the slots, so a free slot also means room in
// the submission queue.
constexpr unsigned RING = 256;

// Submits the lookups given by next() as long as there is room, and reaps them.
long ringed(io_uring& ring, const std::vector<Directory>& tree, bool perDirectory)
{
    // The kernel fills a buffer at some time before the completion arrives, so lookups in flight
    // must not share one; a slot is reused only after its completion is reaped.
    std::vector<struct statx> results(RING);
    std::vector<unsigned> freeSlots(RING);
    for (unsigned i = 0; i < RING; ++i) freeSlots[i] = i;
    long found = 0;
    unsigned inFlight = 0;
    // Submits what is prepared, waits, then takes all completions already there, which may be more
    // than atLeast.
    auto reap = [&](unsigned atLeast) {
        io_uring_submit_and_wait(&ring, atLeast);
        io_uring_cqe* cqe;
        while (io_uring_peek_cqe(&ring, &cqe) == 0) {
            found += cqe->res == 0;
            freeSlots.push_back(static_cast<unsigned>(io_uring_cqe_get_data64(cqe)));
            io_uring_cqe_seen(&ring, cqe);
            --inFlight;
        }
    };
    for (const Directory& d : tree) {
        for (const std::string& name : d.names) {
            if (freeSlots.empty()) reap(1);
            unsigned slot = freeSlots.back();
            freeSlots.pop_back();
            io_uring_sqe* sqe = io_uring_get_sqe(&ring);
            io_uring_prep_statx(sqe, d.fd.get(), name.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &results[slot]);
            io_uring_sqe_set_data64(sqe, slot);
            ++inFlight;
        }
        // Draining here keeps requests of two directories from overlapping. A directory of 600
        // names still waits in between, first at its 257th, when the slots run out.
        if (perDirectory)
            while (inFlight > 0) reap(inFlight);
    }
    while (inFlight > 0) reap(inFlight);
    return found;
}

// The fastest run counts, so a slow first one drops out; found is left from the last run.
double best(const std::function<long()>& run, long& found)
{
    double fastest = 1e9;
    for (int i = 0; i < vexta::bench::RUNS; ++i) {
        auto start = Clock::now();
        found = run();
        fastest = std::min(fastest, vexta::bench::seconds(Clock::now() - start));
    }
    return fastest;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_statbatch ROOT\n");
        return 2;
    }
    std::vector<Directory> tree;
    collect(AT_FDCWD, argv[1], tree);
    size_t entries = 0;
    for (const Directory& d : tree) entries += d.names.size();
    io_uring ring;
    // The error comes back as a negative errno. A refused ring ends the benchmark with status 0,
    // not as a failure.
    if (int error = io_uring_queue_init(RING, &ring, 0); error < 0) {
        std::printf("io_uring refused here (%d): only fstatat can be measured\n", -error);
        return 0;
    }
    long plain = 0, batched = 0, flowing = 0;
    double one = best([&] { return serial(tree); }, plain);
    double perDirectory = best([&] { return ringed(ring, tree, true); }, batched);
    double across = best([&] { return ringed(ring, tree, false); }, flowing);
    io_uring_queue_exit(&ring);
    std::printf("%s: %zu directories, %zu entries, best of %d, warm cache\n", argv[1], tree.size(), entries,
                vexta::bench::RUNS);
    std::printf("fstatat one after another          %7.3f s  (%ld found)\n", one, plain);
    // The ratio is time over time: 0.5 s against 1.0 s prints 0.50, so below 1 the ring is faster.
    std::printf("statx by io_uring, per directory   %7.3f s  (%ld found)  %5.2f x fstatat\n", perDirectory, batched,
                perDirectory / one);
    std::printf("statx by io_uring, %u in flight   %7.3f s  (%ld found)  %5.2f x fstatat\n", RING, across, flowing,
                across / one);
    return 0;
}
