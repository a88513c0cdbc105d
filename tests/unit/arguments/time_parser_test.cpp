#include "arguments/time_parser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "arguments/date_format_edge.h"
#include "common/envelope_fixture.h"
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
  const char16_t* format = u"M/d/yyyy";
  int error = 0;
};

std::string Describe(const vm::TimeFields& t) {
  char buf[96];
  snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d w%d", t.year + 1900, t.mon + 1, t.mday, t.hour, t.min, t.sec,
           t.wday);
  return buf;
}

class TimeParserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(vm::LoadStrings(vmtest::EnvelopeFixture(dir_, "strings_time.txt", "lang.xml").c_str()), 1);
    ASSERT_EQ(vm::LoadWords(vmtest::EnvelopeFixture(dir_, "words_dates.txt", "Words.xml").c_str()), 1);
  }
  void SetNow(int hour, int minute) { clock_.Set(2025, 6, 13, hour, minute); }

  // Friday 13 June 2025, 09:15: a Friday morning, well away from any change of
  // daylight saving.
  vmtest::FixedClock clock_{2025, 6, 13, 9, 15};
  vm::ScopedSeam<vm::Clock> useClock_{clock_};
  FakeDateFormat dates_;
  vm::ScopedSeam<vm::DateFormatEdge> useDates_{dates_};

  // "" when nothing was parsed (and out was left zero).
  static std::string Parse(const char* text, int noQuestions = 1) {
    vm::TimeFields out;
    memset(&out, 0x5A, sizeof out);
    if (vm::ParseTime(text, &out, noQuestions) == 1) return Describe(out);
    EXPECT_EQ(Describe(out), Describe(vm::TimeFields{})) << text;
    return "";
  }

  vmtest::ScopedLog log_;
  vmtest::ScopedTempDir dir_;
};

struct Case {
  const char* text;
  int order;
  int nowHour;
  int nowMinute;
  const char* expected;  // "" for no date
};

TEST_F(TimeParserTest, ParsesDatesAndTimesAgainstAFixedFridayMorning) {
  const Case cases[] = {
      // No hour and no complete date.
      {"5pm", 1, 9, 15, ""},
      {"5 pm", 1, 9, 15, ""},  // 5 is taken as May
      {"hello there", 1, 9, 15, ""},
      {"", 1, 9, 15, ""},
      {"25:00", 1, 9, 15, ""},
      {"10:75", 1, 9, 15, ""},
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
      {"3 march", 1, 9, 15, ""},  // 3 is the month already, so no day is left
      {"3/4", 1, 9, 15, "2025-03-04 08:00:00 w0"},
      {"3/4", 2, 9, 15, "2025-04-03 08:00:00 w0"},
      {"3/4", 0, 9, 15, "2025-03-04 08:00:00 w0"},
      {"2026-03-14", 0, 9, 15, "2026-03-14 08:00:00 w0"},
      {"14.3.2026", 2, 9, 15, "2026-03-14 08:00:00 w0"},
      {"14/3", 0, 9, 15, "2025-03-14 08:00:00 w0"},  // 14 is no year (2014) and no month
      {"99999999999999/3/4", 1, 9, 15, "2025-03-04 08:00:00 w0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\" in order " + std::to_string(c.order));
    vm::SetDateOrder(c.order);
    SetNow(c.nowHour, c.nowMinute);
    EXPECT_EQ(Parse(c.text), c.expected);
  }
}

TEST_F(TimeParserTest, CalendarDateKeepsNowsDaylightSavingFlag) {
  vm::TimeFields out;
  ASSERT_EQ(vm::ParseTime("3/14", &out, 1), 1);
  time_t now = clock_.Now();
  EXPECT_EQ(out.isdst, std::localtime(&now)->tm_isdst);
  EXPECT_EQ(out.yday, 0);
  EXPECT_EQ(out.sec, 0);
}

TEST_F(TimeParserTest, AsksWhetherAnHourBelowTwelveIsInTheAfternoon) {
  struct Question {
    const char* text;
    int answer;
    const char* expected;
  };
  SetNow(11, 0);
  const Question cases[] = {
      {"10:00", vm::ANSWER_YES, "2025-06-13 22:00:00 w5"},
      {"10:00", vm::ANSWER_NO, "2025-06-14 10:00:00 w6"},
  };
  for (const Question& c : cases) {
    SCOPED_TRACE(c.answer);
    vmtest::ScriptedUi ui;
    ui.answers.push_back(c.answer);
    EXPECT_EQ(Parse(c.text, 0), c.expected);
    EXPECT_EQ(ui.questions, std::vector<std::string>{"Do you mean 10 in the afternoon?"});
  }
  // No question when am or pm is written, the hour is 12 or above, or no hour.
  for (const char* text : {"10:00 am", "10:00 pm", "13:00", "tomorrow", "5 pm"}) {
    SCOPED_TRACE(text);
    vmtest::ScriptedUi ui;
    Parse(text, 0);
    EXPECT_TRUE(ui.questions.empty());
  }
  EXPECT_TRUE(log_.Lines().empty());  // nothing is logged by parsing
}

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
    std::string plain = "<Lang>\n<NumOfEntries>1</>\n<Entry>\n<Name>q</>\n<Id>50058</>\n<Str>" + std::string(c.str) +
                        "</>\n</Entry>\n</Lang>\n";
    ASSERT_EQ(vm::LoadStrings(vmtest::WriteEnveloped(dir_, "q.xml", plain).c_str()), 1);
    vmtest::ScriptedUi ui;
    ui.answers.push_back(vm::ANSWER_NO);
    EXPECT_EQ(Parse("9:30", 0), "2025-06-13 09:30:00 w5");
    EXPECT_EQ(ui.questions, std::vector<std::string>{c.question});
  }
}

TEST_F(TimeParserTest, ShortWordListsAndMissingStringsMatchNothing) {
  std::string words =
      "<Section>\n<SectionName>Month</>\n<WordNum>3</>\n<Word>january</>\n<Word>february</>\n<Word>march</>\n"
      "</Section>\n<Section>\n<SectionName>Days</>\n<WordNum>2</>\n<Word>sunday</>\n<Word>monday</>\n</Section>\n";
  ASSERT_EQ(vm::LoadWords(vmtest::WriteEnveloped(dir_, "Words.xml", words).c_str()), 1);
  EXPECT_EQ(Parse("march 5"), "2025-03-05 08:00:00 w0");
  EXPECT_EQ(Parse("december 5"), "");
  EXPECT_EQ(Parse("monday"), "2025-06-16 08:00:00 w1");
  EXPECT_EQ(Parse("friday"), "");

  vm::FreeStrings();
  EXPECT_EQ(Parse("tomorrow"), "");
  EXPECT_EQ(Parse("5:00 pm"), "2025-06-13 17:00:00 w5");  // "pm" is no word now, pm is assumed
  EXPECT_EQ(Parse("5:00", 0), "2025-06-14 05:00:00 w6");  // no UI port: the question is answered No
}

TEST_F(TimeParserTest, NullTextOrRecordGivesNothing) {
  vm::TimeFields out;
  EXPECT_EQ(vm::ParseTime(nullptr, &out, 1), 0);
  EXPECT_EQ(vm::ParseTime("tomorrow", nullptr, 1), 0);
}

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
    vm::SetDateOrder(-5);
    EXPECT_EQ(vm::InitTimePars(), 1);
    EXPECT_EQ(vm::GetDateOrder(), c.order) << vm::Utf16ToUtf8(c.format);
  }
}

TEST_F(TimeParserTest, InitTimeParsLogsTheFormatAndItsPieces) {
  vm::SetDebugLevel(4);
  dates_.format = u"dd.MM.yyyy";
  EXPECT_EQ(vm::InitTimePars(), 1);
  vm::SetDebugLevel(1);
  EXPECT_EQ(log_.Lines(), (std::vector<std::string>{" received: dd.MM.yyyy\n", " dd\n", " mm\n", " yyyy\n"}));
}

TEST_F(TimeParserTest, FailedFormatLookupKeepsTheOrder) {
  dates_.format = nullptr;
  dates_.error = 1400;
  EXPECT_EQ(vm::InitTimePars(), -1);
  EXPECT_EQ(vm::GetDateOrder(), 1);
  EXPECT_EQ(log_.Lines(), std::vector<std::string>{"InitTimePars: Failed to EnumDateFormats Error 1400\n"});
}
#if defined(_WIN32)
// The real edge, under the prefix's own locale.
TEST_F(TimeParserTest, ReadsTheUsersShortDateFormat) {
  vm::ScopedSeam<vm::DateFormatEdge> windows(vm::DateFormatEdge::Default());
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
