// Everything the program puts in place before its start-up, held for the life of
// the program: the string table as the user-interface strings of the lower
// layers, the maker of every executor family, the argument sources, the
// desktop's list of recent documents for the file verifier, the judge the
// parser asks about the words of its readings, and the language data loader
// (for the rebuild after a failure and the reload after a recording). The user
// interface itself (the bar's windows, or the console) is put in place by the
// program's entry.
#pragma once

#include <cstdint>
#include <memory>

#include "execution/arg_sources.h"
#include "execution/data_loader.h"
#include "execution/desktop_queries.h"
#include "execution/executor.h"
#include "execution/input_handler.h"
#include "execution/sentence_judge.h"
#include "language/string_table.h"
#include "messaging/contact_cache.h"
#include "support/seam.h"

namespace vm {

// Every executor family the program has.
class ProgramExecutors final : public ExecutorMaker {
 public:
  std::unique_ptr<CBaseExec> Make(int32_t exeType) override;
};

// The program's data loader (LoadData), for the lower layers.
class ProgramDataLoader final : public DataLoader {
 public:
  int LoadData(int flags) override;
};

class ProgramParts {
 public:
  ProgramParts();
  ProgramParts(const ProgramParts&) = delete;
  ProgramParts& operator=(const ProgramParts&) = delete;

 private:
  StringTableStrings strings_;
  ProgramExecutors executors_;
  ProgramDataLoader loader_;
  DesktopRecentFiles recentFiles_;
  ProgramArgSources sources_;
  ProgramContacts contacts_;
  SentenceJudge judge_;
  ScopedSeam<UiStrings> useStrings_;
  ScopedSeam<ExecutorMaker> useExecutors_;
  ScopedSeam<DataLoader> useLoader_;
  ScopedSeam<RecentFileReader> useRecentFiles_;
  ScopedSeam<ArgPredictor> useSources_;
  ScopedSeam<ContactLookup> useContacts_;
  ScopedSeam<ArgumentJudge> useJudge_;
};

}  // namespace vm
