// Argument verifiers: one class per family of ARG_ types decides whether a value
// can serve an argument and may rewrite it (a contact's name into addresses, the
// word for home into the configured address, ...).
#pragma once

#include <cstdint>

#include "language/parse_session.h"

namespace vm {

class CBaseArg {
 public:
  virtual ~CBaseArg() = default;
  virtual int32_t Init() { return 0; }
  virtual int32_t Uninit() { return 0; }
  // 1 or more: accepted (possibly rewritten); 0 or less: refused. A refusal with a
  // reason of its own writes the message into result with kind RES_RESULT_LINE.
  virtual int32_t Verify(int32_t type, ArgValue& value, ExecResult& result);
};

class CTextArg : public CBaseArg {
 public:
  int32_t Verify(int32_t type, ArgValue& value, ExecResult& result) override;
};
class CLocationArg : public CBaseArg {
 public:
  int32_t Verify(int32_t type, ArgValue& value, ExecResult& result) override;
};
class CContactArg : public CBaseArg {
 public:
  int32_t Verify(int32_t type, ArgValue& value, ExecResult& result) override;
};
class CFileArg : public CBaseArg {
 public:
  int32_t Verify(int32_t type, ArgValue& value, ExecResult& result) override;
};
class CUrlArg : public CBaseArg {
 public:
  int32_t Verify(int32_t type, ArgValue& value, ExecResult& result) override;
};
class CTimeArg : public CBaseArg {
 public:
  int32_t Verify(int32_t type, ArgValue& value, ExecResult& result) override;
};
class CCalcArg : public CBaseArg {
 public:
  int32_t Verify(int32_t type, ArgValue& value, ExecResult& result) override;
};
class CLangArg : public CBaseArg {
 public:
  int32_t Verify(int32_t type, ArgValue& value, ExecResult& result) override;
};

// The verifier of an ARG_ type (created on first use), or nullptr.
CBaseArg* ArgVerifyFactory(int32_t type);
void ReleaseArgVerifiers();

int IsUrl(const char* text);
int IsPhoneNumber(const char* text);

}  // namespace vm
