/*
 * Works out what the command bar shows without touching a window, so each result can be computed
 * and checked alone. ShortenDetail cuts a long UTF-8 detail line around an ellipsis, moving each
 * cut to a character boundary. IconForKind looks a kind up in a fixed table. TrayTip joins two
 * UTF-8 lines into one UTF-16 tip capped at 63 units. BarSize turns an entry count and the
 * window's measured pixels into sizes. The functions keep no state and share only the constants
 * below.
 */
#include "app/bar_text.h"

#include <algorithm>
#include <cstring>

#include "app/resource.h"
#include "language/parse_session.h"
#include "language/vocabulary.h"
#include "support/text.h"

namespace vm {

namespace {

constexpr size_t kShortenFrom = 53;  // bytes
constexpr size_t kHeadBytes = 20;
constexpr size_t kTailBytes = 26;
constexpr char kEllipsis[] = "... ...";

// A UTF-8 continuation byte has the form 10xxxxxx, so a cut moved off such bytes lands on a
// character's lead byte.
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

struct KindIcon {
  int32_t kind;
  int icon;
};

// IconForKind scans this table in order and takes the first match, so several kinds can share one
// icon.
constexpr KindIcon kKindIcons[] = {
    {CM_EMAIL, IDI_EMAIL},
    {CM_ADD_CONTACT, IDI_CONTACT},
    {CM_MODIFY_CONTACT, IDI_CONTACT},
    {CM_GETEMAIL, IDI_CONTACT},
    {CM_MEETING, IDI_MEETING},
    {CM_REMAINDER, IDI_MEETING},
    {CM_TRANSLATE, IDI_TRANSLATE},
    {CM_SEARCH, IDI_SEARCH},
    {CM_CALC, IDI_CALC},
    {CM_DEFINE, IDI_DEFINE},
    {CM_ADD_TASK, IDI_TASK},
    {CM_MAP, IDI_MAP},
    {CM_SMS, IDI_SMS},
    {CM_SMS_CARRIER, IDI_SMS},
    {CM_DIRECTIONS, IDI_DIRECTIONS},
    {CM_LYRICS, IDI_LYRICS},
    {CM_TIME, IDI_TIME},
    {CM_WIKI, IDI_WIKI},
    {CM_WEATHER, IDI_WEATHER},
    {CM_TWITTER, IDI_STATUS},
    {CM_TRAFFIC, IDI_TRAFFIC},
    {CM_YOUTUBE, IDI_VIDEO},
    {CM_FILEOPEN, IDI_FOLDER},
    {KIND_CHANGE_DIR, IDI_FOLDER},
    {CM_FLICKR, IDI_PHOTOS},
    {KIND_NO_MATCH, IDI_UNKNOWN},
};

}  // namespace

std::string ShortenDetail(const char* detail) {
  if (detail == nullptr) return std::string();
  const size_t length = std::strlen(detail);
  // At exactly 53 bytes the result is still 20 + 7 + 26 = 53 bytes. Only from 54 bytes on does the
  // text get shorter.
  if (length < kShortenFrom) return std::string(detail, length);
  size_t head = kHeadBytes;
  while (head > 0 && IsContinuation(static_cast<unsigned char>(detail[head]))) --head;
  size_t tail = length - kTailBytes;
  while (tail < length && IsContinuation(static_cast<unsigned char>(detail[tail]))) ++tail;
  return std::string(detail, head) + kEllipsis + std::string(detail + tail, length - tail);
}

int IconForKind(int32_t kind) {
  for (const KindIcon& k : kKindIcons) {
    if (k.kind == kind) return k.icon;
  }
  return IDI_DEFAULT;
}

std::u16string TrayTip(const char* firstLine, const char* secondLine) {
  constexpr size_t kTipShown = 63;
  std::u16string tip = Utf8ToUtf16(firstLine != nullptr ? firstLine : "");
  tip += u"\r\n";
  tip += Utf8ToUtf16(secondLine != nullptr ? secondLine : "");
  // If unit 63 is a high surrogate, the cut moves to 62 and its pair is dropped, so the tip has 62
  // units.
  if (tip.size() > kTipShown) {
    size_t cut = kTipShown;
    // Never half of a surrogate pair.
    if (tip[cut - 1] >= 0xD800 && tip[cut - 1] <= 0xDBFF) --cut;
    tip.resize(cut);
  }
  return tip;
}

BarGeometry BarSize(int count, int32_t wide, const BarMeasures& m) {
  constexpr int kVisibleEntries = 5;
  BarGeometry g{};
  g.width = wide > 50 ? 800 : 430;
  const int shown = std::clamp(count, 0, kVisibleEntries);
  // For example, 8 entries clamp to 5; with a list offset of 20, an item height of 16 and a frame
  // of 2, the height is 20 + 80 + 2 = 102. With no entries the combo box is only its edit field.
  g.listHeight = shown > 0 ? m.listOffset + shown * m.itemHeight + m.listFrame : m.editHeight;
  // The window's height is the combo box's top margin, its height and a bottom margin equal to its
  // left margin, but never less than the height the template gave.
  g.windowHeight = std::max(m.comboTop + m.comboLeft + g.listHeight, m.minHeight);
  g.listWidth = g.width - 2 * m.comboLeft;
  return g;
}

}  // namespace vm
