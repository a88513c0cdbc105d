#include "common/test_env.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/data_locations.h"
#include "support/files_edge.h"
#include "support/log.h"
#include "support/text.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include "support/registry_fake.h"
#endif

namespace vmtest {

namespace fs = std::filesystem;

namespace {
std::string ToLogicPath(const fs::path& p) {
#if defined(_WIN32)
  std::wstring w = p.wstring();
  return vm::Utf16ToUtf8(std::u16string(w.begin(), w.end()));
#else
  return p.string();
#endif
}
fs::path ToFsPath(const std::string& p) {
#if defined(_WIN32)
  std::u16string w = vm::Utf8ToUtf16(p.c_str());
  return fs::path(std::wstring(w.begin(), w.end()));
#else
  std::string s = p;
  for (char& c : s) {
    if (c == '\\') c = '/';
  }
  return fs::path(s);
#endif
}
std::atomic<int> g_counter{0};
}  // namespace

ScopedTempDir::ScopedTempDir() {
  fs::path base = fs::temp_directory_path();
  for (;;) {
    fs::path p = base / ("vmtest_" + std::to_string(std::rand()) + "_" + std::to_string(g_counter++));
    std::error_code ec;
    if (fs::create_directory(p, ec)) {
      path_ = ToLogicPath(p);
      break;
    }
  }
}

ScopedTempDir::~ScopedTempDir() {
  std::error_code ec;
  fs::remove_all(ToFsPath(path_), ec);
}

std::string ScopedTempDir::File(const std::string& name) const { return path_ + "\\" + name; }

ScopedRegValue::ScopedRegValue(vm::RegRoot root, std::string subKey, std::string name, const std::string& value)
    : root_(root), subKey_(std::move(subKey)), name_(std::move(name)) {
  char buf[4096];
  int level = vm::GetDebugLevel();
  vm::SetDebugLevel(-1);  // a missing old value is no error here
  hadOld_ = vm::ReadRegString(buf, sizeof buf, name_.c_str(), root_, subKey_.c_str()) == 1;
  vm::SetDebugLevel(level);
  if (hadOld_) old_ = buf;
  vm::WriteRegString(value.c_str(), value.size(), name_.c_str(), root_, subKey_.c_str());
}

ScopedRegValue::~ScopedRegValue() {
  if (hadOld_) {
    vm::WriteRegString(old_.c_str(), old_.size(), name_.c_str(), root_, subKey_.c_str());
  } else {
    DeleteRegValue(root_, subKey_, name_);
  }
}

void DeleteRegValue(vm::RegRoot root, const std::string& subKey, const std::string& name) {
#if defined(_WIN32)
  HKEY r = root == vm::RegRoot::LocalMachine  ? HKEY_LOCAL_MACHINE
           : root == vm::RegRoot::ClassesRoot ? HKEY_CLASSES_ROOT
                                              : HKEY_CURRENT_USER;
  std::u16string k = vm::Utf8ToUtf16(subKey.c_str());
  std::u16string n = vm::Utf8ToUtf16(name.c_str());
  RegDeleteKeyValueW(r, reinterpret_cast<const wchar_t*>(k.c_str()), reinterpret_cast<const wchar_t*>(n.c_str()));
#else
  vm::fake::RegistryRemove(root, subKey.c_str(), name.c_str());
#endif
}

void ClearTestKey() {
#if defined(_WIN32)
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\VelmarinTests");
  RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\VelmarinTests");
#else
  vm::fake::RegistryRemoveTree(vm::RegRoot::CurrentUser, kTestKey);
#endif
}

void SetEnv(const std::string& name, const std::string& value) {
#if defined(_WIN32)
  std::u16string n = vm::Utf8ToUtf16(name.c_str());
  std::u16string v = vm::Utf8ToUtf16(value.c_str());
  SetEnvironmentVariableW(reinterpret_cast<const wchar_t*>(n.c_str()), reinterpret_cast<const wchar_t*>(v.c_str()));
#else
  vm::fake::EnvironmentSet(name.c_str(), value.c_str());
#endif
}

std::string GetEnv(const std::string& name) {
#if defined(_WIN32)
  std::u16string n = vm::Utf8ToUtf16(name.c_str());
  wchar_t buf[1024];
  DWORD len = GetEnvironmentVariableW(reinterpret_cast<const wchar_t*>(n.c_str()), buf, 1024);
  if (len == 0 || len >= 1024) return "";
  return vm::Utf16ToUtf8(std::u16string(buf, buf + len));
#else
  (void)name;
  return "";
#endif
}

namespace {
const char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
}

ScopedLog::ScopedLog() : appData_(vm::RegRoot::CurrentUser, kShellFolders, "AppData", dir_.path()) {
  vm::MakeDir((dir_.path() + "\\Velmarin").c_str());
  vm::ResetLogPath();
}

ScopedLog::~ScopedLog() { vm::ResetLogPath(); }

std::string ScopedLog::folder() const { return dir_.path() + "\\Velmarin"; }

std::string ScopedLog::ReadRaw() const { return ReadFileBytes(folder() + "\\Velmarin.log"); }

std::vector<std::string> ScopedLog::Lines() const {
  std::string raw = ReadRaw();
  std::string text;
#if defined(VM_AGENT_BUILD)
  text = raw;
#else
  std::u16string units;
  for (size_t i = 0; i + 1 < raw.size(); i += 2) {
    units.push_back(
        static_cast<char16_t>(static_cast<unsigned char>(raw[i]) | (static_cast<unsigned char>(raw[i + 1]) << 8)));
  }
  text = vm::Utf16ToUtf8(units);
#endif
  // Each entry starts with its 13-character stamp "DDMMYY-hh:mm ".
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    lines.push_back(line.size() >= 13 ? line.substr(13) : line);
    pos = end + 2;
  }
  return lines;
}

bool ScopedLog::Contains(const std::string& text) const {
  for (const auto& l : Lines()) {
    if (l.find(text) != std::string::npos) return true;
  }
  return false;
}

void ScopedLog::Clear() const { vm::DeleteFileUtf8((folder() + "\\Velmarin.log").c_str()); }

namespace {
std::vector<ShownBox>& Boxes() {
  static std::vector<ShownBox> boxes;
  return boxes;
}
void Capture(const char* text, const char* caption) {
  Boxes().push_back({text != nullptr ? text : "", caption != nullptr ? caption : ""});
}

// No test may ever wait for a click: outside a CapturedBoxes scope, boxes are
// printed instead of shown.
void PrintBox(const char* text, const char* caption) {
  fprintf(stderr, "[message box \"%s\"] %s\n", caption != nullptr ? caption : "", text != nullptr ? text : "");
}
struct NoRealBoxes {
  NoRealBoxes() { vm::SetMessageBoxHandler(PrintBox); }
} g_noRealBoxes;
}  // namespace

CapturedBoxes::CapturedBoxes() {
  Boxes().clear();
  vm::SetMessageBoxHandler(Capture);
}
CapturedBoxes::~CapturedBoxes() { vm::SetMessageBoxHandler(PrintBox); }
const std::vector<ShownBox>& CapturedBoxes::boxes() const { return Boxes(); }

std::string FixturePath(const std::string& name) {
  std::string p = std::string(VM_FIXTURES_DIR) + "/" + name;
#if defined(_WIN32)
  for (char& c : p) {
    if (c == '/') c = '\\';
  }
  p = "Z:" + p;  // Wine maps the host's root to drive Z:
#endif
  return p;
}

std::string ReadFileBytes(const std::string& path) {
  vm::FilePtr f = vm::OpenFileUtf8(path.c_str(), "rb");
  std::string out;
  if (!f) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f.get())) > 0) out.append(buf, n);
  return out;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  vm::FilePtr f = vm::OpenFileUtf8(path.c_str(), "wb");
  if (f) fwrite(bytes.data(), 1, bytes.size(), f.get());
}

}  // namespace vmtest
