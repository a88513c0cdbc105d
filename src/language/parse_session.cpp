/*
 * Holds the process's single clipboard record and the helpers that empty it or read its first
 * text; an argument value falls back to that text when its own text is empty, and a result
 * receives its kind and a bounded copy of its message.
 */
#include "language/parse_session.h"

#include <cstring>

#include "support/process_state.h"
#include "support/text.h"

namespace vm {

ClipData g_ClipData;

namespace {
// A process-state reset empties the clipboard record, freeing any long text it still holds.
const ProcessStateReset kReset([] { ClearClipData(g_ClipData); });
}  // namespace

void ReleaseClipText(ClipData& clip) {
  clip.longText.reset();
  clip.longTextSize = 0;
}

void ClearClipData(ClipData& clip) {
  ReleaseClipText(clip);
  clip.format = CLIP_NONE;
  memset(clip.inlineArea, 0, sizeof clip.inlineArea);
}

const char* ClipFirstText(const ClipData* clip) {
  if (clip == nullptr) return nullptr;
  // The long text is checked before the inline area because ReleaseClipText frees only the long
  // text and leaves earlier inline content in place.
  if (clip->longText) return clip->longText.get();
  if (clip->inlineArea[0] != '\0') return clip->inlineArea;
  return nullptr;
}

const char* ValueText(const ArgValue& value) {
  // An empty text falls back to the clipboard; a value with no clip gets nullptr through
  // ClipFirstText.
  if (value.text[0] != '\0') return value.text;
  return ClipFirstText(value.clip);
}

void SetResult(ExecResult& result, int kind, const char* text) {
  result.kind = kind;
  // The message is cut to fit the fixed text field of kResultTextSize bytes.
  CopyBounded(result.text, sizeof result.text, text);
}

}  // namespace vm
