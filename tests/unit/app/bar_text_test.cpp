// What the command bar shows worked out apart from its window: the shortened
// detail line, the icons by kind, the notification tip and the bar's size.
#include "app/bar_text.h"

#include <gtest/gtest.h>

#include <string>

#include "app/resource.h"
#include "language/parse_session.h"
#include "language/vocabulary.h"

namespace {

TEST(BarText, DetailLineIsShortenedFrom53Bytes) {
  const std::string fiftyTwo(52, 'a');
  EXPECT_EQ(vm::ShortenDetail(fiftyTwo.c_str()), fiftyTwo);
  const std::string sixty = "0123456789abcdefghij" + std::string(14, '-') + "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  ASSERT_EQ(sixty.size(), 60u);
  EXPECT_EQ(vm::ShortenDetail(sixty.c_str()), "0123456789abcdefghij... ...ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  const std::string fiftyThree(53, 'x');
  EXPECT_EQ(vm::ShortenDetail(fiftyThree.c_str()), std::string(20, 'x') + "... ..." + std::string(26, 'x'));
  EXPECT_EQ(vm::ShortenDetail(nullptr), "");
}

TEST(BarText, DetailLineNeverSplitsACharacter) {
  // "é" is two bytes; byte 20 and the first byte of the tail fall inside one.
  std::string text = std::string(19, 'a') + "\xC3\xA9" + std::string(20, 'b') + "\xC3\xA9" + std::string(25, 'c');
  std::string shown = vm::ShortenDetail(text.c_str());
  EXPECT_EQ(shown, std::string(19, 'a') + "... ..." + std::string(25, 'c'));
}

TEST(BarText, IconsByKind) {
  const struct {
    int32_t kind;
    int icon;
  } cases[] = {
      {vm::CM_EMAIL, IDI_EMAIL},
      {vm::CM_GETEMAIL, IDI_CONTACT},
      {vm::CM_REMAINDER, IDI_MEETING},
      {vm::CM_CALC, IDI_CALC},
      {vm::CM_SMS_CARRIER, IDI_SMS},
      {vm::CM_TWITTER, IDI_STATUS},
      {vm::CM_YOUTUBE, IDI_VIDEO},
      {vm::CM_FLICKR, IDI_PHOTOS},
      {vm::CM_FILEOPEN, IDI_FOLDER},
      {vm::KIND_CHANGE_DIR, IDI_FOLDER},
      {vm::KIND_NO_MATCH, IDI_UNKNOWN},
      {vm::CM_WEATHER, IDI_WEATHER},
      {vm::CM_NO_COMMAND, IDI_DEFAULT},
      {vm::KIND_PROGRAM, IDI_DEFAULT},
      {-5, IDI_DEFAULT},
      {1000, IDI_DEFAULT},
  };
  for (const auto& c : cases) EXPECT_EQ(vm::IconForKind(c.kind), c.icon) << "kind " << c.kind;
}

TEST(BarText, TrayTipHoldsBothLinesUpTo63Characters) {
  EXPECT_EQ(vm::TrayTip("Velmarin", "Press the hot key"), u"Velmarin\r\nPress the hot key");
  std::u16string tip = vm::TrayTip("Velmarin", std::string(80, 'x').c_str());
  EXPECT_EQ(tip.size(), 63u);
  EXPECT_EQ(tip.substr(0, 10), u"Velmarin\r\n");
  // A character outside the basic plane is never cut in half.
  std::string wide = std::string(52, 'y') + "\xF0\x9F\x98\x80" + "zz";
  tip = vm::TrayTip("Velmarin", wide.c_str());
  EXPECT_EQ(tip.size(), 62u);
  EXPECT_EQ(tip.back(), u'y');
}

TEST(BarText, SizeFollowsTheListedEntriesUpToFive) {
  const vm::BarMeasures m{/*comboTop=*/58,   /*comboLeft=*/4, /*editHeight=*/22, /*listOffset=*/24,
                          /*itemHeight=*/17, /*listFrame=*/4, /*minHeight=*/140};
  const struct {
    int count;
    int32_t wide;
    int width, windowHeight, listHeight;
  } cases[] = {
      {0, 0, 430, 140, 22},            // only the input field; never below the template's height
      {1, 0, 430, 140, 24 + 17 + 4},   // 58 + 4 + 45 = 107 < 140
      {5, 0, 430, 58 + 4 + 113, 113},  // five entries
      {7, 0, 430, 58 + 4 + 113, 113},  // seven: five show, the list scrolls
      {-3, 0, 430, 140, 22},           // a failed completion lists nothing
      {3, 50, 430, 58 + 4 + 79, 79},   // a width hint of 50 is not wide
      {3, 51, 800, 58 + 4 + 79, 79},   // above 50 it is
  };
  for (const auto& c : cases) {
    vm::BarGeometry g = vm::BarSize(c.count, c.wide, m);
    EXPECT_EQ(g.width, c.width) << c.count;
    EXPECT_EQ(g.windowHeight, c.windowHeight) << c.count;
    EXPECT_EQ(g.listHeight, c.listHeight) << c.count;
    EXPECT_EQ(g.listWidth, c.width - 8) << c.count;
  }
}

}  // namespace
