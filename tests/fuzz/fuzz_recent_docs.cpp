// Fuzzed recent-document lists walked as GetLastRecentFile walks the desktop's:
// the order list ("MRUList" letters or "MRUListEx" numbers) and the values it
// names, whose bytes carry the name of a shortcut in the Recent folder.
//
// Input: one flags byte (bit 0: an XP or later system, which reads "MRUListEx";
// bit 1: the order list stored as a string rather than as bytes; bits 2-7: the
// attributes of the shortcuts' targets), then records of a 16-bit little-endian
// length and that many bytes. The first record is the order list; each later
// one is a value, named by its first byte (a letter as itself, anything else as
// its number).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "execution/desktop_queries.h"
#include "execution/os_version_edge.h"
#include "execution/shortcut_memory.h"
#include "support/log.h"
#include "support/registry_memory.h"
#include "support/seam.h"

namespace {

constexpr const char kRecentDocs[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs";

class FixedVersion final : public vm::OsVersionEdge {
 public:
  bool Query(vm::OsVersionInfo& out) override {
    out = info;
    return true;
  }
  vm::OsVersionInfo info;
};

std::vector<uint8_t> TakeRecord(const uint8_t* data, size_t size, size_t& at) {
  if (at + 2 > size) {
    at = size;
    return {};
  }
  size_t length = static_cast<size_t>(data[at]) | (static_cast<size_t>(data[at + 1]) << 8);
  at += 2;
  if (length > size - at) length = size - at;
  std::vector<uint8_t> bytes(data + at, data + at + length);
  at += length;
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vm::SetDebugLevel(-1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t flags = data[0];
  vm::MemoryRegistry registry;
  vm::ScopedSeam<vm::RegistryEdge> useRegistry(registry);
  FixedVersion version;
  version.info = (flags & 1) != 0 ? vm::OsVersionInfo{vm::OS_PLATFORM_NT, 10, 0, ""}
                                  : vm::OsVersionInfo{vm::OS_PLATFORM_NT, 5, 0, ""};
  vm::ScopedSeam<vm::OsVersionEdge> useVersion(version);
  vm::MemoryShortcuts links;
  vm::ScopedSeam<vm::ShortcutEdge> useLinks(links);

  registry.SetString(vm::RegRoot::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                     "Recent", "C:\\Recent");
  registry.SetString(vm::RegRoot::LocalMachine, "SYSTEM\\CurrentControlSet\\Control\\ProductOptions", "ProductType",
                     "WinNT");
  const uint32_t attributes = static_cast<uint32_t>(flags >> 2) << 1;
  links.Add("C:\\Recent\\a.lnk", vm::ShortcutInfo{u"C:\\docs\\a.txt", attributes, 0});
  links.Add("C:\\Recent\\report.lnk", vm::ShortcutInfo{u"C:\\docs\\report.doc", 0, 132000000000000000ull});

  size_t at = 1;
  std::vector<uint8_t> list = TakeRecord(data, size, at);
  const char* listName = (flags & 1) != 0 ? "MRUListEx" : "MRUList";
  if ((flags & 2) != 0) {
    registry.SetString(vm::RegRoot::CurrentUser, kRecentDocs, listName, std::string(list.begin(), list.end()));
  } else {
    registry.SetBinary(vm::RegRoot::CurrentUser, kRecentDocs, listName, list);
  }
  while (at < size) {
    std::vector<uint8_t> value = TakeRecord(data, size, at);
    if (value.empty()) continue;
    const uint8_t first = value[0];
    std::string name = ((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))
                           ? std::string(1, static_cast<char>(first))
                           : std::to_string(first);
    std::string shortcut;
    if (vm::ReadMruShortcutName(value, shortcut) && (shortcut.empty() || shortcut.size() >= value.size())) {
      __builtin_trap();
    }
    registry.SetBinary(vm::RegRoot::CurrentUser, kRecentDocs, name.c_str(), value);
  }

  char out[vm::kRecentFilePathSize];
  memset(out, 'x', sizeof out);
  const int32_t r = vm::GetLastRecentFile(out, 0);
  if (r < -1 || r > 1) __builtin_trap();
  if (memchr(out, 0, sizeof out) == nullptr) __builtin_trap();
  if (r != 1 && out[0] != '\0') __builtin_trap();
  if (out[0] != '\0' && strcmp(out, "C:\\docs\\a.txt") != 0 && strcmp(out, "C:\\docs\\report.doc") != 0) {
    __builtin_trap();
  }
  return 0;
}
