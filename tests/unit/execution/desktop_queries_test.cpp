// The desktop queries against the desktop of the build: under Wine the real
// clipboard, real shortcuts made with the shell's link object and recent-document
// values in the real registry of the test prefix; natively the in-memory
// clipboard, shortcut table and registry. Where a test needs an answer no
// desktop gives at will (an old Windows, a failing link object), it puts a
// stand-in in place, which runs the same logic in both builds.
#include "execution/desktop_queries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "arguments/verifiers.h"
#include "common/envelope_fixture.h"
#include "common/language_data.h"
#include "common/test_env.h"
#include "execution/clipboard_memory.h"
#include "execution/os_version_edge.h"
#include "execution/shortcut_memory.h"
#include "language/recent_file.h"
#include "language/string_table.h"
#include "support/data_locations.h"
#include "support/files_edge.h"
#include "support/log.h"
#include "support/registry_edge.h"
#include "support/registry_memory.h"
#include "support/seam.h"
#include "support/text.h"

#if defined(_WIN32)
#include <windows.h>
// (windows.h first: the shell's headers build on its types)
#include <shlobj.h>
#include <shobjidl.h>

#include <thread>

#include "support/win32_owners.h"
#endif

namespace {

using Bytes = std::vector<uint8_t>;

// Per-user key whose "Recent" value names the folder that holds the recent-document shortcuts; the
// RecentFile fixture points it at a temporary folder.
constexpr const char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// Per-user key whose numbered or lettered binary values each describe one recent document, ordered
// by its MRUListEx or MRUList value.
constexpr const char kRecentDocs[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs";
// Machine key whose "ProductType" text, together with the platform and version numbers, decides
// which code OsVersion returns.
constexpr const char kProductOptions[] = "SYSTEM\\CurrentControlSet\\Control\\ProductOptions";

// 2001-09-09 01:46:40 UTC, as a file time and in seconds since 1970.
constexpr int64_t kBillionSeconds = 1000000000;
// File times count 100-nanosecond ticks from 1601; the first addend is 1970 in those ticks, and
// 10,000,000 ticks per second times 1,000,000,000 seconds gives the time used for every made
// target.
constexpr uint64_t kBillionFileTime = 116444736000000000ull + 10000000ull * 1000000000ull;

// ---- Clipboard contents ----

struct ClipItem {
  // The clipboard format number the bytes are put under, e.g. 13 for UTF-16 text and 15 for a file
  // list, as the cases use them.
  uint32_t format;
  Bytes bytes;
};

// Copies the text's bytes unchanged; terminated=false leaves out the trailing NUL so a reader must
// stay within the block.
Bytes Text8(const std::string& text, bool terminated = true) {
  Bytes b(text.begin(), text.end());
  if (terminated) b.push_back(0);
  return b;
}

// Writes each UTF-16 unit low byte first, then a two-byte zero unit, e.g. u"ab" gives 61 00 62 00
// 00 00.
Bytes Utf16Bytes(const std::u16string& text) {
  Bytes b;
  for (char16_t u : text) {
    b.push_back(static_cast<uint8_t>(u & 0xFF));
    b.push_back(static_cast<uint8_t>(u >> 8));
  }
  b.push_back(0);
  b.push_back(0);
  return b;
}

// Converts UTF-8 to UTF-16 first, so characters beyond the basic plane arrive as two units.
Bytes Utf16Text(const std::string& utf8) { return Utf16Bytes(vm::Utf8ToUtf16(utf8.c_str())); }

// Appends v as four bytes, least significant first, the byte order every structure on the
// clipboard and in the registry here uses.
void PutLe32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A file list as the file manager puts it on the clipboard.
Bytes DropFiles(const std::vector<std::string>& paths, bool wide = true) {
  Bytes b;
  // The name list starts straight after the five 32-bit fields of the header, 5 × 4 = 20 bytes.
  PutLe32(b, 20);  // where the names begin
  PutLe32(b, 0);   // the drop point
  PutLe32(b, 0);
  PutLe32(b, 0);  // not in a non-client area
  // The last header field says whether the names are UTF-16 (1) or 8-bit (0), and it decides how
  // each name below is written.
  PutLe32(b, wide ? 1 : 0);
  for (const std::string& p : paths) {
    if (wide) {
      Bytes name = Utf16Text(p);
      b.insert(b.end(), name.begin(), name.end());
    } else {
      b.insert(b.end(), p.begin(), p.end());
      b.push_back(0);
    }
  }
  // An extra empty name ends the list; for wide lists it takes two bytes, e.g. one wide name
  // "C:\a.txt" gives 20 + 18 + 2 = 40 bytes.
  b.push_back(0);
  if (wide) b.push_back(0);
  return b;
}

#if defined(_WIN32)

void PutOnClipboard(const std::vector<ClipItem>& items) {
  // The scope owns the open clipboard, so every ASSERT that returns early still closes it and
  // later tests can open it.
  vm::win::ClipboardScope open;
  ASSERT_TRUE(open.ok());
  ASSERT_TRUE(EmptyClipboard());
  for (const ClipItem& item : items) {
    // At least one byte is allocated so an empty item still has a block to hand over; until it is
    // released, the owner frees the block on any failed step.
    vm::win::UniqueGlobal memory(GlobalAlloc(GMEM_MOVEABLE, item.bytes.empty() ? 1 : item.bytes.size()));
    ASSERT_TRUE(memory);
    void* p = GlobalLock(memory.get());
    ASSERT_NE(p, nullptr);
    if (!item.bytes.empty()) memcpy(p, item.bytes.data(), item.bytes.size());
    GlobalUnlock(memory.get());
    ASSERT_NE(SetClipboardData(item.format, memory.get()), nullptr) << item.format;
    memory.release();  // the clipboard's now
  }
}

// A window that only receives messages, for a thread that opens the clipboard:
// the clipboard tells its openers apart by their windows.
vm::win::UniqueWindow MessageWindow() {
  // HWND_MESSAGE makes a window that is never shown and gets no broadcasts, which is all that
  // opening the clipboard needs.
  return vm::win::UniqueWindow(
      CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr));
}

// Another thread holds the clipboard open for the scope, as another program would.
class ClipboardHeldElsewhere {
 public:
  // Both events are manual-reset and start unset, so a signal is not lost when the waiter comes
  // later.
  ClipboardHeldElsewhere()
      : opened_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), done_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    // The thread starts in the body, after ok_ has taken its false initializer, so that
    // initializer cannot overwrite what the thread writes.
    holder_ = std::thread([this] {
      vm::win::UniqueWindow window = MessageWindow();
      {
        vm::win::ClipboardScope open(window.get());
        // ok_ is written before opened_ is signalled, and the constructor reads nothing until that
        // signal, so ok() sees the thread's result.
        ok_ = window && open.ok();
        SetEvent(opened_.get());
        WaitForSingleObject(done_.get(), INFINITE);
      }
    });
    // Blocks until the other thread holds the clipboard (or failed to), so the code under test
    // runs only against a clipboard that is already taken.
    WaitForSingleObject(opened_.get(), INFINITE);
  }
  // Signalling done_ lets the thread leave its scope and close the clipboard; joining makes sure
  // it is closed before the next check.
  ~ClipboardHeldElsewhere() {
    SetEvent(done_.get());
    holder_.join();
  }
  bool ok() const { return ok_; }

 private:
  vm::win::UniqueHandle opened_;
  vm::win::UniqueHandle done_;
  std::thread holder_;
  bool ok_ = false;
};

// Whether another thread can open the clipboard now, i.e. nobody left it open.
bool ClipboardIsFree() {
  bool free = false;
  // The check runs on its own thread with its own window, so an open left by the calling thread
  // counts as taken.
  std::thread other([&free] {
    vm::win::UniqueWindow window = MessageWindow();
    vm::win::ClipboardScope open(window.get());
    free = window && open.ok();
  });
  other.join();
  return free;
}

#else

// The native build's default clipboard edge is the in-memory clipboard, so the downcast holds only
// while no other edge is in place.
vm::MemoryClipboard& Board() { return static_cast<vm::MemoryClipboard&>(vm::ClipboardEdge::Default()); }

void PutOnClipboard(const std::vector<ClipItem>& items) {
  // Clears first so that formats from an earlier case cannot remain behind the new ones.
  Board().Clear();
  for (const ClipItem& item : items) Board().Put(item.format, item.bytes);
}

class ClipboardHeldElsewhere {
 public:
  // The in-memory clipboard refuses to open while this flag is set, which is what a second program
  // holding it looks like to GetClipData.
  ClipboardHeldElsewhere() { Board().SetHeldElsewhere(true); }
  ~ClipboardHeldElsewhere() { Board().SetHeldElsewhere(false); }
  bool ok() const { return true; }
};

// Free here means the code under test closed what it opened.
bool ClipboardIsFree() { return !Board().IsOpen(); }

#endif

class ClipboardTest : public ::testing::Test {
 protected:
  // Level 4 is needed for the per-format lines, e.g. " CF_TEXT: ...", which some tests look for.
  void SetUp() override { vm::SetDebugLevel(4); }
  vmtest::ScopedLog log_;
  // One ClipData is reused across cases, so each read must overwrite or clear what the previous
  // read left.
  vm::ClipData clip_;
};

TEST_F(ClipboardTest, TakesTheFirstTextOrFileListInTheClipboardsOrder) {
  vmtest::ScopedTempDir dir;
  const std::string a = dir.File("a.txt"), b = dir.File("b b.doc");
  struct Case {
    const char* what;
    std::vector<ClipItem> items;
    int32_t format;
    std::string text;                // the value text (the text, or the first path)
    std::vector<std::string> files;  // for a file list
  } const cases[] = {
      {"file list before text", {{15, DropFiles({a, b})}, {13, Utf16Text("a.txt b b.doc")}}, 15, a, {a, b}},
      {"text before file list", {{13, Utf16Text("words")}, {15, DropFiles({a, b})}}, 13, "words", {}},
      {"other formats passed over", {{11, Bytes{1, 2, 3}}, {13, Utf16Text("after riff")}}, 13, "after riff", {}},
      {"unicode becomes UTF-8",
       {{13, Utf16Text("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80")}},
       13,
       "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
       {}},
      {"8-bit text byte for byte", {{1, Text8("caf\xE9 \x80")}}, 1, "caf\xE9 \x80", {}},
      {"OEM text byte for byte", {{7, Text8("box \xC4\xB3")}}, 7, "box \xC4\xB3", {}},
      {"file list in 8-bit names", {{15, DropFiles({a, b}, false)}}, 15, a, {a, b}},
      {"malformed file list passed over", {{15, Bytes{20, 0, 0}}, {13, Utf16Text("the text")}}, 13, "the text", {}},
      {"list whose names lie outside it",
       {{15, Bytes{0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}}, {13, Utf16Text("fallback")}},
       13,
       "fallback",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PutOnClipboard(c.items);
    // GetClipData returns 1 when it took a format, 0 when nothing usable was there, and -1 when
    // the clipboard could not be opened.
    ASSERT_EQ(vm::GetClipData(clip_), 1);
    EXPECT_EQ(clip_.format, c.format);
    ASSERT_NE(vm::ClipFirstText(&clip_), nullptr);
    EXPECT_EQ(std::string(vm::ClipFirstText(&clip_)), c.text);
    EXPECT_FALSE(clip_.longText);
    // Every one of the kMaxClipFiles slots is checked, so an unused slot that still held a path
    // from an earlier case would fail.
    if (c.format == vm::CLIP_HDROP) {
      for (int i = 0; i < vm::kMaxClipFiles; ++i) {
        std::string expected = i < static_cast<int>(c.files.size()) ? c.files[i] : "";
        EXPECT_EQ(std::string(clip_.File(i)), expected) << i;
      }
    }
    // GetClipData must close the clipboard on every path, including the ones that pass over
    // malformed formats.
    EXPECT_TRUE(ClipboardIsFree());
  }
}

TEST_F(ClipboardTest, KeepsTheFirstSixteenFilesOfALongerList) {
  vmtest::ScopedTempDir dir;
  std::vector<std::string> paths;
  // Twenty paths, four more than the sixteen slots kMaxClipFiles holds.
  for (int i = 0; i < 20; ++i) paths.push_back(dir.File("f" + std::to_string(i) + ".txt"));
  PutOnClipboard({{15, DropFiles(paths)}});
  ASSERT_EQ(vm::GetClipData(clip_), 1);
  EXPECT_EQ(clip_.format, vm::CLIP_HDROP);
  for (int i = 0; i < vm::kMaxClipFiles; ++i) EXPECT_EQ(std::string(clip_.File(i)), paths[i]) << i;
  std::vector<std::string> lines = log_.Lines();
  ASSERT_FALSE(lines.empty());
  // The line is compared to its exact text, spelling included, and must be the first one written.
  EXPECT_EQ(lines[0], "Number of droped files 20 is more than 16\n");
  EXPECT_TRUE(log_.Contains("0: |" + paths[0] + "|\n"));
  EXPECT_TRUE(log_.Contains("15: |" + paths[15] + "|\n"));
  // Paths past the sixteenth are neither stored nor logged.
  EXPECT_FALSE(log_.Contains(paths[16]));
}

TEST_F(ClipboardTest, APathTooLongForItsSlotIsLeftOutNotCut) {
  vmtest::ScopedTempDir dir;
  const std::string fits = dir.File("short.txt");
  // 200 characters of two bytes each: 400 bytes of UTF-8, more than a slot holds.
  std::string longName;
  // Each "\xC3\xA9" is two UTF-8 bytes, so the name alone is 400 bytes, well past the 259 a slot
  // takes before its terminator.
  for (int i = 0; i < 200; ++i) longName += "\xC3\xA9";
  const std::string tooLong = dir.File(longName);
  PutOnClipboard({{15, DropFiles({tooLong, fits})}});
  ASSERT_EQ(vm::GetClipData(clip_), 1);
  // The short path moves up into slot 0, since the left-out name leaves no empty slot behind.
  EXPECT_EQ(std::string(clip_.File(0)), fits);
  EXPECT_STREQ(clip_.File(1), "");
  EXPECT_TRUE(log_.Contains("GetClipData: path longer than 259 bytes left out"));

  // A list of nothing but such paths is no list: the text behind it is taken.
  PutOnClipboard({{15, DropFiles({tooLong})}, {13, Utf16Text("plain")}});
  // A list whose every name was left out counts as no file list, so the walk goes on to the format
  // after it.
  ASSERT_EQ(vm::GetClipData(clip_), 1);
  EXPECT_EQ(clip_.format, vm::CLIP_UNICODETEXT);
  EXPECT_STREQ(vm::ClipFirstText(&clip_), "plain");
}

TEST_F(ClipboardTest, LongTextsLiveOnTheHeapWhole) {
  std::string accents;
  for (int i = 0; i < 3000; ++i) accents += "\xC3\xA9";  // 3000 units, 6000 bytes of UTF-8
  struct Case {
    const char* what;
    ClipItem item;
    std::string text;
    size_t bufferSize;  // 0: inline
  } const cases[] = {
      {"unicode just short enough", {13, Utf16Text(std::string(4159, 'u'))}, std::string(4159, 'u'), 0},
      {"unicode of 4160 units", {13, Utf16Text(std::string(4160, 'u'))}, std::string(4160, 'u'), 8320},
      {"unicode of 5000 units", {13, Utf16Text(std::string(5000, 'x'))}, std::string(5000, 'x'), 10000},
      {"few units, many bytes", {13, Utf16Text(accents)}, accents, 6001},
      {"8-bit just short enough", {1, Text8(std::string(4159, 'a'))}, std::string(4159, 'a'), 0},
      {"8-bit of 5000 bytes", {1, Text8(std::string(5000, 'b'))}, std::string(5000, 'b'), 5010},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PutOnClipboard({c.item});
    ASSERT_EQ(vm::GetClipData(clip_), 1);
    EXPECT_EQ(clip_.format, static_cast<int32_t>(c.item.format));
    // longTextSize is the heap buffer's size in bytes and stays 0 while the text fits inline.
    EXPECT_EQ(clip_.longTextSize, c.bufferSize);
    EXPECT_EQ(static_cast<bool>(clip_.longText), c.bufferSize != 0);
    if (c.bufferSize != 0) {
      // The inline area is emptied when text moves to the heap, so a value read through it cannot
      // show a shorter earlier text.
      EXPECT_STREQ(clip_.inlineArea, "");  // no earlier text shows through
    }
    vm::ArgValue value{};
    value.clip = &clip_;
    // ValueText reaches the clipboard text through value.clip and follows it to the heap buffer
    // when there is one.
    ASSERT_NE(vm::ValueText(value), nullptr);
    EXPECT_EQ(std::string(vm::ValueText(value)), c.text);

    // After the command: the long text is gone, and with it the value.
    vm::ReleaseClipText(clip_);
    EXPECT_FALSE(clip_.longText);
    if (c.bufferSize != 0) {
      EXPECT_EQ(vm::ValueText(value), nullptr);
    }
  }
}

TEST_F(ClipboardTest, NothingTakenOrNoClipboard) {
  // Format 11 is not one GetClipData takes, so the clipboard has nothing it accepts.
  PutOnClipboard({{11, Bytes{1, 2, 3}}});
  EXPECT_EQ(vm::GetClipData(clip_), 0);
  EXPECT_EQ(clip_.format, vm::CLIP_NONE);
  EXPECT_EQ(vm::ClipFirstText(&clip_), nullptr);

  PutOnClipboard({});
  EXPECT_EQ(vm::GetClipData(clip_), 0);

  // What an earlier read left is gone after a failed one.
  PutOnClipboard({{13, Utf16Text("earlier")}});
  ASSERT_EQ(vm::GetClipData(clip_), 1);
  {
    ClipboardHeldElsewhere held;
    ASSERT_TRUE(held.ok());
    // The failed open must also clear the text the earlier successful read left, which the next
    // check shows.
    EXPECT_EQ(vm::GetClipData(clip_), -1);
  }
  EXPECT_EQ(vm::ClipFirstText(&clip_), nullptr);
  EXPECT_TRUE(log_.Contains("failed to open clipboard\n"));
  // The held scope has ended, so the clipboard is free again and the failed read left no open
  // behind.
  EXPECT_TRUE(ClipboardIsFree());
}

TEST_F(ClipboardTest, EightBitTextIsLoggedAtLevelFour) {
  PutOnClipboard({{1, Text8("hello there")}});
  ASSERT_EQ(vm::GetClipData(clip_), 1);
  EXPECT_TRUE(log_.Contains(" CF_TEXT: hello there\n"));
  log_.Clear();
  // Lowering the level to 3 drops the per-format line, though the read itself still succeeds.
  vm::SetDebugLevel(3);
  ASSERT_EQ(vm::GetClipData(clip_), 1);
  EXPECT_FALSE(log_.Contains("CF_TEXT"));
}

// Data as a careless program may leave it, which the system does not always
// pass on as it is: only the stand-in hands it over unchanged.
TEST_F(ClipboardTest, CarelessDataIsReadWithinItsBlock) {
  // A local in-memory clipboard put in through the seam, so each case gets exactly the bytes it
  // writes with no changes made by the system.
  vm::MemoryClipboard board;
  vm::ScopedSeam<vm::ClipboardEdge> use(board);
  Bytes oddUnicode = Utf16Text("odd");
  // Utf16Text("odd") is 8 bytes; cutting 3 leaves 5: "o", "d" and one byte of the final "d", so
  // the expected text is "od".
  oddUnicode.resize(oddUnicode.size() - 3);  // no terminator, and half a unit
  Bytes cutList = DropFiles({"C:\\a.txt"});
  // The 40-byte list loses its final 2-byte end mark, the name's 2-byte terminator and the 2-byte
  // "t", so the name runs to the block's end.
  cutList.resize(cutList.size() - 6);  // the list's end, the name's terminator and its last letter
  struct Case {
    const char* what;
    std::vector<ClipItem> items;
    int32_t format;
    std::string text;
  } const cases[] = {
      {"8-bit text without its terminator", {{1, Text8("no end", false)}}, 1, "no end"},
      {"unicode without its terminator", {{13, oddUnicode}}, 13, "od"},
      {"empty unicode", {{13, Bytes{}}}, 13, ""},
      {"empty 8-bit text", {{1, Bytes{}}}, 1, ""},
      {"file list cut in a name", {{15, cutList}, {1, Text8("after")}}, 1, "after"},
      {"file list without names", {{15, DropFiles({})}, {1, Text8("after")}}, 1, "after"},
      {"format listed but not to be had", {{13, Bytes{}}, {1, Text8("second form")}}, 1, "second form"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    board.Clear();
    for (const ClipItem& item : c.items) board.Put(item.format, item.bytes);
    // The case is found by its description, so renaming it would quietly drop the unreadable
    // format from the test.
    if (std::string(c.what) == "format listed but not to be had") board.PutUnreadable(13);
    ASSERT_EQ(vm::GetClipData(clip_), 1);
    EXPECT_EQ(clip_.format, c.format);
    EXPECT_EQ(std::string(vm::ClipFirstText(&clip_) != nullptr ? vm::ClipFirstText(&clip_) : ""), c.text);
    // The shared clipboard must be closed after every read, including the one that met an
    // unreadable format.
    EXPECT_FALSE(board.IsOpen());
  }
  // Only the unreadable format writes this line; an empty but readable block, as in the "empty
  // unicode" case, does not.
  EXPECT_TRUE(log_.Contains("GetClipData: no data for clipboard format 13\n"));
}

// ---- Shortcuts ----

#if defined(_WIN32)

std::wstring W(const std::string& utf8) { return vm::win::Wide(utf8); }

// Declared ahead because MakeShortcut below calls it before its definition.
void MakeLink(const std::string& link, const std::string& target);

// Makes the target (a file, or a folder when attributes say so) with the given
// attributes and last-write time, then a real shortcut to it.
void MakeShortcut(const std::string& link, const std::string& target, uint32_t attributes,
                  uint64_t lastWrite = kBillionFileTime) {
  // The directory bit decides whether a folder or a file is made, and also how the handle below is
  // opened.
  const bool folder = (attributes & vm::kAttrDirectory) != 0;
  if (folder) {
    ASSERT_TRUE(CreateDirectoryW(W(target).c_str(), nullptr));
  } else {
    vmtest::WriteFileBytes(target, "document");
  }
  {
    // Only FILE_WRITE_ATTRIBUTES is asked for, which is enough for SetFileTime;
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder at all.
    vm::win::UniqueFile f(CreateFileW(W(target).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, folder ? FILE_FLAG_BACKUP_SEMANTICS : 0, nullptr));
    ASSERT_TRUE(f);
    // FILETIME splits the 64-bit tick count into its low and high 32 bits.
    FILETIME t{static_cast<DWORD>(lastWrite), static_cast<DWORD>(lastWrite >> 32)};
    ASSERT_TRUE(SetFileTime(f.get(), nullptr, nullptr, &t));
  }
  // Only bits other than the directory bit need SetFileAttributesW, since the folder is already
  // made; a plain folder skips the call.
  if ((attributes & ~vm::kAttrDirectory) != 0) {
    ASSERT_TRUE(SetFileAttributesW(W(target).c_str(), attributes));
  }
  MakeLink(link, target);
}

// A real shortcut to target, which need not exist (a share out of reach).
void MakeLink(const std::string& link, const std::string& target) {
  vm::win::ComPtr<IShellLinkW> shell;
  ASSERT_HRESULT_SUCCEEDED(
      CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, shell.put_void()));
  ASSERT_HRESULT_SUCCEEDED(shell->SetPath(W(target).c_str()));
  vm::win::ComPtr<IPersistFile> file;
  ASSERT_HRESULT_SUCCEEDED(shell->QueryInterface(IID_IPersistFile, file.put_void()));
  // TRUE makes the saved file the link's current one; the shell records the target's attributes
  // and times only if the target could be reached.
  ASSERT_HRESULT_SUCCEEDED(file->Save(W(link).c_str(), TRUE));
}

// COM for the test's thread, as the program starts it once for its own.
struct ComForTheTest {
  vm::win::ComScope com;
};

#else

void MakeShortcut(const std::string& link, const std::string& target, uint32_t attributes,
                  uint64_t lastWrite = kBillionFileTime) {
  // The file or folder is made on disk as well, so tests that also check the file system find the
  // target present.
  if ((attributes & vm::kAttrDirectory) != 0) {
    vm::MakeDir(target.c_str());
  } else {
    vmtest::WriteFileBytes(target, "document");
  }
  vm::ShortcutInfo info;
  info.target = vm::Utf8ToUtf16(target.c_str());
  info.attributes = attributes;
  info.lastWrite = lastWrite;
  // The in-memory shortcut table answers with exactly the attributes and time given here, whatever
  // is on disk.
  static_cast<vm::MemoryShortcuts&>(vm::ShortcutEdge::Default()).Add(link, info);
}

void MakeLink(const std::string& link, const std::string& target) {
  // Attributes and time of 0 match what a real link to an unreachable share carries, which the
  // share test expects.
  static_cast<vm::MemoryShortcuts&>(vm::ShortcutEdge::Default())
      .Add(link, vm::ShortcutInfo{vm::Utf8ToUtf16(target.c_str()), 0, 0});
}

// Empty natively so the fixtures declare the same members in both builds.
struct ComForTheTest {};

#endif

std::string Narrow(const char16_t* text) { return vm::Utf16ToUtf8(std::u16string(text)); }
std::u16string Wide16(const std::string& utf8) { return vm::Utf8ToUtf16(utf8.c_str()); }

class ShortcutTest : public ::testing::Test {
 protected:
  // Declared first so COM is up before the temporary folder and any shortcut are made, and comes
  // down after them.
  ComForTheTest com_;
  vmtest::ScopedLog log_;
  vmtest::ScopedTempDir dir_;
};

TEST_F(ShortcutTest, RealShortcutsLeadToTheirTargets) {
  // 0x20 is the archive bit, which GetShortcutTarget accepts like a file with no bits set.
  constexpr uint32_t kPlain = 0x20;  // archive: an ordinary file
  struct Case {
    const char* name;
    uint32_t attributes;
    // Passed straight to GetShortcutTarget: nonzero lets a folder target count as accepted.
    int allowFolders;
    int32_t expected;
  } const cases[] = {
      {"doc.txt", kPlain, 0, 1},
      {"folder", vm::kAttrDirectory, 0, 0},
      {"folder2", vm::kAttrDirectory, 1, 1},
      {"hidden.txt", vm::kAttrHidden, 1, 0},
      {"system.txt", vm::kAttrSystem, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = dir_.File(c.name);
    const std::string link = dir_.File(std::string(c.name) + ".lnk");
    MakeShortcut(link, target, c.attributes);
    char16_t out[vm::kShortcutTargetSize];
    int64_t when = -1;
    EXPECT_EQ(vm::GetShortcutTarget(Wide16(link).c_str(), out, c.allowFolders, &when), c.expected);
    // The target path is written out even when the target is rejected, so only the return value
    // tells the cases apart.
    EXPECT_EQ(Narrow(out), target);
    EXPECT_EQ(when, c.expected == 1 ? kBillionSeconds : -1);  // only an accepted target's time
    // A null time pointer must be allowed and must not change the result.
    EXPECT_EQ(vm::GetShortcutTarget(Wide16(link).c_str(), out, c.allowFolders, nullptr), c.expected);
  }
}

TEST_F(ShortcutTest, AShortcutToAShareKeepsTheShareName) {
  const std::string link = dir_.File("share.lnk");
  MakeLink(link, "\\\\fileserver\\team\\plan.doc");
  char16_t out[vm::kShortcutTargetSize];
  int64_t when = -1;
  EXPECT_EQ(vm::GetShortcutTarget(Wide16(link).c_str(), out, 0, &when), 1);
  EXPECT_EQ(Narrow(out), "\\\\fileserver\\team\\plan.doc");
  EXPECT_EQ(when, 0);  // the share was out of reach when the link was made: no time recorded
}

TEST_F(ShortcutTest, AMissingShortcutCannotBeRead) {
  char16_t out[vm::kShortcutTargetSize];
  const std::string missing = dir_.File("nowhere.lnk");
  EXPECT_LT(vm::GetShortcutTarget(Wide16(missing).c_str(), out, 1, nullptr), 0);
  // Viewed as bytes, an empty UTF-16 string starts with a zero byte, so this checks that out was
  // emptied on failure.
  EXPECT_STREQ(reinterpret_cast<const char*>(out), "");
  std::vector<std::string> lines = log_.Lines();
  ASSERT_EQ(lines.size(), 1u);
  // The failure writes a single line made of the HRESULT in hex and the step that failed.
  EXPECT_EQ(lines[0].substr(0, 9), "hres = 0x");
  EXPECT_NE(lines[0].find(" Error Failed to Load\n"), std::string::npos) << lines[0];
}

#if defined(_WIN32)
TEST(ShortcutWithoutComTest, TheLinkObjectNeedsComOnTheThread) {
  vmtest::ScopedLog log;
  char16_t out[vm::kShortcutTargetSize];
  // No ComScope on this thread, so the link object cannot be created and its HRESULT comes back as
  // the result.
  EXPECT_EQ(vm::GetShortcutTarget(u"C:\\any.lnk", out, 1, nullptr), static_cast<int32_t>(CO_E_NOTINITIALIZED));
  EXPECT_TRUE(log.Contains("hres = 0x800401F0 Error Failed to CoCreateInstance\n"));
}
#endif

TEST_F(ShortcutTest, TargetsThatAreNoDocumentAreRejected) {
  vm::MemoryShortcuts links;
  // The seam replaces the shortcut edge for this test only, so the attributes can be chosen per
  // case.
  vm::ScopedSeam<vm::ShortcutEdge> use(links);
  struct Case {
    uint32_t attributes;
    int allowFolders;
    int32_t expected;
  } const cases[] = {
      {0, 0, 1},
      {0x20 | 0x1 | 0x80, 0, 1},  // archive, read-only, normal
      {vm::kAttrHidden, 1, 0},
      {vm::kAttrSystem, 1, 0},
      {vm::kAttrTemporary, 1, 0},
      {vm::kAttrSparse, 1, 0},
      {vm::kAttrReparsePoint, 1, 0},
      {vm::kAttrOffline, 1, 0},
      {vm::kAttrDirectory, 0, 0},
      {vm::kAttrDirectory, 1, 1},
      {vm::kAttrDirectory | vm::kAttrHidden, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    // Each case adds under the same name, so the lookup is expected to see that case's attributes.
    links.Add("c:\\recent\\doc.lnk", vm::ShortcutInfo{u"\\\\server\\share\\doc.txt", c.attributes, kBillionFileTime});
    char16_t out[vm::kShortcutTargetSize];
    int64_t when = 0;
    // The query differs from the stored name in case, so the table's lookup must ignore case.
    EXPECT_EQ(vm::GetShortcutTarget(u"C:\\Recent\\DOC.lnk", out, c.allowFolders, &when), c.expected);
    EXPECT_EQ(Narrow(out), "\\\\server\\share\\doc.txt");
    // A rejected target leaves the time as the caller set it, here 0.
    EXPECT_EQ(when, c.expected == 1 ? kBillionSeconds : 0);
  }
  // Rejection by attributes is silent: nothing reaches the log.
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(ShortcutTest, NoUsableTargetIsRejected) {
  // At level 3 the too-long-target line is still written.
  vm::SetDebugLevel(3);
  vm::MemoryShortcuts links;
  vm::ScopedSeam<vm::ShortcutEdge> use(links);
  struct Case {
    const char* what;
    std::u16string target;
    uint64_t lastWrite;
    int32_t expected;
    int64_t time;
  } const cases[] = {
      {"no file at all", u"", kBillionFileTime, 0, -1},
      {"259 characters", u"C:\\" + std::u16string(256, u'n'), kBillionFileTime, 1, kBillionSeconds},
      {"260 characters", u"C:\\" + std::u16string(257, u'n'), kBillionFileTime, 0, -1},
      {"before 1970", u"C:\\old.txt", 1000, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    links.Add("c:\\l.lnk", vm::ShortcutInfo{c.target, 0, c.lastWrite});
    char16_t out[vm::kShortcutTargetSize];
    int64_t when = -1;
    EXPECT_EQ(vm::GetShortcutTarget(u"c:\\l.lnk", out, 0, &when), c.expected);
    EXPECT_EQ(when, c.time);
    EXPECT_EQ(std::u16string(out), c.expected == 1 ? c.target : u"");
  }
  EXPECT_TRUE(log_.Contains("GetShortcutTarget: target longer than 259 characters: C:\\nnn"));
}

TEST_F(ShortcutTest, EachFailingStepIsNamed) {
  vm::MemoryShortcuts links;
  vm::ScopedSeam<vm::ShortcutEdge> use(links);
  struct Case {
    vm::ShortcutStep step;
    uint32_t error;
    const char* line;
  } const cases[] = {
      {vm::ShortcutStep::Create, 0x80040154u, "hres = 0x80040154 Error Failed to CoCreateInstance\n"},
      {vm::ShortcutStep::QueryInterface, 0x80004002u, "hres = 0x80004002 Error Failed to QueryInterface\n"},
      {vm::ShortcutStep::Load, 0x80070002u, "hres = 0x80070002 Error Failed to Load\n"},
      {vm::ShortcutStep::GetPath, 0x80004005u, "hres = 0x80004005 Error Failed to GetPath\n"},
  };
  for (const Case& c : cases) {
    log_.Clear();
    // FailAt makes the chosen step return the given HRESULT, and GetShortcutTarget hands that
    // value back unchanged as its result.
    links.FailAt(c.step, static_cast<int32_t>(c.error));
    char16_t out[vm::kShortcutTargetSize];
    EXPECT_EQ(vm::GetShortcutTarget(u"c:\\l.lnk", out, 1, nullptr), static_cast<int32_t>(c.error));
    // Exactly one line per failure, naming the step, e.g. "Load" for a file that cannot be loaded.
    EXPECT_EQ(log_.Lines(), std::vector<std::string>{c.line});
  }
}

// ---- The version ----

class FixedVersion : public vm::OsVersionEdge {
 public:
  // Copies the chosen info on every call even when answers is false, so only the return value
  // signals the failure.
  bool Query(vm::OsVersionInfo& out) override {
    out = info;
    return answers;
  }
  vm::OsVersionInfo info;
  bool answers = true;
};

TEST(OsVersionTest, ClassifiesEveryRowOfTheTable) {
  vm::MemoryRegistry registry;
  vm::ScopedSeam<vm::RegistryEdge> useRegistry(registry);
  FixedVersion version;
  vm::ScopedSeam<vm::OsVersionEdge> useVersion(version);
  // Short names for the two platforms most rows use, to keep the table readable.
  constexpr int kW = vm::OS_PLATFORM_WINDOWS, kN = vm::OS_PLATFORM_NT;
  struct Case {
    int platform;
    uint32_t major, minor;
    const char* servicePack;
    const char* productType;
    int32_t expected;
  } const cases[] = {
      {vm::OS_PLATFORM_WIN32S, 3, 10, "", "WinNT", 51},
      {kW, 4, 0, "", "", 1},
      {kW, 4, 0, " B", "", 2},
      {kW, 4, 0, " C", "", 2},
      {kW, 4, 0, "B", "", 1},  // the mark is the second character
      {kW, 4, 10, "", "", 3},
      {kW, 4, 10, " A", "", 4},
      {kW, 4, 90, "", "", 5},
      {kW, 5, 0, "", "", 0},
      {kN, 10, 0, "", "WinNT", 29},  // Windows 10 and 11
      {kN, 6, 3, "", "WinNT", 29},   // 8.1
      {kN, 6, 2, "", "ServerNT", 29},
      {kN, 6, 0, "Service Pack 2", "LanmanNT", 29},
      {kN, 5, 2, "", "WinNT", 19},
      {kN, 5, 2, "", "LanmanNT", 19},
      {kN, 5, 2, "", "ServerNT", 20},
      {kN, 5, 1, "Service Pack 3", "WinNT", 16},
      {kN, 5, 1, "", "ServerNT", 16},
      {kN, 5, 0, "", "WinNT", 11},
      {kN, 5, 0, "", "lanmannt", 13},  // names without case
      {kN, 5, 0, "", "SERVERNT", 15},
      {kN, 4, 0, "", "Unknown", 6},
      {kN, 4, 0, "", "WinNT", 8},
      {kN, 3, 51, "", "LanmanNT", 9},
      {kN, 4, 0, "", "ServerNT", 10},
      {kN, 5, 3, "", "WinNT", 0},
      {7, 1, 0, "", "WinNT", 0},  // no platform the table knows
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.platform) + " " + std::to_string(c.major) + "." + std::to_string(c.minor) + " '" +
                 c.servicePack + "' " + c.productType);
    version.info = vm::OsVersionInfo{c.platform, c.major, c.minor, c.servicePack};
    // The product type is written for every row, even the rows that never read it.
    registry.SetString(vm::RegRoot::LocalMachine, kProductOptions, "ProductType", c.productType);
    EXPECT_EQ(vm::OsVersion(), c.expected);
  }
}

TEST(OsVersionTest, FailuresOfTheQueryAndTheProductType) {
  vm::MemoryRegistry registry;
  vm::ScopedSeam<vm::RegistryEdge> useRegistry(registry);
  FixedVersion version;
  vm::ScopedSeam<vm::OsVersionEdge> useVersion(version);
  version.info = vm::OsVersionInfo{vm::OS_PLATFORM_NT, 10, 0, ""};

  // On NT the ProductType is needed, and a missing ProductOptions key makes the whole answer -1.
  EXPECT_EQ(vm::OsVersion(), -1);  // no product options key
  version.info.platform = vm::OS_PLATFORM_WINDOWS;
  version.info.major = 4;
  // The same missing key does not matter on the Windows platform, since its rows ignore the
  // product type.
  EXPECT_EQ(vm::OsVersion(), 1);  // which Windows 95 never asks for
  version.info = vm::OsVersionInfo{vm::OS_PLATFORM_NT, 10, 0, ""};

  registry.SetString(vm::RegRoot::LocalMachine, kProductOptions, "Other", "x");
  EXPECT_EQ(vm::OsVersion(), 0);  // the key, but no product type
  registry.SetDword(vm::RegRoot::LocalMachine, kProductOptions, "ProductType", 1);
  // A DWORD under the name counts as no product type, giving 0 as for the missing value.
  EXPECT_EQ(vm::OsVersion(), 0);  // not a text
  registry.SetString(vm::RegRoot::LocalMachine, kProductOptions, "ProductType", std::string(39, 'w'));
  // 39 characters plus the terminator are 40 UTF-16 units, i.e. 80 bytes, the most that is read;
  // the unknown text still classifies as the current NT row.
  EXPECT_EQ(vm::OsVersion(), 29);  // 80 bytes with its terminator
  registry.SetString(vm::RegRoot::LocalMachine, kProductOptions, "ProductType", std::string(40, 'w'));
  // 40 characters need 82 bytes, more than fit, so the type is treated as unreadable and the
  // answer is 0.
  EXPECT_EQ(vm::OsVersion(), 0);  // longer

  version.answers = false;
  // A failing version query gives -1 whatever the registry holds.
  EXPECT_EQ(vm::OsVersion(), -1);
}

TEST(OsVersionTest, TheBuildsDesktopIsACurrentOne) {
  // The prefix's ProductType is set for the scope so the real query on the build's desktop has a
  // product type to read.
  vmtest::ScopedRegValue productType(vm::RegRoot::LocalMachine, kProductOptions, "ProductType", "WinNT");
  EXPECT_EQ(vm::OsVersion(), vm::OS_VISTA_AND_LATER);
}

// ---- Recent documents ----

TEST(MruValueTest, TheShortcutNameFollowsEightZeroBytes) {
  // Builds document name, four fixed bytes, a run of zeros of the given length, then the bytes
  // that should hold the shortcut name.
  auto value = [](const std::string& docName, int zeros, const std::string& tail) {
    Bytes b = Utf16Text(docName);
    b.insert(b.end(), {0x5A, 0x00, 0x32, 0x10});
    b.insert(b.end(), static_cast<size_t>(zeros), 0);
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
  };
  const std::string tail = std::string("report.lnk") + '\0' + "\x03\x00\x04\x00\xEF\xBE";
  struct Case {
    const char* what;
    Bytes value;
    bool found;
    std::string name;
  } const cases[] = {
      {"as the shell writes it", value("report.doc", 10, tail), true, "report.lnk"},
      {"exactly eight zeros", value("report.doc", 8, tail), true, "report.lnk"},
      {"seven zeros are not enough", value("report.doc", 7, tail), false, ""},
      {"8-bit name kept as bytes", value("x", 9, std::string("caf\xE9.lnk") + '\0'), true, "caf\xE9.lnk"},
      {"name cut by the value's end", value("x", 9, "cut.ln"), false, ""},
      {"zeros only", Bytes(40, 0), false, ""},
      {"empty", Bytes{}, false, ""},
      {"UTF-16 text alone", Utf16Text("only a name"), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string name = "stale";
    // name starts as "stale" so each case also checks that it is emptied when nothing is found.
    EXPECT_EQ(vm::ReadMruShortcutName(c.value, name), c.found);
    EXPECT_EQ(name, c.name);
  }
}

// A recent-documents value as the shell writes it: the document's name, then an
// item that names its shortcut in the Recent folder.
Bytes MruValue(const std::string& docName, const std::string& shortcutName) {
  // The ten zeros are more than the eight ReadMruShortcutName looks for, so the name that follows
  // is found.
  Bytes b = Utf16Text(docName);
  b.insert(b.end(), {0x5A, 0x00, 0x32, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  b.insert(b.end(), shortcutName.begin(), shortcutName.end());
  b.insert(b.end(), {0, 0x03, 0x00, 0x04, 0x00, 0xEF, 0xBE});
  return b;
}

// -1 is stored as four 0xFF bytes, the end mark the walk recognizes.
Bytes MruListEx(const std::vector<int32_t>& numbers) {
  Bytes b;
  for (int32_t n : numbers) PutLe32(b, static_cast<uint32_t>(n));
  return b;
}

// The RecentDocs key of the build's registry, emptied for the test and put back
// as it was afterwards (values and subkeys; a value of a type the edge does not
// write comes back as binary).
class ScopedRecentDocs {
 public:
  ScopedRecentDocs() {
    // The existing values are saved before the tree is deleted, so the destructor can write them
    // back.
    Save(kRecentDocs);
    Registry().DeleteTree(vm::RegRoot::CurrentUser, kRecentDocs);
  }
  ~ScopedRecentDocs() {
    // Deleting first removes what the test wrote, so only the saved values come back.
    Registry().DeleteTree(vm::RegRoot::CurrentUser, kRecentDocs);
    for (const Saved& s : saved_) {
      switch (s.type) {
        case vm::RegType::String:
        case vm::RegType::ExpandString: {
          std::string text;
          // The saved bytes are UTF-16LE; they are read up to the first zero unit, so the stored
          // terminator is not copied into the text.
          for (size_t i = 0; i + 1 < s.bytes.size(); i += 2) {
            if (s.bytes[i] == 0 && s.bytes[i + 1] == 0) break;
            text += vm::Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(s.bytes[i] | (s.bytes[i + 1] << 8))));
          }
          Registry().SetString(vm::RegRoot::CurrentUser, s.key.c_str(), s.name.c_str(), text);
          break;
        }
        case vm::RegType::Dword:
          // The four saved bytes are joined least significant first, so 01 00 00 00 becomes 1.
          Registry().SetDword(vm::RegRoot::CurrentUser, s.key.c_str(), s.name.c_str(),
                              static_cast<uint32_t>(s.bytes[0] | (s.bytes[1] << 8) | (s.bytes[2] << 16)) |
                                  (static_cast<uint32_t>(s.bytes[3]) << 24));
          break;
        default:
          Registry().SetBinary(vm::RegRoot::CurrentUser, s.key.c_str(), s.name.c_str(), s.bytes);
          break;
      }
    }
  }
  // Copying would restore the key twice, so copies are forbidden.
  ScopedRecentDocs(const ScopedRecentDocs&) = delete;
  ScopedRecentDocs& operator=(const ScopedRecentDocs&) = delete;

  void SetBinary(const std::string& name, const Bytes& bytes) {
    ASSERT_TRUE(Registry().SetBinary(vm::RegRoot::CurrentUser, kRecentDocs, name.c_str(), bytes).ok());
  }
  void SetString(const std::string& name, const std::string& text) {
    ASSERT_TRUE(Registry().SetString(vm::RegRoot::CurrentUser, kRecentDocs, name.c_str(), text).ok());
  }
  void Remove() { Registry().DeleteTree(vm::RegRoot::CurrentUser, kRecentDocs); }

 private:
  struct Saved {
    std::string key;
    std::string name;
    vm::RegType type;
    Bytes bytes;
  };
  // Goes through the current seam, so the native build saves and restores the in-memory registry
  // and Wine the prefix's registry.
  static vm::RegistryEdge& Registry() { return vm::Seam<vm::RegistryEdge>::Get(); }
  void Save(const std::string& key) {
    std::vector<vm::RegValueInfo> values;
    // A key that cannot be listed, e.g. one that does not exist yet, saves nothing and is deleted
    // and left absent afterwards.
    if (!Registry().ListValues(vm::RegRoot::CurrentUser, key.c_str(), values).ok()) return;
    for (const vm::RegValueInfo& v : values) {
      Bytes bytes;
      // Every value is read as raw bytes whatever its type; a value that cannot be read that way
      // is not saved and is lost when the key is deleted.
      if (Registry().QueryBinary(vm::RegRoot::CurrentUser, key.c_str(), v.name.c_str(), bytes).ok()) {
        saved_.push_back({key, v.name, v.type, bytes});
      }
    }
    std::vector<std::string> subKeys;
    Registry().ListSubKeys(vm::RegRoot::CurrentUser, key.c_str(), subKeys);
    // Subkeys are saved recursively, after their parent's values.
    for (const std::string& sub : subKeys) Save(key + "\\" + sub);
  }
  std::vector<Saved> saved_;
};

class RecentFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vm::SetDebugLevel(4);
    doc_ = docs_.File("report.doc");
    other_ = docs_.File("notes.txt");
    // Two plain files, a hidden file and a folder, each with a real shortcut in the temporary
    // Recent folder, all dated kBillionFileTime.
    MakeShortcut(recent_.File("report.lnk"), doc_, 0x20);
    MakeShortcut(recent_.File("notes.lnk"), other_, 0x20);
    MakeShortcut(recent_.File("secret.lnk"), docs_.File("secret.txt"), vm::kAttrHidden);
    MakeShortcut(recent_.File("Projects.lnk"), docs_.File("Projects"), vm::kAttrDirectory);
    mru_.SetBinary("0", MruValue("Projects", "Projects.lnk"));
    mru_.SetBinary("1", MruValue("report.doc", "report.lnk"));
    mru_.SetBinary("2", MruValue("secret.txt", "secret.lnk"));
    // "3" names gone.lnk, which does not exist, so reading its shortcut fails.
    mru_.SetBinary("3", MruValue("gone.txt", "gone.lnk"));
    mru_.SetBinary("4", MruValue("notes.txt", "notes.lnk"));
    mru_.SetBinary("a", MruValue("report.doc", "report.lnk"));
    mru_.SetBinary("b", MruValue("notes.txt", "notes.lnk"));
    mru_.SetBinary("c", MruValue("secret.txt", "secret.lnk"));
    // "9" has no run of zero bytes followed by a name, so it yields no shortcut name.
    mru_.SetBinary("9", Utf16Text("no shortcut named"));
  }

  void UseVersion(uint32_t major, uint32_t minor) {
    // Only NT versions are set here; e.g. 10.0 logs as 29, 5.1 as 16 and 5.0 as 11 in the cases
    // below.
    version_.info = vm::OsVersionInfo{vm::OS_PLATFORM_NT, major, minor, ""};
  }
  std::string Link(const std::string& name) { return recent_.File(name); }

  ComForTheTest com_;
  vmtest::ScopedLog log_;
  vmtest::ScopedTempDir recent_;
  vmtest::ScopedTempDir docs_;
  // Declared after recent_ because it reads recent_.path(); members are built in order of
  // declaration.
  vmtest::ScopedRegValue recentFolder_{vm::RegRoot::CurrentUser, kShellFolders, "Recent", recent_.path()};
  vmtest::ScopedRegValue productType_{vm::RegRoot::LocalMachine, kProductOptions, "ProductType", "WinNT"};
  FixedVersion version_;
  // The version edge is replaced for the whole fixture, and version_ must be declared first since
  // the seam refers to it.
  vm::ScopedSeam<vm::OsVersionEdge> useVersion_{version_};
  // Declared last, so it is destroyed first and the registry is put back while everything else is
  // still in place.
  ScopedRecentDocs mru_;
  std::string doc_;
  std::string other_;
};

TEST_F(RecentFileTest, TheMostRecentDocumentThatIsAFileWins) {
  struct Case {
    const char* what;
    uint32_t major, minor;
    bool extended;
    std::vector<int32_t> numbers;  // MRUListEx
    std::string letters;           // MRUList
    std::string out;
    std::vector<std::string> lines;  // in this order among the log's lines
    std::vector<std::string> absent;
  } const cases[] = {
      {"hidden and folder passed over",
       10,
       0,
       true,
       {2, 0, 1, 4, -1},
       "",
       doc_,
       {"Sys Version = 29\n", "Working on MRU 2\n", "Link fname = " + Link("secret.lnk") + "\n", "Working on MRU 0\n",
        "Working on MRU 1\n", "The First |" + Link("report.lnk") + "| file path is |" + doc_ + "|\n"},
       {"Working on MRU 4\n", "Got Negative"}},
      {"a missing shortcut is passed over",
       10,
       0,
       true,
       {3, 4, -1},
       "",
       other_,
       {"Working on MRU 3\n",
        "GetLastRecentFile: Failed to get GetShortcutTarget for MRU 3->" + Link("gone.lnk") + "\n\n",
        "Working on MRU 4\n"},
       {}},
      {"a value without a shortcut name is passed over",
       10,
       0,
       true,
       {9, 1, -1},
       "",
       doc_,
       {"Working on MRU 9\n",
        "GetLastRecentFile: Failed to get GetShortcutTarget for MRU 9->" + recent_.path() + "\\\n\n"},
       {}},
      {"nothing qualifies: the walk ends at the terminator",
       10,
       0,
       true,
       {2, 0, -1, 1},
       "",
       "",
       {"Working on MRU 0\n", "GetLastRecentFile Got Negative MRU -1\n"},
       {"Working on MRU 1\n"}},
      {"65535 ends the walk quietly",
       6,
       1,
       true,
       {2, 65535, 1},
       "",
       "",
       {"Working on MRU 2\n"},
       {"Working on MRU 1\n", "Got Negative"}},
      {"a missing value ends the walk",
       10,
       0,
       true,
       {7, 1, -1},
       "",
       "",
       {"Working on MRU 7\n", "GetLastRecentFile:Failed to get the MUR\n"},
       {"Working on MRU 1\n"}},
      {"XP reads the extended list", 5, 1, true, {4, -1}, "", other_, {"Sys Version = 16\n"}, {}},
      {"2000 reads the letters",
       5,
       0,
       false,
       {},
       "cab",
       doc_,
       {"Sys Version = 11\n", "Working on MRU c\n", "Working on MRU a\n"},
       {"Working on MRU b\n"}},
      {"letters to their end", 5, 0, false, {}, "c", "", {"Working on MRU c\n"}, {"Got Negative"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log_.Clear();
    UseVersion(c.major, c.minor);
    if (c.extended) {
      mru_.SetBinary("MRUListEx", MruListEx(c.numbers));
    } else {
      mru_.SetString("MRUList", c.letters);
    }
    char out[vm::kRecentFilePathSize];
    // Filling with 'x' shows that the result is written and terminated even when it is empty.
    memset(out, 'x', sizeof out);
    // Returns 1 whenever the order list could be read, found or not; the path, or an empty string,
    // tells the cases apart.
    EXPECT_EQ(vm::GetLastRecentFile(out, 0), 1);
    EXPECT_EQ(std::string(out), c.out);
    std::vector<std::string> lines = log_.Lines();
    size_t at = 0;
    for (const std::string& expected : c.lines) {
      while (at < lines.size() && lines[at] != expected) ++at;
      EXPECT_LT(at, lines.size()) << "missing or out of order: " << expected;
    }
    for (const std::string& absent : c.absent) EXPECT_FALSE(log_.Contains(absent)) << absent;
  }
}

TEST_F(RecentFileTest, ListOrKeyOrFolderMissing) {
  char out[vm::kRecentFilePathSize] = "old";
  UseVersion(10, 0);
  // With no order list the result is 0 and out is emptied, so "old" does not survive.
  EXPECT_EQ(vm::GetLastRecentFile(out, 0), 0);  // the key, but no order list
  EXPECT_STREQ(out, "");
  EXPECT_TRUE(log_.Contains("GetLastRecentFile: Failed to get the MRUList\n"));

  UseVersion(5, 0);
  mru_.SetBinary("MRUListEx", MruListEx({1, -1}));
  // For 5.0 only MRUList counts, so the MRUListEx written here is ignored and the result stays 0.
  EXPECT_EQ(vm::GetLastRecentFile(out, 0), 0);  // an older system has only the letters

  mru_.Remove();
  log_.Clear();
  // Without the RecentDocs key the result is -1, and the log shows the version was read before the
  // key failed.
  EXPECT_EQ(vm::GetLastRecentFile(out, 0), -1);
  EXPECT_EQ(log_.Lines(), (std::vector<std::string>{"Sys Version = 11\n", "failed to open recent key\n"}));

  {
    // Captures the real Recent value so the scope can restore it after the deletion below.
    vmtest::ScopedRegValue noRecent(vm::RegRoot::CurrentUser, kShellFolders, "Recent", "");
    vmtest::DeleteRegValue(vm::RegRoot::CurrentUser, kShellFolders, "Recent");
    log_.Clear();
    EXPECT_EQ(vm::GetLastRecentFile(out, 0), -1);
    // The missing Recent folder ends the call before the version is even asked for.
    EXPECT_FALSE(log_.Contains("Sys Version"));
  }
}

TEST_F(RecentFileTest, CollectingAddsEveryTargetToTheShellHistory) {
  UseVersion(10, 0);
  mru_.SetBinary("MRUListEx", MruListEx({0, 1, 2, 4, -1}));
  char out[vm::kRecentFilePathSize] = "old";
  // The second argument 1 collects instead of stopping at the first match: the result is 1 and out
  // is left empty.
  EXPECT_EQ(vm::GetLastRecentFile(out, 1), 1);
  EXPECT_STREQ(out, "");
  // Folders count when collecting; hidden targets do not. Each is named by its
  // file name and keeps its own time.
  vm::FilePtr pending = vm::OpenFileUtf8((log_.folder() + "\\TempShellCmd.txt").c_str(), "rb");
  ASSERT_TRUE(pending);
  std::string text;
  char buffer[512];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pending.get())) > 0) text.append(buffer, n);
  // Value "2" (hidden) is left out, and the folder is kept because collecting allows folders;
  // 1000000000 is each target's time in seconds.
  EXPECT_EQ(text, "Projects;" + docs_.File("Projects") + ";1000000000\r\nreport.doc;" + doc_ +
                      ";1000000000\r\nnotes.txt;" + other_ + ";1000000000\r\n");

  // The walk itself hands every target to its action, folders too when asked.
  std::vector<std::string> seen;
  // Every value in order is passed to the action; returning false keeps the walk going, so all
  // accepted targets are seen.
  EXPECT_EQ(vm::WalkRecentDocuments(1,
                                    [&seen](const vm::RecentTarget& t) {
                                      seen.push_back(std::string(t.valueName) + " " + t.shortcutName + " " + t.path);
                                      EXPECT_EQ(t.time, kBillionSeconds);
                                      return false;
                                    }),
            1);
  EXPECT_EQ(seen, (std::vector<std::string>{"0 Projects.lnk " + docs_.File("Projects"), "1 report.lnk " + doc_,
                                            "4 notes.lnk " + other_}));
  mru_.SetBinary("MRUListEx", MruListEx({0, 2, 1, -1}));
  seen.clear();
  vm::WalkRecentDocuments(1, [&seen](const vm::RecentTarget& t) {
    seen.push_back(t.path);
    return false;
  });
  // With 0, 2, 1 the hidden target in the middle is skipped and the walk goes on past it to the
  // next value.
  EXPECT_EQ(seen, (std::vector<std::string>{docs_.File("Projects"), doc_}));
}

TEST_F(RecentFileTest, TheWordsForTheLastFileBecomeTheDocument) {
  vmtest::ScopedTempDir langDir;
  // Loads string 60030 as "last file", the words the file verifier recognizes as a request for the
  // last recent file.
  std::string lang = vmtest::WriteEnveloped(langDir, "lang.xml", vmtest::LangText({{60030, "last file"}}));
  ASSERT_EQ(vm::LoadStrings(lang.c_str()), 1);
  UseVersion(10, 0);
  mru_.SetBinary("MRUListEx", MruListEx({2, 1, -1}));
  vm::DesktopRecentFiles desktop;
  // The verifier asks the RecentFileReader seam, so the desktop reader is put in to use the
  // registry and shortcuts the fixture set up.
  vm::ScopedSeam<vm::RecentFileReader> use(desktop);

  vm::ArgValue value{};
  value.type = vm::ARG_FILE;
  // "Last File" differs in case from the loaded "last file", so the match must ignore case.
  vm::CopyBounded(value.text, sizeof value.text, "Last File");
  vm::ExecResult result{};
  vm::CBaseArg* verifier = vm::ArgVerifyFactory(vm::ARG_FILE);
  ASSERT_NE(verifier, nullptr);
  EXPECT_EQ(verifier->Verify(vm::ARG_FILE, value, result), 1);
  // The hidden target "2" is passed over and "1" wins, so the value text becomes report.doc's full
  // path.
  EXPECT_EQ(std::string(value.text), doc_);
}

}  // namespace
