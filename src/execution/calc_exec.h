// The calculator and system executors.
#pragma once

#include "execution/executor.h"

namespace vm {

// Evaluates the command's expression; the result replaces the input line.
class CCalcExec : public CBaseExec {
 public:
  int32_t Execute(CommandDef& command, CmdTemplate& tmpl, ParseSession& parse, ExecResult& result) override;
};

// Shuts the computer down or logs the user off.
class CSysExec : public CBaseExec {
 public:
  int32_t Execute(CommandDef& command, CmdTemplate& tmpl, ParseSession& parse, ExecResult& result) override;
};

// The two Windows calls of CSysExec; tests replace them.
struct SystemActions {
  int32_t (*shutdown)();
  int32_t (*logoff)();
};
void SetSystemActions(const SystemActions* actions);  // nullptr: the real ones

// Registers the executors of this module with the factory.
void RegisterBuiltInExecutors();

}  // namespace vm
