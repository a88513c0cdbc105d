// The one seam between the logic and whoever shows things to the user: the
// command bar's posted requests (PostUiRequest), the questions the logic asks,
// message boxes and the settings window. The main program puts its windows in
// place, vmcli the console, tests a scripted port; with none in place the
// system's own message box is shown and every question is answered No.
#pragma once

#include <cstddef>
#include <functional>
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
  // A request to the command bar: kind and UTF-8 text. The bar carries it out
  // later, from its message loop, so the text must outlive the call: a
  // process-wide buffer or a string-table entry, never a local one.
  virtual void Post(int kind, const char* text) = 0;
  // A question with Yes and No (cancelAllowed adds Cancel); returns an Answer.
  // Asking runs a message loop: requests posted before are carried out, and
  // timers and other messages may arrive before the answer.
  virtual int Ask(const char* text, const char* caption, bool cancelAllowed) = 0;
  // Lets the user pick one entry; its index, or -1 when cancelled.
  virtual int SelectFromList(const char* title, const std::vector<std::string>& entries) = 0;
  // Asks for a line of text; false when cancelled.
  virtual bool AskText(const char* prompt, std::string& text) = 0;
  // Asks for a line of text that validator accepts: a positive answer from it
  // keeps the question open with the text as typed. False when cancelled. A
  // port without a window that can stay open asks again.
  virtual bool AskValidText(const char* prompt, std::string& text,
                            const std::function<int(const char* text)>& validator) {
    for (;;) {
      if (!AskText(prompt, text)) return false;
      if (!validator || validator(text.c_str()) <= 0) return true;
    }
  }
  // A message box with an OK button.
  virtual void ShowMessage(const char* text, const char* caption) = 0;
  // The open-file dialog, starting in startFolder ("" the system's choice); a
  // non-empty filter is both the description and the pattern of its only
  // filter. path receives the chosen file's full path (UTF-8); false when
  // cancelled.
  virtual bool ChooseFile(const char* title, const char* startFolder, const char* filter, std::string& path) = 0;
  // The folder browser, with an edit box for a typed path; false when cancelled.
  virtual bool ChooseFolder(const char* title, std::string& path) = 0;
  // Opens the settings window and returns once it is closed; false when this
  // port has no such window.
  virtual bool OpenSettingsWindow() = 0;
  // Runs work from the message loop, after the requests posted before it have
  // been carried out (a port that carries requests out at once runs it at once).
  virtual void RunFromMessageLoop(std::function<void()> work) = 0;
  // Runs the work RunFromMessageLoop queued, for the message loop it asked to
  // call here (a port that runs the work at once queues none).
  virtual void RunQueued() {}
  // Waits, letting the message loop carry out what was posted meanwhile (a port
  // that carries requests out at once just waits on the clock).
  virtual void Pause(int milliseconds) = 0;

  // Without a port: nothing posted, No to every question, the system's box
  // and file dialogs.
  static UiPort& Default();
};

// The program's title, used as the caption of its message boxes.
const char* ProgramTitle();
void SetProgramTitle(const char* title);

// text must outlive the call (see UiPort::Post).
void PostUiRequest(const char* text, int kind);
int AskYesNo(const char* text);
int AskYesNoCancel(const char* text);
int SelectFromList(const char* title, const std::vector<std::string>& entries);
bool AskText(const char* prompt, std::string& text);
bool AskText(const char* prompt, std::string& text, const std::function<int(const char* text)>& validator);
void ShowMessage(const char* text);
bool ChooseFile(const char* title, const char* startFolder, const char* filter, std::string& path);
bool ChooseFolder(const char* title, std::string& path);

// User-interface strings by id, once a string table is in place (the main
// program's start-up puts it there). Without one, every id is unknown.
class UiStrings {
 public:
  virtual ~UiStrings() = default;
  // Text of id, or nullptr when the id is unknown.
  virtual const char* Text(int id) = 0;
};
// The text of id from the strings in place, or nullptr.
const char* UiString(int id);

}  // namespace vm
