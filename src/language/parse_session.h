// The records one typed sentence travels in: the ParseSession with its argument
// values, the result of the command, and the clipboard data an argument may hold.
#pragma once

#include <cstddef>
#include <cstdint>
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

// What was read from the clipboard: a text, or a list of file paths.
struct ClipData {
  std::string text;
  std::string files[kMaxClipFiles];  // ends at the first empty path
};

// The clipboard data's first text: its text, else its first file path; nullptr for none.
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
