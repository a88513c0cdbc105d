// The index finds the names; this hands each to the template tree and to the
// matcher, in the counting pass to be counted and in the building pass to be
// kept. The tree and the index know nothing of each other.
#include "language/init_parser.h"

#include <cstring>

#include "language/program_index.h"
#include "language/program_matcher.h"
#include "language/template_tree.h"
#include "support/clock.h"
#include "support/log.h"
#include "support/seam.h"

namespace vm {

namespace {

class TreeAndMatcher final : public FoundNames {
 public:
  void Take(const FoundName& found, bool sizing) override {
    if (sizing) {
      ParseTemplate(nullptr, found.pattern, nullptr, true);
      CountProgramName(found.name, found.nameLength);
      return;
    }
    ParseTemplate(nullptr, found.pattern, found.commandLine, false);
    ProgramName name;
    name.name = found.name;
    name.length = found.nameLength;
    name.vendor = found.vendor;
    name.commandLine = found.commandLine;
    name.fromHistory = found.fromHistory;
    name.starts = found.starts;
    name.lastUse = found.lastUse;
    AddProgramName(name);
  }
};

}  // namespace

int InitParser(const char* lexPath, const char* programFolder, bool sizing) {
  TreeAndMatcher names;
  if (sizing) {
    ResetTreeSizes();
    BeginProgramCount();
    if (lexPath != nullptr && ReadLex(lexPath, true) < 0) return -1;
    if (programFolder != nullptr) BuildProgramIndex(programFolder, true, names);
    FreeParser();
    const char* failed = AllocTreeStores();
    if (failed == nullptr && !AllocCommandLines(CommandLinesCounted())) failed = "Failed to alloc SysCommands\n";
    if (failed == nullptr && !AllocProgramNames()) failed = "Failed to alloc program names\n";
    if (failed != nullptr) {
      Log(1, LOG_FILE_AND_DEBUGGER, "%s", failed);
      Log(1, LOG_FILE_AND_DEBUGGER, "Failed to Init Mem\n");
      FreeParser();
      return -1;
    }
    return 1;
  }
  if (lexPath != nullptr && ReadTemplates(lexPath) < 0) return -1;
  if (programFolder != nullptr) {
    if (lexPath == nullptr) ForgetProgramMarks();
    EmptyCommandLines();
    EmptyProgramNames();
    BuildProgramIndex(programFolder, false, names);
    FinishProgramNames(static_cast<int64_t>(Seam<Clock>::Get().Now()));
  }
  FinishTree();
  return 1;
}

void FreeParser() {
  FreeTree();
  FreeCommandLines();
  FreeProgramNames();
}

}  // namespace vm
