// A UI port for tests: records every request and question and answers from
// queues filled by the test (No, -1 and cancel when a queue is empty).
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "support/ui.h"

namespace vmtest {

struct PostedRequest {
  int kind;
  std::string text;
  bool operator==(const PostedRequest& o) const { return kind == o.kind && text == o.text; }
};

class ScriptedUi : public vm::UiPort {
 public:
  ScriptedUi() { vm::SetUiPort(this); }
  ~ScriptedUi() override { vm::SetUiPort(nullptr); }

  void Post(int kind, const char* text) override { posts.push_back({kind, text}); }
  int Ask(const char* text, const char*, bool) override {
    questions.push_back(text);
    if (answers.empty()) return vm::ANSWER_NO;
    int a = answers.front();
    answers.pop_front();
    return a;
  }
  int SelectFromList(const char* title, const std::vector<std::string>& entries) override {
    questions.push_back(title);
    lists.push_back(entries);
    if (selections.empty()) return -1;
    int s = selections.front();
    selections.pop_front();
    return s;
  }
  bool AskText(const char* prompt, std::string& text) override {
    questions.push_back(prompt);
    if (texts.empty()) return false;
    text = texts.front();
    texts.pop_front();
    return true;
  }
  void ShowMessage(const char* text, const char*) override { messages.push_back(text); }

  std::vector<PostedRequest> posts;
  std::vector<std::string> questions;
  std::vector<std::vector<std::string>> lists;
  std::vector<std::string> messages;
  std::deque<int> answers;     // vm::Answer values
  std::deque<int> selections;  // list indexes
  std::deque<std::string> texts;
};

}  // namespace vmtest
