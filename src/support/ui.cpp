// Dispatch of UI requests and questions to the current port.
#include "support/ui.h"

#include "support/log.h"
#include "support/text.h"

namespace vm {

namespace {
UiPort* g_port = nullptr;
char g_title[128] = "Velmarin";

void BoxThroughPort(const char* text, const char* caption) {
  if (g_port != nullptr) g_port->ShowMessage(text, caption);
}
}  // namespace

void SetUiPort(UiPort* port) {
  // The log's message boxes (level 0 with flag 4) go to the same place; taking
  // the port away gives them back to whoever had them before.
  static MessageBoxFn previous = nullptr;
  if (port != nullptr && g_port == nullptr) {
    previous = GetMessageBoxHandler();
    SetMessageBoxHandler(BoxThroughPort);
  } else if (port == nullptr && g_port != nullptr) {
    SetMessageBoxHandler(previous);
  }
  g_port = port;
}

UiPort* GetUiPort() { return g_port; }

const char* ProgramTitle() { return g_title; }
void SetProgramTitle(const char* title) {
  CopyBounded(g_title, sizeof g_title, title);
  SetLogCaption(title);
}

void PostUiRequest(const char* text, int kind) {
  if (g_port != nullptr) g_port->Post(kind, text != nullptr ? text : "");
}

int AskYesNo(const char* text) { return g_port != nullptr ? g_port->Ask(text, g_title, false) : ANSWER_NO; }

int AskYesNoCancel(const char* text) { return g_port != nullptr ? g_port->Ask(text, g_title, true) : ANSWER_NO; }

int SelectFromList(const char* title, const std::vector<std::string>& entries) {
  return g_port != nullptr ? g_port->SelectFromList(title, entries) : -1;
}

bool AskText(const char* prompt, std::string& text) { return g_port != nullptr && g_port->AskText(prompt, text); }

void ShowMessage(const char* text) {
  if (g_port != nullptr) g_port->ShowMessage(text, g_title);
}

}  // namespace vm
