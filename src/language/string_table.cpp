// Reader of lang.xml and the lookups over the table it fills. The file declares
// its number of entries first; the table is allocated once at that size and the
// entries are read into it in file order, then sorted by id for binary search.
// Unlike Cmds.xml there is no recovery: one unexpected line fails the whole load,
// because a half-read table would show the user wrong texts under right ids.
#include "language/string_table.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "language/envelope.h"
#include "support/ascii.h"
#include "support/files_edge.h"
#include "support/log.h"
#include "support/process_state.h"
#include "support/tagged_line.h"
#include "support/text.h"

namespace vm {

namespace {

std::unique_ptr<StringEntry[]> g_table;
int g_count = 0;
char16_t g_wide[64];

const ProcessStateReset kReset([] {
  g_table.reset();
  g_count = 0;
  g_wide[0] = u'\0';
});

enum class LangState { Lang, NumOfEntries, Entry, Name, Id, Str, EntryEnd, LangEnd, Closed };

class LangReader {
 public:
  // False when the line is not the one the current state expects (or the table
  // cannot be allocated); the caller then gives up on the file.
  bool Accept(char* line) {
    switch (state_) {
      case LangState::Lang:
        return Structural(line, "<Lang>", LangState::NumOfEntries);
      case LangState::NumOfEntries:
        return NumOfEntries(line);
      case LangState::Entry:
        return Structural(line, "<Entry>", LangState::Name);
      case LangState::Name:
        if (GetTagValue("<Name>", line) == nullptr) return false;
        state_ = LangState::Id;
        return true;
      case LangState::Id: {
        const char* value = GetTagValue("<Id>", line);
        if (value == nullptr) return false;
        entries_[read_].id = ReadDecimal(value);
        state_ = LangState::Str;
        return true;
      }
      case LangState::Str: {
        const char* value = GetTagValue("<Str>", line);
        if (value == nullptr) return false;
        CopyBounded(entries_[read_].text, sizeof entries_[read_].text, value);
        state_ = LangState::EntryEnd;
        return true;
      }
      case LangState::EntryEnd:
        if (strstr(line, "</Entry>") == nullptr) return false;
        ++read_;
        // Once the declared number is read only the end of the table may follow:
        // a surplus "<Entry>" would have nowhere to go.
        state_ = read_ < count_ ? LangState::Entry : LangState::LangEnd;
        return true;
      case LangState::LangEnd:
        return Structural(line, "</Lang>", LangState::Closed);
      case LangState::Closed:
        return strstr(line, "</Lang>") != nullptr;
    }
    return false;
  }

  // Sorted entries and their number; the reader is empty afterwards.
  std::unique_ptr<StringEntry[]> Finish(int& count) {
    count = count_;
    if (entries_) {
      std::sort(entries_.get(), entries_.get() + count_,
                [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; });
    }
    return std::move(entries_);
  }

 private:
  bool Structural(const char* line, const char* tag, LangState next) {
    if (strstr(line, tag) == nullptr) return false;
    state_ = next;
    return true;
  }

  bool NumOfEntries(char* line) {
    const char* value = GetTagValue("<NumOfEntries>", line);
    if (value == nullptr) return false;
    int32_t n = ReadDecimal(value);
    // A count outside what a translation can need is treated as the allocation
    // failing, which is what trusting it would come to.
    if (n >= 0 && n <= kMaxStringEntries) {
      entries_.reset(new (std::nothrow) StringEntry[static_cast<size_t>(n)]());
    }
    if (!entries_) {
      Log(1, LOG_FILE_AND_DEBUGGER, "Faild to Malloc Lang Data\n");
      return false;
    }
    count_ = static_cast<int>(n);
    read_ = 0;
    state_ = count_ > 0 ? LangState::Entry : LangState::LangEnd;
    return true;
  }

  LangState state_ = LangState::Lang;
  std::unique_ptr<StringEntry[]> entries_;
  int count_ = 0;
  int read_ = 0;
};

}  // namespace

int LoadStrings(const char* path) {
  FilePtr file = OpenFileUtf8(path, "rb");
  if (!file) {
    FreeStrings();
    Log(1, LOG_FILE_AND_DEBUGGER, "error opeingin %s for reading\n", path);
    return -1;
  }
  return LoadStringsFrom(file.get(), path);
}

int LoadStringsFrom(FILE* file, const char* path) {
  FreeStrings();
  if (file == nullptr) return -1;
  LangReader reader;
  EnvelopeFileReader lines(file);
  char* line;
  int lineNumber;
  while (lines.Next(line, lineNumber)) {
    Log(4, LOG_FILE_AND_DEBUGGER, "line %d: %s\n", lineNumber, line);
    if (!reader.Accept(line)) {
      Log(1, LOG_FILE_AND_DEBUGGER, "VerParseAndUpdate: Error in %s Line %d\n", path, lineNumber);
      return -1;  // the reader's partial table goes with it
    }
  }
  g_table = reader.Finish(g_count);
  return 1;
}

const char* GetString(int id) {
  if (!g_table) return nullptr;
  const StringEntry* begin = g_table.get();
  const StringEntry* end = begin + g_count;
  const StringEntry* it = std::lower_bound(begin, end, id, [](const StringEntry& e, int v) { return e.id < v; });
  if (it == end || it->id != id) return nullptr;
  return it->text;
}

const char16_t* GetStringW(int id) {
  const char* text = GetString(id);
  if (text == nullptr) return nullptr;
  constexpr size_t kUnits = sizeof g_wide / sizeof g_wide[0];
  std::u16string wide = Utf8ToUtf16(text, kUnits - 1);
  size_t n = std::min(wide.size(), kUnits - 1);
  std::copy_n(wide.data(), n, g_wide);
  g_wide[n] = u'\0';
  return g_wide;
}

void FreeStrings() {
  g_table.reset();
  g_count = 0;
}

char* FormatUiText(char* out, size_t capacity, const char* format, std::initializer_list<UiArg> args) {
  if (out == nullptr || capacity == 0) return out;
  out[0] = '\0';
  if (format == nullptr) return out;
  std::string text;
  const UiArg* next = args.begin();
  for (const char* p = format; *p != '\0';) {
    if (*p != '%') {
      text.push_back(*p++);
      continue;
    }
    if (p[1] == '%') {
      text.push_back('%');
      p += 2;
      continue;
    }
    // "%" flags width .precision length conversion
    const char* q = p + 1;
    std::string spec = "%";
    while (*q != '\0' && strchr("-+ #0", *q) != nullptr) spec.push_back(*q++);
    int digits = 0;
    while (*q >= '0' && *q <= '9' && digits++ < 3) spec.push_back(*q++);
    if (*q == '.') {
      spec.push_back(*q++);
      digits = 0;
      while (*q >= '0' && *q <= '9' && digits++ < 3) spec.push_back(*q++);
    }
    while (*q != '\0' && strchr("hlLqjzt", *q) != nullptr) ++q;
    const char conversion = *q;
    if (conversion == '\0' || strchr("sdiuxXc", conversion) == nullptr || next == args.end()) {
      text.append(p, q + (conversion != '\0' ? 1 : 0));  // kept as written
      p = q + (conversion != '\0' ? 1 : 0);
      continue;
    }
    char piece[512];
    if (next->isText) {
      snprintf(piece, sizeof piece, (spec + "s").c_str(), next->text);
    } else if (conversion == 's' || conversion == 'c') {
      snprintf(piece, sizeof piece, (spec + "lld").c_str(), next->number);
    } else {
      snprintf(piece, sizeof piece, (spec + "ll" + conversion).c_str(), next->number);
    }
    text += piece;
    ++next;
    p = q + 1;
  }
  CopyBounded(out, capacity, text.c_str());
  return out;
}

char* FormatString(char* out, size_t capacity, int id, std::initializer_list<UiArg> args) {
  return FormatUiText(out, capacity, GetString(id), args);
}

}  // namespace vm
