// Dispatch of UI requests and questions to the port in place.
#include "support/ui.h"

#include "support/clock.h"
#include "support/process_state.h"
#include "support/seam.h"
#include "support/text.h"
#include "support/ui_edge.h"

namespace vm {

namespace {

constexpr char kDefaultTitle[] = "Velmarin";
// The live caption, starting as the default. CopyBounded cuts any longer title to 127 bytes plus
// the terminator.
char g_title[128] = "Velmarin";

// The lambda copies the default title back into g_title. It is handed to ProcessStateReset, which
// decides when it runs.
const ProcessStateReset kReset([] { CopyBounded(g_title, sizeof g_title, kDefaultTitle); });

// The port in use until one is installed: posts vanish, questions answer No, lists give -1, text
// asks count as cancelled, there is no settings window, and message boxes and file or folder
// choices go to the system's own dialogs.
class NoWindows final : public UiPort {
 public:
  void Post(int, const char*) override {}
  int Ask(const char*, const char*, bool) override { return ANSWER_NO; }
  int SelectFromList(const char*, const std::vector<std::string>&) override { return -1; }
  bool AskText(const char*, std::string&) override { return false; }
  void ShowMessage(const char* text, const char* caption) override { SystemMessageBox(text, caption); }
  bool ChooseFile(const char* title, const char* startFolder, const char* filter, std::string& path) override {
    return SystemChooseFile(title, startFolder, filter, path);
  }
  bool ChooseFolder(const char* title, std::string& path) override { return SystemChooseFolder(title, path); }
  bool OpenSettingsWindow() override { return false; }
  // Nothing is queued here, so the work runs at once; an empty function is skipped.
  void RunFromMessageLoop(std::function<void()> work) override {
    if (work) work();
  }
  void Pause(int milliseconds) override { Seam<Clock>::Get().Wait(milliseconds); }
};

// The seam is read again on every call, so a ScopedSeam installed or removed between calls takes
// effect on the next one.
UiPort& Port() { return Seam<UiPort>::Get(); }

}  // namespace

UiPort& UiPort::Default() {
  static NoWindows port;
  return port;
}

const char* ProgramTitle() { return g_title; }
// A null title copies nothing and leaves the caption empty.
void SetProgramTitle(const char* title) { CopyBounded(g_title, sizeof g_title, title); }

// A null text becomes a string literal, which outlives the call as Post requires.
void PostUiRequest(const char* text, int kind) { Port().Post(kind, text != nullptr ? text : ""); }
int AskYesNo(const char* text) { return Port().Ask(text, g_title, false); }
int AskYesNoCancel(const char* text) { return Port().Ask(text, g_title, true); }
int SelectFromList(const char* title, const std::vector<std::string>& entries) {
  return Port().SelectFromList(title, entries);
}
bool AskText(const char* prompt, std::string& text) { return Port().AskText(prompt, text); }
// Unless the port overrides AskValidText, the question is asked again while the validator returns
// a positive value.
bool AskText(const char* prompt, std::string& text, const std::function<int(const char* text)>& validator) {
  return Port().AskValidText(prompt, text, validator);
}
void ShowMessage(const char* text) { Port().ShowMessage(text, g_title); }
// Null arguments become "", so ports never see null; an empty startFolder leaves the choice to the
// system.
bool ChooseFile(const char* title, const char* startFolder, const char* filter, std::string& path) {
  return Port().ChooseFile(title != nullptr ? title : "", startFolder != nullptr ? startFolder : "",
                           filter != nullptr ? filter : "", path);
}
bool ChooseFolder(const char* title, std::string& path) {
  return Port().ChooseFolder(title != nullptr ? title : "", path);
}

// UiStrings has no Default, so Current is nullptr until a table is installed, and every id then
// gives nullptr.
const char* UiString(int id) {
  UiStrings* strings = Seam<UiStrings>::Current();
  return strings != nullptr ? strings->Text(id) : nullptr;
}

}  // namespace vm
