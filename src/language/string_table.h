// The user-interface string table of "\lang.xml": every text the user sees, by id.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace vm {

// One entry: text (63 bytes and the terminator, zero-filled) and id.
struct StringEntry {
  char text[64];
  int32_t id;
};

// Reads path; 1, or -1 (the table is then freed). A file that ends before the
// declared number of entries still loads. Once loaded, the log's own failure box
// takes its text from the table.
int LoadStrings(const char* path);

// The reading behind LoadStrings, from an open enveloped file; path only names
// the file in the log.
int LoadStringsFrom(FILE* file, const char* path);

// More entries than any translation needs; a file declaring more (or a negative
// number) is refused rather than trusted with the allocation.
inline constexpr int kMaxStringEntries = 32768;

// Text of id, or nullptr when the id is not in the table (or no table is loaded).
const char* GetString(int id);

// GetString as UTF-16 in one process-wide buffer of 64 characters, overwritten by
// the next call; nullptr when the id is not in the table.
const char16_t* GetStringW(int id);

void FreeStrings();

// Formats string id as a printf format with the given arguments into out
// (capacity bytes); an unknown id gives an empty text. Returns out.
char* FormatString(char* out, size_t capacity, int id, ...);

}  // namespace vm
