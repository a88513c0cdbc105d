/*
 * Checks the natural-language time reader against a fixed clock and a scripted short date format.
 * SetUp loads the string and word tables, and the fixture pins now to Friday 13 June 2025 09:15
 * through a FixedClock installed as a seam. Each case runs ParseTime and compares the filled
 * TimeFields as a formatted string. The date order, set by SetDateOrder or derived by InitTimePars
 * from the format, decides how numeric dates are read; with noQuestions 0, a ScriptedUi answers
 * the am/pm question. IsTimeWord and TrailingTimeWords are checked for which words at the end of a
 * sentence make a time, and ScopedLog captures what was logged.
 */
#include "arguments/time_parser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "arguments/date_format_edge.h"
#include "common/envelope_fixture.h"
#include "common/language_data.h"
#include "common/scripted_ui.h"
#include "common/test_env.h"
#include "language/string_table.h"
#include "language/words.h"
#include "support/log.h"
#include "support/seam.h"
#include "support/text.h"

namespace {

// The user's short date format as the test sets it; nullptr fails with error.
class FakeDateFormat : public vm::DateFormatEdge {
 public:
  // Copies format into out but stops one short of capacity, so the terminator always fits; with
  // capacity 4, "M/d/yyyy" comes out as "M/d". A null format reports error through errorOut and
  // returns false, which is how the failure test reaches InitTimePars' error path.
  bool FirstShortDateFormat(char16_t* out, size_t capacity, int& errorOut) override {
    if (format == nullptr) {
      errorOut = error;
      return false;
    }
    size_t n = 0;
    for (; format[n] != u'\0' && n + 1 < capacity; ++n) out[n] = format[n];
    out[n] = u'\0';
    return true;
  }
  // A month-first format, which the format test shows InitTimePars maps to order 1.
  const char16_t* format = u"M/d/yyyy";
  // Handed back through errorOut only when format is null.
  int error = 0;
};

// Turns the record back into calendar terms: year counts from 1900 and mon from zero, so year 125,
// mon 5, mday 13 prints as 2025-06-13. wday follows after a w, with 0 for Sunday and 5 for Friday
// as the cases show. isdst and yday are left out here and checked on their own.
std::string Describe(const vm::TimeFields& t) {
  char buf[96];
  snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d w%d", t.year + 1900, t.mon + 1, t.mday, t.hour, t.min, t.sec,
           t.wday);
  return buf;
}

// Members are built in declaration order: each target (clock_, dates_) is built before the seam
// that points at it. Destruction runs in reverse, so each seam is removed before its target.
class TimeParserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both loaders return 1 on success. Day names and month names come from the word table, while
    // am, pm and the day words used by later tests come from the string table, so both must be
    // loaded before any parse.
    ASSERT_EQ(vm::LoadStrings(vmtest::EnvelopeFixture(dir_, "strings_time.txt", "lang.xml").c_str()), 1);
    ASSERT_EQ(vm::LoadWords(vmtest::EnvelopeFixture(dir_, "words_dates.txt", "Words.xml").c_str()), 1);
  }
  // Keeps the date at 13 June 2025 and moves only the hour and minute.
  void SetNow(int hour, int minute) { clock_.Set(2025, 6, 13, hour, minute); }

  // Friday 13 June 2025, 09:15: a Friday morning, well away from any change of
  // daylight saving.
  vmtest::FixedClock clock_{2025, 6, 13, 9, 15};
  vm::ScopedSeam<vm::Clock> useClock_{clock_};
  FakeDateFormat dates_;
  vm::ScopedSeam<vm::DateFormatEdge> useDates_{dates_};

  // "" when nothing was parsed (and out was left zero).
  static std::string Parse(const char* text, int noQuestions = 1) {
    // Fills the record with 0x5A bytes first. A failed parse that left fields untouched would then
    // fail the zero check below, which requires a failed parse to clear the record.
    vm::TimeFields out;
    memset(&out, 0x5A, sizeof out);
    if (vm::ParseTime(text, &out, noQuestions) == 1) return Describe(out);
    EXPECT_EQ(Describe(out), Describe(vm::TimeFields{})) << text;
    return "";
  }

  vmtest::ScopedLog log_;
  vmtest::ScopedTempDir dir_;
};

// order is the value given to SetDateOrder; as the cases show, 0 reads year first, 1 month first
// and 2 day first. nowHour and nowMinute move the clock within the fixed Friday.
struct Case {
  const char* text;
  int order;
  int nowHour;
  int nowMinute;
  const char* expected;  // "" for no date
};

// The table pins down these rules. A bare hour below 12 without am or pm reads as pm. A clock time
// not later than now moves to tomorrow. A day without a clock time gets 08:00, and a calendar date
// leaves wday 0. A number beside a weekday is dropped. The years 2027 and 2028 are kept, while
// 2024 and 2031 fall back to 2025. An overlong leading number is skipped, so the rest still reads
// as March 4.
TEST_F(TimeParserTest, ParsesDatesAndTimesAgainstAFixedFridayMorning) {
  const Case cases[] = {
      // No hour and no complete date.
      {"hello there", 1, 9, 15, ""},
      {"", 1, 9, 15, ""},
      {"25:00", 1, 9, 15, ""},
      {"10:75", 1, 9, 15, ""},
      {"re: lunch", 1, 9, 15, ""},  // a colon alone makes no clock
      {"13pm", 1, 9, 15, ""},
      {"0am", 1, 9, 15, ""},
      {"may", 1, 9, 15, ""},
      {"mar", 1, 9, 15, ""},
      {"in june", 1, 9, 15, ""},
      {"in hours", 1, 9, 15, ""},
      {"in 100000 weeks", 1, 9, 15, ""},  // spans end at ten years
      // An hour with am or pm, glued or as the next word, whatever the date order.
      {"5pm", 1, 9, 15, "2025-06-13 17:00:00 w5"},
      {"5 pm", 1, 9, 15, "2025-06-13 17:00:00 w5"},
      {"4 pm", 2, 9, 15, "2025-06-13 16:00:00 w5"},
      {"4 pm", 0, 9, 15, "2025-06-13 16:00:00 w5"},
      {"9am", 1, 9, 15, "2025-06-14 09:00:00 w6"},
      {"9 am", 1, 8, 0, "2025-06-13 09:00:00 w5"},
      {"4:30pm", 1, 9, 15, "2025-06-13 16:30:00 w5"},
      {"4:30:15 PM", 1, 9, 15, "2025-06-13 16:30:00 w5"},
      {"12am", 1, 9, 15, "2025-06-14 00:00:00 w6"},
      {"12pm", 1, 9, 15, "2025-06-13 12:00:00 w5"},
      {"12:30 am", 1, 9, 15, "2025-06-14 00:30:00 w6"},
      {"noon", 1, 9, 15, "2025-06-13 12:00:00 w5"},
      {"midnight", 1, 9, 15, "2025-06-14 00:00:00 w6"},
      {"at 8", 1, 9, 15, "2025-06-13 20:00:00 w5"},  // pm assumed, as for 8:00
      // A clock time alone: today while it is ahead, else tomorrow.
      {"5:00 pm", 1, 9, 15, "2025-06-13 17:00:00 w5"},
      {"10:00", 1, 11, 0, "2025-06-13 22:00:00 w5"},  // pm assumed
      {"at 9:00 am", 1, 9, 15, "2025-06-14 09:00:00 w6"},
      {"9:15 am", 1, 9, 15, "2025-06-14 09:15:00 w6"},  // not earlier than now
      {"9:16 am", 1, 9, 15, "2025-06-13 09:16:00 w5"},
      {"12:30", 1, 9, 15, "2025-06-13 12:30:00 w5"},
      {"TOMORROW 5:00 PM", 1, 9, 15, "2025-06-14 17:00:00 w6"},
      // Day words.
      {"tomorrow", 1, 9, 15, "2025-06-14 08:00:00 w6"},
      {"today 9:00", 1, 9, 15, "2025-06-13 21:00:00 w5"},
      {"friday 10:30", 1, 9, 15, "2025-06-20 22:30:00 w5"},  // the same weekday is next week's
      {"monday", 1, 9, 15, "2025-06-16 08:00:00 w1"},
      {"on the saturday", 1, 9, 15, "2025-06-14 08:00:00 w6"},
      {"friday 13", 1, 9, 15, "2025-06-20 08:00:00 w5"},  // no day number beside a weekday
      {"friday the 13th", 1, 9, 15, "2025-06-20 08:00:00 w5"},
      {"next thursday", 1, 9, 15, "2025-06-19 08:00:00 w4"},
      {"next friday", 1, 9, 15, "2025-06-20 08:00:00 w5"},
      {"this friday", 1, 9, 15, "2025-06-13 08:00:00 w5"},
      {"this saturday", 1, 9, 15, "2025-06-14 08:00:00 w6"},
      {"next week", 1, 9, 15, "2025-06-20 08:00:00 w5"},
      {"next week at 3pm", 1, 9, 15, "2025-06-20 15:00:00 w5"},
      {"tomorrow at noon", 1, 9, 15, "2025-06-14 12:00:00 w6"},
      {"tomorrow at 8", 1, 9, 15, "2025-06-14 20:00:00 w6"},
      // Midnight ends the day named; 12am starts it.
      {"friday midnight", 1, 9, 15, "2025-06-21 00:00:00 w6"},
      {"friday 12am", 1, 9, 15, "2025-06-20 00:00:00 w5"},
      {"tonight at midnight", 1, 9, 15, "2025-06-14 00:00:00 w6"},
      {"june 30 at midnight", 1, 9, 15, "2025-07-01 00:00:00 w0"},
      {"12/31 midnight", 1, 9, 15, "2026-01-01 00:00:00 w0"},
      {"2/28/2028 midnight", 1, 9, 15, "2028-02-29 00:00:00 w0"},
      // Parts of the day: their own hour, or am or pm for a bare one.
      {"tonight", 1, 9, 15, "2025-06-13 20:00:00 w5"},
      {"tonight at 8", 1, 9, 15, "2025-06-13 20:00:00 w5"},
      {"tonight at 10:30", 1, 9, 15, "2025-06-13 22:30:00 w5"},
      {"this morning", 1, 9, 15, "2025-06-13 09:00:00 w5"},
      {"this afternoon", 1, 9, 15, "2025-06-13 15:00:00 w5"},
      {"this evening", 1, 9, 15, "2025-06-13 19:00:00 w5"},
      {"this morning at 7", 1, 9, 15, "2025-06-13 07:00:00 w5"},
      {"tomorrow morning", 1, 9, 15, "2025-06-14 09:00:00 w6"},
      {"tomorrow night", 1, 9, 15, "2025-06-14 20:00:00 w6"},
      {"friday evening", 1, 9, 15, "2025-06-20 19:00:00 w5"},
      {"tomorrow evening at 7", 1, 9, 15, "2025-06-14 19:00:00 w6"},
      {"tomorrow in the afternoon at 3", 1, 9, 15, "2025-06-14 15:00:00 w6"},
      {"tomorrow morning at 7pm", 1, 9, 15, "2025-06-14 19:00:00 w6"},  // written pm wins
      {"evening", 1, 9, 15, "2025-06-13 19:00:00 w5"},
      {"morning", 1, 10, 0, "2025-06-14 09:00:00 w6"},
      // Spans from now: hours and minutes to the minute, days and weeks at 8:00
      // like tomorrow unless a clock time is given.
      {"in 2 hours", 1, 9, 15, "2025-06-13 11:15:00 w5"},
      {"in 30 minutes", 1, 9, 15, "2025-06-13 09:45:00 w5"},
      {"in an hour", 1, 9, 15, "2025-06-13 10:15:00 w5"},
      {"in 1 hour 30 mins", 1, 9, 15, "2025-06-13 10:45:00 w5"},
      {"in 2 hours", 1, 23, 30, "2025-06-14 01:30:00 w6"},
      {"in 3 days", 1, 9, 15, "2025-06-16 08:00:00 w1"},
      {"in a week", 1, 9, 15, "2025-06-20 08:00:00 w5"},
      {"in 2 weeks", 1, 9, 15, "2025-06-27 08:00:00 w5"},
      {"in 3 days at 5pm", 1, 9, 15, "2025-06-16 17:00:00 w1"},
      // Combinations.
      {"next thursday at 4pm", 1, 9, 15, "2025-06-19 16:00:00 w4"},
      {"on friday at 9am", 1, 9, 15, "2025-06-20 09:00:00 w5"},
      {"at 4pm tomorrow", 1, 9, 15, "2025-06-14 16:00:00 w6"},
      // Calendar dates (day of the week left 0).
      {"3/14", 1, 9, 15, "2025-03-14 08:00:00 w0"},  // already past, still this year
      {"3/14/2031", 1, 9, 15, "2025-03-14 08:00:00 w0"},
      {"3/14/2028", 1, 9, 15, "2028-03-14 08:00:00 w0"},
      {"3/14/27", 1, 9, 15, "2027-03-14 08:00:00 w0"},
      {"3/14/2024", 1, 9, 15, "2025-03-14 08:00:00 w0"},
      {"14/3", 1, 9, 15, "2025-03-14 08:00:00 w0"},
      {"12-25-2026 10:30", 1, 9, 15, "2026-12-25 22:30:00 w0"},
      {"junebug 20", 1, 9, 15, "2025-06-20 08:00:00 w0"},  // a month name inside a longer word
      {"march 3", 1, 9, 15, "2025-03-03 08:00:00 w0"},
      // Beside a month name a number is its day, whatever the date order.
      {"3 march", 1, 9, 15, "2025-03-03 08:00:00 w0"},
      {"march 25", 0, 9, 15, "2025-03-25 08:00:00 w0"},
      {"july 4", 2, 9, 15, "2025-07-04 08:00:00 w0"},
      {"4 july", 1, 9, 15, "2025-07-04 08:00:00 w0"},
      {"4 july", 0, 9, 15, "2025-07-04 08:00:00 w0"},
      {"jul 4", 1, 9, 15, "2025-07-04 08:00:00 w0"},
      {"4 july 2026", 1, 9, 15, "2026-07-04 08:00:00 w0"},
      {"june 4, 2026", 1, 9, 15, "2026-06-04 08:00:00 w0"},
      {"on july 4 at 9am", 1, 9, 15, "2025-07-04 09:00:00 w0"},
      {"at 3 march", 1, 9, 15, "2025-03-03 08:00:00 w0"},
      // Ordinal days; alone, this month's while still ahead, else next month's.
      {"july 4th", 1, 9, 15, "2025-07-04 08:00:00 w0"},
      {"4th of july", 2, 9, 15, "2025-07-04 08:00:00 w0"},
      {"the 4th", 1, 9, 15, "2025-07-04 08:00:00 w0"},
      {"the 21st at 10am", 1, 9, 15, "2025-06-21 10:00:00 w0"},
      {"the 13th", 1, 9, 15, "2025-06-13 08:00:00 w0"},
      {"the 32nd", 1, 9, 15, ""},
      {"7/4", 1, 9, 15, "2025-07-04 08:00:00 w0"},
      {"7/4 at 3pm", 1, 9, 15, "2025-07-04 15:00:00 w0"},
      {"3/4", 1, 9, 15, "2025-03-04 08:00:00 w0"},
      {"3/4", 2, 9, 15, "2025-04-03 08:00:00 w0"},
      {"3/4", 0, 9, 15, "2025-03-04 08:00:00 w0"},
      {"2026-03-14", 0, 9, 15, "2026-03-14 08:00:00 w0"},
      {"14.3.2026", 2, 9, 15, "2026-03-14 08:00:00 w0"},
      {"14/3", 0, 9, 15, "2025-03-14 08:00:00 w0"},  // 14 is no year (2014) and no month
      {"99999999999999/3/4", 1, 9, 15, "2025-03-04 08:00:00 w0"},
  };
  // Date order and clock are set again for every case, so no case depends on the one before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\" in order " + std::to_string(c.order));
    vm::SetDateOrder(c.order);
    SetNow(c.nowHour, c.nowMinute);
    EXPECT_EQ(Parse(c.text), c.expected);
  }
}

// A calendar date copies isdst from localtime of the clock's now, and leaves yday and sec at zero.
TEST_F(TimeParserTest, CalendarDateKeepsNowsDaylightSavingFlag) {
  vm::TimeFields out;
  ASSERT_EQ(vm::ParseTime("3/14", &out, 1), 1);
  time_t now = clock_.Now();
  EXPECT_EQ(out.isdst, std::localtime(&now)->tm_isdst);
  EXPECT_EQ(out.yday, 0);
  EXPECT_EQ(out.sec, 0);
}

// With questions allowed, a bare hour below 12 makes the UI ask once. Yes keeps the pm reading; No
// takes the am hour and then applies the usual today-or-tomorrow rule.
TEST_F(TimeParserTest, AsksWhetherAnHourBelowTwelveIsInTheAfternoon) {
  struct Question {
    const char* text;
    int answer;
    const char* expected;
    const char* question;
  };
  // At 11:00, 10 pm is still ahead but 10 am has passed, so No moves "10:00" to Saturday 10:00.
  SetNow(11, 0);
  const Question cases[] = {
      {"10:00", vm::ANSWER_YES, "2025-06-13 22:00:00 w5", "Do you mean 10 in the afternoon?"},
      {"10:00", vm::ANSWER_NO, "2025-06-14 10:00:00 w6", "Do you mean 10 in the afternoon?"},
      {"tomorrow at 8", vm::ANSWER_NO, "2025-06-14 08:00:00 w6", "Do you mean 8 in the afternoon?"},
      {"friday at 9", vm::ANSWER_YES, "2025-06-20 21:00:00 w5", "Do you mean 9 in the afternoon?"},
  };
  for (const Question& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " answered " + std::to_string(c.answer));
    // Each case gets its own UI with exactly one queued answer, so its recorded questions belong
    // to that case alone.
    vmtest::ScriptedUi ui;
    ui.answers.push_back(c.answer);
    EXPECT_EQ(Parse(c.text, 0), c.expected);
    EXPECT_EQ(ui.questions, std::vector<std::string>{c.question});
  }
  // No question when am or pm is written, a part of the day places the hour, the
  // hour is 12 or above, or there is no hour; the answer is the one read without
  // questions.
  for (const char* text :
       {"10:00 am", "10:00 pm", "13:00", "tomorrow", "5 pm", "4pm", "12pm", "noon", "midnight", "tonight at 8",
        "tomorrow evening at 7", "this morning at 7", "friday afternoon at 3", "in 2 hours", "the 4th"}) {
    SCOPED_TRACE(text);
    vmtest::ScriptedUi ui;
    std::string asked = Parse(text, 0);
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_NE(asked, "");
    EXPECT_EQ(asked, Parse(text, 1));
  }
  EXPECT_TRUE(log_.Lines().empty());  // nothing is logged by parsing
}

// The question string is formatted so that only the first integer conversion (%d, %02d or %i)
// receives the hour. %% becomes a percent sign, and %s or a second integer conversion stays as
// written.
TEST_F(TimeParserTest, QuestionTextGivesTheHourOnlyToIntegerConversions) {
  struct Text {
    const char* str;
    const char* question;
  };
  const Text cases[] = {
      {"%d o'clock, afternoon?", "9 o'clock, afternoon?"},
      {"%02d:00 pm?", "09:00 pm?"},
      {"100%% sure about %i?", "100% sure about 9?"},
      {"%s at %d %d?", "%s at 9 %d?"},
      {"no number", "no number"},
  };
  for (const Text& c : cases) {
    SCOPED_TRACE(c.str);
    // Builds a one-entry string table holding only the question text, replacing the table loaded
    // in SetUp.
    std::string plain = "<Lang>\n<NumOfEntries>1</>\n<Entry>\n<Name>q</>\n<Id>50058</>\n<Str>" + std::string(c.str) +
                        "</>\n</Entry>\n</Lang>\n";
    ASSERT_EQ(vm::LoadStrings(vmtest::WriteEnveloped(dir_, "q.xml", plain).c_str()), 1);
    vmtest::ScriptedUi ui;
    ui.answers.push_back(vm::ANSWER_NO);
    // 9:30 am is still ahead of 09:15, so answering No keeps it today.
    EXPECT_EQ(Parse("9:30", 0), "2025-06-13 09:30:00 w5");
    EXPECT_EQ(ui.questions, std::vector<std::string>{c.question});
  }
}

// The loaded word lists replace those from SetUp, so december and friday are no longer known.
// monday, second in the Days list, still lands on Monday 16 June.
TEST_F(TimeParserTest, ShortWordListsAndMissingStringsMatchNothing) {
  std::string words =
      "<Section>\n<SectionName>Month</>\n<WordNum>3</>\n<Word>january</>\n<Word>february</>\n<Word>march</>\n"
      "</Section>\n<Section>\n<SectionName>Days</>\n<WordNum>2</>\n<Word>sunday</>\n<Word>monday</>\n</Section>\n";
  ASSERT_EQ(vm::LoadWords(vmtest::WriteEnveloped(dir_, "Words.xml", words).c_str()), 1);
  EXPECT_EQ(Parse("march 5"), "2025-03-05 08:00:00 w0");
  EXPECT_EQ(Parse("december 5"), "");
  EXPECT_EQ(Parse("monday"), "2025-06-16 08:00:00 w1");
  EXPECT_EQ(Parse("friday"), "");

  // With the string table freed, the day words and am/pm disappear, while clock times still parse
  // under the default rules.
  vm::FreeStrings();
  EXPECT_EQ(Parse("tomorrow"), "");
  EXPECT_EQ(Parse("5:00 pm"), "2025-06-13 17:00:00 w5");  // "pm" is no word now, pm is assumed
  EXPECT_EQ(Parse("5:00", 0), "2025-06-14 05:00:00 w6");  // no UI port: the question is answered No
}

// A null text or a null record returns 0 without parsing.
TEST_F(TimeParserTest, NullTextOrRecordGivesNothing) {
  vm::TimeFields out;
  EXPECT_EQ(vm::ParseTime(nullptr, &out, 1), 0);
  EXPECT_EQ(vm::ParseTime("tomorrow", nullptr, 1), 0);
}

// As the cases show, a format led by a year piece gives 0 and one led by a month piece gives 1. A
// format led by a day piece, including the weekday name dddd, gives 2, and so does a lone yyyy.
TEST_F(TimeParserTest, ShortDateFormatDecidesTheDateOrder) {
  struct Format {
    const char16_t* format;
    int order;
  };
  const Format cases[] = {
      {u"yyyy-MM-dd", 0}, {u"M/d/yyyy", 1},           {u"dd.MM.yyyy", 2}, {u"yy/M/d", 0},
      {u"MM-dd-yy", 1},   {u"dddd, MMMM d, yyyy", 2}, {u"d. M. yyyy", 2}, {u"yyyy", 2},
  };
  for (const Format& c : cases) {
    dates_.format = c.format;
    // Setting -5 first means a value left over from the previous case cannot pass for the result;
    // InitTimePars returns 1 on success.
    vm::SetDateOrder(-5);
    EXPECT_EQ(vm::InitTimePars(), 1);
    EXPECT_EQ(vm::GetDateOrder(), c.order) << vm::Utf16ToUtf8(c.format);
  }
}

// At debug level 4, InitTimePars logs the received format and then each piece it split out,
// lower-cased and without the dots. At level 3 only the received line appears, as the Windows test
// shows.
TEST_F(TimeParserTest, InitTimeParsLogsTheFormatAndItsPieces) {
  vm::SetDebugLevel(4);
  dates_.format = u"dd.MM.yyyy";
  EXPECT_EQ(vm::InitTimePars(), 1);
  // The debug level is global, so it goes back to 1 before the log is checked and later tests see
  // no extra lines.
  vm::SetDebugLevel(1);
  EXPECT_EQ(log_.Lines(), (std::vector<std::string>{" received: dd.MM.yyyy\n", " dd\n", " mm\n", " yyyy\n"}));
}

// When the format lookup fails, InitTimePars returns -1 and logs the edge's error code with the
// call's name; the date order then reads 1.
TEST_F(TimeParserTest, FailedFormatLookupKeepsTheOrder) {
  dates_.format = nullptr;
  dates_.error = 1400;
  EXPECT_EQ(vm::InitTimePars(), -1);
  EXPECT_EQ(vm::GetDateOrder(), 1);
  EXPECT_EQ(log_.Lines(), std::vector<std::string>{"InitTimePars: Failed to EnumDateFormats Error 1400\n"});
}
// Moves the whole date, not just the hour, to cover week, month and year rollovers. On Thursday 12
// June, "this thursday" is today while "thursday" and "next thursday" are the 19th. On 13
// December, a past "the 4th" becomes 4 January 2026. At 23:30 on 31 December, 45 minutes later is
// 00:15 on New Year's Day, a Thursday.
TEST_F(TimeParserTest, CountsFromOtherDaysOfTheYear) {
  struct DatedCase {
    const char* text;
    int year, month, day, hour, minute;  // now
    const char* expected;
  };
  const DatedCase cases[] = {
      // Thursday 12 June: "next thursday" is still next week's, "this thursday" today's.
      {"thursday", 2025, 6, 12, 10, 0, "2025-06-19 08:00:00 w4"},
      {"next thursday", 2025, 6, 12, 10, 0, "2025-06-19 08:00:00 w4"},
      {"this thursday", 2025, 6, 12, 10, 0, "2025-06-12 08:00:00 w4"},
      {"this thursday at 4pm", 2025, 6, 12, 10, 0, "2025-06-12 16:00:00 w4"},
      {"next friday", 2025, 6, 12, 10, 0, "2025-06-13 08:00:00 w5"},
      // An ordinal day already past in December is January's.
      {"the 4th", 2025, 12, 13, 9, 15, "2026-01-04 08:00:00 w0"},
      {"the 20th", 2025, 12, 13, 9, 15, "2025-12-20 08:00:00 w0"},
      // Late in the day and at the end of the year.
      {"in 45 minutes", 2025, 12, 31, 23, 30, "2026-01-01 00:15:00 w4"},
      {"in 3 days", 2025, 12, 30, 9, 15, "2026-01-02 08:00:00 w5"},
      {"tonight", 2025, 6, 13, 21, 0, "2025-06-13 20:00:00 w5"},  // today's, even once past
      {"midnight", 2025, 6, 13, 23, 59, "2025-06-14 00:00:00 w6"},
  };
  for (const DatedCase& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\" on " + std::to_string(c.month) + "/" + std::to_string(c.day));
    // Set takes a one-based month, while the record counts months from zero.
    clock_.Set(c.year, c.month, c.day, c.hour, c.minute);
    EXPECT_EQ(Parse(c.text), c.expected);
  }
}

// The fixture's lang.xml predates the words of noon, spans, parts of the day and
// the rest, so every other test reads them in English. A lang.xml that has them
// is read instead; an entry left empty reads nothing.
TEST_F(TimeParserTest, NewWordsComeFromTheStringTable) {
  // Entries holding several forms separate them with blanks, as in "une un". Once an entry is
  // present its English forms stop working: noon, "in 2 hours", "4th" and "apr" all fail. "le 4e"
  // lands on 4 July because the 4th of June has already passed on the 13th.
  std::string plain = vmtest::LangText({{50051, "am"},
                                        {50052, "pm"},
                                        {50120, "midi"},
                                        {50122, ""},
                                        {50129, "dans"},
                                        {50130, "une un"},
                                        {50131, "heure heures"},
                                        {50135, "er e"},
                                        {50136, "janv fevr mars"}});
  ASSERT_EQ(vm::LoadStrings(vmtest::WriteEnveloped(dir_, "lang.xml", plain).c_str()), 1);
  struct Pair {
    const char* text;
    const char* expected;
  };
  const Pair cases[] = {
      {"midi", "2025-06-13 12:00:00 w5"},
      {"noon", ""},
      {"dans 2 heures", "2025-06-13 11:15:00 w5"},
      {"dans une heure", "2025-06-13 10:15:00 w5"},
      {"in 2 hours", ""},
      {"le 4e", "2025-07-04 08:00:00 w0"},
      {"4th", ""},
      {"fevr 3", "2025-02-03 08:00:00 w0"},
      {"apr 3", ""},
      {"tonight", ""},
      {"this morning", "2025-06-13 09:00:00 w5"},  // not in this file: English
  };
  for (const Pair& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Parse(c.text), c.expected);
  }
}

// The shipped lang.xml carries every new word, in the English the reader falls
// back to: each of them read once.
TEST_F(TimeParserTest, ShippedWordsReadTheNewForms) {
  // Copies a file from the shipped data folder into the temp dir in the enveloped form the loaders
  // read, so the real contents are what gets parsed.
  auto shipped = [this](const char* name) {
    return vmtest::WriteEnveloped(dir_, name,
                                  vmtest::ReadFileBytes(vmtest::FixturePath(std::string("../../data/") + name)));
  };
  ASSERT_EQ(vm::LoadStrings(shipped("lang.xml").c_str()), 1);
  ASSERT_EQ(vm::LoadWords(shipped("Words.xml").c_str()), 1);
  // GetString returns null for an id the table lacks, so each id in the range must be present in
  // the shipped file.
  for (int id = 50120; id <= 50138; ++id) EXPECT_NE(vm::GetString(id), nullptr) << id;
  struct Pair {
    const char* text;
    const char* expected;
  };
  const Pair cases[] = {
      {"noon", "2025-06-13 12:00:00 w5"},           {"friday at midnight", "2025-06-21 00:00:00 w6"},
      {"tonight", "2025-06-13 20:00:00 w5"},        {"tomorrow morning", "2025-06-14 09:00:00 w6"},
      {"this afternoon", "2025-06-13 15:00:00 w5"}, {"monday evening", "2025-06-16 19:00:00 w1"},
      {"tomorrow night", "2025-06-14 20:00:00 w6"}, {"next thursday at 4pm", "2025-06-19 16:00:00 w4"},
      {"next week", "2025-06-20 08:00:00 w5"},      {"in an hour", "2025-06-13 10:15:00 w5"},
      {"in a minute", "2025-06-13 09:16:00 w5"},    {"in 2 hrs 5 mins", "2025-06-13 11:20:00 w5"},
      {"in 1 day", "2025-06-14 08:00:00 w6"},       {"in 2 weeks", "2025-06-27 08:00:00 w5"},
      {"the 1st", "2025-07-01 08:00:00 w0"},        {"the 22nd", "2025-06-22 08:00:00 w0"},
      {"the 23rd", "2025-06-23 08:00:00 w0"},       {"4th of july", "2025-07-04 08:00:00 w0"},
      {"sep 4", "2025-09-04 08:00:00 w0"},          {"5 pm", "2025-06-13 17:00:00 w5"},
  };
  for (const Pair& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Parse(c.text), c.expected);
  }
  const char* byFriday[] = {"submit", "by", "friday"};
  // Only "by friday" counts as the time, so "submit" stays in the free text.
  EXPECT_EQ(vm::TrailingTimeWords(byFriday, 3), 2);
}

// A lone word counts when it names a moment by itself: a weekday or full month name, today,
// tomorrow, tonight, noon, midnight, a valid clock time, a glued am/pm hour or a valid ordinal. A
// trailing comma is allowed. Plurals, longer words, abbreviations, parts of the day, bare numbers,
// invalid hours, slashed dates and two-word text do not count.
TEST_F(TimeParserTest, TimeWordsSayWhenOnTheirOwn) {
  struct Word {
    const char* word;
    bool time;
  };
  const Word cases[] = {
      {"friday", true},   {"Friday", true},  {"may", true},      {"december", true}, {"today", true},
      {"TOMORROW", true}, {"tonight", true}, {"noon", true},     {"midnight", true}, {"4:30", true},
      {"4pm", true},      {"9am", true},     {"4:30pm", true},   {"12am", true},     {"4th", true},
      {"1st", true},      {"friday,", true}, {"fridays", false}, {"mayor", false},   {"junebug", false},
      {"todays", false},  {"mar", false},    {"jul", false},     {"morning", false}, {"next", false},
      {"5", false},       {"13pm", false},   {"32nd", false},    {"25:00", false},   {"re:", false},
      {"3/14", false},    {"4 pm", false},   {"", false},        {"call", false},    {"pm", false},
      {"at", false},      {"week", false},   {"4:30 pm", false},
  };
  for (const Word& c : cases) EXPECT_EQ(vm::IsTimeWord(c.word), c.time) << c.word;
  EXPECT_FALSE(vm::IsTimeWord(nullptr));
}

// The count is how many words at the end of the sentence the time reader takes, so a caller can
// split free text from a time. A run that ends on a dangling word such as "at" counts nothing.
// Leading numbers not joined to the time, as in the list of 1 to 13, do not count.
TEST_F(TimeParserTest, TrailingTimeWordsEndAFreeTextPart) {
  struct Sentence {
    const char* words;  // split at blanks
    int count;
  };
  const Sentence cases[] = {
      {"call ann", 0},
      {"buy may flowers", 0},
      {"read chapter 4", 0},
      {"pay rent on friday", 2},
      {"tom next thursday", 2},
      {"book flights tomorrow", 1},
      {"leave in 2 hours", 3},
      {"dinner at 8pm", 2},
      {"meet at the station", 0},
      {"pay rent on friday at 9am", 4},
      {"set up a call with tom next thursday", 2},
      {"tomorrow", 1},
      {"next thursday at 4pm", 4},
      {"call bob at 5 pm", 3},
      {"meet ann at 5:00 pm tomorrow", 4},
      {"meet ann at 5 on friday", 4},
      {"remind me at 4pm tomorrow", 3},
      {"lunch at noon", 2},
      {"watch the sunset tonight at 8", 3},
      {"call mom this evening", 2},
      {"call ann tomorrow in the morning", 4},
      {"party on the 4th of july", 5},
      {"party on july 4", 3},
      {"review on 3/14", 2},
      {"ship it in a week", 3},
      {"ship it next week", 2},
      // Numbers that give the time nothing it keeps stay outside.
      {"dinner at 8", 0},
      {"room 5", 0},
      {"meet in room 5 tomorrow", 1},
      {"call 555 1234 tomorrow", 1},
      {"install version 2.5", 0},
      // Words the reader knows but that say no time on their own.
      {"buy flowers in may", 0},
      {"good evening", 0},
      {"wake me in the morning", 0},
      {"do this tomorrow", 1},
      {"send it to the pm tomorrow", 1},
      {"meet on friday at", 0},
      {"1 2 3 4 5 6 7 8 9 10 11 12 13 tomorrow", 1},
  };
  // One UI with no queued answers serves every case; the final check proves that counting never
  // asks a question.
  vmtest::ScriptedUi ui;
  for (const Sentence& c : cases) {
    std::istringstream in(c.words);
    std::vector<std::string> split;
    for (std::string w; in >> w;) split.push_back(w);
    std::vector<const char*> words;
    for (const std::string& w : split) words.push_back(w.c_str());
    EXPECT_EQ(vm::TrailingTimeWords(words.data(), static_cast<int>(words.size())), c.count) << c.words;
  }
  // The scan from the end stops at a null word. With 3 words, only "tomorrow" after the null
  // counts; with 2, the null is last and nothing counts. A zero or negative count and a null array
  // also give 0.
  const char* withNull[] = {"call", nullptr, "tomorrow"};
  EXPECT_EQ(vm::TrailingTimeWords(withNull, 3), 1);
  EXPECT_EQ(vm::TrailingTimeWords(withNull, 2), 0);
  EXPECT_EQ(vm::TrailingTimeWords(withNull, 0), 0);
  EXPECT_EQ(vm::TrailingTimeWords(withNull, -1), 0);
  EXPECT_EQ(vm::TrailingTimeWords(nullptr, 3), 0);
  EXPECT_TRUE(ui.questions.empty());
  EXPECT_TRUE(log_.Lines().empty());
}

#if defined(_WIN32)
// The real edge, under the prefix's own locale.
TEST_F(TimeParserTest, ReadsTheUsersShortDateFormat) {
  // Replaces the fixture's scripted format with the platform's real date format edge, for this
  // test only.
  vm::ScopedSeam<vm::DateFormatEdge> windows(vm::DateFormatEdge::Default());
  // Level 3 logs the received format but not its pieces.
  vm::SetDebugLevel(3);
  vm::SetDateOrder(2);
  EXPECT_EQ(vm::InitTimePars(), 1);
  vm::SetDebugLevel(1);
  // The project's Wine prefix uses the English (United States) short date.
  EXPECT_EQ(vm::GetDateOrder(), 1);
  EXPECT_EQ(log_.Lines(), std::vector<std::string>{" received: M/d/yyyy\n"});
}
#endif

}  // namespace
