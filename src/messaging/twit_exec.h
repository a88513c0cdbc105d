// The executor of status posts (EXE_TWIT): the user's text goes to the status
// service as an HTTP POST that the web agent makes, signed in with the account
// of the settings; the agent's rule-parsed answer says how it went.
#pragma once

#include <cstdint>

#include "execution/executor.h"

namespace vm {

// The longest status, in bytes (one more is refused), and the longest body.
inline constexpr size_t kStatusMax = 139;
inline constexpr size_t kStatusBodyMax = 146;

class CTwitExec final : public CBaseExec {
 public:
  int32_t Execute(CommandDef& command, CmdTemplate& tmpl, ParseSession& parse, ExecResult& result) override;
};

// Judges the agent's result file (a per-user name such as "\TwitResp.txt"): 1
// with result set when the answer was understood, -1 otherwise.
int ReadTwitterResponse(const char* resultName, ExecResult& result);

}  // namespace vm
