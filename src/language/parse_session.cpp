#include "language/parse_session.h"

#include "support/text.h"

namespace vm {

const char* ClipFirstText(const ClipData* clip) {
  if (clip == nullptr) return nullptr;
  if (!clip->text.empty()) return clip->text.c_str();
  if (!clip->files[0].empty()) return clip->files[0].c_str();
  return nullptr;
}

const char* ValueText(const ArgValue& value) {
  if (value.text[0] != '\0') return value.text;
  return ClipFirstText(value.clip);
}

void SetResult(ExecResult& result, int kind, const char* text) {
  result.kind = kind;
  CopyBounded(result.text, sizeof result.text, text);
}

}  // namespace vm
