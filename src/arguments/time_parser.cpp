// Free-text dates and times. The text is cut into tokens at blanks, commas and the
// date separators "./-", and each token is classified once: a number, a clock
// ("4:30", "4pm", "4:30pm"), an ordinal day ("4th"), or a word of the string table
// (am/pm, today, tomorrow, noon, next, hours, ...) or of the word sections (month
// and weekday names). A reader then walks the tokens, one rule per kind, and fills
// the slots of one reading. Where a number stands decides what it is: before am/pm
// an hour ("4 pm"), beside a month name its day ("july 4", "4 july"), after "at" an
// hour ("at 8"), after "in" the count of a span ("in 2 hours"); any other number
// goes to year, month or day in the order of the user's short date format. The
// filled slots then decide which shape the answer takes, first that fits:
//   a span of hours or minutes   now plus the span, to the minute;
//   a bare clock time            today if still ahead, else tomorrow;
//   a day counted from today     today, tomorrow, tonight, "next week", "in 3 days";
//   a weekday                    the next one ("this friday": today's if it is one);
//   a calendar date              with this year unless another is written.
// A day without a clock time is at 8:00, or at its part of the day (morning 9:00,
// afternoon 15:00, evening 19:00, night 20:00) when one is named.
//
// The reader also notes which tokens gave each slot the shape used, so that
// TrailingTimeWords can tell a phrase whose every word took part in its reading
// ("on friday at 9am") from words that merely parse ("room 5 tomorrow").
#include "arguments/time_parser.h"

#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
constexpr int kIdAt = 50053;  // the first skipped word: a number after it is an hour
constexpr int kIdSkipped[] = {50054, 50055};
constexpr int kIdToday = 50056;
constexpr int kIdTomorrow = 50057;
constexpr int kIdAfternoonQuestion = 50058;

// Words that came after the first lang.xml. Each text may list several words
// separated by blanks ("hour hours"); the month abbreviations are twelve, January
// first. A lang.xml older than these entries reads them in English.
constexpr int kIdNoon = 50120;
constexpr int kIdMidnight = 50121;
constexpr int kIdTonight = 50122;
constexpr int kIdParts[] = {50123, 50124, 50125, 50126};  // morning, afternoon, evening, night
constexpr int kIdNext = 50127;
constexpr int kIdThis = 50128;
constexpr int kIdIn = 50129;
constexpr int kIdOne = 50130;                             // "a", "an": one of the unit
constexpr int kIdUnits[] = {50131, 50132, 50133, 50134};  // hours, minutes, days, weeks
constexpr int kIdOrdinalEndings = 50135;
constexpr int kIdMonthAbbreviations = 50136;
constexpr int kIdBy = 50137;
constexpr int kIdOf = 50138;

struct EnglishWords {
  int id;
  const char* words;
};
constexpr EnglishWords kEnglish[] = {
    {kIdNoon, "noon"},
    {kIdMidnight, "midnight"},
    {kIdTonight, "tonight"},
    {kIdParts[0], "morning"},
    {kIdParts[1], "afternoon"},
    {kIdParts[2], "evening"},
    {kIdParts[3], "night"},
    {kIdNext, "next"},
    {kIdThis, "this"},
    {kIdIn, "in"},
    {kIdOne, "a an"},
    {kIdUnits[0], "hour hours hr hrs"},
    {kIdUnits[1], "minute minutes min mins"},
    {kIdUnits[2], "day days"},
    {kIdUnits[3], "week weeks"},
    {kIdOrdinalEndings, "st nd rd th"},
    {kIdMonthAbbreviations, "jan feb mar apr may jun jul aug sep oct nov dec"},
    {kIdBy, "by"},
    {kIdOf, "of"},
};

enum Unit : int { kHours = 0, kMinutes = 1, kDays = 2, kWeeks = 3 };
enum Part : int { kMorning = 0, kAfternoon = 1, kEvening = 2, kNight = 3 };
constexpr int kPartHours[] = {9, 15, 19, 20};

constexpr int kDaySeconds = 86400;
constexpr int kDayMinutes = 1440;
constexpr int kUnknown = -1;
// "in 400000 weeks" is no date anyone means, and would leave the years the C
// library converts; spans end at ten years.
constexpr int64_t kMaxSpanMinutes = int64_t{3660} * kDayMinutes;
// No time phrase runs longer ("on the 4th of july at 10:30 pm" is 8 words).
constexpr int kMaxPhraseWords = 12;

bool LocalTime(time_t t, TimeFields& out) {
  struct tm local;
  if (!LocalTimeOf(t, local)) return false;
  out = TimeFields{local.tm_sec,  local.tm_min,  local.tm_hour, local.tm_mday, local.tm_mon,
                   local.tm_year, local.tm_wday, local.tm_yday, local.tm_isdst};
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view token) {
  if (token.empty()) return false;
  for (char c : token) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

// An empty word would be found in every token, so it matches nothing; so does a
// missing one (a string not in lang.xml, a short Month or Days list).
bool Equals(std::string_view token, const char* word) { return word != nullptr && *word != '\0' && token == word; }
bool Contains(std::string_view token, const char* word) {
  return word != nullptr && *word != '\0' && token.find(word) != std::string_view::npos;
}

const char* WordList(int id) {
  if (const char* text = GetString(id)) return text;
  for (const EnglishWords& e : kEnglish) {
    if (e.id == id) return e.words;
  }
  return nullptr;
}

// Position of token among the blank-separated words of string id, or -1.
int IndexInList(std::string_view token, int id) {
  const char* list = WordList(id);
  if (list == nullptr || token.empty()) return -1;
  int index = 0;
  for (const char* p = list; *p != '\0';) {
    while (*p == ' ') ++p;
    if (*p == '\0') break;
    const char* start = p;
    while (*p != '\0' && *p != ' ') ++p;
    if (token == std::string_view(start, static_cast<size_t>(p - start))) return index;
    ++index;
  }
  return -1;
}
bool InList(std::string_view token, int id) { return IndexInList(token, id) >= 0; }

int AmPmOf(std::string_view token) {
  if (Equals(token, GetString(kIdAm))) return 0;
  if (Equals(token, GetString(kIdPm))) return 1;
  return kUnknown;
}

// ---- Tokens ----

struct Token {
  std::string text;       // lower case
  char joinBefore = 0;    // '/', '-' or '.' when written against the token before ("3/14")
  bool dateWord = false;  // one number of a written date ("7/4", "2026-03-14")
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ','; }
bool IsDateSeparator(char c) { return c == '/' || c == '-' || c == '.'; }

// A run of numbers joined by separators is a written date when it has slashes
// ("7/4", "12/25/2026") or all three parts ("2026-03-14", "14.3.2026"); "2.5" and
// "3-1" are too likely a version or a score to vouch for a date on their own.
void MarkDateWords(std::vector<Token>& tokens, size_t from) {
  for (size_t first = from; first < tokens.size();) {
    size_t last = first;
    bool numbers = AllDigits(tokens[first].text);
    bool slashes = true;
    while (last + 1 < tokens.size() && tokens[last + 1].joinBefore != 0) {
      ++last;
      numbers = numbers && AllDigits(tokens[last].text);
      slashes = slashes && tokens[last].joinBefore == '/';
    }
    size_t parts = last - first + 1;
    bool date = numbers && ((slashes && (parts == 2 || parts == 3)) || parts == 3);
    for (size_t i = first; i <= last; ++i) tokens[i].dateWord = date;
    first = last + 1;
  }
}

// Appends the tokens of text, lower-cased; the first of them is joined to nothing.
void AppendTokens(std::string_view text, std::vector<Token>& tokens) {
  size_t from = tokens.size();
  size_t pos = 0;
  while (pos < text.size()) {
    bool blank = false;
    char separator = 0;
    for (; pos < text.size() && (IsBlank(text[pos]) || IsDateSeparator(text[pos])); ++pos) {
      if (IsBlank(text[pos])) {
        blank = true;
      } else {
        separator = text[pos];
      }
    }
    if (pos >= text.size()) break;
    size_t end = pos;
    while (end < text.size() && !IsBlank(text[end]) && !IsDateSeparator(text[end])) ++end;
    Token token;
    token.text = LowerAscii(text.substr(pos, end - pos));
    token.joinBefore = tokens.size() > from && !blank ? separator : 0;
    tokens.push_back(std::move(token));
    pos = end;
  }
  MarkDateWords(tokens, from);
}

// ---- What a token is ----

enum class Kind {
  Other,
  Number,
  Clock,    // value hour, minute, ampm when written with it
  Ordinal,  // value the day
  AmPm,     // value 0 am, 1 pm
  At,
  Skipped,  // "on", "the", "by", "of"
  In,
  One,
  Unit,  // value a Unit
  Next,
  This,
  Tonight,
  Noon,
  Midnight,
  Part,  // value a Part
  Today,
  Tomorrow,
  Month,    // value 0-11
  Weekday,  // value 0 = Sunday
};

struct Item {
  Kind kind = Kind::Other;
  int value = 0;
  int minute = 0;
  int ampm = kUnknown;
  bool exact = false;  // a name written whole, not found inside a longer word
};

int TwoDigits(std::string_view s) { return (s[0] - '0') * 10 + (s[1] - '0'); }

// "4:30", "16:45:10", "4:30pm", "4pm", "12am", "4th". A clock names a time some
// clock shows ("25:00" and "10:75" are nothing), with two digits of minutes; an
// hour with am or pm alone is 1 to 12; an ordinal day 1 to 31.
bool ReadClockOrOrdinal(std::string_view t, Item& item) {
  size_t digits = 0;
  while (digits < t.size() && IsDigit(t[digits])) ++digits;
  if (digits == 0 || digits > 2) return false;
  int hour = digits == 1 ? t[0] - '0' : TwoDigits(t);
  std::string_view rest = t.substr(digits);
  if (!rest.empty() && rest[0] == ':') {
    if (rest.size() < 3 || !IsDigit(rest[1]) || !IsDigit(rest[2])) return false;
    int minute = TwoDigits(rest.substr(1));
    rest.remove_prefix(3);
    if (rest.size() >= 3 && rest[0] == ':' && IsDigit(rest[1]) && IsDigit(rest[2])) rest.remove_prefix(3);
    int ampm = kUnknown;
    if (!rest.empty() && (ampm = AmPmOf(rest)) == kUnknown) return false;
    if (hour > 23 || minute > 59) return false;
    item = Item{Kind::Clock, hour, minute, ampm, true};
    return true;
  }
  if (rest.empty()) return false;
  if (int ampm = AmPmOf(rest); ampm != kUnknown) {
    if (hour < 1 || hour > 12) return false;
    item = Item{Kind::Clock, hour, 0, ampm, true};
    return true;
  }
  if (InList(rest, kIdOrdinalEndings)) {
    if (hour < 1 || hour > 31) return false;
    item = Item{Kind::Ordinal, hour, 0, kUnknown, true};
    return true;
  }
  return false;
}

// The words of the string table are whole tokens, except today and tomorrow and
// the month and weekday names, which are also found inside a longer word
// ("todays", "junebug") as they always were.
Item Classify(const std::string& t) {
  Item item;
  if (AllDigits(t)) {
    item.kind = Kind::Number;
    item.value = ReadDecimal(t.c_str());
    return item;
  }
  if (int ampm = AmPmOf(t); ampm != kUnknown) return Item{Kind::AmPm, ampm};
  if (ReadClockOrOrdinal(t, item)) return item;
  if (Equals(t, GetString(kIdAt))) return Item{Kind::At};
  if (Equals(t, GetString(kIdSkipped[0])) || Equals(t, GetString(kIdSkipped[1])) || InList(t, kIdBy) ||
      InList(t, kIdOf)) {
    return Item{Kind::Skipped};
  }
  if (InList(t, kIdIn)) return Item{Kind::In};
  if (InList(t, kIdOne)) return Item{Kind::One};
  for (int u = 0; u < 4; ++u) {
    if (InList(t, kIdUnits[u])) return Item{Kind::Unit, u};
  }
  if (InList(t, kIdNext)) return Item{Kind::Next};
  if (InList(t, kIdThis)) return Item{Kind::This};
  if (InList(t, kIdTonight)) return Item{Kind::Tonight};
  if (InList(t, kIdNoon)) return Item{Kind::Noon};
  if (InList(t, kIdMidnight)) return Item{Kind::Midnight};
  for (int p = 0; p < 4; ++p) {
    if (InList(t, kIdParts[p])) return Item{Kind::Part, p};
  }
  if (int m = IndexInList(t, kIdMonthAbbreviations); m >= 0 && m < 12) {
    return Item{Kind::Month, m, 0, kUnknown, true};
  }
  if (Contains(t, GetString(kIdToday))) return Item{Kind::Today, 0, 0, kUnknown, Equals(t, GetString(kIdToday))};
  if (Contains(t, GetString(kIdTomorrow))) {
    return Item{Kind::Tomorrow, 1, 0, kUnknown, Equals(t, GetString(kIdTomorrow))};
  }
  for (int m = 0; m < 12; ++m) {
    if (Contains(t, MonthWord(m))) return Item{Kind::Month, m, 0, kUnknown, Equals(t, MonthWord(m))};
  }
  for (int d = 0; d < 7; ++d) {
    if (Contains(t, DayWord(d))) return Item{Kind::Weekday, d, 0, kUnknown, Equals(t, DayWord(d))};
  }
  return item;
}

// ---- The reading ----

enum Slot : int { kHour, kAmPm, kPart, kYear, kMonth, kDay, kWday, kDayOffset, kSpan, kSlotCount };

enum class DateField { Year, Month, Day };

constexpr DateField kFieldOrder[3][3] = {
    {DateField::Year, DateField::Month, DateField::Day},
    {DateField::Month, DateField::Day, DateField::Year},
    {DateField::Day, DateField::Month, DateField::Year},
};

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

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int y = year + 1900;
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return month == 1 && leap ? 29 : kDays[month];
}

// Local time of now shifted by whole days, at hour:minute:00.
bool DaysAhead(time_t now, int days, int hour, int minute, TimeFields& out) {
  if (!LocalTime(now + static_cast<time_t>(days) * kDaySeconds, out)) return false;
  out.hour = hour;
  out.min = minute;
  out.sec = 0;
  return true;
}

class Reader {
 public:
  Reader(std::vector<Token> tokens, const TimeFields& now)
      : tokens_(std::move(tokens)),
        group_(tokens_.size(), kUnknown),
        anchor_(tokens_.size(), false),
        connector_(tokens_.size(), false),
        now_(now) {
    items_.reserve(tokens_.size());
    for (const Token& t : tokens_) items_.push_back(Classify(t.text));
    for (int& o : owner_) o = kUnknown;
  }

  void Run() {
    for (size_t i = 0; i < items_.size();) i = ReadAt(i);
  }

  // 1 and the answer in out, or 0 (out untouched). With noQuestions 0 an hour
  // below 12 that nothing places in the day is put to the user.
  int Answer(time_t nowTime, int noQuestions, TimeFields& out);

  // After an answer: the tokens all took part in it, one of them says on its own
  // that it is a time (numbers alone do not: "room 5", "at 8"), and the last is
  // no connector left hanging ("friday at").
  bool WholePhrase() const {
    if (items_.empty()) return false;
    bool anchored = false;
    for (size_t i = 0; i < items_.size(); ++i) {
      if (!Used(i)) return false;
      anchored = anchored || anchor_[i];
    }
    return anchored && !connector_.back();
  }

 private:
  Kind KindAt(size_t i) const { return i < items_.size() ? items_[i].kind : Kind::Other; }
  bool Standalone(size_t i) const {
    return tokens_[i].joinBefore == 0 && (i + 1 >= tokens_.size() || tokens_[i + 1].joinBefore == 0);
  }

  // Tokens first..last gave slot; each token belongs to the run it was read in.
  void Claim(Slot slot, size_t first, size_t last, bool anchor) {
    owner_[slot] = static_cast<int>(first);
    for (size_t i = first; i <= last; ++i) {
      group_[i] = static_cast<int>(first);
      anchor_[i] = anchor;
    }
  }

  bool Used(size_t i) const {
    if (connector_[i]) return true;
    if (group_[i] == kUnknown) return false;
    for (int s = 0; s < kSlotCount; ++s) {
      if (used_[s] && owner_[s] == group_[i]) return true;
    }
    return false;
  }

  void SetHour(int hour, int minute, int ampm, size_t first, size_t last, bool anchor) {
    hour_ = hour;
    minute_ = minute;
    endOfDay_ = false;
    Claim(kHour, first, last, anchor);
    if (ampm != kUnknown) {
      ampm_ = ampm;
      Claim(kAmPm, first, last, anchor);
    }
  }
  void SetDay(int day, bool ordinal, size_t i, bool anchor) {
    day_ = day;
    dayIsOrdinal_ = ordinal;
    Claim(kDay, i, i, anchor);
  }
  void SetWeekday(int wday, bool mayBeToday, size_t first, size_t last, bool anchor) {
    wday_ = wday;
    wdayMayBeToday_ = mayBeToday;
    Claim(kWday, first, last, anchor);
  }

  size_t ReadAt(size_t i);
  size_t ReadNumber(size_t i);
  bool OfferNumber(DateField field, int n);
  size_t ReadIn(size_t i);
  size_t ReadNext(size_t i);
  size_t ReadThis(size_t i);

  std::vector<Token> tokens_;
  std::vector<Item> items_;
  std::vector<int> group_;  // first token of the run a token was read in, or kUnknown
  std::vector<bool> anchor_;
  std::vector<bool> connector_;
  int owner_[kSlotCount];       // the run that gave each slot its value
  bool used_[kSlotCount] = {};  // the slots the answer's shape took
  TimeFields now_;

  int ampm_ = kUnknown;  // 0 am, 1 pm
  int hour_ = kUnknown;
  int minute_ = kUnknown;
  int year_ = kUnknown;  // years since 1900
  int month_ = kUnknown;
  int day_ = kUnknown;
  int wday_ = kUnknown;
  int dayOffset_ = kUnknown;
  int part_ = kUnknown;
  int thisPart_ = kUnknown;  // the run "this evening", which means today unless a day is named
  bool dayIsOrdinal_ = false;
  bool wdayMayBeToday_ = false;
  bool endOfDay_ = false;  // the hour is the midnight after the day named
  bool span_ = false;
  bool spanHasClockUnits_ = false;
  bool spanTooLong_ = false;
  int64_t spanMinutes_ = 0;
  int64_t spanDays_ = 0;
};

size_t Reader::ReadAt(size_t i) {
  const Item& item = items_[i];
  switch (item.kind) {
    case Kind::Number:
      return ReadNumber(i);
    case Kind::Clock:
      SetHour(item.value, item.minute, item.ampm, i, i, true);
      return i + 1;
    case Kind::Ordinal:
      SetDay(item.value, true, i, true);
      return i + 1;
    case Kind::AmPm:
      ampm_ = item.value;
      Claim(kAmPm, i, i, false);
      return i + 1;
    case Kind::At:
    case Kind::Skipped:
      connector_[i] = true;
      return i + 1;
    case Kind::In:
      return ReadIn(i);
    case Kind::Next:
      return ReadNext(i);
    case Kind::This:
      return ReadThis(i);
    case Kind::Tonight:
      dayOffset_ = 0;
      Claim(kDayOffset, i, i, true);
      part_ = kNight;
      Claim(kPart, i, i, true);
      return i + 1;
    case Kind::Noon:
      SetHour(12, 0, 1, i, i, true);
      return i + 1;
    case Kind::Midnight:
      // The end of the day it is given with ("friday midnight", "tonight at
      // midnight"), where "12am" is that day's start.
      SetHour(12, 0, 0, i, i, true);
      endOfDay_ = true;
      return i + 1;
    case Kind::Part:
      part_ = item.value;
      Claim(kPart, i, i, false);
      return i + 1;
    case Kind::Today:
    case Kind::Tomorrow:
      dayOffset_ = item.value;
      Claim(kDayOffset, i, i, item.exact);
      return i + 1;
    case Kind::Month:
      month_ = item.value;
      Claim(kMonth, i, i, item.exact);
      return i + 1;
    case Kind::Weekday:
      SetWeekday(item.value, false, i, i, item.exact);
      return i + 1;
    case Kind::One:
    case Kind::Unit:
    case Kind::Other:
      break;
  }
  return i + 1;
}

size_t Reader::ReadNumber(size_t i) {
  int n = items_[i].value;
  if (Standalone(i)) {
    // "4 pm": am or pm written after a number makes it an hour, not a month or day.
    if (KindAt(i + 1) == Kind::AmPm && n >= 1 && n <= 12) {
      SetHour(n, 0, items_[i + 1].value, i, i + 1, true);
      return i + 2;
    }
    // "july 4", "4 july": beside a month name a number is its day, whatever the
    // date order would make of it.
    if ((KindAt(i + 1) == Kind::Month || (i > 0 && KindAt(i - 1) == Kind::Month)) && n >= 1 && n <= 31) {
      SetDay(n, false, i, false);
      return i + 1;
    }
    // "at 8", "tonight at 8": an hour, placed in the day like "8:00".
    if (i > 0 && KindAt(i - 1) == Kind::At && n >= 1 && n <= 23) {
      SetHour(n, 0, kUnknown, i, i, false);
      return i + 1;
    }
  }
  int order = g_dateOrder == 0 || g_dateOrder == 1 ? g_dateOrder : 2;
  for (DateField field : kFieldOrder[order]) {
    if (OfferNumber(field, n)) {
      static constexpr Slot kSlotOf[] = {kYear, kMonth, kDay};
      Claim(kSlotOf[static_cast<int>(field)], i, i, tokens_[i].dateWord);
      break;
    }
  }
  return i + 1;
}

// True when field was still unknown and takes n.
bool Reader::OfferNumber(DateField field, int n) {
  switch (field) {
    case DateField::Year: {
      if (year_ != kUnknown) return false;
      int full = n < 1000 ? 2000 + n : n;
      int current = now_.year + 1900;
      if (full < current || full > current + 3) return false;
      year_ = full - 1900;
      return true;
    }
    case DateField::Month:
      if (month_ != kUnknown || n < 1 || n > 12) return false;
      month_ = n - 1;
      return true;
    case DateField::Day:
      if (day_ != kUnknown || n < 0 || n > 31 || wday_ != kUnknown) return false;
      day_ = n;
      return true;
  }
  return false;
}

// "in 2 hours", "in an hour", "in 1 hour 30 minutes", "in 3 days"; "in" before
// anything else is a connector ("in the morning").
size_t Reader::ReadIn(size_t i) {
  size_t j = i + 1;
  int64_t minutes = 0;
  int64_t days = 0;
  bool clockUnits = false;
  bool tooLong = false;
  while (!tooLong) {
    int64_t count;
    if (j < items_.size() && items_[j].kind == Kind::Number && Standalone(j)) {
      count = items_[j].value;
    } else if (KindAt(j) == Kind::One) {
      count = 1;
    } else {
      break;
    }
    if (KindAt(j + 1) != Kind::Unit) break;
    switch (items_[j + 1].value) {
      case kHours:
        minutes += count * 60;
        clockUnits = true;
        break;
      case kMinutes:
        minutes += count;
        clockUnits = true;
        break;
      case kDays:
        days += count;
        break;
      default:
        days += count * 7;
        break;
    }
    j += 2;
    tooLong = days * kDayMinutes + minutes > kMaxSpanMinutes;
  }
  if (j == i + 1) {
    connector_[i] = true;
    return i + 1;
  }
  span_ = true;
  spanMinutes_ = minutes;
  spanDays_ = days;
  spanHasClockUnits_ = clockUnits;
  spanTooLong_ = tooLong;
  Claim(kSpan, i, j - 1, true);
  return j;
}

// "next thursday" is the coming Thursday, next week's when said on one, like
// "thursday"; "next week" is seven days on.
size_t Reader::ReadNext(size_t i) {
  if (KindAt(i + 1) == Kind::Weekday) {
    SetWeekday(items_[i + 1].value, false, i, i + 1, true);
    return i + 2;
  }
  if (KindAt(i + 1) == Kind::Unit && items_[i + 1].value == kWeeks) {
    dayOffset_ = 7;
    Claim(kDayOffset, i, i + 1, true);
    return i + 2;
  }
  return i + 1;
}

// "this friday" is today when today is a Friday; "this evening" is today's.
size_t Reader::ReadThis(size_t i) {
  if (KindAt(i + 1) == Kind::Weekday) {
    SetWeekday(items_[i + 1].value, true, i, i + 1, true);
    return i + 2;
  }
  if (KindAt(i + 1) == Kind::Part) {
    part_ = items_[i + 1].value;
    Claim(kPart, i, i + 1, true);
    thisPart_ = static_cast<int>(i);
    return i + 2;
  }
  return i + 1;
}

int Reader::Answer(time_t nowTime, int noQuestions, TimeFields& out) {
  if (span_) {
    if (spanTooLong_) return 0;
    if (spanHasClockUnits_) {
      // Hours and minutes count from this minute; seconds are never asked for.
      used_[kSpan] = true;
      time_t at = nowTime + static_cast<time_t>(spanDays_ * kDaySeconds + spanMinutes_ * 60);
      if (!LocalTime(at, out)) return 0;
      out.sec = 0;
      return 1;
    }
    // Whole days and weeks are days counted from today, at the clock time given
    // or 8:00 like "tomorrow".
    dayOffset_ = static_cast<int>(spanDays_);
    owner_[kDayOffset] = owner_[kSpan];
  }
  if (thisPart_ != kUnknown && dayOffset_ == kUnknown && wday_ == kUnknown &&
      (month_ == kUnknown || day_ == kUnknown)) {
    dayOffset_ = 0;
    owner_[kDayOffset] = thisPart_;
  }

  if (hour_ != kUnknown) {
    used_[kHour] = true;
    used_[kAmPm] = true;
    if (ampm_ != kUnknown) {
      if (ampm_ == 1 && hour_ < 12) hour_ += 12;
      if (ampm_ == 0 && hour_ == 12) hour_ = 0;
    } else if (part_ != kUnknown) {
      if (part_ != kMorning && hour_ < 12) hour_ += 12;
    } else if (hour_ < 12) {
      bool afternoon = true;
      if (noQuestions == 0) afternoon = AskYesNo(AfternoonQuestion(hour_).c_str()) == ANSWER_YES;
      if (afternoon) hour_ += 12;
    }
  } else if (part_ != kUnknown) {
    hour_ = kPartHours[part_];
    minute_ = 0;
  }
  used_[kPart] = part_ != kUnknown;
  if (minute_ == kUnknown) minute_ = 0;

  // "the 4th" alone: this month's while it is still ahead, else next month's.
  if (dayIsOrdinal_ && month_ == kUnknown && wday_ == kUnknown && dayOffset_ == kUnknown) {
    month_ = now_.mon;
    if (year_ == kUnknown) year_ = now_.year;
    if (day_ < now_.mday && ++month_ == 12) {
      month_ = 0;
      ++year_;
    }
    owner_[kMonth] = owner_[kDay];
  }

  bool timeOnly =
      hour_ != kUnknown && (month_ == kUnknown || day_ == kUnknown) && wday_ == kUnknown && dayOffset_ == kUnknown;
  if (hour_ == kUnknown) {
    hour_ = 8;
    timeOnly = false;
  }

  if (timeOnly) {
    bool stillAhead = now_.hour * 60 + now_.min < hour_ * 60 + minute_;
    return DaysAhead(nowTime, stillAhead ? 0 : 1, hour_, minute_, out) ? 1 : 0;
  }
  int after = endOfDay_ ? 1 : 0;
  if (dayOffset_ != kUnknown) {
    used_[kDayOffset] = true;
    return DaysAhead(nowTime, dayOffset_ + after, hour_, minute_, out) ? 1 : 0;
  }
  if (wday_ != kUnknown) {
    used_[kWday] = true;
    used_[kDay] = dayIsOrdinal_;  // "friday the 13th" names that Friday
    int d = (wday_ - now_.wday + 7) % 7;
    if (d == 0 && !wdayMayBeToday_) d = 7;  // the same weekday means next week's
    return DaysAhead(nowTime, d + after, hour_, minute_, out) ? 1 : 0;
  }

  if (year_ == kUnknown) year_ = now_.year;
  if (month_ == kUnknown || day_ == kUnknown) return 0;
  used_[kYear] = used_[kMonth] = used_[kDay] = true;
  if (endOfDay_ && ++day_ > DaysInMonth(year_, month_)) {
    day_ = 1;
    if (++month_ == 12) {
      month_ = 0;
      ++year_;
    }
  }
  out.hour = hour_;
  out.min = minute_;
  out.year = year_;
  out.mon = month_;
  out.mday = day_;
  out.isdst = now_.isdst;
  return 1;
}

bool Now(time_t& nowTime, TimeFields& now) {
  nowTime = Seam<Clock>::Get().Now();
  return LocalTime(nowTime, now);
}

int ParseTimeUnguarded(const char* text, TimeFields* out, int noQuestions) {
  time_t nowTime;
  TimeFields now;
  if (!Now(nowTime, now)) return 0;
  std::vector<Token> tokens;
  AppendTokens(text, tokens);
  Reader reader(std::move(tokens), now);
  reader.Run();
  return reader.Answer(nowTime, noQuestions, *out);
}

// A word every token of which the reader knows.
bool KnownWord(const char* word) {
  if (word == nullptr) return false;
  std::vector<Token> tokens;
  AppendTokens(word, tokens);
  if (tokens.empty()) return false;
  for (const Token& t : tokens) {
    if (Classify(t.text).kind == Kind::Other) return false;
  }
  return true;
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

bool IsTimeWord(const char* word) {
  if (word == nullptr) return false;
  try {
    std::vector<Token> tokens;
    AppendTokens(word, tokens);
    if (tokens.size() != 1) return false;
    const std::string& t = tokens[0].text;
    Item item = Classify(t);
    switch (item.kind) {
      case Kind::Clock:
      case Kind::Ordinal:
      case Kind::Tonight:
      case Kind::Noon:
      case Kind::Midnight:
        return true;
      case Kind::Today:
      case Kind::Tomorrow:
      case Kind::Weekday:
        return item.exact;
      case Kind::Month:
        // Abbreviations are words too ("mar", "jun") until a day stands beside them.
        return Equals(t, MonthWord(item.value));
      default:
        return false;
    }
  } catch (...) {
    return false;
  }
}

// The phrase is grown from the end while the reader knows every word, then
// shortened from the front until the reader takes part of every word into one
// time: "room 5 tomorrow" ends in "tomorrow" alone, since the 5 gives nothing
// that tomorrow keeps. Questions are never asked here.
int TrailingTimeWords(const char* const* words, int count) {
  if (words == nullptr || count <= 0) return 0;
  try {
    time_t nowTime;
    TimeFields now;
    if (!Now(nowTime, now)) return 0;
    int known = 0;
    while (known < count && known < kMaxPhraseWords && KnownWord(words[count - 1 - known])) ++known;
    for (int length = known; length > 0; --length) {
      std::vector<Token> tokens;
      for (int w = count - length; w < count; ++w) AppendTokens(words[w], tokens);
      Reader reader(std::move(tokens), now);
      reader.Run();
      TimeFields answer{};
      if (reader.Answer(nowTime, 1, answer) == 1 && reader.WholePhrase()) return length;
    }
  } catch (...) {
    // A phrase that cannot be read is no time phrase.
  }
  return 0;
}

}  // namespace vm
