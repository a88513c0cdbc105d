// The executor framework: one executor class per EXE_ family, created on first use.
// CBaseExec carries what every command shares: binding the parsed values to the
// declared arguments, predicting and verifying them, filling format strings, and
// the confirmation question.
#pragma once

#include <cstddef>
#include <cstdint>

#include "language/catalogue.h"
#include "language/parse_session.h"
#include "language/template_tree.h"

namespace vm {

inline constexpr int kExecutorFamilies = 7;

class CBaseExec {
 public:
  virtual ~CBaseExec() = default;
  virtual int32_t Init() { return 0; }
  virtual int32_t Uninit() { return 0; }
  virtual int32_t Execute(CommandDef& command, CmdTemplate& tmpl, ParseSession& parse, ExecResult& result);
  // 1 valid; -1 not, with the reason in result.
  virtual int32_t ValidateArgs(ParseSession& parse, CmdTemplate& tmpl, ExecResult& result);
  // Fills the "%s" placeholders of format with the argument values, in the order
  // of the declared arguments, into out (capacity bytes). 1 or -1.
  virtual int32_t FormatArgs(ParseSession& parse, CommandDef& command, const char* format, char* out, size_t capacity);
  // Asks the confirmation question; 1 yes, 0 no.
  virtual int32_t Confirm(CommandDef& command, CmdTemplate& tmpl, ParseSession& parse);
};

// The executor of an EXE_ family, created and initialised on first use; nullptr
// when there is none (logged).
CBaseExec* ExecFactory(int32_t exeType);
// Validates, confirms and executes; the executor's result, or -1.
int32_t ExecuteCmd(CommandDef& command, CmdTemplate& tmpl, ParseSession& parse, ExecResult& result);
// Uninitialises and deletes every executor. Returns 1.
int32_t ReleaseExecs();

// How an executor class is made; families whose code lives in later modules
// register theirs here before the first command.
using ExecCreator = CBaseExec* (*)();
void RegisterExecutor(int32_t exeType, ExecCreator creator);

// The text Confirm shows for a command (its ConfirmationFormater expanded).
void ExpandConfirmation(const CommandDef& command, const ParseSession& parse, char* out, size_t capacity);

// A source that predicts a missing argument value: above 0 when it filled value.
using ArgSourceFn = int32_t (*)(const ArgSlot& slot, ArgValue& value, ExecResult& result);
// The sources asked, in order, for an argument with COND_PREDICT.
void SetArgSources(const ArgSourceFn* sources, int count);

}  // namespace vm
