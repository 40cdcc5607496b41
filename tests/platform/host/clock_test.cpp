#include "platform/host/clock.h"

#include <gtest/gtest.h>

#include <ctime>
#include <tuple>

#include "support/scopedenv.h"

namespace vexta {
namespace {

using namespace std::chrono;
using test::ScopedEnv;

auto fields(const LocalDateTime& t)
{
    return std::tuple(t.year, t.month, t.day, t.weekday, t.hour, t.minute, t.second, t.hundredths);
}

// The clock works a calendar out once a second; whatever order the moments come in, each must
// read as it would on its own, also where the zone's offset changes between two seconds.
TEST(LocalClock, EveryMomentReadsAsItsOwnConversion)
{
    struct ZoneReadAgain {
        ~ZoneReadAgain() { tzset(); }
    } readAgainAfterwards;  // once the variable is back, for the tests after this one
    ScopedEnv zone("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    tzset();
    // 2026-03-29 00:59:59 UTC is 01:59:59 in the zone; the next second is 03:00:00 summer time.
    auto changeover = sys_days{2026y / March / 29} + 59min + 59s;
    const system_clock::duration steps[] = {
        0ms, 10ms, 995ms, 1s, 1s + 5ms, 0ms, -20s, -19s + 500ms, -1h, -1h + 999ms, 24h, -24h * 400, 1s,
    };
    LocalClock clock;
    for (auto step : steps) {
        auto moment = changeover + step;
        EXPECT_EQ(fields(clock.at(moment)), fields(localDateTimeFrom(moment)))
            << duration_cast<milliseconds>(step).count();
    }
    EXPECT_EQ(clock.at(changeover).hour, 1);
    EXPECT_EQ(clock.at(changeover + 1s).hour, 3);
    EXPECT_EQ(clock.at(changeover + 995ms).hundredths, 99);
}

}  // namespace
}  // namespace vexta
