// Splitting of recipient lists. The pieces point into the caller's text, which is
// cut in place, so the caller's buffer must outlive them.
#include "arguments/split_list.h"

#include <cstring>

namespace vm {

namespace {

bool IsSeparator(char c) { return c == ';' || c == ','; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Terminates the piece that starts at start and ends before end, without the
// blanks (and, for the rest of a list, separators) that trail it.
void CutTrailing(char* start, char* end, bool separatorsToo) {
  while (end > start && (IsBlank(end[-1]) || (separatorsToo && IsSeparator(end[-1])))) --end;
  *end = '\0';
}

}  // namespace

int SplitList(char* text, char* pieces[kMaxListPieces]) {
  if (text == nullptr || pieces == nullptr) return 0;
  int count = 0;
  char* p = text;
  while (count < kMaxListPieces) {
    while (*p != '\0' && (IsSeparator(*p) || IsBlank(*p))) ++p;
    if (*p == '\0') break;
    char* start = p;
    if (count == kMaxListPieces - 1) {
      // The last place: dropping the surplus would send a mail without some of
      // the people it was meant for; keeping it whole lets the caller see it.
      CutTrailing(start, start + strlen(start), true);
      pieces[count++] = start;
      break;
    }
    while (*p != '\0' && !IsSeparator(*p)) ++p;
    char* end = p;
    if (*p != '\0') ++p;  // behind the separator, which CutTrailing overwrites
    CutTrailing(start, end, false);
    pieces[count++] = start;
  }
  return count;
}

}  // namespace vm
