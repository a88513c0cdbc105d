// Envelope seed, keystream, Base64 decoding and the line walk of the data files.
#include "language/envelope.h"

#include <cstring>

#include "support/encoders.h"
#include "support/process_state.h"
#include "support/tagged_line.h"

namespace vm {

namespace {

// One stream for the whole process: files are read one after another.
Keystream g_keystream;

// A process-state reset puts back a default keystream, so nothing read afterwards continues the
// stream of an earlier file.
const ProcessStateReset kReset([] { g_keystream = Keystream(); });

}  // namespace

uint32_t EnvelopeSeed(const char* header, size_t headerLen) {
  uint32_t h = 1;
  auto mix = [&h](unsigned char b) {
    // Each nonzero byte multiplies the hash and a zero byte adds one; a product that wraps to
    // exactly 0 becomes 109, so later bytes cannot leave it stuck at zero. Bytes 2 then 3 give
    // 1*2*3 = 6.
    h = b != 0 ? h * b : h + 1;
    if (h == 0) h = 109;
  };
  for (const char* k = kEnvelopeKey; *k != '\0'; ++k) mix(static_cast<unsigned char>(*k));
  for (size_t i = 0; i < headerLen; ++i) mix(static_cast<unsigned char>(header[i]));
  return h % kKeystreamModulus;
}

size_t ReadEnvelopeLine(const char* raw, char* out, size_t capacity, int lineIndex) {
  if (raw == nullptr || out == nullptr || capacity == 0) return 0;
  const char* lf = strchr(raw, '\n');
  size_t rawLen = lf != nullptr ? static_cast<size_t>(lf - raw) : strlen(raw);
  // A too-short first line returns 0, so the reader leaves its count at 0 and tries the next line
  // as the header again.
  if (lineIndex == 0 && rawLen < 5) {
    size_t n = rawLen < capacity ? rawLen : capacity - 1;
    memcpy(out, raw, n);
    out[n] = '\0';
    return 0;
  }
  // Clearing the buffer, together with the decode limit of capacity - 1, leaves the decoded text
  // terminated.
  memset(out, 0, capacity);
  if (lineIndex == 0) {
    g_keystream = Keystream(EnvelopeSeed(raw, rawLen));
    return 1;
  }
  // An empty line uses no keystream bytes and returns 0, so the reader neither counts it nor hands
  // it out.
  if (rawLen == 0) return 0;
  auto* bytes = reinterpret_cast<unsigned char*>(out);
  size_t n = Base64Decode(raw, rawLen, bytes, capacity - 1);
  // One keystream byte is used per decoded byte, so each line depends on the stream position left
  // by every earlier line, as in EnvelopeEncodeLine.
  for (size_t i = 0; i < n; ++i) bytes[i] ^= g_keystream.Next();
  return rawLen;
}

std::string EnvelopeEncodeLine(const std::string& plain, Keystream& ks) {
  std::string mixed(plain);
  for (char& c : mixed) c = static_cast<char>(static_cast<unsigned char>(c) ^ ks.Next());
  std::string out(Base64EncodedSize(mixed.size()), '\0');
  int len = Base64Encode(reinterpret_cast<const unsigned char*>(mixed.data()), mixed.size(), out.data(), out.size());
  out.resize(static_cast<size_t>(len));
  return out;
}

std::string EnvelopeText(const std::string& plain, const std::string& header) {
  Keystream ks(EnvelopeSeed(header.data(), header.size()));
  std::string out = header + "\n";
  size_t pos = 0;
  while (pos < plain.size()) {
    size_t lf = plain.find('\n', pos);
    if (lf == std::string::npos) lf = plain.size();
    std::string line = plain.substr(pos, lf - pos);
    // With "a\r\nb\n", this yields the header and two encoded lines; a final LF adds no empty
    // line, and empty text yields only the header.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out += EnvelopeEncodeLine(line, ks) + "\n";
    pos = lf + 1;
  }
  return out;
}

bool EnvelopeFileReader::Next(char*& line, int& lineNumber) {
  while (fgets(raw_, sizeof raw_, file_) != nullptr) {
    // The count is passed as lineIndex, so a line is taken as the header only while nothing has
    // been counted yet.
    if (ReadEnvelopeLine(raw_, line_, sizeof line_, counted_) == 0) continue;
    ++counted_;
    if (counted_ == 1 || IsSkippedLine(line_)) continue;
    line = line_;
    lineNumber = counted_;
    return true;
  }
  return false;
}

}  // namespace vm
