// ExecFactory, ExecuteCmd and the shared operations of CBaseExec.
#include "execution/executor.h"

#include <cstring>
#include <exception>

#include "arguments/arg_sources.h"
#include "arguments/verifiers.h"
#include "language/parser.h"
#include "language/string_table.h"
#include "support/log.h"
#include "support/process_state.h"
#include "support/seam.h"
#include "support/text.h"
#include "support/ui.h"

namespace vm {

namespace {

// One executor per family, indexed by exeType and owned here; a slot stays empty until ExecFactory
// makes an executor that initialises, and ReleaseExecs empties it again.
std::unique_ptr<CBaseExec> g_execs[kExecutorFamilies];

// Entries for declared arguments that find no place among the four values (the
// filled values and the unbound arguments together need more than four).
ArgValue g_spareValues[kMaxArgs];

// The process-state reset uninitialises and drops every executor, then clears the spare values so
// no binding from an earlier command still looks filled.
const ProcessStateReset kReset([] {
  ReleaseExecs();
  for (ArgValue& v : g_spareValues) v = ArgValue{};
});

// Asks the sources in place, if any, for a value of slot.
bool Predict(const ArgSlot& slot, ArgValue& value, ExecResult& result) {
  // True only when a predictor is in place and its Predict returns a positive value; with no
  // predictor the argument simply goes unpredicted.
  ArgPredictor* sources = Seam<ArgPredictor>::Current();
  return sources != nullptr && sources->Predict(slot, value, result) > 0;
}

constexpr int kIdMissingArg = 50007;
constexpr int kIdInvalidArg = 50008;

// The slot lists up to four accepted types and the list ends at the first ARG_NONE. For example,
// {ARG_FILE, ARG_URL, ARG_NONE, …} accepts ARG_URL and never looks at the fourth entry.
bool Accepts(const ArgSlot& slot, int32_t type) {
  for (int k = 0; k < 4 && slot.Type[k] != ARG_NONE; ++k) {
    if (slot.Type[k] == type) return true;
  }
  return false;
}

// Always returns -1; the generic message naming the slot is written only while result.kind is
// still 0.
int32_t FailArg(ExecResult& result, int id, const ArgSlot& slot) {
  // A message the verifier wrote itself stands.
  if (result.kind == 0) {
    char text[kResultTextSize];
    FormatString(text, sizeof text, id, {slot.Name});
    SetResult(result, RES_RESULT_LINE, text);
  }
  return -1;
}

int32_t VerifyValue(ArgValue& value, ExecResult& result, const ArgSlot& slot) {
  CBaseArg* verifier = ArgVerifyFactory(value.type);
  // A type with no verifier counts as 0, so its value fails as invalid just like a rejected one.
  int32_t r = verifier != nullptr ? verifier->Verify(value.type, value, result) : 0;
  if (r >= 1) return 1;
  return FailArg(result, kIdInvalidArg, slot);
}

}  // namespace

CBaseExec* ExecFactory(int32_t exeType) {
  if (exeType < 0 || exeType >= kExecutorFamilies) {
    Log(1, LOG_FILE_AND_DEBUGGER, "ExecFactory: No supported exec for command %d\n", exeType);
    return nullptr;
  }
  if (!g_execs[exeType]) {
    std::unique_ptr<CBaseExec> exec;
    try {
      // A throwing maker is treated like one that returned nullptr, so both cases take the same
      // logged failure path.
      exec = Seam<ExecutorMaker>::Get().Make(exeType);
    } catch (...) {
      exec.reset();
    }
    if (!exec) {
      Log(1, LOG_FILE_AND_DEBUGGER, "ExecFactory: Failed to create exec type  %d\n", exeType);
      return nullptr;
    }
    // When Init fails, the executor is destroyed as exec leaves scope, and Uninit is never called
    // on it.
    if (exec->Init() < 0) {
      // Never handed out; the next command of the family tries again.
      Log(1, LOG_FILE_AND_DEBUGGER, "ExecFactory: Failed to init exec type  %d\n", exeType);
      return nullptr;
    }
    g_execs[exeType] = std::move(exec);
  }
  return g_execs[exeType].get();
}

int32_t ExecuteCmd(CommandDef& command, CmdTemplate& tmpl, ParseSession& parse, ExecResult& result) {
  try {
    // ValidateArgs reads the command from the session, so it must be set before validation.
    parse.command = &command;
    CBaseExec* exec = ExecFactory(command.ExecutionType);
    if (exec == nullptr) {
      Log(1, LOG_FILE_AND_DEBUGGER, "Error allocating exec\n");
      return -1;
    }
    int32_t r = exec->ValidateArgs(parse, tmpl, result);
    if (r < 0) return r;
    if (command.ConfirmationRequired != 0) {
      r = exec->Confirm(command, tmpl, parse);
      // A "no" (0) or an error ends the command here, and Execute is never reached.
      if (r < 1) return r;
    }
    r = exec->Execute(command, tmpl, parse, result);
    Log(3, LOG_FILE_AND_DEBUGGER, "res %d: %s\n", result.kind, result.text);
    return r;
  } catch (...) {
    Log(1, LOG_FILE_AND_DEBUGGER, "ExecuteCmd:: Unknown Exception\n");
    // After any exception, the language data is flagged for rebuilding.
    g_RebuildLanguageData = true;
    return -1;
  }
}

int32_t ReleaseExecs() {
  for (std::unique_ptr<CBaseExec>& exec : g_execs) {
    // Empty slots are skipped, so a second call finds nothing to do.
    if (!exec) continue;
    exec->Uninit();
    exec.reset();
  }
  return 1;
}

int32_t CBaseExec::Execute(CommandDef&, CmdTemplate&, ParseSession&, ExecResult&) { return 0; }

int32_t CBaseExec::ValidateArgs(ParseSession& parse, CmdTemplate& tmpl, ExecResult& result) {
  try {
    if (parse.command == nullptr) {
      // Only ExecuteCmd sets the command; a session without one has nothing to bind.
      Log(1, LOG_FILE_AND_DEBUGGER, "CBaseExec::ValidateArgs: no command\n");
      return -1;
    }
    CommandDef& command = *parse.command;
    int n = 0;
    // Only the leading run of filled values takes its types from the template, index by index;
    // counting stops at the first unfilled value.
    for (; n < kMaxArgs && parse.args[n].filled; ++n) parse.args[n].type = tmpl.argTypes[n];

    bool taken[kMaxArgs] = {};
    int nextFree = n;
    int nextSpare = 0;
    // NumOfArgs is clamped into 0..kMaxArgs before it is used as a count.
    const int declared = command.NumOfArgs < 0 ? 0 : (command.NumOfArgs > kMaxArgs ? kMaxArgs : command.NumOfArgs);
    // Each declared argument takes the first untaken filled value whose type it accepts. Without a
    // match, it takes the next value after the filled ones, or a spare once those run out. For
    // example, with filled values of types FILE and URL and declared arguments (URL, TEXT),
    // argument 0 binds args[1], and argument 1 (if TEXT accepts neither type) binds args[2].
    for (int i = 0; i < declared; ++i) {
      parse.bindings[i] = nullptr;
      for (int j = 0; j < kMaxArgs; ++j) {
        if (taken[j]) continue;
        if (!parse.args[j].filled) break;
        if (Accepts(command.Args[i], parse.args[j].type)) {
          parse.bindings[i] = &parse.args[j];
          taken[j] = true;
          break;
        }
      }
      if (parse.bindings[i] != nullptr) continue;
      if (nextFree < kMaxArgs) {
        parse.bindings[i] = &parse.args[nextFree];
        taken[nextFree++] = true;
      } else {
        // The spare is cleared before it is used, so it always starts unfilled.
        g_spareValues[nextSpare] = ArgValue{};
        parse.bindings[i] = &g_spareValues[nextSpare++];
      }
    }

    for (int i = 0; i < declared; ++i) {
      ArgValue& v = *parse.bindings[i];
      const ArgSlot& slot = command.Args[i];
      const uint32_t c = slot.conditions;
      // A filled value is always verified, whatever its conditions say; the first failure ends
      // validation with its message already in result.
      if (v.filled) {
        if (VerifyValue(v, result, slot) < 0) return -1;
        continue;
      }
      if (c & COND_ARG_USER_INPUT_MANDATORY) return FailArg(result, kIdMissingArg, slot);
      // A predicted value is verified like a typed one. When prediction fails, a mandatory
      // argument is reported missing, an optional one is left empty, and any other is handed empty
      // to its verifier.
      if (c & COND_PREDICT) {
        if (Predict(slot, v, result)) {
          if (VerifyValue(v, result, slot) < 0) return -1;
          continue;
        }
        if (c & COND_MANDATORY) return FailArg(result, kIdMissingArg, slot);
        if (c & COND_POSSIBLE) continue;
        if (VerifyValue(v, result, slot) < 0) return -1;
        continue;
      }
      if (c & COND_POSSIBLE) continue;
      if (VerifyValue(v, result, slot) < 0) return -1;
    }
    return 1;
  } catch (...) {
    Log(1, LOG_FILE_AND_DEBUGGER, "CBaseExec::ValidateArgs:: Unknown Exception\n");
    g_RebuildLanguageData = true;
    return -1;
  }
}

// Capacity 0 fails before anything is written. Otherwise out is emptied first, so a failure leaves
// only the partial text formed so far.
int32_t CBaseExec::FormatArgs(ParseSession& parse, CommandDef& command, const char* format, char* out,
                              size_t capacity) {
  if (capacity == 0) return -1;
  out[0] = '\0';
  const char* rest = format != nullptr ? format : "";
  const int declared = command.NumOfArgs < 0 ? 0 : (command.NumOfArgs > kMaxArgs ? kMaxArgs : command.NumOfArgs);
  for (int i = 0; i < declared; ++i) {
    // Each declared argument consumes the next "%s". For example, "copy %s to %s" with values a
    // and b gives "copy a to b"; any "%s" left over is copied as plain text.
    const char* mark = strstr(rest, "%s");
    if (mark == nullptr) {
      Log(1, LOG_FILE_AND_DEBUGGER, "Command %s have %d args %s:%d is missing\n", command.CommandName,
          command.NumOfArgs, "%s", i);
      return -1;
    }
    CopyBoundedN(out + strlen(out), capacity - strlen(out), rest, static_cast<size_t>(mark - rest));
    rest = mark + 2;
    const ArgValue* v = parse.bindings[i];
    // A file argument with no text of its own stands for the clipboard's file list, each file
    // followed by a space.
    if (v != nullptr && v->type == ARG_FILE && v->text[0] == '\0') {
      for (int f = 0; v->clip != nullptr && f < kMaxClipFiles && v->clip->File(f)[0] != '\0'; ++f) {
        AppendBounded(out, capacity, v->clip->File(f));
        AppendBounded(out, capacity, " ");
      }
      continue;
    }
    const char* text = v != nullptr ? ValueText(*v) : nullptr;
    if (text == nullptr) {
      Log(1, LOG_FILE_AND_DEBUGGER, "Command %s args %s:%d is missing\n", command.CommandName, command.Args[i].Name, i);
      return -1;
    }
    // The offset handed to FormatValue is the length of the text before the value.
    AppendBounded(out, capacity, FormatValue(text, strlen(out)).c_str());
  }
  AppendBounded(out, capacity, rest);
  return 1;
}

void ExpandConfirmation(const CommandDef& command, const ParseSession& parse, char* out, size_t capacity) {
  constexpr size_t kLimit = 259;
  if (capacity == 0) return;
  // The text stops at 259 bytes or capacity-1, whichever is smaller, so the terminator written at
  // the end always fits.
  const size_t limit = capacity - 1 < kLimit ? capacity - 1 : kLimit;
  size_t len = 0;
  int next = 0;
  auto insert = [&](int index) {
    // Indices outside the declared and bound arguments, and values without text, insert nothing.
    if (index < 0 || index >= command.NumOfArgs || index >= kMaxArgs) return;
    const ArgValue* v = parse.bindings[index];
    const char* text = v != nullptr ? ValueText(*v) : nullptr;
    if (text == nullptr) return;
    size_t n = strlen(text);
    // A value that would pass the limit is left out whole rather than cut, and the text after it
    // goes on.
    if (len + n >= 260 || len + n > limit) return;
    memcpy(out + len, text, n);
    len += n;
  };
  const char* p = command.ConfirmationFormater;
  while (*p != '\0' && len < limit) {
    if (*p != '%') {
      out[len++] = *p++;
      continue;
    }
    if (p[1] == 's') {
      insert(next++);
      p += 2;
    } else if (p[1] == 'a') {
      if (p[2] == '\0') break;  // "%a" at the very end inserts nothing
      if (p[2] >= '1' && p[2] <= '9') insert(p[2] - '1');
      p += 3;
    } else {
      ++p;  // a lone "%" is dropped; the next character is read again as text
    }
  }
  out[len] = '\0';
}

int32_t CBaseExec::Confirm(CommandDef& command, CmdTemplate&, ParseSession& parse) {
  char question[260];
  ExpandConfirmation(command, parse, question, sizeof question);
  // Every answer other than yes counts as no.
  return AskYesNo(question) == ANSWER_YES ? 1 : 0;
}

}  // namespace vm
