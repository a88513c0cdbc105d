// Shutting down and logging off: the Windows calls of the system executor.
// Tests put a recording stand-in in place.
#pragma once

#include <cstdint>

namespace vm {

class SystemEdge {
 public:
  virtual ~SystemEdge() = default;
  // InitiateSystemShutdownW for this machine: no message, no delay, applications
  // not forced to close, no restart. 1 when the call succeeded, else 0.
  virtual int32_t Shutdown() = 0;
  // ExitWindowsEx(EWX_LOGOFF, 0). 1 when the call succeeded, else 0.
  virtual int32_t Logoff() = 0;
  static SystemEdge& Default();
};

}  // namespace vm
