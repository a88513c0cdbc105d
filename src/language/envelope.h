// The data-file envelope of the language files (Cmds.xml, Words.xml, Lex.xml,
// lang.xml). The first line of at least 5 bytes is a plain header that seeds a
// keystream; every later line is the Base64 text of the plain line's bytes, each
// XOR-ed with the next keystream byte. The keystream runs on from line to line and
// starts afresh at each file's header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "support/keystream.h"

namespace vm {

inline constexpr const char kEnvelopeKey[] = "7D41B0A3-9E26-4F18-B5C7-2A90E6D3F415";
// Longest plain line an enveloped line can carry (169 bytes of Base64).
inline constexpr size_t kEnvelopeMaxPlain = 126;

// Seed of a file's keystream: the key's bytes, then the header's.
uint32_t EnvelopeSeed(const char* header, size_t headerLen);

// Decodes one raw line of a data file into out (capacity bytes, always
// terminated), lineIndex being the number of lines counted so far:
//  - lineIndex 0, under 5 bytes: copied as it is, returns 0 (not counted);
//  - lineIndex 0: the header; seeds the process-wide keystream, returns 1;
//  - otherwise the decoded line; returns the raw length (0 for an empty line).
size_t ReadEnvelopeLine(const char* raw, char* out, size_t capacity, int lineIndex);

// Encodes one plain line (without its line end) with ks; "=" padding as Base64
// has it. Used by the envelope tool and by tests.
std::string EnvelopeEncodeLine(const std::string& plain, Keystream& ks);

// The enveloped form of plain text: the header line, then every line of plain (a
// CR before its LF dropped) encoded with the keystream the header seeds.
std::string EnvelopeText(const std::string& plain, const std::string& header);

// Walks an enveloped file the way every data-file reader does: the header counts
// as line 1 and is never handed out; lines the envelope passes over are not
// counted; comment and short lines are counted but not handed out.
class EnvelopeFileReader {
 public:
  explicit EnvelopeFileReader(FILE* file) : file_(file) {}
  // Next line to examine, or false at the end of the file. The text lives in the
  // reader's buffer until the next call.
  bool Next(char*& line, int& lineNumber);

 private:
  FILE* file_;
  int counted_ = 0;
  char raw_[170] = {};
  char line_[170] = {};
};

}  // namespace vm
