/*
 * Tests the string helpers over the registry. WriteRegString stores the given number of characters
 * under a root and key. ReadRegString reads a value into a caller's buffer and expands the first
 * environment variable in it. The ReadAppVersion-style wrappers and WriteStat work on fixed value
 * names under the product key. Reads return 1 on success and -1 on failure, and each failure logs
 * which key or value was at fault. The fixture clears the test key around each test, sets the
 * VMTEST_ variables the expansion cases use, and captures the log.
 */
#include "support/registry.h"

#include <gtest/gtest.h>

#include <string>

#include "common/test_env.h"
#include "support/log.h"
#include "support/registry_edge.h"
#include "support/registry_memory.h"
#include "support/seam.h"

namespace {

using vm::RegRoot;
using vmtest::kTestKey;

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vmtest::ClearTestKey();
    vmtest::SetEnv("VMTEST_X", "xx");
    vmtest::SetEnv("VMTEST_Y", "yy");
    // The value is long enough that its expansion is refused, as the last expansion case shows.
    vmtest::SetEnv("VMTEST_LONG", std::string(300, 'L'));
  }
  void TearDown() override { vmtest::ClearTestKey(); }

  // Stores value under the test key and reads it back through ReadRegString.
  std::string RoundTrip(const std::string& value, int* result = nullptr) {
    vm::WriteRegString(value.c_str(), value.size(), "v", RegRoot::CurrentUser, kTestKey);
    // The buffer starts empty, so the returned string is empty if the read writes nothing.
    char out[260] = "";
    int r = vm::ReadRegString(out, sizeof out, "v", RegRoot::CurrentUser, kTestKey);
    if (result != nullptr) *result = r;
    return out;
  }
  vmtest::ScopedLog log_;
};

TEST_F(RegistryTest, ExpandsOnlyTheFirstVariable) {
  struct Case {
    const char* stored;
    std::string expected;
    const char* logLine;  // nullptr: nothing logged
  };
  // Only the first %NAME% pair is replaced. A lone % is logged as a path error and the text is
  // kept. A variable whose value is too long is logged and left unexpanded. Every case still
  // returns 1.
  const Case cases[] = {
      {"%VMTEST_X%\\Tool", "xx\\Tool", nullptr},
      {"a%VMTEST_X%b%VMTEST_Y%c", "axxb%VMTEST_Y%c", nullptr},
      {"plain text", "plain text", nullptr},
      {"100%", "100%", "error in dll path 100%\n"},
      {"%VMTEST_LONG%\\x", "%VMTEST_LONG%\\x", "error in getting EnvVar Var %VMTEST_LONG%, Path %VMTEST_LONG%\\x\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    log_.Clear();
    int result = 0;
    EXPECT_EQ(RoundTrip(c.stored, &result), c.expected);
    EXPECT_EQ(result, 1);
    if (c.logLine != nullptr) {
      ASSERT_EQ(log_.Lines().size(), 1u);
      EXPECT_EQ(log_.Lines()[0], c.logLine);
    } else {
      EXPECT_TRUE(log_.Lines().empty());
    }
  }
}

TEST_F(RegistryTest, ExpandsTheProgramFilesFolder) {
#if defined(_WIN32)
  std::string programFiles = vmtest::GetEnv("ProgramFiles");
  ASSERT_FALSE(programFiles.empty());
#else
  // On other builds the variable is set here so the expected path is known.
  std::string programFiles = "C:\\Program Files";
  vmtest::SetEnv("ProgramFiles", programFiles);
#endif
  EXPECT_EQ(RoundTrip("%ProgramFiles%\\Tool"), programFiles + "\\Tool");
}

TEST_F(RegistryTest, ReadFailuresAreLoggedAndReturnMinusOne) {
  vm::WriteRegString("abcdef", 6, "six", RegRoot::CurrentUser, kTestKey);
  char out[260];
  // A missing key, a missing value and a too-small buffer each return -1 and log one line; only
  // the missing-key line carries an error code.
  EXPECT_EQ(vm::ReadRegString(out, sizeof out, "v", RegRoot::CurrentUser, "Software\\VelmarinTests\\Nope"), -1);
  EXPECT_EQ(vm::ReadRegString(out, sizeof out, "missing", RegRoot::CurrentUser, kTestKey), -1);
  char small[4];
  EXPECT_EQ(vm::ReadRegString(small, sizeof small, "six", RegRoot::CurrentUser, kTestKey), -1);
  // Seven bytes hold the six characters plus the terminator while four do not, so the size check
  // counts the terminator.
  EXPECT_EQ(vm::ReadRegString(out, 7, "six", RegRoot::CurrentUser, kTestKey), 1);
  EXPECT_STREQ(out, "abcdef");
  std::vector<std::string> expected = {
      "failed to open key Software\\VelmarinTests\\Nope error 2\n",
      "Failed to get the key Software\\VelmarinTests value missing\n",
      "Failed to get the key Software\\VelmarinTests value six\n",
  };
  EXPECT_EQ(log_.Lines(), expected);
}

TEST_F(RegistryTest, WriteStoresOnlyTheGivenLength) {
  // Only the first 3 characters of abcdef are stored.
  vm::WriteRegString("abcdef", 3, "v", RegRoot::CurrentUser, kTestKey);
  char out[260];
  ASSERT_EQ(vm::ReadRegString(out, sizeof out, "v", RegRoot::CurrentUser, kTestKey), 1);
  EXPECT_STREQ(out, "abc");
}

TEST_F(RegistryTest, ProductValuesAndStat) {
  vmtest::ScopedRegValue app(RegRoot::LocalMachine, vm::kProductKey, "AppVersion", "2.1.0");
  vmtest::ScopedRegValue data(RegRoot::LocalMachine, vm::kProductKey, "DataVersion", "17");
  vmtest::ScopedRegValue dir(RegRoot::LocalMachine, vm::kProductKey, "InstallDir", "%VMTEST_X%\\Velmarin");
  vmtest::ScopedRegValue lang(RegRoot::LocalMachine, vm::kProductKey, "Lang", "en");
  vmtest::ScopedRegValue web(RegRoot::LocalMachine, vm::kProductKey, "WebUpdatePath", "/velmarin");
  // Stat is read and written under CurrentUser while the other values come from LocalMachine, and
  // WriteStat replaces the old value.
  vmtest::ScopedRegValue stat(RegRoot::CurrentUser, vm::kProductKey, "Stat", "old");
  char out[260];
  ASSERT_EQ(vm::ReadAppVersion(out, sizeof out), 1);
  EXPECT_STREQ(out, "2.1.0");
  ASSERT_EQ(vm::ReadDataVersion(out, sizeof out), 1);
  EXPECT_STREQ(out, "17");
  ASSERT_EQ(vm::ReadInstallDir(out, sizeof out), 1);
  // InstallDir is expanded like any other string read through ReadRegString.
  EXPECT_STREQ(out, "xx\\Velmarin");
  ASSERT_EQ(vm::ReadLang(out, sizeof out), 1);
  EXPECT_STREQ(out, "en");
  ASSERT_EQ(vm::ReadWebUpdatePath(out, sizeof out), 1);
  EXPECT_STREQ(out, "/velmarin");
  ASSERT_EQ(vm::WriteStat("3,0,1"), 1);
  ASSERT_EQ(vm::ReadStat(out, sizeof out), 1);
  EXPECT_STREQ(out, "3,0,1");
}

TEST_F(RegistryTest, VersionLongerThanItsLimitIsRefused) {
  // The 128 characters are refused even though out has room for 260, so ReadAppVersion applies its
  // own limit.
  vmtest::ScopedRegValue app(RegRoot::LocalMachine, vm::kProductKey, "AppVersion", std::string(128, '9'));
  char out[260];
  EXPECT_EQ(vm::ReadAppVersion(out, sizeof out), -1);
}

TEST_F(RegistryTest, KeyThatCannotBeOpenedForWritingIsLogged) {
  vm::Log(1, vm::LOG_TO_FILE, "start\n");  // the log finds its folder in the real registry first
  vm::MemoryRegistry registry;
  // Registry calls go to the memory registry while this object lives.
  vm::ScopedSeam<vm::RegistryEdge> use(registry);
  // Opening a key for writing now fails with code 5, which the log line must carry.
  registry.FailWriteOpen(5);
  EXPECT_EQ(vm::WriteRegString("x", 1, "Stat", RegRoot::CurrentUser, vm::kProductKey), -1);
  EXPECT_TRUE(log_.Contains("Set Key failed to open key Software\\Tavik\\Velmarin error 5\n"));
}

}  // namespace
