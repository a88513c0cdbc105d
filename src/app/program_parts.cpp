/*
 * Makes executors by type, sending email, SMS and twit types to their messaging executors and
 * every other type to the built-in maker.
 */
#include "app/program_parts.h"

#include "app/startup.h"
#include "language/vocabulary.h"
#include "messaging/mail_exec.h"
#include "messaging/sms_exec.h"
#include "messaging/twit_exec.h"

namespace vm {

std::unique_ptr<CBaseExec> ProgramExecutors::Make(int32_t exeType) {
  if (exeType == EXE_EMAIL) return std::make_unique<CMailExec>();
  if (exeType == EXE_SMS) return std::make_unique<CSmsExec>();
  if (exeType == EXE_TWIT) return std::make_unique<CTwitExec>();
  return MakeBuiltInExecutor(exeType);
}

int ProgramDataLoader::LoadData(int flags) { return vm::LoadData(flags); }

// Each seam is declared after the parts, so each part exists before its seam refers to it and is
// destroyed after it.
ProgramParts::ProgramParts()
    : useStrings_(strings_),
      useExecutors_(executors_),
      useLoader_(loader_),
      useRecentFiles_(recentFiles_),
      useSources_(sources_),
      useContacts_(contacts_),
      useJudge_(judge_) {}

}  // namespace vm
