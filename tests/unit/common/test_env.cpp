/*
 * Provides the test helpers: temporary folders named in the form the code under test uses,
 * registry values set for a scope and then restored, environment access, a log redirected into a
 * scoped folder and read back, message boxes printed or captured, a clock that stands still, and
 * file helpers. Two objects created at start-up put a QuietUi in place for the whole test program
 * and register a listener that resets process state before each test. ScopedLog builds on
 * ScopedTempDir and ScopedRegValue.
 */
#include "common/test_env.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "support/data_locations.h"
#include "support/files_edge.h"
#include "support/log.h"
#include "support/process_state.h"
#include "support/registry_edge.h"
#include "support/seam.h"
#include "support/text.h"

#if defined(_WIN32)
#include "support/win32_owners.h"
#else
#include "support/registry_memory.h"
#endif

namespace vmtest {

namespace fs = std::filesystem;

namespace {
std::string ToLogicPath(const fs::path& p) {
#if defined(_WIN32)
  return vm::win::Narrow(p.wstring());
#else
  return p.string();
#endif
}
fs::path ToFsPath(const std::string& p) {
#if defined(_WIN32)
  return fs::path(vm::win::Wide(p));
#else
  // Natively, paths built with backslashes (as File and ScopedLog build them) get '/' so the
  // filesystem sees real separators; e.g. /tmp/x\a.txt becomes /tmp/x/a.txt.
  std::string s = p;
  for (char& c : s) {
    if (c == '\\') c = '/';
  }
  return fs::path(s);
#endif
}
// Goes into every folder name so two folders made in one process differ even when rand() repeats.
std::atomic<int> g_counter{0};
}  // namespace

ScopedTempDir::ScopedTempDir() {
  fs::path base = fs::temp_directory_path();
  // Retries with a new name until create_directory makes a fresh folder; it returns false for one
  // that already exists, so no earlier folder is reused.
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
  // The error_code overload keeps the destructor from throwing when removal fails.
  fs::remove_all(ToFsPath(path_), ec);
}

std::string ScopedTempDir::File(const std::string& name) const { return path_ + "\\" + name; }

ScopedRegValue::ScopedRegValue(vm::RegRoot root, std::string subKey, std::string name, const std::string& value)
    : root_(root), subKey_(std::move(subKey)), name_(std::move(name)) {
  char buf[4096];
  int level = vm::GetDebugLevel();
  vm::SetDebugLevel(-1);  // a missing old value is no error here
  // Only a return of 1 counts as an old value, and only then is buf copied into old_.
  hadOld_ = vm::ReadRegString(buf, sizeof buf, name_.c_str(), root_, subKey_.c_str()) == 1;
  vm::SetDebugLevel(level);
  if (hadOld_) old_ = buf;
  vm::WriteRegString(value.c_str(), value.size(), name_.c_str(), root_, subKey_.c_str());
}

ScopedRegValue::~ScopedRegValue() {
  if (hadOld_) {
    vm::WriteRegString(old_.c_str(), old_.size(), name_.c_str(), root_, subKey_.c_str());
  } else {
    // With no old value, the value the constructor wrote is removed, so the key is left as it was
    // found.
    DeleteRegValue(root_, subKey_, name_);
  }
}

void DeleteRegValue(vm::RegRoot root, const std::string& subKey, const std::string& name) {
  vm::Seam<vm::RegistryEdge>::Get().DeleteValue(root, subKey.c_str(), name.c_str());
}

void ClearTestKey() { vm::Seam<vm::RegistryEdge>::Get().DeleteTree(vm::RegRoot::CurrentUser, kTestKey); }

void SetEnv(const std::string& name, const std::string& value) {
#if defined(_WIN32)
  SetEnvironmentVariableW(vm::win::Wide(name).c_str(), vm::win::Wide(value).c_str());
#else
  // The native registry's environment is the in-memory one's.
  static_cast<vm::MemoryRegistry&>(vm::RegistryEdge::Default()).SetEnvironment(name.c_str(), value.c_str());
#endif
}

std::string GetEnv(const std::string& name) {
#if defined(_WIN32)
  wchar_t buf[1024];
  DWORD len = GetEnvironmentVariableW(vm::win::Wide(name).c_str(), buf, 1024);
  // A missing variable returns 0, and a value too long for the 1024-unit buffer returns the size
  // it needs; both give "".
  if (len == 0 || len >= 1024) return "";
  return vm::win::Narrow(buf, len);
#else
  (void)name;
  // Natively nothing is read back: every name gives "".
  return "";
#endif
}

namespace {
const char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
}

// dir_ is declared before appData_, so the folder exists when AppData is pointed at it;
// destruction runs in reverse, so AppData is restored before the folder is removed.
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
  // Natively the log is read as UTF-16 little-endian: byte pairs become units, low byte first, and
  // a last odd byte is dropped; e.g. bytes 41 00 become "A".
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
    // Lines shorter than the stamp are kept whole instead of being cut.
    lines.push_back(line.size() >= 13 ? line.substr(13) : line);
    // Steps past the "\r\n"; a final "\r\n" leaves pos at the end, so no empty last line is added.
    // E.g. "abc\r\n" gives the single line "abc".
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

void QuietUi::ShowMessage(const char* text, const char* caption) {
  fprintf(stderr, "[message box \"%s\"] %s\n", caption != nullptr ? caption : "", text != nullptr ? text : "");
}

namespace {

// No test may ever wait for a click: for the whole test program, boxes nobody
// captures are printed instead of shown.
QuietUi g_quietUi;
vm::ScopedSeam<vm::UiPort> g_noRealBoxes(g_quietUi);

// Every test starts from the state the process starts with.
class ResetBeforeEachTest : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { vm::ResetProcessState(); }
};
const bool g_resetting = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ResetBeforeEachTest);
  return true;
}();

}  // namespace

void CapturedBoxes::ShowMessage(const char* text, const char* caption) {
  boxes_.push_back({text != nullptr ? text : "", caption != nullptr ? caption : ""});
}

std::string FixturePath(const std::string& name) {
  // On Windows the '/' separators become '\' and "Z:" goes in front, e.g. "a.xml" under "/src/fx"
  // becomes "Z:\src\fx\a.xml"; elsewhere the joined path is returned unchanged.
  std::string p = std::string(VM_FIXTURES_DIR) + "/" + name;
#if defined(_WIN32)
  for (char& c : p) {
    if (c == '/') c = '\\';
  }
  p = "Z:" + p;  // Wine maps the host's root to drive Z:
#endif
  return p;
}

std::string StandinPath(const std::string& program) {
  std::string p = std::string(VM_STANDIN_DIR) + "/" + program;
#if defined(_WIN32)
  for (char& c : p) {
    if (c == '/') c = '\\';
  }
  p = "Z:" + p;
#endif
  return p;
}

std::string ReadFileBytes(const std::string& path) {
  vm::FilePtr f = vm::OpenFileUtf8(path.c_str(), "rb");
  std::string out;
  // A file that is missing or cannot be read gives "", the same as an empty file.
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

namespace vmtest {

FixedClock::FixedClock(int year, int month, int day, int hour, int minute) { Set(year, month, day, hour, minute); }

void FixedClock::Set(int year, int month, int day, int hour, int minute) {
  struct tm t = {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  // A tm_isdst of -1 lets mktime choose daylight saving, so the result is the given local time;
  // e.g. 2025-06-13 10:00 goes in as tm_year 125 and tm_mon 5.
  t.tm_isdst = -1;
  now_ = mktime(&t);
}

std::string AwaitFile(const std::string& path) {
  for (int i = 0; i < 100; ++i) {
    std::string bytes = ReadFileBytes(path);
    // An empty file counts as not there yet, so polling goes on until bytes arrive or 100 tries of
    // 100 ms have passed.
    if (!bytes.empty()) return bytes;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return std::string();
}

}  // namespace vmtest
