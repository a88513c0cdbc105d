// The executor framework: one executor class per EXE_ family, created on first use.
// CBaseExec carries what every command shares: binding the parsed values to the
// declared arguments, predicting and verifying them, filling format strings, and
// the confirmation question.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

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
  // How FormatArgs writes a value whose placeholder stands at offset of the text
  // formed so far: as it is here; an executor may escape it.
  virtual std::string FormatValue(const char* text, size_t /*offset*/) { return text; }
  // Asks the confirmation question; 1 yes, 0 no.
  virtual int32_t Confirm(CommandDef& command, CmdTemplate& tmpl, ParseSession& parse);
};

// Makes the executor of an EXE_ family. The default knows the families whose
// code lives in this module; the program's start-up puts in place a maker that
// also knows those of the modules above.
class ExecutorMaker {
 public:
  virtual ~ExecutorMaker() = default;
  // A new executor of the family, or nullptr when the maker has none.
  virtual std::unique_ptr<CBaseExec> Make(int32_t exeType) = 0;
  static ExecutorMaker& Default();
};

// The executors of the families whose code lives in this module (calculator,
// system); nullptr for every other family.
std::unique_ptr<CBaseExec> MakeBuiltInExecutor(int32_t exeType);

// The executor of an EXE_ family, made and initialised on first use and kept
// until ReleaseExecs; nullptr when there is none (logged).
CBaseExec* ExecFactory(int32_t exeType);
// Sets the command into the session, then validates, confirms and executes; the
// executor's result, or -1.
int32_t ExecuteCmd(CommandDef& command, CmdTemplate& tmpl, ParseSession& parse, ExecResult& result);
// Uninitialises and deletes every executor. Returns 1.
int32_t ReleaseExecs();

// The text Confirm shows for a command (its ConfirmationFormater expanded).
void ExpandConfirmation(const CommandDef& command, const ParseSession& parse, char* out, size_t capacity);

}  // namespace vm
