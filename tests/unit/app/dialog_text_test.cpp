// The texts of the small windows: cut to their sizes without leaving half a
// character behind, and the result's line breaks in the form a multi-line edit
// shows.
#include "app/dialog_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DialogTextTest, CutsToUnitsAndNeverHalvesASurrogatePair) {
  const std::string smile = "\xF0\x9F\x98\x80";  // U+1F600, two UTF-16 units
  struct Case {
    std::string utf8;
    size_t maxUnits;
    std::u16string shown;
  };
  const Case cases[] = {
      {"", 5, u""},
      {"abc", 5, u"abc"},
      {"abcde", 5, u"abcde"},
      {"abcdef", 5, u"abcde"},
      {"abcd" + smile, 5, u"abcd"},                // the pair would end past the cut
      {"abc" + smile + "z", 5, u"abc\U0001F600"},  // the pair ends at the cut
      {"\xC3\xA9t\xC3\xA9", 2, u"\u00E9t"},
      {std::string(250, 'x'), vm::kSelectTextMax, std::u16string(199, u'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8.substr(0, 20));
    EXPECT_EQ(vm::CutToUnits(c.utf8.c_str(), c.maxUnits), c.shown);
  }
  EXPECT_EQ(vm::CutToUnits(static_cast<const char*>(nullptr), 5), u"");
}

TEST(DialogTextTest, ResultLinesBreakWithCarriageReturnAndLineFeed) {
  struct Case {
    const char* result;
    std::u16string shown;
  };
  const Case cases[] = {
      {"one line", u"one line"},
      {"first\nsecond\n", u"first\r\nsecond\r\n"},
      {"kept\r\nas it is", u"kept\r\nas it is"},
      {"lone\rreturn", u"lone\r\nreturn"},
      {"\n\n", u"\r\n\r\n"},
      {"\r\n\n\r", u"\r\n\r\n\r\n"},
      {"tab\tstays", u"tab\tstays"},
      {nullptr, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result != nullptr ? c.result : "(null)");
    EXPECT_EQ(vm::ResultWindowText(c.result), c.shown);
  }
}

TEST(DialogTextTest, ResultKeepsItsFirst2047Characters) {
  // The cut counts the result's own characters, before its line feeds grow.
  std::string lines;
  for (int i = 0; i < 1500; ++i) lines += "a\n";  // 3000 characters
  std::u16string shown = vm::ResultWindowText(lines.c_str());
  std::u16string expected;
  for (int i = 0; i < 1023; ++i) expected += u"a\r\n";
  expected += u"a";  // the 2047th character
  EXPECT_EQ(shown, expected);

  EXPECT_EQ(vm::ResultWindowText(std::string(2047, 'r').c_str()).size(), 2047u);
  EXPECT_EQ(vm::ResultWindowText(std::string(5000, 'r').c_str()), std::u16string(2047, u'r'));
}

}  // namespace
