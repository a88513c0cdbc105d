// The command catalogue: one CommandDef for every CM_ value, loaded from the
// enveloped "\Cmds.xml" of the all-users data folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "language/vocabulary.h"

namespace vm {

// One declared argument of a command.
struct ArgSlot {
  int32_t Type[kNumArgTypes];  // accepted ARG_ types in file order, ended by ARG_NONE
  uint32_t conditions;         // union of COND_ flags
  char Name[31];               // named by the validation messages
};

// One command of the catalogue. Text fields keep their terminator; a longer value
// is cut to the field.
struct CommandDef {
  int32_t CommandType;  // the CM_ value, equal to the entry's index
  int32_t ConfirmationRequired;
  int32_t ExecutionType;  // EXE_ value
  int32_t NumOfArgs;      // 0 to 4
  ArgSlot Args[4];
  char CommandName[147];  // empty: the command is not declared
  char ExecutionFormater[127];
  char ClarificationFormater[127];
  char ConfirmationFormater[127];
};

inline constexpr int kMaxTypesPerArg = kNumArgTypes - 1;

// The catalogue, indexed by CM_ value.
extern CommandDef g_Commands[kNumCommands];

// The line-by-line reading of Cmds.xml behind LoadCmds: feed it the decoded lines
// that a reader examines (header, comments and short lines already passed over).
class CmdsParser {
 public:
  explicit CmdsParser(const char* path) : path_(path) {}
  void Feed(char* line, int lineNumber);

 private:
  enum class CmdState {
    Command,        // "<Command>"
    Type,           // "<Type>" CM_ name
    Confirmation,   // "<Confirmation>" number
    ExecType,       // "<ExecType>" EXE_ name
    ArgsNum,        // "<ArgsNum>" 0..4
    Arg,            // "<Arg>"
    ArgName,        // "<Name>"
    ArgType,        // "<Type>" ARG_ names
    ArgConditions,  // "<Conditions>" COND_ names
    ArgEnd,         // "</Arg>"
    CmdName,        // "<CmdName>"
    ExecFormat,     // "<ExecFormat>"
    Clarification,  // "<Clerfication>"
    ConfirmText,    // "<Confirmatin>"
    End,            // "</Command>"
    Recovery,       // skipping to the next "<Command>"
  };

  bool Accept(char* line);
  bool Structural(const char* line, const char* tag, CmdState next);
  bool Text(char* line, const char* tag, char* field, size_t size, CmdState next);
  bool Number(char* line, const char* tag, int32_t& field, CmdState next);
  static bool Enumerated(char* line, const char* tag, const NameEntry* table, int32_t& key);
  bool ArgsNum(char* line);
  bool ArgTypes(char* line);
  bool Conditions(char* line);

  const char* path_;
  CmdState state_ = CmdState::Command;
  CommandDef* cmd_ = nullptr;
  int argIndex_ = 0;
};

// Zero-fills the catalogue and loads path. -1 only when the file cannot be
// opened; rejected lines are logged and skipped up to the next "<Command>".
int LoadCmds(const char* path);
// The same over an open file; path only names it in the log.
int LoadCmdsFrom(FILE* file, const char* path);

}  // namespace vm
