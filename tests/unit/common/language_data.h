// The plain text of small language data files, for tests that load a language of
// their own: strings, commands and templates.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vmtest {

// Builds one <Lang> file whose NumOfEntries is the entry count; each entry is named "n" plus its
// id, so {{3,"Hi"}} yields Name n3, Id 3, Str Hi, with the text inserted unescaped.
inline std::string LangText(const std::vector<std::pair<int, std::string>>& entries) {
  std::string s = "<Lang>\n<NumOfEntries>" + std::to_string(entries.size()) + "</>\n";
  for (const auto& [id, text] : entries) {
    s += "<Entry>\n<Name>n" + std::to_string(id) + "</>\n<Id>" + std::to_string(id) + "</>\n<Str>" + text +
         "</>\n</Entry>\n";
  }
  return s + "</Lang>\n";
}

// One command argument, copied unescaped into an <Arg> block.
struct ArgDecl {
  const char* name;
  const char* types;
  const char* conditions;
};

// ArgsNum is taken from args.size(), so it always matches the Arg blocks written; the Clerfication
// tag is always empty, and tag names are emitted exactly as spelled here.
inline std::string CmdBlock(const std::string& type, int confirm, const std::string& exec,
                            const std::vector<ArgDecl>& args, const std::string& name, const std::string& format,
                            const std::string& confirmation) {
  std::string s = "<Command>\n<Type>" + type + "</>\n<Confirmation>" + std::to_string(confirm) + "</>\n<ExecType>" +
                  exec + "</>\n<ArgsNum>" + std::to_string(args.size()) + "</>\n";
  for (const ArgDecl& a : args) {
    s += std::string("<Arg>\n<Name>") + a.name + "</>\n<Type>" + a.types + "</>\n<Conditions>" + a.conditions +
         "</>\n</Arg>\n";
  }
  return s + "<CmdName>" + name + "</>\n<ExecFormat>" + format + "</>\n<Clerfication></>\n<Confirmatin>" +
         confirmation + "</>\n</Command>\n";
}

// One template block, mapping a pattern and its args to a command, with all three inserted
// unescaped.
inline std::string TemplateBlock(const std::string& command, const std::string& pattern, const std::string& args) {
  return "<CmdTemplate>\n<Command>" + command + "</>\n<Template>" + pattern + "</>\n<Args>" + args +
         "</>\n</CmdTemplate>\n";
}

}  // namespace vmtest
