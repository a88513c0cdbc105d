#include "support/encoders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Encoders, FormEncode) {
  const std::pair<std::string, std::string> cases[] = {
      {"a b", "a%20b"}, {"\r\n", "%20%20"}, {"x&y=1+2%3?/", "x&y=1+2%3?/"}, {"\xC3\xA9", "%c3%a9"}, {"", ""},
  };
  for (const auto& [in, out] : cases) {
    char buf[vm::kFormEncodeBuffer];
    EXPECT_EQ(vm::FormEncode(in.c_str(), buf), static_cast<int>(out.size())) << in;
    EXPECT_EQ(std::string(buf), out);
  }
}

TEST(Encoders, FormEncodeStopsBeforeTheBufferEnds) {
  char buf[vm::kFormEncodeBuffer];
  EXPECT_EQ(vm::FormEncode(std::string(1000, ' ').c_str(), buf), 1995);  // 665 blanks
  EXPECT_EQ(std::string(buf).size(), 1995u);
  std::string high(1000, '\xFF');
  EXPECT_EQ(vm::FormEncode(high.c_str(), buf), 1995);
}

TEST(Encoders, Base64) {
  const std::pair<std::string, std::string> cases[] = {
      {"abc", "YWJj"}, {"ab", "YWI="}, {"a", "YQ=="}, {"", ""}, {"user:pa\xFFss", "dXNlcjpwYf9zcw=="}};
  for (const auto& [in, out] : cases) {
    char buf[64];
    EXPECT_EQ(vm::Base64Encode(reinterpret_cast<const unsigned char*>(in.data()), in.size(), buf),
              static_cast<int>(out.size()));
    EXPECT_EQ(std::string(buf), out);
  }
}

}  // namespace
