// Typed time arguments. The first byte picks the date order and whether
// questions may be asked (no UI port: they are answered No); the next four move
// the clock across the years the parser can meet; the rest is the text. English
// strings (the newer time words among them) and month and day names are loaded
// once, so words are reached too. The text is also cut at blanks into words for
// IsTimeWord and TrailingTimeWords, whose answer must stay within the words.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "arguments/time_parser.h"
#include "language/envelope.h"
#include "language/string_table.h"
#include "language/words.h"
#include "support/clock.h"
#include "support/log.h"
#include "support/seam.h"

namespace {

// The clock the input sets.
struct FuzzClock : vm::Clock {
  time_t Now() override { return now; }
  void Wait(int) override {}
  time_t now = 0;
} g_clock;

std::string Envelope(const std::string& plain) { return vm::EnvelopeText(plain, "Fuzzed time parser data"); }

std::string Entry(int id, const char* text) {
  return "<Entry>\n<Name>x</>\n<Id>" + std::to_string(id) + "</>\n<Str>" + text + "</>\n</Entry>\n";
}

std::string Section(const char* name, std::initializer_list<const char*> words) {
  std::string s =
      std::string("<Section>\n<SectionName>") + name + "</>\n<WordNum>" + std::to_string(words.size()) + "</>\n";
  for (const char* w : words) s += std::string("<Word>") + w + "</>\n";
  return s + "</Section>\n";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vm::SetDebugLevel(0);
  std::string entries = Entry(50051, "am") + Entry(50052, "pm") + Entry(50053, "at") + Entry(50054, "on") +
                        Entry(50055, "the") + Entry(50056, "today") + Entry(50057, "tomorrow") +
                        Entry(50058, "Do you mean %d in the afternoon?");
  // The newer words from 50120 on, as the shipped lang.xml has them.
  const char* newer[] = {"noon",
                         "midnight",
                         "tonight",
                         "morning",
                         "afternoon",
                         "evening",
                         "night",
                         "next",
                         "this",
                         "in",
                         "a an",
                         "hour hours hr hrs",
                         "minute minutes min mins",
                         "day days",
                         "week weeks",
                         "st nd rd th",
                         "jan feb mar apr may jun jul aug sep oct nov dec",
                         "by",
                         "of"};
  int id = 50120;
  for (const char* words : newer) entries += Entry(id++, words);
  int count = 8 + static_cast<int>(std::size(newer));
  std::string strings = "<Lang>\n<NumOfEntries>" + std::to_string(count) + "</>\n" + entries + "</Lang>\n";
  std::string file = Envelope(strings);
  FILE* f = fmemopen(file.data(), file.size(), "rb");
  if (f == nullptr || vm::LoadStringsFrom(f, "lang.xml") != 1) abort();
  fclose(f);
  if (vm::GetString(id - 1) == nullptr) abort();  // every newer word is in the table

  std::string words = Section("Month", {"january", "february", "march", "april", "may", "june", "july", "august",
                                        "september", "october", "november", "december"}) +
                      Section("Days", {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"});
  char path[] = "/tmp/fuzz_time_words_XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) abort();
  FILE* w = fdopen(fd, "wb");
  std::string enveloped = Envelope(words);
  fwrite(enveloped.data(), 1, enveloped.size(), w);
  fclose(w);
  int loaded = vm::LoadWords(path);
  remove(path);
  if (loaded != 1) abort();
  static vm::ScopedSeam<vm::Clock> useClock(g_clock);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  vm::SetDateOrder(data[0] % 4);  // 3: an order no format gives
  int noQuestions = (data[0] >> 2) & 1;
  uint32_t offset = static_cast<uint32_t>(data[1]) | static_cast<uint32_t>(data[2]) << 8 |
                    static_cast<uint32_t>(data[3]) << 16 | static_cast<uint32_t>(data[4]) << 24;
  g_clock.now = static_cast<time_t>(946684800) + static_cast<time_t>(offset % (40u * 366u * 86400u));  // 2000 to 2039
  std::string text(reinterpret_cast<const char*>(data + 5), size - 5);
  vm::TimeFields out;
  if (vm::ParseTime(text.c_str(), &out, noQuestions) == 1) {
    if (out.hour < 0 || out.hour > 23 || out.min < 0 || out.min > 59 || out.mon < 0 || out.mon > 11) __builtin_trap();
  }

  std::vector<std::string> split;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = text.find(' ', pos);
    if (end == std::string::npos) end = text.size();
    if (end > pos) split.push_back(text.substr(pos, end - pos));
    pos = end + 1;
  }
  std::vector<const char*> words;
  for (const std::string& w : split) {
    words.push_back(w.c_str());
    vm::IsTimeWord(w.c_str());
  }
  int count = static_cast<int>(words.size());
  int trailing = vm::TrailingTimeWords(words.data(), count);
  if (trailing < 0 || trailing > count) __builtin_trap();
  return 0;
}
