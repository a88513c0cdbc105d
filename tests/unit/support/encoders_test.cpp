/*
 * Checks the text encoders against fixed input/output tables. FormEncode writes into a caller's
 * buffer of kFormEncodeBuffer bytes and returns the encoded length. FormEncodeComponent returns a
 * string, and Base64Encode and Base64Decode turn bytes into text and back, with Base64EncodedSize
 * giving the buffer size the encoder needs. The tables cover empty input, reserved characters and
 * bytes above 0x7F.
 */
#include "support/encoders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Encoders, FormEncode) {
  // FormEncode escapes only some bytes: a blank becomes %20, CR and LF each become %20 too,
  // reserved characters such as & = + % ? / pass unchanged, and high bytes become lowercase %xx.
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
  // Each blank grows to three characters, so the output stops after 665 whole escapes (665 × 3 =
  // 1995) instead of splitting an escape at the buffer's end.
  EXPECT_EQ(vm::FormEncode(std::string(1000, ' ').c_str(), buf), 1995);  // 665 blanks
  EXPECT_EQ(std::string(buf).size(), 1995u);
  std::string high(1000, '\xFF');
  // Bytes above 0x7F also take three characters each, so they hit the same cut-off.
  EXPECT_EQ(vm::FormEncode(high.c_str(), buf), 1995);
}

TEST(Encoders, FormEncodeComponentKeepsOnlyUnreservedBytes) {
  const struct {
    const char* text;
    const char* encoded;
  } cases[] = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"a&b=c%d+e f", "a%26b%3Dc%25d%2Be%20f"},
      {"line\r\nnext", "line%0D%0Anext"},
      {"caf\xC3\xA9 /?#", "caf%C3%A9%20%2F%3F%23"},
  };
  // The component form keeps only letters, digits and -._~, escapes everything else in uppercase
  // hex, and gives CR and LF their own codes %0D and %0A.
  for (const auto& c : cases) EXPECT_EQ(vm::FormEncodeComponent(c.text), c.encoded) << c.text;
  EXPECT_EQ(vm::FormEncodeComponent(nullptr), "");
}

TEST(Encoders, Base64) {
  const std::pair<std::string, std::string> cases[] = {
      {"abc", "YWJj"}, {"ab", "YWI="}, {"a", "YQ=="}, {"", ""}, {"user:pa\xFFss", "dXNlcjpwYf9zcw=="}};
  for (const auto& [in, out] : cases) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(in.data());
    char buf[64];
    // The return value is the text length without the terminator: 3 bytes give 4 characters, and 1
    // byte gives 2 characters plus two padding signs.
    EXPECT_EQ(vm::Base64Encode(bytes, in.size(), buf, sizeof buf), static_cast<int>(out.size()));
    EXPECT_EQ(std::string(buf), out);
    // Exactly the size it says it needs is enough; one byte less is refused whole.
    ASSERT_EQ(vm::Base64EncodedSize(in.size()), out.size() + 1);
    EXPECT_EQ(vm::Base64Encode(bytes, in.size(), buf, out.size() + 1), static_cast<int>(out.size()));
    // The buffer is marked so the next check can tell whether the refused call wrote into it.
    buf[0] = 'x';
    EXPECT_EQ(vm::Base64Encode(bytes, in.size(), buf, out.size()), -1) << in;
    EXPECT_EQ(buf[0], out.empty() ? 'x' : '\0');  // no room at all: nothing written
    // And the text reads back to the bytes.
    unsigned char back[64];
    // Decode takes the text length and returns the number of bytes it wrote, which must equal the
    // original input, 0xFF byte included.
    size_t n = vm::Base64Decode(out.c_str(), out.size(), back, sizeof back);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(back), n), in);
  }
}

}  // namespace
