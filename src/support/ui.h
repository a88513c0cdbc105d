// The one seam between the logic and whoever shows things to the user: the
// command bar's posted requests (PostUiRequest) and the questions the logic asks.
// The main program plugs in its windows, vmcli the console, tests a scripted port.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vm {

// Display kinds of a request, the same as an execution result's.
enum DisplayKind : int {
  RES_HIDE_BAR = 0,
  RES_MESSAGE_BOX = 1,
  RES_RESULT_LINE = 2,
  RES_INPUT_LINE = 3,
  RES_TEXT_WINDOW = 4,
};

enum Answer : int {
  ANSWER_NO = 0,
  ANSWER_YES = 1,
  ANSWER_CANCEL = 2,
};

class UiPort {
 public:
  virtual ~UiPort() = default;
  // A request to the command bar: kind and UTF-8 text.
  virtual void Post(int kind, const char* text) = 0;
  // A question with Yes and No (cancelAllowed adds Cancel); returns an Answer.
  virtual int Ask(const char* text, const char* caption, bool cancelAllowed) = 0;
  // Lets the user pick one entry; its index, or -1 when cancelled.
  virtual int SelectFromList(const char* title, const std::vector<std::string>& entries) = 0;
  // Asks for a line of text; false when cancelled.
  virtual bool AskText(const char* prompt, std::string& text) = 0;
  // A message box with an OK button.
  virtual void ShowMessage(const char* text, const char* caption) = 0;
};

// The port in use; with none set, requests are dropped and questions answered No.
void SetUiPort(UiPort* port);
UiPort* GetUiPort();

// The program's title, used as the caption of its message boxes.
const char* ProgramTitle();
void SetProgramTitle(const char* title);

void PostUiRequest(const char* text, int kind);
int AskYesNo(const char* text);
int AskYesNoCancel(const char* text);
int SelectFromList(const char* title, const std::vector<std::string>& entries);
bool AskText(const char* prompt, std::string& text);
void ShowMessage(const char* text);

}  // namespace vm
