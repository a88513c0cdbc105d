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

}  // namespace vm
