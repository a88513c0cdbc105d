// Partial sentences over the shipped lexicon and a few program names, as the bar
// completes them while the user types: the folder completion with the UTF-16 text,
// the type completion with the UTF-8 one, then Tab over what was listed.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "execution/completion.h"
#include "language/init_parser.h"
#include "language/program_matcher.h"
#include "language/template_tree.h"
#include "shipped_lexicon.h"
#include "support/log.h"
#include "support/text.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vm::SetDebugLevel(0);
  if (!BuildShippedLexicon("fuzz_completion")) return 0;
  // Programs as the index adds them, within the spare room of the tree, and to the matcher.
  static const char* const programs[][2] = {{"notepad", "C:\\Windows\\notepad.exe"},
                                            {"Notes", "C:\\Notes\\notes.exe"},
                                            {"send", "C:\\Tools\\send.exe"},
                                            {"Sea", "C:\\Sea\\sea.exe"}};
  for (const auto& p : programs) {
    vm::ParseTemplate(nullptr, p[0], p[1], false);
    vm::ProgramName name;
    name.name = p[0];
    name.length = strlen(p[0]);
    name.commandLine = p[1];
    vm::AddProgramName(name);
  }
  vm::FinishProgramNames(0);
  vm::InitParser(nullptr, nullptr, false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The bar's input holds at most 258 UTF-16 characters: up to 774 bytes of UTF-8.
  std::string text(reinterpret_cast<const char*>(data), size < 774 ? size : 774);
  text = text.c_str();
  std::u16string wide = vm::Utf8ToUtf16(text.c_str(), 258);
  vm::CompletionResult results[vm::kMaxCompletions] = {};
  int32_t width = 0;
  int n = vm::GetDirs(wide.c_str(), results, vm::kMaxCompletions, &width);
  if (n == vm::kNotFolderCommand) n = vm::GetNextAutoComplit(text.c_str(), results, vm::kMaxCompletions);
  std::vector<std::u16string> entries;
  for (int i = 0; i < n; ++i)
    entries.push_back(vm::Utf8ToUtf16(results[i].text != nullptr ? results[i].text : "", 259));
  std::vector<const char16_t*> pointers;
  for (const std::u16string& e : entries) pointers.push_back(e.c_str());
  char16_t out[259];
  vm::ExtendCompletion(wide.c_str(), pointers.data(), static_cast<int>(pointers.size()), out,
                       sizeof out / sizeof out[0]);
  return 0;
}
