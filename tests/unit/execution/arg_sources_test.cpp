/*
 * Tests the argument sources that predict a value for an argument slot: clipboard text checked by
 * its verifier, copied files for a file slot, the home or office address chosen by the clock's
 * hour, the translator's language placeholder, and the factory's range of indices. The fixture
 * puts an in-memory clipboard and a fixed clock in place through seams for each test. Predict asks
 * ProgramArgSources in order, as argument validation does.
 */
#include "execution/arg_sources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "execution/clipboard_memory.h"
#include "execution/logic_fixture.h"
#include "support/seam.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Clipboard blocks as a program would put them there.
Bytes UnicodeText(const std::string& utf8) {
  // Encodes as UTF-16 little-endian, low byte first, and ends with two zero bytes; e.g. "A" gives
  // 41 00 00 00.
  Bytes b;
  for (char16_t unit : vm::Utf8ToUtf16(utf8.c_str())) {
    b.push_back(static_cast<uint8_t>(unit & 0xFF));
    b.push_back(static_cast<uint8_t>(unit >> 8));
  }
  b.push_back(0);
  b.push_back(0);
  return b;
}

Bytes FileList(const std::vector<std::string>& paths) {
  Bytes b = {20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};  // names begin at 20, wide
  for (const std::string& p : paths) {
    Bytes name = UnicodeText(p);
    b.insert(b.end(), name.begin(), name.end());
  }
  // A pair of zero bytes after the last name's own terminator ends the list.
  b.push_back(0);
  b.push_back(0);
  return b;
}

vm::ArgSlot Slot(std::vector<int32_t> types) {
  vm::ArgSlot slot{};
  // Types fill Type from index 0, and the rest stay zero from value-initialisation; callers pass
  // no more types than Type holds.
  for (size_t i = 0; i < types.size(); ++i) slot.Type[i] = types[i];
  return slot;
}

class ArgSourceTest : public vmtest::LogicTest {
 protected:
  // Asks the sources in order, as argument validation does.
  int32_t Predict(std::vector<int32_t> types, vm::ArgValue& value) {
    vm::ExecResult result{};
    return sources_.Predict(Slot(std::move(types)), value, result);
  }

  vm::MemoryClipboard clipboard_;
  vm::ScopedSeam<vm::ClipboardEdge> useClipboard_{clipboard_};
  vmtest::FixedClock clock_{2025, 6, 13, 10, 0};
  vm::ScopedSeam<vm::Clock> useClock_{clock_};
  vm::ProgramArgSources sources_;
};

TEST_F(ArgSourceTest, ClipboardTextServesWhenItsVerifierTakesIt) {
  struct Case {
    const char* clipboard;
    std::vector<int32_t> types;
    int32_t predicted;  // ARG_NONE: not from the clipboard
  };
  const Case cases[] = {
      {"first line\nsecond line", {vm::ARG_TEXT}, vm::ARG_TEXT},
      {"word", {vm::ARG_TEXT}, vm::ARG_NONE},  // a stray word is no body of text
      {"word", {vm::ARG_TEXT, vm::ARG_FREE}, vm::ARG_FREE},
      {"www.example.com", {vm::ARG_URL}, vm::ARG_URL},
      {"no address", {vm::ARG_URL}, vm::ARG_NONE},
      {"Main Street 1", {vm::ARG_MY_ADDRESS}, vm::ARG_NONE},  // never from the clipboard
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clipboard);
    // Cleared first so that no block from an earlier case is left on the clipboard.
    clipboard_.Clear();
    clipboard_.Put(vm::CLIP_UNICODETEXT, UnicodeText(c.clipboard));
    vm::ArgValue value{};
    vm::ExecResult result{};
    // Only source 0 is asked, so the table checks that one source's verdict alone.
    int32_t r = vm::ArgSourceFactory(0)->Predict(Slot(c.types), value, result);
    if (c.predicted == vm::ARG_NONE) {
      // A refusal may be 0 or negative, and it must leave no clipboard data in value.
      EXPECT_LE(r, 0);
      EXPECT_EQ(value.clip, nullptr);
    } else {
      EXPECT_EQ(r, 1);
      EXPECT_EQ(value.type, c.predicted);
      ASSERT_EQ(value.clip, &vm::g_ClipData);
      EXPECT_STREQ(vm::ValueText(value), c.clipboard);
    }
  }
}

TEST_F(ArgSourceTest, CopiedFilesServeAFileArgument) {
  clipboard_.Put(vm::CLIP_HDROP, FileList({"C:\\a.txt", "C:\\b.png"}));
  vm::ArgValue value{};
  // An image slot is served with ARG_FILE, and the files are kept in the order they were copied.
  EXPECT_EQ(Predict({vm::ARG_IMAGE}, value), 1);
  EXPECT_EQ(value.type, vm::ARG_FILE);
  ASSERT_EQ(value.clip, &vm::g_ClipData);
  EXPECT_STREQ(value.clip->File(0), "C:\\a.txt");
  EXPECT_STREQ(value.clip->File(1), "C:\\b.png");
  // Files are no text.
  vm::ArgValue text{};
  EXPECT_EQ(Predict({vm::ARG_FREE}, text), 0);
}

TEST_F(ArgSourceTest, ConfiguredAddressByTheHour) {
  struct Case {
    int hour;
    const char* home;
    const char* office;
    const char* expected;  // nullptr: nothing predicted
  };
  // Hours 9 and 10 give the office and hours 18 and 20 the home; an empty address falls back to
  // the other one, and two empty ones predict nothing.
  const Case cases[] = {
      {10, "Home Road 1", "Office Park 2", "Office Park 2"},
      {20, "Home Road 1", "Office Park 2", "Home Road 1"},
      {9, "Home Road 1", "Office Park 2", "Office Park 2"},
      {18, "Home Road 1", "Office Park 2", "Home Road 1"},
      {10, "Home Road 1", "", "Home Road 1"},
      {20, "", "Office Park 2", "Office Park 2"},
      {10, "", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hour) + " " + c.home + " / " + c.office);
    clock_.Set(2025, 6, 13, c.hour, 0);
    // The addresses go into the process-wide settings, which the reset before each test keeps from
    // reaching other tests.
    vm::CopyBounded(vm::g_Settings.Home, sizeof vm::g_Settings.Home, c.home);
    vm::CopyBounded(vm::g_Settings.Office, sizeof vm::g_Settings.Office, c.office);
    vm::ArgValue value{};
    int32_t r = Predict({vm::ARG_FREE, vm::ARG_LOCATION}, value);
    if (c.expected == nullptr) {
      EXPECT_EQ(r, 0);
      EXPECT_EQ(value.type, vm::ARG_NONE);
    } else {
      EXPECT_EQ(r, 1);
      EXPECT_EQ(value.type, vm::ARG_LOCATION);
      EXPECT_STREQ(value.text, c.expected);
    }
  }
}

TEST_F(ArgSourceTest, LanguagesAreLeftToTheTranslator) {
  vm::ArgValue value{};
  // The language slot is answered at once with placeholder text, which leaves the choice to the
  // translator.
  EXPECT_EQ(Predict({vm::ARG_LANG_DEST}, value), 1);
  EXPECT_EQ(value.type, vm::ARG_LANG_DEST);
  EXPECT_STREQ(value.text, "PREDICT LANG");
}

TEST_F(ArgSourceTest, TheFactoryKnowsSevenSources) {
  for (int i = 0; i < vm::kArgSourceCount; ++i) {
    EXPECT_NE(vm::ArgSourceFactory(i), nullptr) << i;
    EXPECT_EQ(vm::ArgSourceFactory(i), vm::ArgSourceFactory(i)) << i;  // one instance each
  }
  // Indices 7 and -1 give nullptr, and each refusal logs a line that names the index.
  EXPECT_EQ(vm::ArgSourceFactory(7), nullptr);
  EXPECT_EQ(vm::ArgSourceFactory(-1), nullptr);
  EXPECT_TRUE(log_.Contains("ArgSourceFactory: No supported exec for arg 7\n"));
  EXPECT_TRUE(log_.Contains("ArgSourceFactory: No supported exec for arg -1\n"));
}

}  // namespace
