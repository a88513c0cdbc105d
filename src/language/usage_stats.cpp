// Usage counters and their registry string "Stat". The string is upper-case
// hexadecimal: the three header words as four digits each (word 2 being the
// marker 9999, 0x270F), then one group "NNCCC" per used command (word number,
// count capped at 0xFFF) while the text stays under 255 characters. Strings
// written before the marker existed are plain runs of four-digit words. The agent
// uploads the string as it stands, so reading must survive anything in it: a
// group that is cut short or holds a non-hexadecimal character ends the reading.
#include "language/usage_stats.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "support/log.h"
#include "support/process_state.h"
#include "support/registry.h"

namespace vm {

uint32_t g_StatWords[kStatWords];

namespace {

constexpr uint32_t kStatMarker = 9999;
constexpr int kHeaderWords = 3;
constexpr int kCommandLimit = 67;      // commands 1..66 are counted
constexpr uint32_t kWordMax = 0xFFFF;  // a four-digit word
constexpr uint32_t kCountMax = 0xFFF;  // a three-digit count
constexpr size_t kGroupStartLimit = 255;
constexpr size_t kStatCapacity = 260;  // 259 characters and the terminator

const ProcessStateReset kReset([] { memset(g_StatWords, 0, sizeof g_StatWords); });

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads width hex digits at text[pos]; false when fewer remain or one is no digit.
bool ReadHex(const char* text, size_t length, size_t pos, size_t width, uint32_t& value) {
  if (pos > length || length - pos < width) return false;
  value = 0;
  for (size_t i = 0; i < width; ++i) {
    int d = HexDigit(text[pos + i]);
    if (d < 0) return false;
    value = value * 16 + static_cast<uint32_t>(d);
  }
  return true;
}

uint32_t Capped(uint32_t value, uint32_t limit) { return value < limit ? value : limit; }

}  // namespace

int ParseStat(const char* text) {
  memset(g_StatWords, 0, sizeof g_StatWords);
  if (text == nullptr) return 0;
  size_t length = strlen(text);
  size_t pos = 0;
  int words = 0;
  uint32_t value;
  while (words < kStatWords && ReadHex(text, length, pos, 4, value)) {
    g_StatWords[words++] = value;
    pos += 4;
    if (words == kHeaderWords && value == kStatMarker) break;
  }
  if (words >= kHeaderWords && g_StatWords[2] == kStatMarker) {
    uint32_t number;
    uint32_t count;
    while (ReadHex(text, length, pos, 2, number) && ReadHex(text, length, pos + 2, 3, count)) {
      if (number >= static_cast<uint32_t>(kStatWords)) break;
      g_StatWords[number] = count;
      pos += 5;
    }
  }
  return words;
}

std::string FormatStat() {
  char text[kStatCapacity];
  // A header word has four digits; a larger value would shift every group behind it.
  int n = snprintf(text, sizeof text, "%04X%04X%04X", Capped(g_StatWords[0], kWordMax),
                   Capped(g_StatWords[1], kWordMax), Capped(g_StatWords[2], kWordMax));
  size_t length = n > 0 ? static_cast<size_t>(n) : 0;
  for (int w = kHeaderWords; w < kStatWords && length < kGroupStartLimit; ++w) {
    if (g_StatWords[w] == 0) continue;
    n = snprintf(text + length, sizeof text - length, "%02X%03X", static_cast<unsigned>(w),
                 Capped(g_StatWords[w], kCountMax));
    if (n > 0) length += static_cast<size_t>(n);
  }
  return std::string(text, length);
}

int LoadStat() {
  memset(g_StatWords, 0, sizeof g_StatWords);
  char text[kStatCapacity];
  if (ReadStat(text, sizeof text) != 1) return -1;
  return ParseStat(text);
}

int SaveStat() {
  g_StatWords[2] = kStatMarker;
  return WriteStat(FormatStat().c_str());
}

int CountCommand(int command, bool save) {
  if (command >= kCommandLimit || command < 0) return 0;
  if (command != 0) {
    uint32_t& word = g_StatWords[command + 2];
    if (word < kWordMax) ++word;
  }
  if (save) SaveStat();
  return 1;
}

void CountStart(bool save) {
  // Saturates like the command counts: the word is written with four digits.
  if (g_StatWords[1] < kWordMax) ++g_StatWords[1];
  if (save) SaveStat();
}

void SetStatWord0(uint32_t value) {
  g_StatWords[0] = value;
  SaveStat();
}

}  // namespace vm
