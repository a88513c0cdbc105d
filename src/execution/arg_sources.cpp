// Each source reads the argument's accepted types in order (at most four, up to
// the first ARG_NONE) and takes the first it can serve.
#include "execution/arg_sources.h"

#include <memory>
#include <new>

#include "arguments/verifiers.h"
#include "execution/desktop_queries.h"
#include "execution/web_exec.h"
#include "language/settings.h"
#include "support/clock.h"
#include "support/log.h"
#include "support/process_state.h"
#include "support/seam.h"
#include "support/text.h"

namespace vm {

namespace {

constexpr int kTypesRead = 4;
// The check uses the local hour only: 17:59 counts as office time, 18:00 as home.
constexpr int kOfficeFrom = 9;  // office hours: 9:00 to 17:59
constexpr int kOfficeUntil = 18;

// One instance per index, made on first request by ArgSourceFactory and destroyed by
// ReleaseArgSources.
std::unique_ptr<CBaseArgSource> g_sources[kArgSourceCount];

const ProcessStateReset kReset([] { ReleaseArgSources(); });

template <typename Fn>
int32_t FirstAccepted(const ArgSlot& declared, Fn accepts) {
  // Reads at most four declared types, stopping at the first ARG_NONE, and returns the first one
  // accepts allows, or ARG_NONE.
  for (int i = 0; i < kTypesRead && declared.Type[i] != ARG_NONE; ++i) {
    if (accepts(declared.Type[i])) return declared.Type[i];
  }
  return ARG_NONE;
}

bool IsTextual(int32_t format) {
  return format == CLIP_TEXT || format == CLIP_OEMTEXT || format == CLIP_DSPTEXT || format == CLIP_UNICODETEXT;
}

bool TakesClipboardText(int32_t type) {
  switch (type) {
    case ARG_FREE:
    case ARG_SUBJECT:
    case ARG_LOCATION:
    case ARG_SOURCE:
    case ARG_DEST:
    case ARG_EMAIL_ADDRESS:
    case ARG_PHONE:
    case ARG_CONTACT_PERSON:
    case ARG_TEXT:
    case ARG_URL:
    case ARG_TIME:
    case ARG_CALC_INPUT:
      return true;
    default:
      return false;
  }
}

// The indices set the order ProgramArgSources asks in. A failed nothrow allocation gives nullptr,
// which ArgSourceFactory logs.
CBaseArgSource* CreateSource(int index) {
  switch (index) {
    case 0:
      return new (std::nothrow) CClipSource;
    case 1:
      return new (std::nothrow) CLastFileSource;
    case 2:
      return new (std::nothrow) CContactSource;
    case 3:
      return new (std::nothrow) CConfigSource;
    case 4:
      return new (std::nothrow) CLastResultSource;
    case 5:
      return new (std::nothrow) CTimeSource;
    case 6:
      return new (std::nothrow) CLangSource;
    default:
      return nullptr;
  }
}

}  // namespace

// Predicts nothing; CContactSource and CTimeSource inherit this and never fill a value.
int32_t CBaseArgSource::Predict(const ArgSlot&, ArgValue&, ExecResult&) { return 0; }

int32_t CClipSource::Predict(const ArgSlot& declared, ArgValue& value, ExecResult& result) {
  int32_t read = GetClipData(g_ClipData);
  // A read of 0 or less is passed on to the caller unchanged.
  if (read <= 0) return read;
  const bool textual = IsTextual(g_ClipData.format);
  // The verifiers see the clipboard's text as the value's.
  ArgValue copy = value;
  copy.clip = &g_ClipData;
  int32_t last = 0;
  for (int i = 0; i < kTypesRead && declared.Type[i] != ARG_NONE; ++i) {
    const int32_t type = declared.Type[i];
    if (TakesClipboardText(type)) {
      // A non-text clipboard skips the text types without ending the loop, so a later file type
      // can still match.
      if (!textual) continue;
      CBaseArg* verifier = ArgVerifyFactory(type);
      if (verifier == nullptr) continue;
      ArgValue tried = copy;
      tried.type = type;
      last = verifier->Verify(type, tried, result);
      if (last > 0) {
        value.type = type;
        value.clip = &g_ClipData;
        return 1;
      }
    } else if ((type == ARG_FILE || type == ARG_IMAGE) && g_ClipData.format == CLIP_HDROP) {
      // Dropped files serve ARG_FILE or ARG_IMAGE, but the value is always typed ARG_FILE.
      value.type = ARG_FILE;
      value.clip = &g_ClipData;
      return 1;
    }
  }
  // Nothing matched: the text is released and the last verifier's answer is returned, so a refusal
  // message it wrote stays in result. When no verifier ran, 0 is returned.
  ReleaseClipText(g_ClipData);
  return last;
}

int32_t CLastFileSource::Predict(const ArgSlot&, ArgValue&, ExecResult&) { return 0; }
int32_t CLastResultSource::Predict(const ArgSlot&, ArgValue&, ExecResult&) { return 0; }

int32_t CConfigSource::Predict(const ArgSlot& declared, ArgValue& value, ExecResult&) {
  int32_t type = FirstAccepted(
      declared, [](int32_t t) { return t == ARG_MY_ADDRESS || t == ARG_SOURCE || t == ARG_DEST || t == ARG_LOCATION; });
  // The type is written before the checks, so any refusal from this source leaves value.type as
  // ARG_NONE.
  value.type = type;
  if (type == ARG_NONE) return 0;
  struct tm now;
  LocalTimeOf(Seam<Clock>::Get().Now(), now);
  const bool office = now.tm_hour >= kOfficeFrom && now.tm_hour < kOfficeUntil;
  const char* preferred = office ? g_Settings.Office : g_Settings.Home;
  const char* other = office ? g_Settings.Home : g_Settings.Office;
  // Falls back to the other address: at 10:00 with no office address configured, the home address
  // is used.
  const char* address = preferred[0] != '\0' ? preferred : other;
  if (address[0] == '\0') {
    value.type = ARG_NONE;
    return 0;
  }
  CopyBounded(value.text, sizeof value.text, address);
  return 1;
}

int32_t CLangSource::Predict(const ArgSlot& declared, ArgValue& value, ExecResult&) {
  int32_t type = FirstAccepted(declared, [](int32_t t) { return t == ARG_LANG_SOURCE || t == ARG_LANG_DEST; });
  if (type == ARG_NONE) return 0;
  CopyBounded(value.text, sizeof value.text, kLanguagePlaceholder);
  value.type = type;
  return 1;
}

CBaseArgSource* ArgSourceFactory(int index) {
  if (index < 0 || index >= kArgSourceCount) {
    Log(1, LOG_FILE_AND_DEBUGGER, "ArgSourceFactory: No supported exec for arg %d\n", index);
    return nullptr;
  }
  std::unique_ptr<CBaseArgSource>& slot = g_sources[index];
  if (!slot) {
    std::unique_ptr<CBaseArgSource> created(CreateSource(index));
    if (!created) {
      Log(1, LOG_FILE_AND_DEBUGGER, "ArgSourceFactory: Failed to create argVerify type  %d\n", index);
      return nullptr;
    }
    // If Init fails, created deletes the object and the slot stays empty, so the next request
    // tries to create it again.
    if (created->Init() < 0) {
      Log(1, LOG_FILE_AND_DEBUGGER, "ArgSourceFactory: Failed to init ArgVerify type  %d\n", index);
      return nullptr;
    }
    slot = std::move(created);
  }
  return slot.get();
}

void ReleaseArgSources() {
  for (std::unique_ptr<CBaseArgSource>& slot : g_sources) {
    if (!slot) continue;
    // Each source is uninitialised before it is deleted; the result of Uninit is ignored.
    slot->Uninit();
    slot.reset();
  }
}

int32_t ProgramArgSources::Predict(const ArgSlot& slot, ArgValue& value, ExecResult& result) {
  for (int i = 0; i < kArgSourceCount; ++i) {
    CBaseArgSource* source = ArgSourceFactory(i);
    // A source that cannot start is skipped. A source that refuses may still have changed value
    // before the next one runs.
    if (source != nullptr && source->Predict(slot, value, result) > 0) return 1;
  }
  return 0;
}

}  // namespace vm
