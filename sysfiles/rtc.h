/* Calendar clock of the CPU board, as the RTC block reads and sets it.
 *
 * The clock keeps local time: the board's time in UTC moved by the time zone of
 * set_zone. Years: get_time gives the full year; set_all, set_years and read_rtc
 * use two digits (70 to 99 are 1970 to 1999, 0 to 69 are 2000 to 2069), and a year
 * of 1970 or later is taken as a full year. A set request whose value is out of its
 * range (month 1 to 12, the day within its month, weekday 1 to 7 with Sunday 1,
 * hour 0 to 23, minute and second 0 to 59) changes nothing. */
#ifndef RTC_H
#define RTC_H

#include "qxtypes.h"

#ifdef __cplusplus
extern "C" {
#endif

struct hms;

/* The current local time with its microseconds and weekday (Sunday 1). */
void get_time(struct hms *t);
/* Time zone in hours, -12 to 14 (others are held at the nearest end). */
void set_zone(REAL hours);
/* Sets the date and time at once; the weekday follows the date. */
void set_all(INTEGER year, INTEGER month, INTEGER day, INTEGER hour, INTEGER minutes, INTEGER seconds);
/* Initialises the clock chip (its start-up after a loss of its supply). */
void init_rtc(void);
/* Reads the clock: two-digit year, month, day, hour, minute, second, the time of day
 * in seconds since 1970 with microseconds, and the milliseconds of the second. */
void read_rtc(INTEGER *year, INTEGER *month, INTEGER *day, INTEGER *hour, INTEGER *minutes, INTEGER *seconds,
              struct time_event *tod, INTEGER *fraction);

/* Setting one part of the clock. The CPU boards of the MPC5200 family take the new
 * value; the other boards take its address, and their month and day routines take
 * the month, the day and the year together (set_months(&month, &day, &year),
 * set_days(&day, &month, &year)). Both forms are the routines below; the names that
 * generated code calls pick the form from the type of their first argument. */
void set_years_to(INTEGER year);
void set_months_to(INTEGER month);
void set_days_to(INTEGER day);
void set_dow_to(INTEGER dow);
void set_hours_to(INTEGER hour);
void set_minutes_to(INTEGER minutes);
void set_seconds_to(INTEGER seconds);
void set_years_at(const INTEGER *year);
void set_months_at(const INTEGER *month, const INTEGER *day, const INTEGER *year);
void set_days_at(const INTEGER *day, const INTEGER *month, const INTEGER *year);
void set_dow_at(const INTEGER *dow);
void set_hours_at(const INTEGER *hour);
void set_minutes_at(const INTEGER *minutes);
void set_seconds_at(const INTEGER *seconds);

#ifndef __cplusplus
#define RTC_FIRST_ARG_(a, ...) (a)
#define RTC_PICK_(first, at, to) _Generic((first), INTEGER *: at, const INTEGER *: at, default: to)
#define set_years(...) RTC_PICK_(RTC_FIRST_ARG_(__VA_ARGS__, 0), set_years_at, set_years_to)(__VA_ARGS__)
#define set_months(...) RTC_PICK_(RTC_FIRST_ARG_(__VA_ARGS__, 0), set_months_at, set_months_to)(__VA_ARGS__)
#define set_days(...) RTC_PICK_(RTC_FIRST_ARG_(__VA_ARGS__, 0), set_days_at, set_days_to)(__VA_ARGS__)
#define set_dow(...) RTC_PICK_(RTC_FIRST_ARG_(__VA_ARGS__, 0), set_dow_at, set_dow_to)(__VA_ARGS__)
#define set_hours(...) RTC_PICK_(RTC_FIRST_ARG_(__VA_ARGS__, 0), set_hours_at, set_hours_to)(__VA_ARGS__)
#define set_minutes(...) RTC_PICK_(RTC_FIRST_ARG_(__VA_ARGS__, 0), set_minutes_at, set_minutes_to)(__VA_ARGS__)
#define set_seconds(...) RTC_PICK_(RTC_FIRST_ARG_(__VA_ARGS__, 0), set_seconds_at, set_seconds_to)(__VA_ARGS__)
#endif

#ifdef __cplusplus
}
#endif

#endif
