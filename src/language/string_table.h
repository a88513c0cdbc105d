// The user-interface string table of "\lang.xml": every text the user sees, by id.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>

#include "support/ui.h"

namespace vm {

// One entry: text (63 bytes and the terminator, zero-filled) and id.
struct StringEntry {
  char text[64];
  int32_t id;
};

// Reads path; 1, or -1 (the table is then freed). A file that ends before the
// declared number of entries still loads.
int LoadStrings(const char* path);

// The reading behind LoadStrings, from an open enveloped file; path only names
// the file in the log.
int LoadStringsFrom(FILE* file, const char* path);

// More entries than any translation needs; a file declaring more (or a negative
// number) is refused rather than trusted with the allocation.
inline constexpr int kMaxStringEntries = 32768;

// Text of id, or nullptr when the id is not in the table (or no table is loaded).
const char* GetString(int id);
// The same, with "" for an unknown id.
inline const char* GetStringOrEmpty(int id) {
  const char* text = GetString(id);
  return text != nullptr ? text : "";
}

// GetString as UTF-16 in one process-wide buffer of 64 characters, overwritten by
// the next call; nullptr when the id is not in the table.
const char16_t* GetStringW(int id);

void FreeStrings();

// The table as the user-interface strings of the lower layers (the log's own
// failure box): what GetString has at the time of asking.
class StringTableStrings final : public UiStrings {
 public:
  const char* Text(int id) override { return GetString(id); }
};

// One value for FormatString: a text or a whole number.
struct UiArg {
  UiArg(const char* t) : text(t != nullptr ? t : ""), isText(true) {}
  UiArg(int n) : number(n) {}
  UiArg(long n) : number(n) {}
  UiArg(long long n) : number(n) {}
  const char* text = "";
  long long number = 0;
  bool isText = false;
};

// Formats string id with args into out (capacity bytes); an unknown id gives an
// empty text. The strings come from a data file that an update may replace, so
// the text is never handed to printf as it stands: each conversion ("%s", "%d",
// with flags and width) takes the next value in the value's own type, a
// conversion without a value stays as written, and "%%" gives "%". Returns out.
char* FormatString(char* out, size_t capacity, int id, std::initializer_list<UiArg> args = {});
// The same over a format text of the caller's.
char* FormatUiText(char* out, size_t capacity, const char* format, std::initializer_list<UiArg> args = {});

}  // namespace vm
