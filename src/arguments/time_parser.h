// Dates and times typed as free text ("friday 10:30", "tomorrow", "3/14") become
// a broken-down local time.
#pragma once

#include <cstdint>
#include <ctime>

namespace vm {

// Broken-down time, in the order of the C library's struct tm.
struct TimeFields {
  int32_t sec;
  int32_t min;
  int32_t hour;  // 0-23
  int32_t mday;
  int32_t mon;   // 0-11
  int32_t year;  // years since 1900
  int32_t wday;  // 0 = Sunday
  int32_t yday;
  int32_t isdst;
};

// Date order of numeric dates: 0 year-month-day, 1 month-day-year (the value
// before InitTimePars), 2 day-month-year.
int GetDateOrder();
void SetDateOrder(int order);

// Reads the user's short date format and sets the date order. 1 or -1.
int InitTimePars();

// 1 when text holds a date or time (written to out), else 0, "now" being the
// clock's (support/clock.h). With noQuestions 0 the user may be asked whether an
// hour below 12 means the afternoon.
int ParseTime(const char* text, TimeFields* out, int noQuestions);

}  // namespace vm
