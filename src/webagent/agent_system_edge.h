// What the agent asks of Windows besides HTTP: telling the bar to reload its
// data, and the access lists of the files it replaces (so that a file keeps who
// may use it, and files the agent makes can be replaced by later runs under
// other users). The native build's stand-in posts nothing and keeps no lists;
// tests put a recording one in place.
#pragma once

#include <cstdint>
#include <vector>

namespace vm {

class AgentSystemEdge {
 public:
  virtual ~AgentSystemEdge() = default;
  // Posts the registered "VelmarinRestoreMsg" with 0 and 2 (reload the language
  // data) to window, a handle as the command line gives it. False when it could
  // not be posted.
  virtual bool PostReload(uintptr_t window) = 0;
  // The access list of an existing file, as bytes that ApplyAccessList takes
  // back (empty for a file open to everyone). False when it cannot be read.
  virtual bool ReadAccessList(const char* path, std::vector<unsigned char>& list) = 0;
  virtual bool ApplyAccessList(const char* path, const std::vector<unsigned char>& list) = 0;
  // Adds an entry that allows the group "Everyone" everything with the file.
  virtual bool GrantEveryoneFullAccess(const char* path) = 0;
  static AgentSystemEdge& Default();
};

}  // namespace vm
