/*
 * Reads a rule file's entries one at a time and applies them in turn to an HTTP answer.
 * GetNextParseEntry drives a fixed line order (Expect) over the reader's TextLines, which keeps
 * its place between calls, so each call yields one entry. ApplyResponseRules pulls entries until
 * the reader answers -1. It keeps one cursor into the body that only moves forward: Skip and Entry
 * rules move it, and each later rule searches from where the earlier ones stopped.
 */
#include "webagent/response_rules.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/ascii.h"
#include "support/log.h"
#include "support/tagged_line.h"
#include "support/text.h"

namespace vm {

namespace {

// The entry's lines in the order they must come.
enum class Expect { Open, Type, Key, Name, Count, OnSuccess, Close };

// Unknown names give 0, which the Type step counts as a bad line, since no rule type has the value
// 0.
int32_t RuleTypeByName(const char* name) {
  static constexpr struct {
    const char* name;
    int32_t type;
  } kTypes[] = {{"Skip", RULE_SKIP}, {"Entry", RULE_ENTRY}, {"HttpErrCode", RULE_HTTP_ERR_CODE}, {"Print", RULE_PRINT}};
  for (const auto& t : kTypes) {
    if (EqualsNoCase(name, t.name)) return t.type;
  }
  return 0;
}

// A decimal number as the rule files write it (an optional sign, digits), kept
// within 32 bits. False when the text holds no number.
bool ReadDecimal(const char* text, int32_t& value) {
  char* end = nullptr;
  // strtoll stops at the first non-digit, so "12abc" reads as 12, and a value beyond 32 bits is
  // clamped: "5000000000" becomes INT32_MAX.
  long long v = strtoll(text, &end, 10);
  if (end == text) return false;
  if (v > INT32_MAX) v = INT32_MAX;
  if (v < INT32_MIN) v = INT32_MIN;
  value = static_cast<int32_t>(v);
  return true;
}

}  // namespace

int RuleFileReader::GetNextParseEntry(RuleEntry& entry) {
  // Cleared first, so no field of an earlier entry survives into this one.
  entry = RuleEntry{};
  Expect expect = Expect::Open;
  bool first = true;  // the file's header line, or the separator before this entry
  int number = 0;     // lines counted within this call
  std::string line;
  while (lines_.Next(line)) {
    ++number;
    // The first line each call reads is dropped unread, even an "<Entry>" line, so entries need
    // exactly one line between them; number counts that line too.
    if (first) {
      first = false;
      continue;
    }
    if (IsSkippedLine(line.c_str())) continue;
    Log(4, LOG_FILE_AND_DEBUGGER, "GetNextParseEntry : line %d: %s\n", number, line.c_str());
    // Each line is copied with its terminator into a buffer of its own. What is kept from it goes
    // into entry before the next line replaces the buffer.
    std::vector<char> buffer(line.c_str(), line.c_str() + line.size() + 1);
    char* text = buffer.data();
    const char* value = nullptr;
    bool ok = false;
    switch (expect) {
      case Expect::Open:
        ok = strstr(text, "<Entry>") != nullptr;
        expect = Expect::Type;
        break;
      case Expect::Type:
        value = GetTagValue("<Type>", text);
        ok = value != nullptr && (entry.type = RuleTypeByName(value)) != 0;
        expect = Expect::Key;
        break;
      case Expect::Key:
        value = GetTagValue("<Key>", text);
        if ((ok = value != nullptr)) CopyBounded(entry.key, sizeof entry.key, value);
        expect = Expect::Name;
        break;
      case Expect::Name:
        value = GetTagValue("<Name>", text);
        if ((ok = value != nullptr)) CopyBounded(entry.name, sizeof entry.name, value);
        expect = Expect::Count;
        break;
      case Expect::Count:
        value = GetTagValue("<Count>", text);
        ok = value != nullptr && ReadDecimal(value, entry.count);
        expect = Expect::OnSuccess;
        break;
      case Expect::OnSuccess:
        value = GetTagValue("<OnSuccess>", text);
        ok = value != nullptr && ReadDecimal(value, entry.onSuccess);
        expect = Expect::Close;
        break;
      case Expect::Close:
        if (strstr(text, "</Entry>") != nullptr) return 1;
        break;
    }
    if (!ok) {
      Log(1, LOG_FILE_AND_DEBUGGER, "GetNextParseEntry: Error in  Line %d\n", number);
      return -1;
    }
  }
  // Running out of lines between entries is the normal end and is not logged; running out inside
  // an entry is.
  if (expect != Expect::Open) Log(1, LOG_FILE_AND_DEBUGGER, "GetNextParseEntry: Error in  Line %d\n", number);
  return -1;
}

void ApplyResponseRules(RuleFileReader& rules, const std::string& body, const char* status, std::string& out) {
  // "HTTP/1.1 200 OK" gives 1 and "404 Not Found" gives 0. Entries whose OnSuccess differs are
  // passed over without moving the cursor.
  const int32_t success = status != nullptr && strstr(status, "200") != nullptr ? 1 : 0;
  size_t cursor = 0;
  RuleEntry entry;
  while (rules.GetNextParseEntry(entry) == 1) {
    if (entry.onSuccess != success) continue;
    std::string value;
    switch (entry.type) {
      case RULE_SKIP: {
        // An empty key would be found everywhere without moving: nothing to pass.
        const size_t keyLen = strlen(entry.key);
        // Each pass moves the cursor just past the next key. With body "a;b;c", key ";" and count
        // 2, it ends at 4, before "c". A count of 0 or less passes nothing.
        for (int32_t passed = 0; passed < entry.count; ++passed) {
          const size_t at = keyLen == 0 ? std::string::npos : body.find(entry.key, cursor);
          if (at == std::string::npos) {
            Log(1, LOG_FILE_AND_DEBUGGER, "CDuzoVuzadiApp::ParseRes failed to find %d repeat of %s \n", passed,
                entry.key);
            return;
          }
          cursor = at + keyLen;
        }
        continue;  // a Skip writes nothing
      }
      case RULE_ENTRY:
        if (entry.count > 0) {
          size_t take = static_cast<size_t>(entry.count);
          // A fixed length is cut at the body's end, so the value may be shorter than Count.
          if (take > body.size() - cursor) take = body.size() - cursor;
          value = body.substr(cursor, take);
          cursor += take;
        } else {
          const size_t at = entry.key[0] == '\0' ? std::string::npos : body.find(entry.key, cursor);
          if (at == std::string::npos) {
            Log(1, LOG_FILE_AND_DEBUGGER, "CDuzoVuzadiApp::ParseRes failed to sting term %s \n", entry.key);
            return;
          }
          // The cursor stops on the terminator rather than past it, so a following Skip with the
          // same key passes that very terminator.
          value = body.substr(cursor, at - cursor);
          cursor = at;
        }
        break;
      case RULE_HTTP_ERR_CODE:
        value = status != nullptr ? status : "";
        break;
      case RULE_PRINT:
        value = entry.key;
        break;
      default:
        continue;
    }
    if (value.size() > kRuleValueMax) {
      Log(2, LOG_FILE_AND_DEBUGGER, "CDuzoVuzadiApp::ParseRes value of %s cut to %d bytes\n", entry.name,
          static_cast<int>(kRuleValueMax));
      value.resize(kRuleValueMax);
    }
    out += entry.name;
    out += '=';
    out += value;
    out += '\n';
  }
}

}  // namespace vm
