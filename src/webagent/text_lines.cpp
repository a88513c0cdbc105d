/*
 * Splits text held in memory into fgets-sized pieces, and reads a whole file into a string for it.
 */
#include "webagent/text_lines.h"

#include <cstring>

#include "support/files_edge.h"

namespace vm {

bool TextLines::Next(std::string& line, bool* complete) {
  if (pos_ >= text_.size()) return false;
  const size_t room = capacity_ - 1;
  const size_t left = text_.size() - pos_;
  const size_t window = left < room ? left : room;
  const void* lf = memchr(text_.data() + pos_, '\n', window);
  // With capacity 260, a 300-byte line comes out as pieces of 259 and 41 bytes.
  size_t take = lf != nullptr ? static_cast<size_t>(static_cast<const char*>(lf) - (text_.data() + pos_)) + 1 : window;
  bool ended = lf != nullptr || take == left;
  line.assign(text_, pos_, take);
  pos_ += take;
  if (!ended) {
    // A line that fills the buffer exactly is whole when its line end follows.
    if (text_.compare(pos_, 1, "\n") == 0) {
      pos_ += 1;
      ended = true;
    } else if (text_.compare(pos_, 2, "\r\n") == 0) {
      pos_ += 2;
      ended = true;
    }
  }
  ++count_;
  // The set is built with its length so that byte 0 is one of the cut characters; a plain literal
  // would end at it.
  const size_t cut = line.find_first_of(std::string("\r\n\0", 3));
  if (cut != std::string::npos) line.resize(cut);
  if (complete != nullptr) *complete = ended;
  return true;
}

bool ReadSmallFile(const char* path, size_t maxBytes, std::string& text) {
  text.clear();
  FilePtr f = OpenFileUtf8(path, "rb");
  if (!f) return false;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f.get())) > 0) {
    // A file over maxBytes is refused and text is cleared. A read error returns false with text as
    // far as it got.
    if (text.size() + n > maxBytes) {
      text.clear();
      return false;
    }
    text.append(buffer, n);
  }
  return ferror(f.get()) == 0;
}

}  // namespace vm
