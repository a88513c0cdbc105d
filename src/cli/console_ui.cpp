/*
 * Writes every UI request to the output stream as one line: the kind, or "?" for a question, then
 * a tab and the text, escaped so embedded line breaks cannot split it. Each flush means a reader
 * sees the request before the program waits. Answers come from NextAnswer: first the queued ones
 * in the order they were added, then lines from the input stream. When neither has one, each
 * asking method falls back to its refusal: No, -1 or false. The file and folder choosers fold
 * their title and hints into a prompt and take a typed path.
 */
#include "cli/console_ui.h"

#include <cstring>

#include "support/ascii.h"

namespace vm {

std::string ConsoleUi::Escape(const char* text) {
  std::string out;
  // A null text is read as empty, so Escape(nullptr) gives "".
  for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
    switch (*p) {
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out.push_back(*p);
    }
  }
  return out;
}

void ConsoleUi::Post(int kind, const char* text) {
  fprintf(out_, "%d\t%s\n", kind, Escape(text).c_str());
  fflush(out_);
}

bool ConsoleUi::NextAnswer(std::string& answer) {
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
    return true;
  }
  if (in_ == nullptr) return false;
  char line[512];
  // fgets stops after 511 characters, so the rest of a longer line stays in the stream and becomes
  // the next answer.
  if (fgets(line, sizeof line, in_) == nullptr) return false;
  // Cuts at the first CR or LF, so "yes\r\n" becomes "yes".
  line[strcspn(line, "\r\n")] = '\0';
  answer = line;
  return true;
}

int ConsoleUi::Ask(const char* text, const char*, bool cancelAllowed) {
  fprintf(out_, "?\t%s\n", Escape(text).c_str());
  fflush(out_);
  std::string a;
  if (!NextAnswer(a)) return ANSWER_NO;
  // The match is case-sensitive: "Yes" or "YES" falls through to No.
  if (a == "yes" || a == "y") return ANSWER_YES;
  // "cancel" counts only when the caller allows it; otherwise it is No like any other word.
  if (cancelAllowed && (a == "cancel" || a == "c")) return ANSWER_CANCEL;
  return ANSWER_NO;
}

int ConsoleUi::SelectFromList(const char* title, const std::vector<std::string>& entries) {
  std::string text = title != nullptr ? title : "";
  for (size_t i = 0; i < entries.size(); ++i) text += "\n" + std::to_string(i + 1) + ") " + entries[i];
  fprintf(out_, "?\t%s\n", Escape(text.c_str()).c_str());
  fflush(out_);
  std::string a;
  if (!NextAnswer(a)) return -1;
  int n = ReadDecimal(a.c_str());
  // Entries are shown from 1, so with three entries the answer "2" returns index 1, while "4"
  // returns -1.
  return n >= 1 && n <= static_cast<int>(entries.size()) ? n - 1 : -1;
}

bool ConsoleUi::AskText(const char* prompt, std::string& text) {
  fprintf(out_, "?\t%s\n", Escape(prompt).c_str());
  fflush(out_);
  return NextAnswer(text);
}

void ConsoleUi::ShowMessage(const char* text, const char*) { Post(RES_MESSAGE_BOX, text); }

bool ConsoleUi::AskPath(const std::string& prompt, std::string& path) {
  fprintf(out_, "?\t%s\n", Escape(prompt.c_str()).c_str());
  fflush(out_);
  std::string answer;
  // An empty line cancels just as a missing answer does.
  if (!NextAnswer(answer) || answer.empty()) return false;
  path = answer;
  return true;
}

bool ConsoleUi::ChooseFile(const char* title, const char* startFolder, const char* filter, std::string& path) {
  std::string prompt = title != nullptr ? title : "";
  // Hints are added only when non-empty, each on its own line, which Escape later writes as \n.
  if (startFolder != nullptr && *startFolder != '\0') prompt += std::string("\nin: ") + startFolder;
  if (filter != nullptr && *filter != '\0') prompt += std::string("\nfiles: ") + filter;
  return AskPath(prompt, path);
}

bool ConsoleUi::ChooseFolder(const char* title, std::string& path) {
  return AskPath(title != nullptr ? title : "", path);
}

}  // namespace vm
