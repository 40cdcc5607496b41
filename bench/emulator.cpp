// The console's emulator on its own, fed from memory: each corpus (plain ASCII, mixed UTF-8,
// dense colour changes) as a program's output reaches it through a pseudo-terminal (lines ending
// in CR LF, in reads of 64 KB), once on the straight way and once through libvterm alone, in the
// same run; and the output guard alone, which makes the same bytes safe before the emulator gets
// them. The kernel's pty stays out of the figures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <span>
#include <string>

#include "../tests/support/corpora.h"
#include "platform/bios/bda.h"
#include "platform/bios/video.h"
#include "platform/boundedwork.h"
#include "platform/console/emulator.h"
#include "platform/console/outputguard.h"
#include "platform/console/screen.h"

namespace {

constexpr size_t CORPUS_BYTES = 16u << 20;
constexpr size_t READ_BYTES = 64u << 10;

// Work that runs at once and never overruns: the emulator is fed here without a watch.
class Unwatched : public vexta::BoundedWork {
public:
    void start(const std::function<void()>& work) override { work(); }
    Outcome finish() override { return Outcome::Finished; }
    bool overrun() const override { return false; }
};

// The corpus with the line ends a terminal's line discipline makes of it.
const std::string& output(int corpus)
{
    static std::string made[3];
    std::string& out = made[corpus];
    if (out.empty()) {
        std::string text = vexta::test::corpus(static_cast<vexta::test::Corpus>(corpus), CORPUS_BYTES);
        out.reserve(text.size() + text.size() / 16);
        for (char c : text) {
            if (c == '\n') out += '\r';
            out += c;
        }
    }
    return out;
}

void feed(benchmark::State& state, bool straight)
{
    const std::string& bytes = output(static_cast<int>(state.range(0)));
    vexta::BiosDataArea bda;
    vexta::VideoAdapter video(bda, true, true);
    vexta::ConsoleScreen screen(video);
    Unwatched watch;
    vexta::Emulator emulator(screen, watch);
    emulator.setFastText(straight);
    screen.setFromProgram(true);
    std::string_view all(bytes);
    for (auto _ : state) {
        for (size_t at = 0; at < all.size(); at += READ_BYTES) emulator.write(all.substr(at, READ_BYTES));
        benchmark::DoNotOptimize(video.memory.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

void BM_EmulatorStraight(benchmark::State& state) { feed(state, true); }
void BM_EmulatorLibvtermAlone(benchmark::State& state) { feed(state, false); }

void BM_OutputGuard(benchmark::State& state)
{
    const std::string& bytes = output(static_cast<int>(state.range(0)));
    std::span<const uint8_t> all(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    vexta::OutputGuard guard;
    std::string guarded;
    for (auto _ : state) {
        for (size_t at = 0; at < all.size(); at += READ_BYTES) {
            guarded.clear();
            guard.filter(all.subspan(at, std::min(READ_BYTES, all.size() - at)), guarded);
            benchmark::DoNotOptimize(guarded.data());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

// Corpora: 0 plain ASCII, 1 mixed UTF-8, 2 dense SGR.
BENCHMARK(BM_EmulatorStraight)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmulatorLibvtermAlone)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutputGuard)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
