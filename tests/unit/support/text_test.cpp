/*
 * Tests the bounded copy and append, which cut their input to fit the buffer and terminate it, and
 * the UTF-8/UTF-16 converters, which put U+FFFD in place of each malformed sequence and can stop
 * after a given number of input bytes.
 */
#include "support/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Text, BoundedCopiesCutAndTerminate) {
  char buf[4];
  EXPECT_EQ(vm::CopyBounded(buf, sizeof buf, "abcdef"), 3u);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(vm::CopyBounded(buf, sizeof buf, nullptr), 0u);
  EXPECT_STREQ(buf, "");
  char path[8] = "ab";
  // "ab" plus the first five characters of the appended text fill seven of the eight bytes, and
  // the terminator takes the last one.
  vm::AppendBounded(path, sizeof path, "cdefghij");
  EXPECT_STREQ(path, "abcdefg");
}

TEST(Text, Utf8AndUtf16) {
  EXPECT_EQ(vm::Utf8ToUtf16("a\xC3\xA9\xF0\x9F\x98\x80"), std::u16string(u"a\u00E9\U0001F600"));
  EXPECT_EQ(vm::Utf8ToUtf16("\xC3(x\xE2\x82"), std::u16string(u"\uFFFD(x\uFFFD\uFFFD"));
  EXPECT_EQ(vm::Utf8ToUtf16("\xC0\xAF"), std::u16string(u"\uFFFD\uFFFD"));  // overlong
  EXPECT_EQ(vm::Utf8ToUtf16("abcdef", 4), std::u16string(u"abcd"));
  EXPECT_EQ(vm::Utf16ToUtf8(u"a\u00E9\U0001F600"), "a\xC3\xA9\xF0\x9F\x98\x80");
  EXPECT_EQ(vm::Utf16ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}

}  // namespace
