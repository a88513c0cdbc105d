// Line-wise reading of the agent's small text files (request tasks, response
// rules, update lists), read whole into memory first: the files are short, and a
// reader over bytes in memory is what the fuzz targets feed.
#pragma once

#include <cstddef>
#include <string>

namespace vm {

// Hands out the lines of a text the way fgets does into a buffer of capacity
// bytes: a line ends behind its line feed, or after capacity - 1 bytes, or at the
// end of the text. A line of exactly capacity - 1 bytes takes its line end with
// it rather than leaving it as an empty line of its own. A byte 0 ends the line's text (what follows on that line is
// dropped), as it would in a C string.
class TextLines {
 public:
  TextLines(const std::string& text, size_t capacity) : text_(text), capacity_(capacity < 2 ? 2 : capacity) {}

  // The next piece into line, its line end cut (at the first carriage return
  // and at the first line feed). complete is false when the piece filled the
  // buffer without reaching its line feed (a longer line goes on in the next).
  // False at the end of the text.
  bool Next(std::string& line, bool* complete = nullptr);

  // Physical lines handed out so far.
  int count() const { return count_; }

 private:
  const std::string& text_;
  size_t capacity_;
  size_t pos_ = 0;
  int count_ = 0;
};

// Reads a whole file into text; at most maxBytes are accepted (a longer file is
// refused). false when it cannot be read.
bool ReadSmallFile(const char* path, size_t maxBytes, std::string& text);

}  // namespace vm
