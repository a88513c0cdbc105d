// Reader of Cmds.xml. Every command is one block whose lines come in a fixed order;
// the reader's state says which line it expects next. A line that is not the
// expected one (or names something unknown) is rejected: it is logged with its
// number and the reader skips to the next "<Command>", keeping whatever the broken
// block had stored. A command that appears twice is read into the same entry again.
#include "language/catalogue.h"

#include <cstring>

#include "language/envelope.h"
#include "support/ascii.h"
#include "support/files_edge.h"
#include "support/log.h"
#include "support/process_state.h"
#include "support/tagged_line.h"
#include "support/text.h"

namespace vm {

// The catalogue itself. The CM_ value read from a "<Type>" line indexes it directly, so any
// command the file never declares stays zero-filled, with an empty CommandName.
CommandDef g_Commands[kNumCommands];

namespace {
// A process-state reset leaves the catalogue in the same zero-filled state that LoadCmds starts
// from.
const ProcessStateReset kReset([] { memset(g_Commands, 0, sizeof g_Commands); });
}  // namespace

namespace {

bool IsSeparator(char c) { return c == ' ' || c == '|'; }

// Calls fn for each name of a list separated by runs of blanks and "|"; stops and
// returns false as soon as fn does.
template <typename Fn>
bool ForEachName(char* list, Fn fn) {
  // Each name is cut in place: a terminator is written over the separator behind it and the
  // separator is put back after fn. The list is unchanged on return. For example, "TIME|DATE
  // NUMBER" gives fn "TIME", "DATE" and "NUMBER".
  char* p = list;
  while (*p != '\0') {
    while (IsSeparator(*p)) ++p;
    if (*p == '\0') break;
    char* start = p;
    while (*p != '\0' && !IsSeparator(*p)) ++p;
    char saved = *p;
    *p = '\0';
    bool ok = fn(start);
    *p = saved;
    if (!ok) return false;
  }
  return true;
}

}  // namespace

void CmdsParser::Feed(char* line, int lineNumber) {
  // The "<Command>" line that ends recovery is consumed here, so the next line must be "<Type>".
  if (state_ == CmdState::Recovery) {
    if (strstr(line, "<Command>") == nullptr) return;
    state_ = CmdState::Type;
    return;
  }
  // A rejected line may already have written into the current entry (part of a type list, a
  // condition). That stays in the catalogue.
  if (!Accept(line)) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Error in %s Line %d\n", path_, lineNumber);
    state_ = CmdState::Recovery;
  }
}

bool CmdsParser::Accept(char* line) {
  switch (state_) {
    case CmdState::Command:
      return Structural(line, "<Command>", CmdState::Type);
    case CmdState::Type: {
      int32_t key;
      if (!Enumerated(line, "<Type>", kCommandTypes, key)) return false;
      // A repeated CM_ value lands on the same entry. Fields are overwritten only as far as the
      // new block gets.
      cmd_ = &g_Commands[key];
      cmd_->CommandType = key;
      argIndex_ = 0;
      state_ = CmdState::Confirmation;
      return true;
    }
    case CmdState::Confirmation:
      return Number(line, "<Confirmation>", cmd_->ConfirmationRequired, CmdState::ExecType);
    case CmdState::ExecType: {
      int32_t key;
      if (!Enumerated(line, "<ExecType>", kExecutorTypes, key)) return false;
      cmd_->ExecutionType = key;
      state_ = CmdState::ArgsNum;
      return true;
    }
    case CmdState::ArgsNum:
      return ArgsNum(line);
    case CmdState::Arg:
      return Structural(line, "<Arg>", CmdState::ArgName);
    case CmdState::ArgName:
      return Text(line, "<Name>", cmd_->Args[argIndex_].Name, sizeof cmd_->Args[argIndex_].Name, CmdState::ArgType);
    case CmdState::ArgType:
      return ArgTypes(line);
    case CmdState::ArgConditions:
      return Conditions(line);
    case CmdState::ArgEnd:
      if (strstr(line, "</Arg>") == nullptr) return false;
      ++argIndex_;
      // NumOfArgs is at most 4, so argIndex_ never reaches past Args[3] before the command's own
      // lines follow.
      state_ = argIndex_ < cmd_->NumOfArgs ? CmdState::Arg : CmdState::CmdName;
      return true;
    case CmdState::CmdName:
      return Text(line, "<CmdName>", cmd_->CommandName, sizeof cmd_->CommandName, CmdState::ExecFormat);
    case CmdState::ExecFormat:
      return Text(line, "<ExecFormat>", cmd_->ExecutionFormater, sizeof cmd_->ExecutionFormater,
                  CmdState::Clarification);
    case CmdState::Clarification:
      return Text(line, "<Clerfication>", cmd_->ClarificationFormater, sizeof cmd_->ClarificationFormater,
                  CmdState::ConfirmText);
    case CmdState::ConfirmText:
      return Text(line, "<Confirmatin>", cmd_->ConfirmationFormater, sizeof cmd_->ConfirmationFormater, CmdState::End);
    case CmdState::End:
      return Structural(line, "</Command>", CmdState::Command);
    case CmdState::Recovery:
      break;
  }
  // Recovery lines are handled in Feed and never reach Accept, so this return only rejects.
  return false;
}

bool CmdsParser::Structural(const char* line, const char* tag, CmdState next) {
  if (strstr(line, tag) == nullptr) return false;
  state_ = next;
  return true;
}

bool CmdsParser::Text(char* line, const char* tag, char* field, size_t size, CmdState next) {
  const char* value = GetTagValue(tag, line);
  if (value == nullptr) return false;
  CopyBounded(field, size, value);
  state_ = next;
  return true;
}

bool CmdsParser::Number(char* line, const char* tag, int32_t& field, CmdState next) {
  const char* value = GetTagValue(tag, line);
  if (value == nullptr) return false;
  // No digits are required. The field takes whatever ReadDecimal makes of the text.
  field = ReadDecimal(value);
  state_ = next;
  return true;
}

bool CmdsParser::Enumerated(char* line, const char* tag, const NameEntry* table, int32_t& key) {
  const char* value = GetTagValue(tag, line);
  if (value == nullptr) return false;
  // An unknown name gives a negative key, and the line is rejected.
  key = GetKeyByStr(value, table);
  return key >= 0;
}

bool CmdsParser::ArgsNum(char* line) {
  const char* value = GetTagValue("<ArgsNum>", line);
  if (value == nullptr) return false;
  int n = ReadDecimal(value);
  // More than four would index past Args[4], so the whole block is rejected.
  if (n > 4) {
    Log(1, LOG_FILE_AND_DEBUGGER, "To many Args %d\n", n);
    return false;
  }
  if (n < 0) return false;  // a negative count would index nothing sensible
  cmd_->NumOfArgs = n;
  // With no arguments the block goes straight on to "<CmdName>".
  state_ = n == 0 ? CmdState::CmdName : CmdState::Arg;
  return true;
}

bool CmdsParser::ArgTypes(char* line) {
  char* value = GetTagValue("<Type>", line);
  if (value == nullptr) return false;
  ArgSlot& slot = cmd_->Args[argIndex_];
  int count = 0;
  bool ok = ForEachName(value, [&](const char* name) {
    // Type has kNumArgTypes slots, one more than the names allowed. That keeps a slot free for the
    // ARG_NONE that ends the list.
    if (count == kMaxTypesPerArg) {
      Log(1, LOG_FILE_AND_DEBUGGER, "Error %d to many args\n", count + 1);
      return false;
    }
    int32_t key = GetKeyByStr(name, kArgTypes);
    if (key < 0) return false;
    slot.Type[count++] = key;
    // The end mark follows every accepted name, so the list stays ended even if a later name
    // fails.
    slot.Type[count] = ARG_NONE;
    return true;
  });
  // An empty "<Type>" value is accepted: count stays 0 and Type[0] becomes ARG_NONE.
  slot.Type[count] = ARG_NONE;
  if (!ok) return false;
  state_ = CmdState::ArgConditions;
  return true;
}

bool CmdsParser::Conditions(char* line) {
  char* value = GetTagValue("<Conditions>", line);
  if (value == nullptr) return false;
  ArgSlot& slot = cmd_->Args[argIndex_];
  bool ok = ForEachName(value, [&](const char* name) {
    int32_t key = GetKeyByStr(name, kArgConditions);
    if (key < 0) return false;
    // Conditions are combined by OR and never cleared. A command that appears twice keeps the
    // flags of its earlier block as well.
    slot.conditions |= static_cast<uint32_t>(key);
    return true;
  });
  if (!ok) return false;
  state_ = CmdState::ArgEnd;
  return true;
}

int LoadCmds(const char* path) {
  // The catalogue is cleared even when the file cannot be opened, so a failed load leaves no
  // commands declared.
  memset(g_Commands, 0, sizeof g_Commands);
  FilePtr file = OpenFileUtf8(path, "rb");
  if (!file) {
    Log(1, LOG_FILE_AND_DEBUGGER, "error openning %s for reading\n", path);
    return -1;
  }
  return LoadCmdsFrom(file.get(), path);
}

int LoadCmdsFrom(FILE* file, const char* path) {
  memset(g_Commands, 0, sizeof g_Commands);
  CmdsParser parser(path);
  EnvelopeFileReader lines(file);
  char* line;
  int lineNumber;
  while (lines.Next(line, lineNumber)) parser.Feed(line, lineNumber);
  return 1;
}

}  // namespace vm
