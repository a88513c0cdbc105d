// Response rule files: what the agent extracts from a server's answer for a
// PARSE_RES request, and how it extracts it.
//
// A rule file is a header line, then entries of exactly these lines, one
// separating line (of any content) between two entries:
//   <Entry>
//   <Type>Skip|Entry|HttpErrCode|Print</>   (any case)
//   <Key>text</>        Skip: what to pass; Entry: the terminator; Print: the value
//   <Name>text</>       the name in front of the value in the result file
//   <Count>n</>         Skip: how many Keys to pass; Entry: fixed length, 0 = up to Key
//   <OnSuccess>0|1</>   1: applies after status 200; 0: after any other status
//   </Entry>
// Lines beginning with "#" and lines of at most 2 bytes are passed over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "webagent/text_lines.h"

namespace vm {

enum RuleType : int32_t {
  RULE_SKIP = 1,
  RULE_ENTRY = 2,
  RULE_HTTP_ERR_CODE = 3,
  RULE_PRINT = 4,
};

// Bytes of a rule's key and name, the terminator included.
inline constexpr size_t kRuleText = 128;
// The longest value an entry yields; a longer one is cut here.
inline constexpr size_t kRuleValueMax = 1023;
// Bytes of a rule file's line buffer.
inline constexpr size_t kRuleLine = 260;

struct RuleEntry {
  int32_t type = 0;
  char key[kRuleText] = "";
  char name[kRuleText] = "";
  int32_t count = 0;
  int32_t onSuccess = 0;
};

// Walks the entries of a rule file's text (which must outlive the reader).
class RuleFileReader {
 public:
  explicit RuleFileReader(const std::string& text) : lines_(text, kRuleLine) {}
  // The next entry: 1, or -1 at the end of the file or at a line that is not
  // what the entry needs there (logged with its number within this call).
  int GetNextParseEntry(RuleEntry& entry);

 private:
  TextLines lines_;
};

// Applies the entries of rules to an answer's body and status text, appending a
// line "name=value\n" to out for each applied entry. An entry whose Skip or
// terminator is not found stops the walk, logged; what was written stays.
// status counts as success when it contains "200".
void ApplyResponseRules(RuleFileReader& rules, const std::string& body, const char* status, std::string& out);

}  // namespace vm
