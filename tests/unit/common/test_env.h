// Test helpers that work the same natively and under Wine: temporary folders,
// registry values set for one test and restored after it, environment variables,
// the log file redirected into a test's own folder, and captured message boxes.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/clock.h"
#include "support/registry.h"
#include "support/seam.h"
#include "support/ui.h"

namespace vmtest {

// A fresh folder removed with everything in it at the end of the scope. path()
// is in the form the system's logic uses (a Windows path under Wine).
class ScopedTempDir {
 public:
  ScopedTempDir();
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const;  // path() + "\" + name

 private:
  std::string path_;
};

// Sets a registry string for the scope and puts the old value (or its absence)
// back afterwards.
class ScopedRegValue {
 public:
  ScopedRegValue(vm::RegRoot root, std::string subKey, std::string name, const std::string& value);
  ~ScopedRegValue();
  ScopedRegValue(const ScopedRegValue&) = delete;
  ScopedRegValue& operator=(const ScopedRegValue&) = delete;

 private:
  vm::RegRoot root_;
  std::string subKey_;
  std::string name_;
  bool hadOld_ = false;
  std::string old_;
};

// Removes a registry value (natively: from the in-memory registry).
void DeleteRegValue(vm::RegRoot root, const std::string& subKey, const std::string& name);
// The key tests may use freely under HKEY_CURRENT_USER; removed by ClearTestKey().
inline constexpr const char kTestKey[] = "Software\\VelmarinTests";
void ClearTestKey();

void SetEnv(const std::string& name, const std::string& value);
std::string GetEnv(const std::string& name);

// Points "AppData" at a temporary folder, creates "\Velmarin" in it and makes the
// log work out its path again; lines() returns the log's lines (converted to
// UTF-8, split at "\r\n").
class ScopedLog {
 public:
  ScopedLog();
  ~ScopedLog();
  std::string folder() const;              // the per-user data folder
  std::string ReadRaw() const;             // the log file's bytes
  std::vector<std::string> Lines() const;  // without the time stamps
  bool Contains(const std::string& text) const;
  void Clear() const;

 private:
  ScopedTempDir dir_;
  ScopedRegValue appData_;
};

// A user interface that shows nothing: No to every question, every file dialog
// cancelled, message boxes printed to standard error. The test programs keep one
// in place throughout.
class QuietUi : public vm::UiPort {
 public:
  void Post(int, const char*) override {}
  int Ask(const char*, const char*, bool) override { return vm::ANSWER_NO; }
  int SelectFromList(const char*, const std::vector<std::string>&) override { return -1; }
  bool AskText(const char*, std::string&) override { return false; }
  void ShowMessage(const char* text, const char* caption) override;
  bool ChooseFile(const char*, const char*, const char*, std::string&) override { return false; }
  bool ChooseFolder(const char*, std::string&) override { return false; }
  bool OpenSettingsWindow() override { return false; }
  void RunFromMessageLoop(std::function<void()> work) override {
    if (work) work();
  }
  void Pause(int) override {}
};

// Message boxes shown while the scope lives, with their captions.
struct ShownBox {
  std::string text;
  std::string caption;
};
class CapturedBoxes : public QuietUi {
 public:
  CapturedBoxes() : use_(*this) {}
  void ShowMessage(const char* text, const char* caption) override;
  const std::vector<ShownBox>& boxes() const { return boxes_; }

 private:
  std::vector<ShownBox> boxes_;
  vm::ScopedSeam<vm::UiPort> use_;
};

// A clock that stands still at a local date and time.
class FixedClock : public vm::Clock {
 public:
  FixedClock(int year, int month, int day, int hour, int minute);
  time_t Now() override { return now_; }
  // Waiting takes no time; the waits are noted, and what happens meanwhile in
  // another program (the web agent answering) is played by the hooks.
  void Wait(int milliseconds) override {
    waits.push_back(milliseconds);
    if (onNextWait) std::exchange(onNextWait, nullptr)();
    if (afterWait) afterWait(waits.size());
  }
  void Set(int year, int month, int day, int hour, int minute);

  std::vector<int> waits;
  // Runs once, at the next wait.
  std::function<void()> onNextWait;
  // Runs at every wait, with the number of waits so far.
  std::function<void(size_t)> afterWait;

 private:
  time_t now_ = 0;
};

std::string FixturePath(const std::string& name);
// A stand-in program of tests/stand-ins/ as the system's logic names it (Windows only).
std::string StandinPath(const std::string& program);
std::string ReadFileBytes(const std::string& path);
// Waits up to ten seconds for a file to appear with something in it; its bytes,
// or "" when none came (what a started program writes arrives a while later).
std::string AwaitFile(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace vmtest
