// Fuzzed clipboards read as GetClipData reads the desktop's: every format in the
// clipboard's order, the file lists (DROPFILES blocks) and the texts another
// program left there, in any shape.
//
// Input: records of one format byte, a 16-bit little-endian length and that many
// bytes (a short last record takes what is left). The format byte picks one of
// the formats the reader knows, or one it passes over.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "execution/clipboard_memory.h"
#include "execution/desktop_queries.h"
#include "support/log.h"
#include "support/seam.h"

namespace {
constexpr uint32_t kFormats[] = {1, 7, 13, 15, 129, 2, 11, 49161};
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vm::SetDebugLevel(-1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vm::MemoryClipboard board;
  vm::ScopedSeam<vm::ClipboardEdge> use(board);
  size_t at = 0;
  while (at + 3 <= size) {
    const uint32_t format = kFormats[data[at] % (sizeof kFormats / sizeof kFormats[0])];
    size_t length = static_cast<size_t>(data[at + 1]) | (static_cast<size_t>(data[at + 2]) << 8);
    at += 3;
    if (length > size - at) length = size - at;
    board.Put(format, std::vector<uint8_t>(data + at, data + at + length));
    at += length;
  }

  static vm::ClipData clip;
  const int32_t r = vm::GetClipData(clip);
  if (r < -1 || r > 1) __builtin_trap();
  if (board.IsOpen()) __builtin_trap();
  if (r != 1) {
    if (clip.format != vm::CLIP_NONE || clip.longText || vm::ClipFirstText(&clip) != nullptr) __builtin_trap();
    return 0;
  }
  switch (clip.format) {
    case vm::CLIP_HDROP:
      if (clip.longText || clip.File(0)[0] == '\0') __builtin_trap();
      for (int i = 0; i < vm::kMaxClipFiles; ++i) {
        if (memchr(clip.File(i), 0, vm::kClipPathSize) == nullptr) __builtin_trap();
      }
      break;
    case vm::CLIP_TEXT:
    case vm::CLIP_OEMTEXT:
    case vm::CLIP_DSPTEXT:
    case vm::CLIP_UNICODETEXT:
      if (clip.longText) {
        if (clip.longTextSize == 0 || memchr(clip.longText.get(), 0, clip.longTextSize) == nullptr) __builtin_trap();
        if (strlen(clip.longText.get()) < vm::kClipInlineSize) __builtin_trap();  // it would have fitted inline
      } else if (memchr(clip.inlineArea, 0, sizeof clip.inlineArea) == nullptr) {
        __builtin_trap();
      }
      break;
    default:
      __builtin_trap();
  }
  vm::ReleaseClipText(clip);
  return 0;
}
