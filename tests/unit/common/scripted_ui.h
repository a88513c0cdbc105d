// A UI port for tests: records every request and question and answers from
// queues filled by the test (No, -1 and cancel when a queue is empty).
//
// Like the command bar, it does not read a posted text when it is posted: the
// bar gets a pointer and reads it from its message loop, after the logic has
// returned (or while a question runs its loop). So the texts are read only when
// the test lets the loop run (Posts(), or a question being asked), and a text
// that did not outlive the call fails the test the way it would fail the bar.
// Work handed to RunFromMessageLoop runs then too, in order with the requests.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/seam.h"
#include "support/ui.h"

namespace vmtest {

// One file dialog or folder browser shown (folder: the browser; it has no start
// folder and no filter).
struct ShownDialog {
  bool folder;
  std::string title;
  std::string startFolder;
  std::string filter;
  bool operator==(const ShownDialog& o) const {
    return folder == o.folder && title == o.title && startFolder == o.startFolder && filter == o.filter;
  }
};

struct PostedRequest {
  int kind;
  std::string text;
  bool operator==(const PostedRequest& o) const { return kind == o.kind && text == o.text; }
};

class ScriptedUi : public vm::UiPort {
 public:
  ScriptedUi() : use_(*this) {}

  void Post(int kind, const char* text) override { pending_.push_back({kind, text, nullptr}); }
  void RunFromMessageLoop(std::function<void()> work) override { pending_.push_back({0, nullptr, std::move(work)}); }
  int Ask(const char* text, const char*, bool) override {
    RunMessageLoop();
    questions.push_back(text);
    if (whileAsking) std::exchange(whileAsking, nullptr)();
    if (answers.empty()) return vm::ANSWER_NO;
    int a = answers.front();
    answers.pop_front();
    return a;
  }
  int SelectFromList(const char* title, const std::vector<std::string>& entries) override {
    RunMessageLoop();
    questions.push_back(title);
    lists.push_back(entries);
    if (selections.empty()) return -1;
    int s = selections.front();
    selections.pop_front();
    return s;
  }
  bool AskText(const char* prompt, std::string& text) override {
    RunMessageLoop();
    questions.push_back(prompt);
    if (texts.empty()) return false;
    text = texts.front();
    texts.pop_front();
    return true;
  }
  void ShowMessage(const char* text, const char*) override {
    RunMessageLoop();
    messages.push_back(text);
  }
  bool ChooseFile(const char* title, const char* startFolder, const char* filter, std::string& path) override {
    RunMessageLoop();
    dialogs.push_back({false, title, startFolder, filter});
    return NextChoice(path);
  }
  bool ChooseFolder(const char* title, std::string& path) override {
    RunMessageLoop();
    dialogs.push_back({true, title, "", ""});
    return NextChoice(path);
  }
  // The loop runs during a pause; the pause itself takes no time and is noted.
  void Pause(int milliseconds) override {
    RunMessageLoop();
    pauses.push_back(milliseconds);
  }
  bool OpenSettingsWindow() override {
    ++settingsWindows;
    return settingsWindowShown ? settingsWindowShown() : false;
  }

  // The requests carried out so far, reading the ones still waiting.
  const std::vector<PostedRequest>& Posts() {
    RunMessageLoop();
    return posts_;
  }
  void ClearPosts() {
    RunMessageLoop();
    posts_.clear();
  }

  std::vector<std::string> questions;
  std::vector<std::vector<std::string>> lists;
  std::vector<std::string> messages;
  std::deque<int> answers;     // vm::Answer values
  std::deque<int> selections;  // list indexes
  std::deque<std::string> texts;
  std::vector<ShownDialog> dialogs;
  std::deque<std::string> choices;  // the dialogs' answers: a path, or "" to cancel
  // Runs once, while the next question waits for its answer: what the message
  // loop of a real question box would handle then (timers, other windows' messages).
  std::function<void()> whileAsking;
  // The settings window: how often it was opened, and what it does.
  std::vector<int> pauses;
  int settingsWindows = 0;
  std::function<bool()> settingsWindowShown;

 private:
  struct Pending {
    int kind;
    const char* text;
    std::function<void()> work;
  };
  bool NextChoice(std::string& path) {
    if (choices.empty()) return false;
    std::string choice = choices.front();
    choices.pop_front();
    if (choice.empty()) return false;
    path = choice;
    return true;
  }
  // Carries out what was posted, in order; work may post more, or ask, which
  // runs a loop of its own over the rest.
  void RunMessageLoop() {
    while (!pending_.empty()) {
      Pending p = std::move(pending_.front());
      pending_.pop_front();
      if (p.work) {
        p.work();
      } else {
        posts_.push_back({p.kind, p.text});
      }
    }
  }

  std::deque<Pending> pending_;
  std::vector<PostedRequest> posts_;
  vm::ScopedSeam<vm::UiPort> use_;
};

}  // namespace vmtest
