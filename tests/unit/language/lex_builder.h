// Builds small Lex.xml texts and trees for the template and parser tests.
#pragma once

#include <string>

#include "common/envelope_fixture.h"
#include "common/test_env.h"
#include "language/catalogue.h"
#include "language/parser.h"
#include "language/string_table.h"
#include "language/init_parser.h"
#include "language/template_tree.h"
#include "language/vocabulary.h"
#include "language/words.h"
#include "support/tagged_line.h"

namespace vmtest {

inline std::string LexBlock(const std::string& command, const std::string& pattern, const std::string& args) {
  return "<CmdTemplate>\n  <Command>" + command + "</>\n  <Template>" + pattern + "</>\n  <Args>" + args +
         "</>\n</CmdTemplate>\n";
}

// The shipped data file name (data/), enveloped into dir as the build does; its path.
inline std::string ShippedData(const ScopedTempDir& dir, const char* name) {
  return WriteEnveloped(dir, name, ReadFileBytes(FixturePath(std::string("../../data/") + name)));
}

// The shipped strings, word sections and catalogue loaded, and the shipped
// templates built into the tree with the program index (programs only from the
// folders the test gives); false when any of them fails to load.
inline bool LoadShippedLanguage(const ScopedTempDir& dir) {
  const std::string lex = ShippedData(dir, "Lex.xml");
  return vm::LoadStrings(ShippedData(dir, "lang.xml").c_str()) == 1 &&
         vm::LoadWords(ShippedData(dir, "Words.xml").c_str()) == 1 &&
         vm::LoadCmds(ShippedData(dir, "Cmds.xml").c_str()) == 1 && vm::InitParser(lex.c_str(), "", true) == 1 &&
         vm::InitParser(lex.c_str(), "", false) == 1;
}

// Writes plain as an enveloped Lex.xml and runs both passes of InitParser.
inline int BuildTree(const ScopedTempDir& dir, const std::string& plain, std::string* path = nullptr) {
  std::string p = WriteEnveloped(dir, "Lex.xml", plain);
  if (path != nullptr) *path = p;
  if (vm::InitParser(p.c_str(), nullptr, true) != 1) return -1;
  return vm::InitParser(p.c_str(), nullptr, false);
}

// Parses sentence as the bar does: "COMMAND|argument|argument" for the command
// matched and its filled arguments' texts; "" when no command matches.
inline std::string ParsedText(const std::string& sentence) {
  vm::ParseSession& s = vm::g_ParseSession;
  s = vm::ParseSession{};
  vm::CmdTemplate* t = vm::ParseCommandStr(s, sentence.c_str());
  if (t == nullptr) return "";
  std::string out = vm::KeyToName(t->command, vm::kCommandTypes);
  for (const vm::ArgValue& a : s.args) {
    if (a.filled) out += "|" + std::string(a.text);
  }
  return out;
}

}  // namespace vmtest
