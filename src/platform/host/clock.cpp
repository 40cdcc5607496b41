/*
 * Turns host time points and a start date plus elapsed time into the broken-down date and time DOS
 * programs receive. Both free conversions reduce their input to a day number and a time within
 * that day, which fromDaysAndTime splits into fields. LocalClock sits on top and keeps the last
 * second's calendar between calls.
 */
#include "platform/host/clock.h"

#include <ctime>

namespace vexta {

namespace {

LocalDateTime fromDaysAndTime(std::chrono::sys_days days, Nanos timeOfDay)
{
    using namespace std::chrono;
    year_month_day ymd{days};
    weekday wd{days};
    hh_mm_ss<Nanos> hms{timeOfDay};
    LocalDateTime result;
    result.year = static_cast<uint16_t>(static_cast<int>(ymd.year()));
    result.month = static_cast<uint8_t>(static_cast<unsigned>(ymd.month()));
    result.day = static_cast<uint8_t>(static_cast<unsigned>(ymd.day()));
    result.weekday = static_cast<uint8_t>(wd.c_encoding());
    result.hour = static_cast<uint8_t>(hms.hours().count());
    result.minute = static_cast<uint8_t>(hms.minutes().count());
    result.second = static_cast<uint8_t>(hms.seconds().count());
    // Subseconds are cut, not rounded, so 987 ms gives 98 and the field stays within 0 to 99.
    result.hundredths = static_cast<uint8_t>(duration_cast<milliseconds>(hms.subseconds()).count() / 10);
    return result;
}

}  // namespace

LocalDateTime localDateTimeFrom(std::chrono::system_clock::time_point moment)
{
    using namespace std::chrono;
    std::time_t seconds = system_clock::to_time_t(moment);
    std::tm local{};
    localtime_r(&seconds, &local);
    auto subsecond = moment - system_clock::from_time_t(seconds);
    // to_time_t may land after the moment, for example before 1970 when it truncates toward zero;
    // a negative remainder would spoil the time of day.
    if (subsecond < system_clock::duration::zero()) subsecond = system_clock::duration::zero();
    sys_days days = sys_days{year{local.tm_year + 1900} / (local.tm_mon + 1) / local.tm_mday};
    Nanos timeOfDay = hours(local.tm_hour) + minutes(local.tm_min) + std::chrono::seconds(local.tm_sec) +
                      duration_cast<Nanos>(subsecond);
    return fromDaysAndTime(days, timeOfDay);
}

LocalDateTime LocalClock::at(std::chrono::system_clock::time_point moment)
{
    using namespace std::chrono;
    auto second = floor<seconds>(moment);
    std::time_t whole = system_clock::to_time_t(second);
    // known_ is needed because a first moment in second 0 would otherwise match the initial
    // second_ and return the default calendar.
    if (!known_ || whole != second_) {
        calendar_ = localDateTimeFrom(second);
        second_ = whole;
        known_ = true;
    }
    LocalDateTime result = calendar_;
    result.hundredths = static_cast<uint8_t>(duration_cast<milliseconds>(moment - second).count() / 10);
    return result;
}

LocalDateTime addToDateTime(const LocalDateTime& start, Nanos elapsed)
{
    using namespace std::chrono;
    sys_days days = sys_days{year{start.year} / start.month / start.day};
    Nanos timeOfDay = hours(start.hour) + minutes(start.minute) + seconds(start.second) +
                      milliseconds(start.hundredths * 10) + elapsed;
    // Floor also handles negative spans: 23:59:59.50 plus 1 s is one day and 00:00:00.50, while
    // 00:00:10 minus 20 s is minus one day and 23:59:50.
    auto wholeDays = floor<std::chrono::days>(timeOfDay);
    return fromDaysAndTime(days + wholeDays, timeOfDay - wholeDays);
}

}  // namespace vexta
