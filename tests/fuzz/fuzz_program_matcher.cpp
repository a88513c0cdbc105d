// The program matcher over names and queries of any bytes: each line but the
// last is a name (its first byte gives how many of its bytes are vendor words),
// the last line is the query, asked letter by letter as it is typed. The list
// must come out ranked: tiers never get better further down, and no entry is
// listed twice.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "language/program_matcher.h"
#include "support/log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vm::SetDebugLevel(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines;
  for (size_t start = 0; start <= input.size() && lines.size() < 200;) {
    size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    lines.push_back(input.substr(start, end - start));
    start = end + 1;
  }
  const std::string query = lines.back();
  lines.pop_back();
  // The command lines outlive the tables; the names need not.
  std::vector<std::string> commands;
  commands.reserve(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) commands.push_back("C:\\Programs\\" + std::to_string(i % 7) + ".lnk");

  vm::BeginProgramCount();
  for (const std::string& line : lines) vm::CountProgramName(line.c_str(), line.size());
  if (!vm::AllocProgramNames()) return 0;
  vm::EmptyProgramNames();
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.empty()) continue;
    vm::ProgramName name;
    name.name = line.data() + 1;
    name.length = line.size() - 1;
    name.vendor = static_cast<unsigned char>(line[0]) % (line.size());
    name.commandLine = commands[i].c_str();
    name.fromHistory = i % 5 == 4;
    name.starts = static_cast<uint32_t>(static_cast<unsigned char>(line[0])) * 10;
    name.lastUse = static_cast<int64_t>(i) * 86400;
    vm::AddProgramName(name);
  }
  vm::FinishProgramNames(1000000);
  if (!lines.empty()) vm::NoteProgramStarted(commands[0].c_str());

  vm::ProgramMatch found[100];
  for (size_t n = 1; n <= query.size() && n <= 120; ++n) {
    const std::string typed = query.substr(0, n);
    const int max = 1 + static_cast<int>(n % 100);
    const int count = vm::MatchPrograms(typed.c_str(), found, max);
    if (count < 0 || count > max) abort();
    for (int i = 0; i < count; ++i) {
      if (vm::MatchedCommandLine(found[i].entry) == nullptr || vm::MatchedName(found[i].entry).empty()) abort();
      if (i > 0 && found[i].tier < found[i - 1].tier) abort();
      for (int j = 0; j < i; ++j) {
        if (found[j].entry == found[i].entry) abort();
      }
    }
  }
  vm::FreeProgramNames();
  return 0;
}
