// The version query on Windows. The programs' manifests name the versions up to
// Windows 11, so the query answers the version Windows is; without one, newer
// systems answer as Windows 8 (6.2). The classification treats every NT 6 and
// later alike.
#include <windows.h>

#include "execution/os_version_edge.h"
#include "support/win32_owners.h"

namespace vm {

namespace {

class Win32OsVersion final : public OsVersionEdge {
 public:
  bool Query(OsVersionInfo& info) override {
    OSVERSIONINFOEXW extended = {};
    extended.dwOSVersionInfoSize = sizeof extended;
    if (GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&extended))) {
      Fill(info, extended.dwPlatformId, extended.dwMajorVersion, extended.dwMinorVersion, extended.szCSDVersion);
      return true;
    }
    OSVERSIONINFOW basic = {};
    basic.dwOSVersionInfoSize = sizeof basic;
    if (GetVersionExW(&basic)) {
      Fill(info, basic.dwPlatformId, basic.dwMajorVersion, basic.dwMinorVersion, basic.szCSDVersion);
      return true;
    }
    return false;
  }

 private:
  static void Fill(OsVersionInfo& info, DWORD platform, DWORD major, DWORD minor, const wchar_t (&csd)[128]) {
    info.platform = static_cast<int32_t>(platform);
    info.major = major;
    info.minor = minor;
    info.servicePack = win::Narrow(csd, wcsnlen(csd, 128));
  }
};

}  // namespace

OsVersionEdge& OsVersionEdge::Default() {
  static Win32OsVersion version;
  return version;
}

}  // namespace vm
