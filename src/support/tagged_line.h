// The line format shared by every ".xml" data file: one tag per line, a value line
// "<Tag>value</>", structural lines found by substring search, "#" comments and
// lines under 3 bytes skipped. Also the name tables that map enumeration names
// to their numeric keys.
#pragma once

#include <cstddef>
#include <cstdint>

// Values read from the lines are matched without case through these.
#include "support/ascii.h"

namespace vm {

// Bytes of a data-file line buffer (169 bytes of text plus the terminator).
inline constexpr size_t kDataLineBuffer = 170;

// One entry of a name table; a table ends with an entry whose name is " ".
struct NameEntry {
  int32_t key;
  const char* name;
};

// Returns the value behind the first occurrence of tag in line, terminated at the
// first "</>" (the line is changed in place), or nullptr; a failure leaves the
// line as it was.
char* GetTagValue(const char* tag, char* line);

// Key of the entry named exactly name (case-sensitive), or -1.
int32_t GetKeyByStr(const char* name, const NameEntry* table);

// The name of key with its family prefix removed ("CM_EMAIL" gives "EMAIL"), or
// nullptr when the key is not in the table.
const char* KeyToName(int32_t key, const NameEntry* table);

// Cuts the line at its first carriage return and at its first line feed.
void TrimLineEnd(char* line);

// True for lines every reader passes over: comments ("#...") and lines shorter
// than 3 bytes.
bool IsSkippedLine(const char* line);

}  // namespace vm
