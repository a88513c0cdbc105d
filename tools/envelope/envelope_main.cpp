// envelope: writes and reads the data-file envelope of the language files.
//   envelope encode --header TEXT IN OUT   envelopes the plain lines of IN into OUT
//   envelope decode IN                     prints the lines a reader of IN is handed
// Encoding refuses a header under 5 bytes and plain lines longer than a reader's
// line can carry, so every file it writes reads back exactly.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

#include "language/envelope.h"
#include "support/files_edge.h"

namespace {

int Usage() {
  fputs(
      "usage: envelope encode --header TEXT IN OUT\n"
      "       envelope decode IN\n",
      stderr);
  return 2;
}

bool ReadLines(const char* path, std::vector<std::string>& lines) {
  vm::FilePtr f = vm::OpenFileUtf8(path, "rb");
  if (!f) return false;
  std::string content;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f.get())) > 0) content.append(buf, n);
  size_t pos = 0;
  while (pos < content.size()) {
    size_t lf = content.find('\n', pos);
    size_t end = lf == std::string::npos ? content.size() : lf;
    std::string line = content.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    pos = end + 1;
  }
  return true;
}

int Encode(const char* header, const char* in, const char* out) {
  if (strlen(header) < 5 || strchr(header, '\n') != nullptr || strchr(header, '\r') != nullptr) {
    fputs("envelope: the header must be one line of at least 5 bytes\n", stderr);
    return 1;
  }
  std::vector<std::string> lines;
  if (!ReadLines(in, lines)) {
    fprintf(stderr, "envelope: cannot read %s\n", in);
    return 1;
  }
  std::string text = std::string(header) + "\n";
  vm::Keystream ks(vm::EnvelopeSeed(header, strlen(header)));
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].size() > vm::kEnvelopeMaxPlain) {
      fprintf(stderr, "envelope: %s line %zu is %zu bytes; a data line holds at most %zu\n", in, i + 1, lines[i].size(),
              vm::kEnvelopeMaxPlain);
      return 1;
    }
    if (lines[i].find('\0') != std::string::npos) {
      fprintf(stderr, "envelope: %s line %zu holds a NUL byte\n", in, i + 1);
      return 1;
    }
    text += vm::EnvelopeEncodeLine(lines[i], ks) + "\n";
  }
  vm::FilePtr f = vm::OpenFileUtf8(out, "wb");
  if (!f || fwrite(text.data(), 1, text.size(), f.get()) != text.size()) {
    fprintf(stderr, "envelope: cannot write %s\n", out);
    return 1;
  }
  return 0;
}

int Decode(const char* in) {
  vm::FilePtr f = vm::OpenFileUtf8(in, "rb");
  if (!f) {
    fprintf(stderr, "envelope: cannot read %s\n", in);
    return 1;
  }
  char raw[170];
  char line[170];
  int counted = 0;
  while (fgets(raw, sizeof raw, f.get()) != nullptr) {
    if (vm::ReadEnvelopeLine(raw, line, sizeof line, counted) == 0) continue;
    if (++counted == 1) continue;  // the header
    fputs(line, stdout);
    fputc('\n', stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  if (argc == 6 && strcmp(argv[1], "encode") == 0 && strcmp(argv[2], "--header") == 0) {
    return Encode(argv[3], argv[4], argv[5]);
  }
  if (argc == 3 && strcmp(argv[1], "decode") == 0) return Decode(argv[2]);
  return Usage();
}
