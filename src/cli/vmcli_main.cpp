// vmcli: the command bar's logic on a console, over the installed data.
//   vmcli [--answer TEXT | --record | SENTENCE]...  handle each sentence as typed;
//                                                   --answer queues an answer for the
//                                                   questions to come, --record starts
//                                                   (asking for a script's name) or
//                                                   stops recording a script
//   vmcli --parse SENTENCE                          show what the parser matches
//   vmcli --preview SENTENCE                        show the preview of a sentence
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/startup.h"
#include "cli/console_ui.h"
#include "execution/input_handler.h"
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
      "       vmcli --preview SENTENCE\n",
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
    puts("no command");
    return 1;
  }
  printf("%s\n%s\n", Name(t->command, vm::kCommandTypes).c_str(), t->text);
  for (const vm::ArgValue& a : vm::g_ParseSession.args) {
    if (a.filled) printf("%s\t%s\n", Name(a.type, vm::kArgTypes).c_str(), vm::ConsoleUi::Escape(a.text).c_str());
  }
  return 0;
}

int PrintPreview(const std::u16string& sentence) {
  vm::CompletionResult preview{};
  vm::HandleUserInput(sentence.c_str(), &preview, 0);
  printf("%d\t%s\n", preview.kind, vm::ConsoleUi::Escape(preview.detail).c_str());
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(vm::win::Narrow(argv[i]));
  if (args.empty()) return Usage();

  vm::SetLogConsole(stderr);  // standard output carries the answers only
  vm::ConsoleUi ui(stdout, stdin);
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
  if (args[0] == "--parse" || args[0] == "--preview") {
    if (args.size() < 2) return Usage();
    std::string sentence = args[1];
    for (size_t i = 2; i < args.size(); ++i) sentence += " " + args[i];
    if (args[0] == "--parse") return PrintParse(sentence);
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
