// Free-text dates and times. The text is cut into tokens and each token fills one
// slot of a small parse state (numbers go to year, month or day in the order of
// the user's short date format; "hh:mm" to the clock time; words from the string
// table and the word sections to am/pm, today/tomorrow, month and weekday). The
// filled slots then decide which of four shapes the answer takes: a bare clock
// time (today if still ahead, else tomorrow), today or tomorrow, the next such
// weekday, or a calendar date.
#include "arguments/time_parser.h"

#include <cstring>
#include <string>

#include "arguments/date_format_edge.h"
#include "language/string_table.h"
#include "language/words.h"
#include "support/ascii.h"
#include "support/clock.h"
#include "support/log.h"
#include "support/process_state.h"
#include "support/seam.h"
#include "support/text.h"
#include "support/ui.h"

namespace vm {

namespace {

int g_dateOrder = 1;

const ProcessStateReset kReset([] { g_dateOrder = 1; });

constexpr int kIdAm = 50051;
constexpr int kIdPm = 50052;
constexpr int kIdIgnored[] = {50053, 50054, 50055};
constexpr int kIdToday = 50056;
constexpr int kIdTomorrow = 50057;
constexpr int kIdAfternoonQuestion = 50058;

constexpr int kDaySeconds = 86400;
constexpr int kUnknown = -1;

bool LocalTime(time_t t, TimeFields& out) {
  struct tm local;
  if (!LocalTimeOf(t, local)) return false;
  out = TimeFields{local.tm_sec,  local.tm_min,  local.tm_hour, local.tm_mday, local.tm_mon,
                   local.tm_year, local.tm_wday, local.tm_yday, local.tm_isdst};
  return true;
}

bool AllDigits(const std::string& token) {
  if (token.empty()) return false;
  for (char c : token) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// An empty word would be found in every token, so it matches nothing; so does a
// missing one (a string not in lang.xml, a short Month or Days list).
bool Equals(const std::string& token, const char* word) { return word != nullptr && *word != '\0' && token == word; }
bool Contains(const std::string& token, const char* word) {
  return word != nullptr && *word != '\0' && token.find(word) != std::string::npos;
}

struct ParseState {
  int ampm = kUnknown;  // 0 am, 1 pm
  int hour = kUnknown;
  int minute = kUnknown;
  int year = kUnknown;  // years since 1900
  int month = kUnknown;
  int day = kUnknown;
  int wday = kUnknown;
  int dayOffset = kUnknown;
};

enum class DateField { Year, Month, Day };

constexpr DateField kFieldOrder[3][3] = {
    {DateField::Year, DateField::Month, DateField::Day},
    {DateField::Month, DateField::Day, DateField::Year},
    {DateField::Day, DateField::Month, DateField::Year},
};

// True when field was still unknown and takes n.
bool OfferNumber(DateField field, int n, ParseState& s, const TimeFields& now) {
  switch (field) {
    case DateField::Year: {
      if (s.year != kUnknown) return false;
      int full = n < 1000 ? 2000 + n : n;
      int current = now.year + 1900;
      if (full < current || full > current + 3) return false;
      s.year = full - 1900;
      return true;
    }
    case DateField::Month:
      if (s.month != kUnknown || n < 1 || n > 12) return false;
      s.month = n - 1;
      return true;
    case DateField::Day:
      if (s.day != kUnknown || n < 0 || n > 31 || s.wday != kUnknown) return false;
      s.day = n;
      return true;
  }
  return false;
}

void ReadToken(const std::string& token, ParseState& s, const TimeFields& now) {
  if (AllDigits(token)) {
    int n = ReadDecimal(token.c_str());
    int order = g_dateOrder == 0 || g_dateOrder == 1 ? g_dateOrder : 2;
    for (DateField field : kFieldOrder[order]) {
      if (OfferNumber(field, n, s, now)) return;
    }
    return;
  }
  if (Equals(token, GetString(kIdAm))) {
    s.ampm = 0;
  } else if (Equals(token, GetString(kIdPm))) {
    s.ampm = 1;
  } else if (size_t colon = token.find(':'); colon != std::string::npos) {
    // A clock that no clock shows ("25:00", "10:75") is no time at all.
    int hour = ReadDecimal(token.c_str());
    int minute = ReadDecimal(token.c_str() + colon + 1);
    if (hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59) {
      s.hour = hour;
      s.minute = minute;
    }
  } else if (Equals(token, GetString(kIdIgnored[0])) || Equals(token, GetString(kIdIgnored[1])) ||
             Equals(token, GetString(kIdIgnored[2]))) {
    // filler words ("at", "on", ...)
  } else if (Contains(token, GetString(kIdToday))) {
    s.dayOffset = 0;
  } else if (Contains(token, GetString(kIdTomorrow))) {
    s.dayOffset = 1;
  } else {
    for (int m = 0; m < 12; ++m) {
      if (Contains(token, MonthWord(m))) {
        s.month = m;
        return;
      }
    }
    for (int d = 0; d < 7; ++d) {
      if (Contains(token, DayWord(d))) {
        s.wday = d;
        return;
      }
    }
  }
}

// The question's text comes from lang.xml, which the updater can replace. Only
// integer conversions are given the hour (the first of them); any other
// conversion is shown as written instead of reading an argument never passed.
std::string AfternoonQuestion(int hour) {
  const char* text = GetString(kIdAfternoonQuestion);
  std::string out;
  if (text == nullptr) return out;
  bool used = false;
  for (const char* p = text; *p != '\0';) {
    if (*p != '%') {
      out += *p++;
      continue;
    }
    if (p[1] == '%') {
      out += '%';
      p += 2;
      continue;
    }
    const char* q = p + 1;
    while (*q != '\0' && strchr("-+ 0#", *q) != nullptr) ++q;
    for (int digits = 0; digits < 2 && *q >= '0' && *q <= '9'; ++digits) ++q;
    if (!used && (*q == 'd' || *q == 'i')) {
      std::string conversion(p, static_cast<size_t>(q - p));
      conversion += 'd';
      char number[128];
      snprintf(number, sizeof number, conversion.c_str(), hour);
      out += number;
      used = true;
      p = q + 1;
    } else {
      out += *p++;  // the rest of the sequence follows as plain text
    }
  }
  return out;
}

// Local time of now shifted by whole days, at hour:minute:00.
bool DaysAhead(time_t now, int days, int hour, int minute, TimeFields& out) {
  if (!LocalTime(now + static_cast<time_t>(days) * kDaySeconds, out)) return false;
  out.hour = hour;
  out.min = minute;
  out.sec = 0;
  return true;
}

int ParseTimeUnguarded(const char* text, TimeFields* out, int noQuestions) {
  time_t nowTime = Seam<Clock>::Get().Now();
  TimeFields now;
  if (!LocalTime(nowTime, now)) return 0;

  std::string lowered = LowerAscii(text);

  ParseState s;
  size_t pos = 0;
  for (;;) {
    pos = lowered.find_first_not_of("./ -", pos);
    if (pos == std::string::npos) break;
    size_t end = lowered.find_first_of("./ -", pos);
    if (end == std::string::npos) end = lowered.size();
    ReadToken(lowered.substr(pos, end - pos), s, now);
    pos = end;
  }

  if (s.hour != kUnknown && s.hour < 12 && s.ampm == kUnknown) {
    if (noQuestions == 0) {
      s.ampm = AskYesNo(AfternoonQuestion(s.hour).c_str()) == ANSWER_YES ? 1 : 0;
    } else {
      s.ampm = 1;
    }
  }
  if (s.ampm == 1 && s.hour != kUnknown && s.hour < 12) s.hour += 12;

  if (s.minute == kUnknown) s.minute = 0;
  bool timeOnly =
      s.hour != kUnknown && (s.month == kUnknown || s.day == kUnknown) && s.wday == kUnknown && s.dayOffset == kUnknown;
  if (s.hour == kUnknown) {
    s.hour = 8;
    timeOnly = false;
  }

  if (timeOnly) {
    bool stillAhead = now.hour * 60 + now.min < s.hour * 60 + s.minute;
    return DaysAhead(nowTime, stillAhead ? 0 : 1, s.hour, s.minute, *out) ? 1 : 0;
  }
  if (s.dayOffset != kUnknown) return DaysAhead(nowTime, s.dayOffset, s.hour, s.minute, *out) ? 1 : 0;
  if (s.wday != kUnknown) {
    int d = (s.wday - now.wday + 7) % 7;
    if (d == 0) d = 7;  // the same weekday means next week's
    return DaysAhead(nowTime, d, s.hour, s.minute, *out) ? 1 : 0;
  }

  if (s.year == kUnknown) s.year = now.year;
  if (s.month == kUnknown || s.day == kUnknown) return 0;
  out->hour = s.hour;
  out->min = s.minute;
  out->year = s.year;
  out->mon = s.month;
  out->mday = s.day;
  out->isdst = now.isdst;
  return 1;
}

}  // namespace

int GetDateOrder() { return g_dateOrder; }
void SetDateOrder(int order) { g_dateOrder = order; }

int InitTimePars() {
  char16_t format[128];
  int error = 0;
  if (!Seam<DateFormatEdge>::Get().FirstShortDateFormat(format, sizeof format / sizeof format[0], error)) {
    Log(1, LOG_FILE_AND_DEBUGGER, "InitTimePars: Failed to EnumDateFormats Error %d\n", error);
    return -1;
  }
  std::string text = Utf16ToUtf8(format);
  Log(3, LOG_FILE_AND_DEBUGGER, " received: %s\n", text.c_str());
  text = LowerAscii(text);

  std::string letters;
  size_t pos = 0;
  for (int pieces = 0; pieces < 10;) {
    pos = text.find_first_not_of(" ./-", pos);
    if (pos == std::string::npos) break;
    size_t end = text.find_first_of(" ./-", pos);
    if (end == std::string::npos) end = text.size();
    std::string piece = text.substr(pos, end - pos);
    Log(4, LOG_FILE_AND_DEBUGGER, " %s\n", piece.c_str());
    letters += piece[0];
    ++pieces;
    pos = end;
  }
  if (letters.compare(0, 3, "ymd") == 0) {
    g_dateOrder = 0;
  } else if (letters.compare(0, 3, "mdy") == 0) {
    g_dateOrder = 1;
  } else {
    g_dateOrder = 2;
  }
  return 1;
}

int ParseTime(const char* text, TimeFields* out, int noQuestions) {
  if (out == nullptr) return 0;
  *out = TimeFields{};
  if (text == nullptr) return 0;
  try {
    return ParseTimeUnguarded(text, out, noQuestions);
  } catch (...) {
    // Nothing is logged here: to the caller a text it could not read is simply
    // no time.
    *out = TimeFields{};
    return 0;
  }
}

}  // namespace vm
