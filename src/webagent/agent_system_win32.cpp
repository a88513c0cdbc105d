// The agent's Windows calls besides HTTP: the reload message to the bar, and the
// files' access lists through the security API.
#include <windows.h>
// (windows.h first: aclapi.h builds on its types)
#include <aclapi.h>

#include <string>

#include "support/win32_owners.h"
#include "webagent/agent_system_edge.h"

namespace vm {

namespace {

// Memory the security calls allocate with LocalAlloc.
struct FreeLocal {
  // The security calls hand their memory out as an HLOCAL. Null means nothing was allocated, and
  // Owned then skips LocalFree.
  static inline const HLOCAL kInvalid = nullptr;
  static void Free(HLOCAL m) { LocalFree(m); }
};
using LocalMemory = win::Owned<HLOCAL, FreeLocal>;

// This class keeps no state between calls, so the one static instance from Default() serves every
// caller.
class Win32AgentSystem final : public AgentSystemEdge {
 public:
  bool PostReload(uintptr_t window) override {
    // Registering the same name gives the same number in every process of the session, so the bar
    // and the agent agree on it. Zero means that registration failed.
    const UINT message = RegisterWindowMessageA("VelmarinRestoreMsg");
    if (message == 0 || window == 0) return false;
    // PostMessageA queues the message and returns without waiting for the bar to handle it.
    return PostMessageA(reinterpret_cast<HWND>(window), message, 0, 2) != FALSE;
  }

  bool ReadAccessList(const char* path, std::vector<unsigned char>& list) override {
    list.clear();
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const std::wstring wide = win::Wide(path);
    DWORD error = GetNamedSecurityInfoW(wide.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                        &dacl, nullptr, &descriptor);
    // dacl points inside the descriptor, so its bytes are copied out before owned frees the
    // descriptor at return.
    LocalMemory owned(descriptor);
    if (error != ERROR_SUCCESS) return false;
    // A null DACL, a file open to everyone, is reported as success with an empty list.
    if (dacl != nullptr) {
      const unsigned char* bytes = reinterpret_cast<const unsigned char*>(dacl);
      // AclSize covers the header and every entry, so the copy is a complete ACL that can be cast
      // back to a PACL later.
      list.assign(bytes, bytes + dacl->AclSize);
    }
    return true;
  }

  bool ApplyAccessList(const char* path, const std::vector<unsigned char>& list) override {
    std::wstring wide = win::Wide(path);
    std::vector<unsigned char> copy = list;  // the call takes a writable list
    // An empty list becomes a null DACL again, which is what ReadAccessList returns for a file
    // open to everyone.
    PACL dacl = copy.empty() ? nullptr : reinterpret_cast<PACL>(copy.data());
    return SetNamedSecurityInfoW(wide.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, dacl,
                                 nullptr) == ERROR_SUCCESS;
  }

  bool GrantEveryoneFullAccess(const char* path) override {
    PACL old = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    std::wstring wide = win::Wide(path);
    if (GetNamedSecurityInfoW(wide.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &old, nullptr,
                              &descriptor) != ERROR_SUCCESS) {
      return false;
    }
    // old points into the descriptor, so the descriptor must live until SetEntriesInAclA has read
    // from it.
    LocalMemory ownedDescriptor(descriptor);
    char everyone[] = "Everyone";
    EXPLICIT_ACCESS_A access = {};
    access.grfAccessPermissions = GENERIC_ALL;
    access.grfAccessMode = GRANT_ACCESS;
    access.grfInheritance = NO_INHERITANCE;
    access.Trustee.TrusteeForm = TRUSTEE_IS_NAME;
    access.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
    access.Trustee.ptstrName = everyone;
    PACL added = nullptr;
    // SetEntriesInAclA builds a new list from old plus this one grant and allocates it, so
    // ownedList frees it.
    if (SetEntriesInAclA(1, &access, old, &added) != ERROR_SUCCESS) return false;
    LocalMemory ownedList(added);
    return SetNamedSecurityInfoW(wide.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, added,
                                 nullptr) == ERROR_SUCCESS;
  }
};

}  // namespace

AgentSystemEdge& AgentSystemEdge::Default() {
  static Win32AgentSystem edge;
  return edge;
}

}  // namespace vm
