#include "execution/calc_exec.h"

#include <cstring>

#include "execution/calculator.h"
#include "execution/system_edge.h"

namespace vm {

namespace {
SystemActions g_actions = {SystemShutdown, SystemLogoff};
}

int32_t CCalcExec::Execute(CommandDef&, CmdTemplate& tmpl, ParseSession& parse, ExecResult& result) {
  const char* expression = nullptr;
  if (strcmp(tmpl.text, "EmptyCalc") == 0) {
    expression = parse.text;
  } else if (parse.command != nullptr && parse.command->NumOfArgs > 0 && parse.bindings[0] != nullptr) {
    expression = ValueText(*parse.bindings[0]);
  }
  result.kind = RES_INPUT_LINE;
  // No expression fails like a syntax error.
  return CalcEvaluate(expression != nullptr ? expression : "", result.text, sizeof result.text);
}

int32_t CSysExec::Execute(CommandDef&, CmdTemplate& tmpl, ParseSession&, ExecResult&) {
  switch (tmpl.command) {
    case CM_OFF:
      return g_actions.shutdown();
    case CM_LOGOUT:
      return g_actions.logoff();
    default:
      return 0;
  }
}

void SetSystemActions(const SystemActions* actions) {
  g_actions = actions != nullptr ? *actions : SystemActions{SystemShutdown, SystemLogoff};
}

void RegisterBuiltInExecutors() {
  RegisterExecutor(EXE_CALC, []() -> CBaseExec* { return new CCalcExec; });
  RegisterExecutor(EXE_SYS, []() -> CBaseExec* { return new CSysExec; });
}

}  // namespace vm
