// vmcli: the command bar's logic on a console, over the installed data.
//   vmcli [--answer TEXT | --record | SENTENCE]...  handle each sentence as typed;
//                                                   --answer queues an answer for the
//                                                   questions to come, --record starts
//                                                   (asking for a script's name) or
//                                                   stops recording a script
//   vmcli --parse SENTENCE                          show what the parser matches (or the
//                                                   program Enter starts for a partial name)
//   vmcli --explain SENTENCE                        show the best readings the parser
//                                                   weighed, with their scores and
//                                                   argument splits, and the one taken
//   vmcli --preview SENTENCE                        show the preview of a sentence
//   vmcli --complete TEXT                           list the completions of a partial
//                                                   sentence as the bar would, one a
//                                                   line: KIND<TAB>TEXT<TAB>DETAIL
//   vmcli --tab TEXT                                show what Tab makes of TEXT over
//                                                   those completions
//   vmcli --os-version                              show what the version query answers:
//                                                   PLATFORM MAJOR.MINOR
// Standard output carries the answers only: the log's console lines go to
// standard error, and so do the bar's requests with --complete and --tab.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/startup.h"
#include "cli/console_ui.h"
#include "execution/completion.h"
#include "execution/input_handler.h"
#include "execution/os_version_edge.h"
#include "execution/script_files.h"
#include "execution/working_dirs.h"
#include "language/parser.h"
#include "language/vocabulary.h"
#include "support/log.h"
#include "support/seam.h"
#include "support/text.h"
#include "support/win32_owners.h"

namespace {

int Usage() {
  fputs(
      "usage: vmcli [--answer TEXT | --record | SENTENCE]...\n"
      "       vmcli --parse SENTENCE\n"
      "       vmcli --explain SENTENCE\n"
      "       vmcli --preview SENTENCE\n"
      "       vmcli --complete TEXT\n"
      "       vmcli --tab TEXT\n"
      "       vmcli --os-version\n",
      stderr);
  return 2;
}

std::string Name(int32_t key, const vm::NameEntry* table) {
  for (const vm::NameEntry* e = table; std::strcmp(e->name, " ") != 0; ++e) {
    if (e->key == key) return e->name;
  }
  return std::to_string(key);
}

int PrintParse(const std::string& sentence) {
  vm::g_ParseSession = vm::ParseSession{};
  vm::CmdTemplate* t = vm::ParseCommandStr(vm::g_ParseSession, sentence.c_str());
  if (t == nullptr) {
    // What the parser does not read, Enter may still start: the program the
    // completion list shows first.
    if (const char* program = vm::ProgramOnEnter(sentence.c_str())) {
      printf("%s\n%s\n", Name(vm::CM_SHELL, vm::kCommandTypes).c_str(), program);
      return 0;
    }
    puts("no command");
    return 1;
  }
  printf("%s\n%s\n", Name(t->command, vm::kCommandTypes).c_str(), t->text);
  for (const vm::ArgValue& a : vm::g_ParseSession.args) {
    if (a.filled) printf("%s\t%s\n", Name(a.type, vm::kArgTypes).c_str(), vm::ConsoleUi::Escape(a.text).c_str());
  }
  return 0;
}

// The readings weighed, best first, then what the parser took.
int PrintExplain(const std::string& sentence) {
  vm::g_ParseSession = vm::ParseSession{};
  vm::CmdTemplate* t = vm::ParseCommandStr(vm::g_ParseSession, sentence.c_str());
  const vm::Readings& readings = vm::LastReadings();
  if (readings.plainFound) printf("walk  %s\n", vm::ConsoleUi::Escape(vm::DescribeReading(readings.plain).c_str()).c_str());
  for (int i = 0; i < readings.count; ++i) {
    printf("%d     %s\n", i + 1, vm::ConsoleUi::Escape(vm::DescribeReading(readings.best[i]).c_str()).c_str());
  }
  printf("steps %d\n", readings.steps);
  if (t == nullptr) {
    puts("taken: no command");
    return 1;
  }
  printf("taken: %s", Name(t->command, vm::kCommandTypes).c_str());
  for (const vm::ArgValue& a : vm::g_ParseSession.args) {
    if (a.filled) printf(" | %s", vm::ConsoleUi::Escape(a.text).c_str());
  }
  puts("");
  return 0;
}

int PrintPreview(const std::u16string& sentence) {
  vm::CompletionResult preview{};
  vm::HandleUserInput(sentence.c_str(), &preview, 0);
  printf("%d\t%s\n", preview.kind, vm::ConsoleUi::Escape(preview.detail).c_str());
  return 0;
}

// The completions of text as the bar asks for them: folders for a "cd" sentence,
// else the sentences and file names.
int Complete(const std::string& text, vm::CompletionResult* results) {
  std::u16string wide = vm::Utf8ToUtf16(text.c_str());
  int32_t width = 0;
  int n = vm::GetDirs(wide.c_str(), results, vm::kMaxCompletions, &width);
  if (n == vm::kNotFolderCommand) n = vm::GetNextAutoComplit(text.c_str(), results, vm::kMaxCompletions);
  return n;
}

int PrintCompletions(const std::string& text) {
  vm::CompletionResult results[vm::kMaxCompletions] = {};
  int n = Complete(text, results);
  for (int i = 0; i < n; ++i) {
    printf("%d\t%s\t%s\n", results[i].kind, vm::ConsoleUi::Escape(results[i].text).c_str(),
           vm::ConsoleUi::Escape(results[i].detail).c_str());
  }
  return 0;
}

// Tab over the completions, with the bar's limits: the input's 258 characters
// and the list's entries of up to 259.
int PrintTab(const std::string& text) {
  vm::CompletionResult results[vm::kMaxCompletions] = {};
  int n = Complete(text, results);
  std::vector<std::u16string> entries;
  std::vector<const char16_t*> pointers;
  for (int i = 0; i < n; ++i)
    entries.push_back(vm::Utf8ToUtf16(results[i].text != nullptr ? results[i].text : "", 259));
  for (const std::u16string& e : entries) pointers.push_back(e.c_str());
  std::u16string input = vm::Utf8ToUtf16(text.c_str(), 258);
  char16_t out[259] = {};
  vm::ExtendCompletion(input.c_str(), pointers.data(), static_cast<int>(pointers.size()), out, 259);
  printf("%s\n", vm::ConsoleUi::Escape(vm::Utf16ToUtf8(out).c_str()).c_str());
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(vm::win::Narrow(argv[i]));
  if (args.empty()) return Usage();
  if (args[0] == "--os-version") {
    // The version query as the program's own manifest lets Windows answer it.
    vm::OsVersionInfo info;
    if (!vm::OsVersionEdge::Default().Query(info)) return 1;
    printf("%d %u.%u\n", info.platform, static_cast<unsigned>(info.major), static_cast<unsigned>(info.minor));
    return 0;
  }

  vm::SetLogConsole(stderr);  // standard output carries the answers only
  // Completing posts the bar's prompt: not an answer.
  bool listing = args[0] == "--complete" || args[0] == "--tab";
  vm::ConsoleUi ui(listing ? stderr : stdout, stdin);
  vm::ScopedSeam<vm::UiPort> useConsole(ui);
  vm::ProgramParts parts;
  if (vm::InitLogic() != 1) {
    fputs("vmcli: the language data could not be loaded (see the log)\n", stderr);
    return 1;
  }
  // Like the bar, vmcli starts in the working folder the last run left, and
  // leaves its own for the next.
  vm::RestoreWorkingDir();
  struct Shutdown {
    ~Shutdown() { vm::ShutdownLogic(); }
  } shutdown;
  if (args[0] == "--parse" || args[0] == "--explain" || args[0] == "--preview" || listing) {
    if (args.size() < 2) return Usage();
    std::string sentence = args[1];
    for (size_t i = 2; i < args.size(); ++i) sentence += " " + args[i];
    if (args[0] == "--parse") return PrintParse(sentence);
    if (args[0] == "--explain") return PrintExplain(sentence);
    if (args[0] == "--complete") return PrintCompletions(sentence);
    if (args[0] == "--tab") return PrintTab(sentence);
    return PrintPreview(vm::Utf8ToUtf16(sentence.c_str()));
  }
  int done = 0;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--answer") {
      if (i + 1 >= args.size()) return Usage();
      ui.AddAnswer(args[++i]);
    } else if (args[i] == "--record") {
      vm::ToggleRecording();
      ++done;
    } else {
      vm::HandleUserInput(vm::Utf8ToUtf16(args[i].c_str()).c_str(), nullptr, 0);
      ++done;
    }
  }
  return done > 0 ? 0 : Usage();
}
