// The executor of the mail commands (EXE_EMAIL): a parsed command becomes one
// call on the program's mail interface: a message, a meeting or reminder, a
// task, a new or changed contact, or the cards of the contacts a name matches.
#pragma once

#include <cstdint>

#include "execution/executor.h"

namespace vm {

inline constexpr int kSplitPartSize = 147;

class CMailExec : public CBaseExec {
 public:
  int32_t Init() override;
  int32_t Uninit() override;
  int32_t Execute(CommandDef& command, CmdTemplate& tmpl, ParseSession& parse, ExecResult& result) override;
};

// Splits a copy of text (at most 146 bytes of it) at every ";" and ",", blanks
// around each part dropped, empty parts left out; at most max parts (10 for
// recipients) into parts. The number of parts.
int SplitRecipients(const char* text, char (*parts)[kSplitPartSize], int max);

}  // namespace vm
