// The version edge: which Windows runs, as its version query answers. Its
// classification (desktop_queries.cpp) is portable. The native build runs on no
// Windows; its stand-in answers as a current desktop would.
#pragma once

#include <cstdint>
#include <string>

namespace vm {

// The platform families the version query names, by the system's numbers.
enum OsPlatform : int32_t {
  OS_PLATFORM_WIN32S = 0,
  OS_PLATFORM_WINDOWS = 1,  // Windows 95, 98 and Me
  OS_PLATFORM_NT = 2,
};

struct OsVersionInfo {
  int32_t platform = OS_PLATFORM_NT;
  uint32_t major = 0;
  uint32_t minor = 0;
  std::string servicePack;  // the service-pack text ("A", " C", "Service Pack 3"), UTF-8
};

class OsVersionEdge {
 public:
  virtual ~OsVersionEdge() = default;
  // Fills info from the extended version record, else from the basic one. False
  // when the system answers neither.
  virtual bool Query(OsVersionInfo& info) = 0;
  static OsVersionEdge& Default();
};

}  // namespace vm
