/*
 * Covers the command history, a ring of the newest 100 entries that is written in full to
 * LastCmds.txt in the log folder after every addition. The file is UTF-16LE, one entry per line,
 * oldest first, with no byte-order mark. LoadHistory fills the ring from the file and returns 1,
 * or -1 if the file is missing. ListHistory returns entries newest first, optionally filtered by a
 * case-blind prefix. SetHistoryPath switches files, and the next use loads the new one. The ring
 * is global, so ResetHistory runs before and after each test.
 */
#include "language/command_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/test_env.h"
#include "support/files_edge.h"
#include "support/log.h"
#include "support/text.h"

namespace {

using vmtest::ScopedLog;
using Lines = std::vector<std::string>;

// Turns UTF-8 text into UTF-16LE bytes, low byte first; "c" (0x63) becomes 0x63 0x00. A character
// outside the BMP becomes two units, four bytes.
std::string Utf16Le(const std::string& utf8) {
  std::string bytes;
  for (char16_t unit : vm::Utf8ToUtf16(utf8.c_str())) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

// The file as the program writes it: one UTF-16LE line per entry, each ending in a
// line feed, no byte-order mark.
std::string HistoryFile(const Lines& entries) {
  std::string bytes;
  for (const auto& e : entries) bytes += Utf16Le(e + "\n");
  return bytes;
}

// Both ends are included: ("n", 1, 3) gives n1, n2, n3.
Lines Numbered(const char* stem, int from, int to) {
  Lines out;
  for (int i = from; i <= to; ++i) out.push_back(stem + std::to_string(i));
  return out;
}

Lines Reversed(Lines l) { return Lines(l.rbegin(), l.rend()); }

class CommandHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vm::ResetHistory();
    path_ = log_.folder() + "\\LastCmds.txt";
  }
  void TearDown() override { vm::ResetHistory(); }
  std::string FileBytes() const { return vmtest::ReadFileBytes(path_); }
  ScopedLog log_;
  std::string path_;
};

TEST_F(CommandHistoryTest, MissingFileLogsAndLeavesTheRingEmpty) {
  // A missing file returns -1 and is logged, but the next AddHistory still creates the file.
  EXPECT_EQ(vm::LoadHistory(), -1);
  EXPECT_TRUE(vm::ListHistory().empty());
  ASSERT_FALSE(log_.Lines().empty());
  EXPECT_EQ(log_.Lines()[0], "Failed to open " + path_);
  vm::AddHistory("notepad");
  EXPECT_EQ(FileBytes(), HistoryFile({"notepad"}));
  EXPECT_EQ(vm::ListHistory(), Lines{"notepad"});
}

TEST_F(CommandHistoryTest, LoadReadsOneEntryPerLine) {
  struct Case {
    const char* name;
    std::string bytes;
    Lines newestFirst;
  };
  std::string long250(250, 'w');
  // Lines are cut at 199 UTF-16 units, and the rest of an overlong line is dropped rather than
  // kept as a new entry. A NUL ends the entry. Empty lines and a trailing odd byte are skipped.
  const Case cases[] = {
      {"as written", HistoryFile({"calc", "notepad", "mail ann"}), {"mail ann", "notepad", "calc"}},
      {"carriage returns", Utf16Le("calc\r\nnotepad\r\n"), {"notepad", "calc"}},
      {"empty lines", Utf16Le("\n\ncalc\n\r\n\nnotepad\n"), {"notepad", "calc"}},
      {"no last line feed", Utf16Le("calc\nnotepad"), {"notepad", "calc"}},
      {"odd last byte", Utf16Le("calc\n") + "x", {"calc"}},
      {"overlong line", Utf16Le(long250 + "\nnext\n"), {"next", std::string(199, 'w')}},
      {"199 characters and CR", Utf16Le(std::string(199, 'v') + "\r\n"), {std::string(199, 'v')}},
      {"NUL inside", Utf16Le("cal") + std::string("\0\0", 2) + Utf16Le("x\nnotepad\n"), {"notepad", "cal"}},
      {"non-ASCII", Utf16Le("caf\xC3\xA9 \xF0\x9F\x98\x80\n"), {"caf\xC3\xA9 \xF0\x9F\x98\x80"}},
      {"empty file", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vm::ResetHistory();
    vmtest::WriteFileBytes(path_, c.bytes);
    EXPECT_EQ(vm::LoadHistory(), 1);
    EXPECT_EQ(vm::ListHistory(), c.newestFirst);
  }
}

TEST_F(CommandHistoryTest, KeepsTheNewestHundredOldestFirstInTheFile) {
  // 150 additions leave only the newest 100, "cmd 50" to "cmd 149".
  for (const auto& e : Numbered("cmd ", 0, 149)) vm::AddHistory(e.c_str());
  EXPECT_EQ(FileBytes(), HistoryFile(Numbered("cmd ", 50, 149)));
  EXPECT_EQ(vm::ListHistory(), Reversed(Numbered("cmd ", 50, 149)));

  // A fresh start reads the same ring back and goes on where it stopped.
  vm::ResetHistory();
  EXPECT_EQ(vm::LoadHistory(), 1);
  EXPECT_EQ(vm::ListHistory(), Reversed(Numbered("cmd ", 50, 149)));
  vm::AddHistory("cmd 150");
  EXPECT_EQ(FileBytes(), HistoryFile(Numbered("cmd ", 51, 150)));
  EXPECT_EQ(vm::ListHistory().size(), 100u);
  EXPECT_EQ(vm::ListHistory().front(), "cmd 150");
  EXPECT_EQ(vm::ListHistory().back(), "cmd 51");
}

TEST_F(CommandHistoryTest, ExactlyAHundredEntriesAreAllListed) {
  for (const auto& e : Numbered("n", 1, 100)) vm::AddHistory(e.c_str());
  EXPECT_EQ(vm::ListHistory(), Reversed(Numbered("n", 1, 100)));
  EXPECT_EQ(FileBytes(), HistoryFile(Numbered("n", 1, 100)));
}

TEST_F(CommandHistoryTest, FileOfMoreThanAHundredLinesFillsTheRingOnce) {
  // Only the first 100 lines are loaded; l100 to l119 are never read into the ring.
  vmtest::WriteFileBytes(path_, HistoryFile(Numbered("l", 0, 119)));
  EXPECT_EQ(vm::LoadHistory(), 1);
  EXPECT_EQ(vm::ListHistory(), Reversed(Numbered("l", 0, 99)));
  vm::AddHistory("new");  // takes the oldest slot
  Lines expected = Numbered("l", 1, 99);
  expected.push_back("new");
  EXPECT_EQ(FileBytes(), HistoryFile(expected));
}

// A duplicate is dropped only when it matches the newest entry exactly, case included.
TEST_F(CommandHistoryTest, AddingTheNewestEntryAgainDoesNothing) {
  vm::AddHistory("weather in Oslo");
  vm::AddHistory("weather in Oslo");
  EXPECT_EQ(FileBytes(), HistoryFile({"weather in Oslo"}));
  vm::AddHistory("calc");
  vm::AddHistory("weather in Oslo");  // not the newest: stored again
  vm::AddHistory("Weather in Oslo");  // differs in case
  EXPECT_EQ(FileBytes(), HistoryFile({"weather in Oslo", "calc", "weather in Oslo", "Weather in Oslo"}));
}

TEST_F(CommandHistoryTest, AddedTextIsKeptToOneLineOfTheLongestEntry) {
  struct Case {
    std::string added;
    Lines file;
  };
  // 198 'b' plus a surrogate pair would need 200 units, one more than 199, so the whole pair is
  // dropped rather than split.
  std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 units
  const Case cases[] = {
      {"", {}},
      {std::string(250, 'a'), {std::string(199, 'a')}},
      {std::string(198, 'b') + emoji, {std::string(198, 'b')}},  // the pair does not fit whole
      {"first line\r\nsecond", {"first line"}},
      {"\nhidden", {}},
      {"caf\xC3\xA9 " + emoji, {"caf\xC3\xA9 " + emoji}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.added);
    vm::ResetHistory();
    // Removing the file stops the next use from loading the previous case's entry. An added text
    // that begins with a line end stores nothing.
    vm::DeleteFileUtf8(path_.c_str());
    vm::AddHistory(c.added.c_str());
    EXPECT_EQ(FileBytes(), HistoryFile(c.file));
    EXPECT_EQ(vm::ListHistory(), c.file);
  }
}

TEST_F(CommandHistoryTest, ListWithAPrefixMatchesWithoutCaseNewestFirst) {
  // The ring ends up holding the seven entries with "no" as the newest.
  for (const char* e : {"Notepad", "calc", "note to self", "NOTES.txt", "\xC3\x84rger", "\xC3\xA4rmel", "no"}) {
    vm::AddHistory(e);
  }
  struct Case {
    const char* prefix;
    Lines expected;
  };
  // Case folding also covers Ä and ä. The trailing blank in "NOTE " leaves only "note to self". An
  // empty prefix, like nullptr, lists every entry.
  const Case cases[] = {
      {"note", {"NOTES.txt", "note to self", "Notepad"}},
      {"NOTE ", {"note to self"}},
      {"\xC3\xA4R", {"\xC3\xA4rmel", "\xC3\x84rger"}},
      {"calculator", {}},
      {"", {"no", "\xC3\xA4rmel", "\xC3\x84rger", "NOTES.txt", "note to self", "calc", "Notepad"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    EXPECT_EQ(vm::ListHistory(c.prefix), c.expected);
  }
  EXPECT_EQ(vm::ListHistory(nullptr).size(), 7u);
}

TEST_F(CommandHistoryTest, UnwritableFileKeepsTheRingAndLogs) {
  // The folder does not exist, so both the load and the write fail and are logged, but the entry
  // stays in memory and no file is made.
  std::string path = log_.folder() + "\\missing\\LastCmds.txt";
  vm::SetHistoryPath(path.c_str());
  vm::AddHistory("calc");
  EXPECT_EQ(vm::ListHistory(), Lines{"calc"});
  EXPECT_TRUE(log_.Contains("Failed to open " + path));
  EXPECT_TRUE(log_.Contains("Failed to open " + path + " for writing"));
  EXPECT_FALSE(vm::PathExists(path.c_str()));
}

TEST_F(CommandHistoryTest, SetPathMakesTheNextUseLoadThatFile) {
  vmtest::ScopedTempDir other;
  std::string path = other.File("history.txt");
  vmtest::WriteFileBytes(path, HistoryFile({"from other"}));
  vm::AddHistory("in default");
  // The ring is replaced by the new file's content, and later writes go there, leaving the default
  // file as it was.
  vm::SetHistoryPath(path.c_str());
  EXPECT_EQ(vm::ListHistory(), Lines{"from other"});
  vm::AddHistory("more");
  EXPECT_EQ(vmtest::ReadFileBytes(path), HistoryFile({"from other", "more"}));
  EXPECT_EQ(FileBytes(), HistoryFile({"in default"}));
}

}  // namespace
