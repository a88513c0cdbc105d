// The console's UI port: every request is one line "KIND<TAB>TEXT", questions are
// "?<TAB>TEXT"; answers come from a list given on the command line, then from
// standard input, else No. The file dialogs ask for a typed path; an empty
// answer (or none) cancels them.
#pragma once

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "support/clock.h"
#include "support/seam.h"
#include "support/ui.h"

namespace vm {

class ConsoleUi : public UiPort {
 public:
  ConsoleUi(FILE* out, FILE* in) : out_(out), in_(in) {}
  void AddAnswer(const std::string& answer) { answers_.push_back(answer); }

  void Post(int kind, const char* text) override;
  int Ask(const char* text, const char* caption, bool cancelAllowed) override;
  int SelectFromList(const char* title, const std::vector<std::string>& entries) override;
  bool AskText(const char* prompt, std::string& text) override;
  void ShowMessage(const char* text, const char* caption) override;
  bool ChooseFile(const char* title, const char* startFolder, const char* filter, std::string& path) override;
  bool ChooseFolder(const char* title, std::string& path) override;
  // The console has no settings window: a first run takes the defaults.
  bool OpenSettingsWindow() override { return false; }
  // Every request is printed when it is posted, so nothing is left to wait for.
  void RunFromMessageLoop(std::function<void()> work) override {
    if (work) work();
  }
  void Pause(int milliseconds) override { Seam<Clock>::Get().Wait(milliseconds); }

  // CR, LF and TAB inside a text written as \r, \n and \t.
  static std::string Escape(const char* text);

 private:
  // The next answer, or false when there is none.
  bool NextAnswer(std::string& answer);
  // Asks for a path; false when the answer is empty or there is none.
  bool AskPath(const std::string& prompt, std::string& path);

  FILE* out_;
  FILE* in_;
  std::deque<std::string> answers_;
};

}  // namespace vm
