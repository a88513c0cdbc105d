#include "app/program_parts.h"

#include "app/startup.h"

namespace vm {

std::unique_ptr<CBaseExec> ProgramExecutors::Make(int32_t exeType) {
  // The shell, web, mail, SMS and Twitter families join here as they are built.
  return MakeBuiltInExecutor(exeType);
}

void ProgramDataRebuild::Rebuild() { LoadData(LOAD_LEXICON | LOAD_CATALOGUE | LOAD_USER_FOLDER); }

ProgramParts::ProgramParts() : useStrings_(strings_), useExecutors_(executors_), useRebuild_(rebuild_) {}

}  // namespace vm
