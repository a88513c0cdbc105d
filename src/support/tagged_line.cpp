// Shared operations of the tagged-line readers.
#include "support/tagged_line.h"

#include <cstring>

#include "support/log.h"

namespace vm {

namespace {
// A null name ends a table as well as " ", so neither lookup below ever passes a null name to
// strcmp.
bool IsSentinel(const NameEntry& e) { return e.name == nullptr || strcmp(e.name, " ") == 0; }
}  // namespace

// Both searches run before anything is written, so a missing tag or end marker leaves the line
// untouched. For tag "<Name>" and line "<Name>Bob</>", the "</>" is overwritten by a terminator
// and the result points at "Bob".
char* GetTagValue(const char* tag, char* line) {
  if (tag == nullptr || line == nullptr) return nullptr;
  char* start = strstr(line, tag);
  if (start == nullptr) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Error reading %s\n", tag);
    return nullptr;
  }
  char* end = strstr(line, "</>");
  if (end == nullptr) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Error reading %s End\n", tag);
    return nullptr;
  }
  *end = '\0';
  return start + strlen(tag);
}

// A linear scan up to the sentinel, where the first entry with that name wins. A null name or
// table skips the scan, is logged and gives -1.
int32_t GetKeyByStr(const char* name, const NameEntry* table) {
  if (name != nullptr && table != nullptr) {
    for (const NameEntry* e = table; !IsSentinel(*e); ++e) {
      if (strcmp(e->name, name) == 0) return e->key;
    }
  }
  Log(1, LOG_FILE_AND_DEBUGGER, "GetKeyByStr:: Error can't find %s \n", name != nullptr ? name : "");
  return -1;
}

// The first entry with that key wins. Its name is returned from just after its first underscore,
// or whole when it has none.
const char* KeyToName(int32_t key, const NameEntry* table) {
  if (table != nullptr) {
    for (const NameEntry* e = table; !IsSentinel(*e); ++e) {
      if (e->key == key) {
        const char* underscore = strchr(e->name, '_');
        return underscore != nullptr ? underscore + 1 : e->name;
      }
    }
  }
  Log(1, LOG_FILE_AND_DEBUGGER, "GetKeyByStr:: Error can't find %d \n", static_cast<int>(key));
  return nullptr;
}

// Only the first of each character is cut, so "ab\r\n" and "ab\n" both become "ab".
void TrimLineEnd(char* line) {
  if (line == nullptr) return;
  char* cr = strchr(line, '\r');
  if (cr != nullptr) *cr = '\0';
  char* lf = strchr(line, '\n');
  if (lf != nullptr) *lf = '\0';
}

// strnlen reads at most 3 bytes, so even a long line costs three reads. "", "ab" and a null line
// are all skipped.
bool IsSkippedLine(const char* line) { return line == nullptr || line[0] == '#' || strnlen(line, 3) < 3; }

}  // namespace vm
