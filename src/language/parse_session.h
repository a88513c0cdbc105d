// The records one typed sentence travels in: the ParseSession with its argument
// values, the result of the command, and the clipboard data an argument may hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "language/catalogue.h"
#include "support/ui.h"

namespace vm {

inline constexpr int kMaxWords = 49;         // words of a sentence
inline constexpr int kMaxArgs = 4;           // argument values of a sentence
inline constexpr size_t kArgTextSize = 148;  // 147 bytes and the terminator
inline constexpr size_t kSentenceMax = 200;  // UTF-8 bytes of a typed sentence, terminator included
inline constexpr size_t kResultTextSize = 2048;
inline constexpr int kMaxClipFiles = 16;
inline constexpr size_t kClipPathSize = 260;                              // one file path, terminator included
inline constexpr size_t kClipInlineSize = kMaxClipFiles * kClipPathSize;  // 4160

// The clipboard formats the clipboard reader takes, by the system's numbers.
enum ClipFormat : int32_t {
  CLIP_NONE = 0,
  CLIP_TEXT = 1,          // 8-bit text
  CLIP_OEMTEXT = 7,       // 8-bit text in the OEM code page
  CLIP_UNICODETEXT = 13,  // UTF-16 text
  CLIP_HDROP = 15,        // a list of files
  CLIP_DSPTEXT = 129,     // 8-bit text a program renders itself
};

// What was read from the clipboard: a text, or a list of file paths. A text
// shorter than the inline area lives in it; a longer one lives in its own heap
// buffer, which is released after the command that used it (ReleaseClipText),
// so that a large clipboard is not held between sentences.
struct ClipData {
  int32_t format = CLIP_NONE;        // the ClipFormat taken; CLIP_NONE when nothing was
  std::unique_ptr<char[]> longText;  // a text too long for the inline area, NUL-terminated
  size_t longTextSize = 0;           // bytes of its buffer
  // A shorter text (NUL-terminated), or up to kMaxClipFiles paths of
  // kClipPathSize bytes each, UTF-8; the first empty path ends the list.
  char inlineArea[kClipInlineSize] = {};

  char* File(int index) { return inlineArea + static_cast<size_t>(index) * kClipPathSize; }
  const char* File(int index) const { return inlineArea + static_cast<size_t>(index) * kClipPathSize; }
};

// Frees the long text, if there is one. The inline area stays as it is.
void ReleaseClipText(ClipData& clip);
// Empties the record: no format, no long text, nothing inline.
void ClearClipData(ClipData& clip);

// The one clipboard record of the process: the clipboard source reads into it
// and leaves a reference to it in the value it fills; the handling of a sentence
// releases its long text after every command.
extern ClipData g_ClipData;

// The clipboard data's first text: its long text, else the start of its inline
// area (a text or the first file path); nullptr for none.
const char* ClipFirstText(const ClipData* clip);

struct ArgValue {
  int32_t type;    // ARG_ value
  int32_t filled;  // nonzero when the text came from the sentence
  char text[kArgTextSize];
  ClipData* clip;  // set only by the clipboard source
};

// The text verifiers and executors use: the text, else the clipboard's first text;
// nullptr when there is none.
const char* ValueText(const ArgValue& value);

struct ParseSession {
  char text[260];  // the sentence as handed to the parser
  char* words[kMaxWords + 1];
  int32_t wordCount;
  CommandDef* command;  // set just before execution
  ArgValue args[kMaxArgs];
  ArgValue* bindings[kMaxArgs];  // per declared argument, the value serving it
};

// The outcome of a command: how the bar shows it and the text it shows.
struct ExecResult {
  int32_t kind;  // DisplayKind
  char text[kResultTextSize];
};

// Writes a message into the result and sets its kind.
void SetResult(ExecResult& result, int kind, const char* text);

// One entry of the completion list, also filled by the preview of an input.
struct CompletionResult {
  int32_t kind;        // a CM_ value, or one of the kinds below
  char* text;          // the completed sentence (completion only)
  const char* detail;  // what the entry would run
};

enum CompletionKind : int32_t {
  KIND_PROGRAM = 67,
  KIND_FILE = 68,
  KIND_FOLDER = 69,
  KIND_NO_MATCH = 70,
  KIND_CHANGE_DIR = 71,
};

}  // namespace vm
