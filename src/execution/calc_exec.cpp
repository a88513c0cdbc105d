// The calculator and system executors, and the maker of the executor families
// whose code lives in this module.
#include "execution/calc_exec.h"

#include <cstring>

#include "execution/calculator.h"
#include "execution/shell_exec.h"
#include "execution/system_edge.h"
#include "execution/web_exec.h"
#include "support/seam.h"

namespace vm {

namespace {
// Exposes MakeBuiltInExecutor through the ExecutorMaker interface. Default hands out one
// function-local instance, created on the first call.
class BuiltInExecutors final : public ExecutorMaker {
 public:
  std::unique_ptr<CBaseExec> Make(int32_t exeType) override { return MakeBuiltInExecutor(exeType); }
};
}  // namespace

std::unique_ptr<CBaseExec> MakeBuiltInExecutor(int32_t exeType) {
  switch (exeType) {
    case EXE_SHELL:
      return std::make_unique<CShellExec>();
    case EXE_CALC:
      return std::make_unique<CCalcExec>();
    case EXE_SYS:
      return std::make_unique<CSysExec>();
    case EXE_WEB:
      return std::make_unique<CWebExec>();
    default:
      // Any other exe type gives nullptr, which the caller has to check.
      return nullptr;
  }
}

ExecutorMaker& ExecutorMaker::Default() {
  static BuiltInExecutors maker;
  return maker;
}

int32_t CCalcExec::Execute(CommandDef&, CmdTemplate& tmpl, ParseSession& parse, ExecResult& result) {
  const char* expression = nullptr;
  // The "EmptyCalc" template evaluates the whole typed text; other templates use the first bound
  // argument, and only if the command declares one.
  if (strcmp(tmpl.text, "EmptyCalc") == 0) {
    expression = parse.text;
  } else if (parse.command != nullptr && parse.command->NumOfArgs > 0 && parse.bindings[0] != nullptr) {
    expression = ValueText(*parse.bindings[0]);
  }
  // The kind is set before evaluating, so on failure the input line is still replaced, by "Calc
  // error", and -1 is returned.
  result.kind = RES_INPUT_LINE;
  // No expression fails like a syntax error.
  return CalcEvaluate(expression != nullptr ? expression : "", result.text, sizeof result.text);
}

int32_t CSysExec::Execute(CommandDef&, CmdTemplate& tmpl, ParseSession&, ExecResult&) {
  switch (tmpl.command) {
    case CM_OFF:
      return Seam<SystemEdge>::Get().Shutdown();
    case CM_LOGOUT:
      return Seam<SystemEdge>::Get().Logoff();
    default:
      // Any other command does nothing and returns 0.
      return 0;
  }
}

}  // namespace vm
