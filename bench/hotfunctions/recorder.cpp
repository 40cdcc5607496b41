// Linked into a build made with -finstrument-functions: from SIGUSR1 on it notes each function
// the first time it is entered, and on SIGUSR2 writes their addresses, in that order and relative
// to the executable's load address, to the file VEXTA_HOT_CALLS names. The hooks have no context
// to hold their state but the process itself.
#include <dlfcn.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr size_t SLOTS = 1 << 16;

struct Record {
    void* seen[SLOTS];
    void* order[SLOTS];
    size_t count;
    volatile std::sig_atomic_t armed;
};

Record record;

[[gnu::no_instrument_function]] void arm(int) { record.armed = 1; }

[[gnu::no_instrument_function]] void write(int)
{
    const char* path = std::getenv("VEXTA_HOT_CALLS");
    std::FILE* file = path ? std::fopen(path, "w") : nullptr;
    if (!file) return;
    for (size_t i = 0; i < record.count; ++i) {
        Dl_info info;
        if (dladdr(record.order[i], &info))
            std::fprintf(
                file, "%lx\n",
                static_cast<unsigned long>(static_cast<char*>(record.order[i]) - static_cast<char*>(info.dli_fbase)));
    }
    std::fclose(file);
}

[[gnu::no_instrument_function, gnu::constructor]] void install()
{
    std::signal(SIGUSR1, arm);
    std::signal(SIGUSR2, write);
}

}  // namespace

extern "C" [[gnu::no_instrument_function]] void __cyg_profile_func_enter(void* function, void*)
{
    if (!record.armed) return;
    size_t slot = (reinterpret_cast<uintptr_t>(function) >> 4) % SLOTS;
    while (record.seen[slot] && record.seen[slot] != function) slot = (slot + 1) % SLOTS;
    if (record.seen[slot] || record.count == SLOTS) return;
    record.seen[slot] = function;
    record.order[record.count++] = function;
}

extern "C" [[gnu::no_instrument_function]] void __cyg_profile_func_exit(void*, void*) {}
