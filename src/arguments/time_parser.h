// Dates and times typed as free text ("friday 10:30", "tomorrow at 4pm", "3/14",
// "next thursday", "in 2 hours") become a broken-down local time.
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

// 1 when text holds a date or time (written to out), else 0 and out zeroed, "now"
// being the clock's (support/clock.h). Nothing is logged. With noQuestions 0 the
// user is asked whether an hour below 12 means the afternoon, unless am or pm or a
// part of the day ("this morning", "tonight") places it; with 1 such an hour is
// taken as the afternoon's.
int ParseTime(const char* text, TimeFields* out, int noQuestions);

// True when word on its own says when: a weekday or month name, today, tomorrow,
// tonight, noon, midnight, a clock time ("4:30", "4pm", "9am"), an ordinal day ("4th").
bool IsTimeWord(const char* word);

// How many of the last words of words[0..count) form a time phrase that ParseTime
// reads ("on friday", "next thursday at 4pm", "tomorrow", "in 2 hours", "at noon");
// 0 when the words do not end in one. Leading connector words ("at", "on", "by", "in")
// belong to the phrase. A phrase needs at least one time word or "in <n> <unit>";
// numbers alone ("room 5", "chapter 4") and a month name alone ("may") are no time.
// The longest such phrase is taken; every word of it must take part in the time it
// reads ("room 5 tomorrow" ends in 1 word). Nothing is asked or logged.
int TrailingTimeWords(const char* const* words, int count);

}  // namespace vm
