// The daylight-saving rule: from the n-th (or n-th last) weekday of one month
// at one hour to the n-th (or n-th last) weekday of another month at another
// hour, for years 2000 to 2099. The last rule and year and the switch days
// worked out from them are kept, so repeated calls are cheap.

#include "Sys.h"

namespace {

// The stored rule; one store for the whole controller, used by the clock task.
int smonth, sweek, sday, shour, emonth, eweek, eday, ehour;
int internal_year = -1;
const int *internal_days_in_month;
int local_sday, local_eday;
int hemisphere;   // 0 start before end in the year, 1 start after end, 2 equal

const int days_in_month[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
const int days_in_month_leapyear[13] = {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Weekdays count from 1 January 2000, a Saturday (0).
int switch_day(int year, int month, int week, int weekday) {
    int before = 365 * year + (year + 3) / 4;
    for (int m = 1; m < month; ++m) before += internal_days_in_month[m];
    if (week > 0) {
        int first = weekday - before % 7 + 1;
        if (first < 1) first += 7;
        return first + 7 * (week - 1);
    }
    const int length = internal_days_in_month[month];
    const int last_weekday = (before + length + 6) % 7;
    const int back = ((last_weekday - weekday) % 7 + 7) % 7;
    return length - back + 7 * (week + 1);
}

// -1, 0 or 1 as (month, day, hour) a is before, at or after b.
int compare(int am, int ad, int ah, int bm, int bd, int bh) {
    if (am != bm) return am < bm ? -1 : 1;
    if (ad != bd) return ad < bd ? -1 : 1;
    if (ah != bh) return ah < bh ? -1 : 1;
    return 0;
}

}  // namespace

extern "C" int dst_check(int start_month, int start_week, int start_weekday, int start_hour,
                         int end_month, int end_week, int end_weekday, int end_hour,
                         unsigned char year, unsigned char month, unsigned char day,
                         unsigned char hour, unsigned char enable) {
    if (enable == 0 || year > 99) return 0;
    // A rule month outside the year names no switch day.
    if (start_month < 1 || start_month > 12 || end_month < 1 || end_month > 12) return 0;
    if (!(start_month == smonth && start_week == sweek && start_weekday == sday &&
          start_hour == shour && end_month == emonth && end_week == eweek &&
          end_weekday == eday && end_hour == ehour && year == internal_year)) {
        smonth = start_month;
        sweek = start_week;
        sday = start_weekday;
        shour = start_hour;
        emonth = end_month;
        eweek = end_week;
        eday = end_weekday;
        ehour = end_hour;
        internal_year = year;
        internal_days_in_month = (year == 0 || year % 4 == 0) ? days_in_month_leapyear
                                                              : days_in_month;
        local_sday = switch_day(year, start_month, start_week, start_weekday);
        local_eday = switch_day(year, end_month, end_week, end_weekday);
        const int order = compare(start_month, local_sday, start_hour, end_month, local_eday,
                                  end_hour);
        hemisphere = order < 0 ? 0 : (order > 0 ? 1 : 2);
    }
    if (hemisphere == 2) return 0;
    const bool after_start = compare(month, day, hour, smonth, local_sday, shour) >= 0;
    const bool before_end = compare(month, day, hour, emonth, local_eday, ehour) < 0;
    if (hemisphere == 0) return after_start && before_end ? 1 : 0;
    return before_end || after_start ? 1 : 0;
}
