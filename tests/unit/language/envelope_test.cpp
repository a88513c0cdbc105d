#include "language/envelope.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/test_env.h"
#include "support/encoders.h"
#include "support/files_edge.h"

namespace {

// The lines a reader is handed from an enveloped file, through EnvelopeFileReader.
std::vector<std::string> ReadBack(const std::string& bytes) {
  // Writes the bytes to a temporary file and collects every line the reader gives, as
  // "number:text".
  vmtest::ScopedTempDir dir;
  std::string path = dir.File("data.xml");
  vmtest::WriteFileBytes(path, bytes);
  vm::FilePtr f = vm::OpenFileUtf8(path.c_str(), "rb");
  vm::EnvelopeFileReader reader(f.get());
  std::vector<std::string> lines;
  char* line;
  int number;
  while (reader.Next(line, number)) lines.push_back(std::to_string(number) + ":" + line);
  return lines;
}

std::string Envelope(const std::string& header, const std::vector<std::string>& lines, const char* eol = "\n") {
  // A single keystream serves all lines in order. eol follows the header and each line, so "\r\n"
  // adds a CR to the header line that the seed was computed without.
  vm::Keystream ks(vm::EnvelopeSeed(header.data(), header.size()));
  std::string out = header + eol;
  for (const auto& l : lines) out += vm::EnvelopeEncodeLine(l, ks) + eol;
  return out;
}

// Values worked out with the independent reference writer (tests/reference).
TEST(Envelope, MatchesTheReferenceImplementation) {
  const char* header = "Velmarin test header";
  EXPECT_EQ(vm::EnvelopeSeed(header, strlen(header)), 28735095u);
  EXPECT_EQ(vm::EnvelopeSeed("Velmarin test header\r", 21), 306184192u);
  vm::Keystream ks(28735095u);
  const int expected[] = {210, 59, 12, 51, 123, 28, 202, 53};
  for (int e : expected) EXPECT_EQ(ks.Next(), e);
  // Written without "=" padding by the reference.
  EXPECT_EQ(ReadBack("Velmarin test header\n7nhjXhZ9pFEf\nhyMS050\n"),
            (std::vector<std::string>{"2:<Command>", "3:caf\xC3\xA9"}));
}

TEST(Envelope, ShortFirstLinesArePassedOverAndNotCounted) {
  std::string file = "abcd\n\n" + Envelope("Header line", {"<Command>", "# note", "ab", "third"});
  EXPECT_EQ(ReadBack(file), (std::vector<std::string>{"2:<Command>", "5:third"}));

  char out[170];
  EXPECT_EQ(vm::ReadEnvelopeLine("abcd\n", out, sizeof out, 0), 0u);
  EXPECT_STREQ(out, "abcd");
  EXPECT_EQ(vm::ReadEnvelopeLine("abcde\n", out, sizeof out, 0), 1u);
  EXPECT_EQ(vm::ReadEnvelopeLine("\n", out, sizeof out, 1), 0u);
  EXPECT_EQ(vm::ReadEnvelopeLine("YWJj\n", out, sizeof out, 1), 4u);
}

TEST(Envelope, HeaderSeedsTheWholeFile) {
  std::vector<std::string> body = {"<Command>", "<Type>CM_EMAIL</>"};
  std::string a = Envelope("Header A", body);
  std::string b = Envelope("Header B", body);
  // Same body lines under another header read as other text.
  std::string swapped = "Header B" + a.substr(a.find('\n'));
  EXPECT_NE(ReadBack(swapped), ReadBack(a));
  // Each file, read under its own header, gives back the same plain body.
  EXPECT_EQ(ReadBack(b), ReadBack(a));
}

TEST(Envelope, CarriageReturnOfTheHeaderCounts) {
  std::vector<std::string> body = {"<Command>", "</Command>"};
  // Written with CRLF line ends: the header is hashed with its CR, and the CR
  // behind each body line ends its Base64 text.
  std::string crlf = Envelope("Header line\r", body, "\n");
  EXPECT_EQ(ReadBack(crlf), (std::vector<std::string>{"2:<Command>", "3:</Command>"}));
  // The header is hashed without its CR but written with one, so the reader's seed differs and the
  // body does not decode.
  std::string wrongSeed = Envelope("Header line", body, "\r\n");
  EXPECT_NE(ReadBack(wrongSeed), (std::vector<std::string>{"2:<Command>", "3:</Command>"}));
}

TEST(Envelope, EmptyBodyLineNeitherCountsNorAdvancesTheStream) {
  vm::Keystream ks(vm::EnvelopeSeed("Header line", 11));
  std::string first = vm::EnvelopeEncodeLine("first", ks);
  std::string second = vm::EnvelopeEncodeLine("second", ks);
  std::string file = "Header line\n" + first + "\n\n" + second + "\n";
  EXPECT_EQ(ReadBack(file), (std::vector<std::string>{"2:first", "3:second"}));
}

TEST(Envelope, Base64ReadingStopsAtTheFirstStranger) {
  struct Case {
    const char* text;
    std::string bytes;
  };
  // Decoding stops at the first character that is not Base64. A lone "Y" gives nothing, missing
  // padding is accepted, and a leading "=" stops decoding at once.
  const Case cases[] = {
      {"YWJj", "abc"},    {"YWI=", "ab"}, {"YWI", "ab"},     {"YQ", "a"}, {"Y", ""},
      {"YWJjZA", "abcd"}, {"YW Jj", "a"}, {"YWJj\r", "abc"}, {"", ""},    {"=YWJj", ""},
  };
  for (const Case& c : cases) {
    unsigned char out[16];
    size_t n = vm::Base64Decode(c.text, strlen(c.text), out, sizeof out);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), c.bytes) << c.text;
  }
  unsigned char two[2];
  EXPECT_EQ(vm::Base64Decode("YWJjZGVm", 8, two, sizeof two), 2u);  // bounded by the output
}

TEST(Envelope, LongestLineFitsTheReadersBuffer) {
  std::string longest(vm::kEnvelopeMaxPlain, 'x');
  std::string file = Envelope("Header line", {longest, "after"});
  // Offset 12 is the length of "Header line\n", so this measures the first body line without its
  // line feed.
  EXPECT_EQ(file.find('\n', 12) - 12, 168u);  // 168 Base64 characters + line feed = 169 bytes
  EXPECT_EQ(ReadBack(file), (std::vector<std::string>{"2:" + longest, "3:after"}));
}

}  // namespace
