// Folder listings through the file edge, the same on Windows and natively.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/test_env.h"
#include "support/files_edge.h"

namespace {

// The names are sorted so the comparisons do not depend on the order in which the listing returns
// entries.
std::vector<std::string> Names(const std::vector<vm::DirEntry>& entries) {
  std::vector<std::string> names;
  for (const vm::DirEntry& e : entries) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FilesEdge, ListFolderMatchesTheShellsWildcards) {
  vmtest::ScopedTempDir dir;
  vmtest::WriteFileBytes(dir.File("a.txt"), "12345");
  vmtest::WriteFileBytes(dir.File("B.TXT"), "");
  vmtest::WriteFileBytes(dir.File("notes.md"), "x");
  vmtest::WriteFileBytes(dir.File("README"), "x");
  ASSERT_EQ(vm::CreateOneDir(dir.File("sub").c_str()), 0);

  // Matching ignores case, so ?.TxT finds both a.txt and B.TXT; *.* also matches names without a
  // dot such as README and sub; and folders match like files.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"*", {"B.TXT", "README", "a.txt", "notes.md", "sub"}},
      {"*.*", {"B.TXT", "README", "a.txt", "notes.md", "sub"}},
      {"*.txt", {"B.TXT", "a.txt"}},
      {"?.TxT", {"B.TXT", "a.txt"}},
      {"n*s.m?", {"notes.md"}},
      {"*e*", {"README", "notes.md"}},
      {"nothing*", {}},
  };
  std::vector<vm::DirEntry> entries;
  for (const auto& [pattern, expected] : cases) {
    // The same vector is reused for every case, so each call must replace its contents rather than
    // append; the empty result for nothing* after the earlier cases shows it does.
    EXPECT_EQ(vm::ListFolder(dir.path().c_str(), pattern, entries), 1) << pattern;
    EXPECT_EQ(Names(entries), expected) << pattern;
  }

  ASSERT_EQ(vm::ListFolder(dir.path().c_str(), "*", entries), 1);
  for (const vm::DirEntry& e : entries) {
    // Only sub is flagged as a folder, and a folder reports size 0 while a file reports its byte
    // count.
    EXPECT_EQ(e.folder, e.name == "sub") << e.name;
    if (e.name == "a.txt") {
      EXPECT_EQ(e.size, 5u);
    }
    if (e.name == "sub") {
      EXPECT_EQ(e.size, 0u);
    }
    // The modification time is compared with a fixed lower bound, so a zero or unset time fails.
    EXPECT_GT(e.modified, 1600000000) << e.name;  // written just now
  }
}

TEST(FilesEdge, ListFolderRefusesWhatIsNoFolder) {
  vmtest::ScopedTempDir dir;
  vmtest::WriteFileBytes(dir.File("file"), "x");
  // The vector starts with three entries to show that a failed listing leaves it empty.
  std::vector<vm::DirEntry> entries(3);
  EXPECT_EQ(vm::ListFolder(dir.File("missing").c_str(), "*", entries), -1);
  EXPECT_TRUE(entries.empty());
  // A path that names a file, an empty string and a null pointer are each refused with -1.
  EXPECT_EQ(vm::ListFolder(dir.File("file").c_str(), "*", entries), -1);
  EXPECT_EQ(vm::ListFolder("", "*", entries), -1);
  EXPECT_EQ(vm::ListFolder(nullptr, "*", entries), -1);
  // An empty folder is a listing with nothing in it; a trailing separator is allowed.
  ASSERT_EQ(vm::CreateOneDir(dir.File("empty").c_str()), 0);
  EXPECT_EQ(vm::ListFolder((dir.File("empty") + "\\").c_str(), "*", entries), 1);
  EXPECT_TRUE(entries.empty());
}

TEST(FilesEdge, MoveFileReplacesOnlyWhenAsked) {
  vmtest::ScopedTempDir dir;
  vmtest::WriteFileBytes(dir.File("a"), "A");
  vmtest::WriteFileBytes(dir.File("b"), "B");
  std::string error;
  // Without the replace flag, moving onto an existing file fails with a nonzero result and a
  // message, and the target keeps its contents.
  EXPECT_NE(vm::MoveFileUtf8(dir.File("a").c_str(), dir.File("b").c_str(), false, &error), 0);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(vmtest::ReadFileBytes(dir.File("b")), "B");
  EXPECT_EQ(vm::MoveFileUtf8(dir.File("a").c_str(), dir.File("b").c_str(), true, &error), 0);
  EXPECT_EQ(vmtest::ReadFileBytes(dir.File("b")), "A");
  EXPECT_FALSE(vm::PathExists(dir.File("a").c_str()));
  // The error pointer may be null when the caller does not need the message.
  EXPECT_EQ(vm::MoveFileUtf8(dir.File("b").c_str(), dir.File("c").c_str(), false, nullptr), 0);
  EXPECT_EQ(vmtest::ReadFileBytes(dir.File("c")), "A");
  error.clear();
  // A missing source fails even with replace set, and the message is filled in again after being
  // cleared.
  EXPECT_NE(vm::MoveFileUtf8(dir.File("gone").c_str(), dir.File("d").c_str(), true, &error), 0);
  EXPECT_FALSE(error.empty());
}

}  // namespace
