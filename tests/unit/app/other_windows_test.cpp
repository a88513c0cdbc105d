// The list selection, the text input, the result window and the about box as
// a user meets them: opened from the program's own templates, played from
// inside their message loops (dialog_script.h), with the shipped strings.
#if defined(_WIN32)
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "app/dialog_script.h"
#include "app/other_windows_win32.h"
#include "app/resource.h"
#include "common/envelope_fixture.h"
#include "common/test_env.h"
#include "language/string_table.h"
#include "support/registry.h"
#include "support/seam.h"
#include "support/ui.h"
#include "support/win32_owners.h"

namespace {

using vmtest::CloseBySystem;
using vmtest::DialogScript;
using vmtest::FindDialog;
using vmtest::ItemText;
using vmtest::Press;
using vmtest::PressKey;
using vmtest::WindowText;

bool Translucent(HWND window) { return (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_LAYERED) != 0; }

std::wstring ProgramFile() {
  wchar_t file[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, file, MAX_PATH);
  return file;
}

// The shipped user-interface strings, as the program loads them.
class OtherWindowsTest : public ::testing::Test {
 protected:
  // Copies the shipped lang.xml into the temporary folder in its envelope and loads it;
  // LoadStrings must return 1 or the test stops, since the window titles looked up below come from
  // this table.
  void SetUp() override {
    std::string lang =
        vmtest::WriteEnveloped(dir_, "lang.xml", vmtest::ReadFileBytes(vmtest::FixturePath("../../data/lang.xml")));
    ASSERT_EQ(vm::LoadStrings(lang.c_str()), 1);
  }
  // The loaded string for an id, widened so it can be compared with window texts; the tests use
  // dialog and control ids themselves as string ids, and an id with no string gives an empty text.
  static std::wstring String(int id) { return vm::win::Wide(vm::GetStringOrEmpty(id)); }

  vmtest::ScopedTempDir dir_;
  vmtest::ScopedLog log_;
  vm::StringTableStrings strings_;
  // Members are destroyed in reverse order of declaration, so this seam, which routes UiStrings to
  // strings_, ends before strings_ itself is destroyed.
  vm::ScopedSeam<vm::UiStrings> useStrings_{strings_};
};

// ---- List selection ----

struct ListRun {
  // Always overwritten by UserSelectDlg's return; the cases expect an entry index or -1.
  int result = -2;
  bool stayedOpen = false;  // still there after the first action
  std::vector<std::wstring> shown;
  std::wstring title;
  bool translucent = false;
};

// Opens the list, runs first, checks that the window is still open, then runs
// then (when given).
ListRun RunList(const std::vector<std::string>& entries, const char* title,
                const std::function<void(HWND dialog, HWND list)>& first,
                const std::function<void(HWND dialog, HWND list)>& then = nullptr) {
  ListRun run;
  HWND dialog = nullptr;
  // The first step returns false while no dialog with the title exists yet, so it does nothing
  // until the window is up; it then reads the title, style and every entry before acting.
  std::vector<DialogScript::Step> steps = {
      [&] {
        dialog = FindDialog(vm::win::Wide(title).c_str());
        if (dialog == nullptr) return false;
        run.title = WindowText(dialog);
        run.translucent = Translucent(dialog);
        HWND list = GetDlgItem(dialog, IDC_SELECT_LIST);
        const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
          wchar_t text[512] = L"";
          SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
          run.shown.push_back(text);
        }
        // The action runs last, so an action that closes the dialog cannot lose the texts read
        // above.
        first(dialog, list);
        return true;
      },
  };
  // The second step exists only when then is given. It first records whether the first action left
  // the dialog visible, so stayedOpen stays false in single-step runs, which the test checks
  // against then != nullptr.
  if (then) {
    steps.push_back([&] {
      run.stayedOpen = IsWindow(dialog) && IsWindowVisible(dialog);
      if (run.stayedOpen) then(dialog, GetDlgItem(dialog, IDC_SELECT_LIST));
      return true;
    });
  }
  // The script is built before the modal call because its steps can only run from inside that
  // call's message loop; UserSelectDlg returns once a step closes the window.
  DialogScript script(steps);
  run.result = vm::UserSelectDlg(nullptr, entries, title);
  // done() and an empty failure() together show that every step ran and none reported a problem.
  EXPECT_TRUE(script.done());
  EXPECT_EQ(script.failure(), "");
  return run;
}

// Only selects the entry; LB_SETCURSEL sends no notification to the parent, so this alone never
// ends the dialog, and Enter, Escape or a close must follow.
void Choose(HWND list, int index) { SendMessageW(list, LB_SETCURSEL, index, 0); }

// A double click on an entry, as the mouse makes it.
void DoubleClick(HWND list, int index) {
  // Gets the entry's rectangle in the list's client coordinates, the same coordinates mouse
  // messages carry.
  RECT item{};
  SendMessageW(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&item));
  // The centre of the entry: a rectangle of 0,16 to 200,32 gives the point (100, 24).
  const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
  // The whole down, up, double-click, up sequence is posted rather than sent, so the dialog's own
  // loop handles it in order, as it would real mouse input.
  PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(list, WM_LBUTTONUP, 0, at);
  PostMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  PostMessageW(list, WM_LBUTTONUP, 0, at);
}

TEST_F(OtherWindowsTest, ListSelectionEndsOnlyByAChoiceOrACancel) {
  const std::vector<std::string> numbers = {"555 0100 (home)", "555 0101 (work)", "555 0102 (mobile)"};
  struct Case {
    const char* name;
    std::function<void(HWND, HWND)> first;
    std::function<void(HWND, HWND)> then;
    int result;
  };
  // Only Enter with nothing selected keeps the list open, so only that case has a then step.
  // Escape and a system close give -1 even after a selection; Enter with a selection or a double
  // click gives the chosen index.
  const Case cases[] = {
      {"enter before a choice stays open, then picks", [](HWND dialog, HWND) { PressKey(dialog, VK_RETURN); },
       [](HWND dialog, HWND list) {
         Choose(list, 2);
         PressKey(dialog, VK_RETURN);
       },
       2},
      {"escape", [](HWND dialog, HWND) { PressKey(dialog, VK_ESCAPE); }, nullptr, -1},
      {"escape after a choice",
       [](HWND dialog, HWND list) {
         Choose(list, 1);
         PressKey(dialog, VK_ESCAPE);
       },
       nullptr, -1},
      {"closed by the system after a choice",
       [](HWND dialog, HWND list) {
         Choose(list, 0);
         CloseBySystem(dialog);
       },
       nullptr, -1},
      {"closed by the system", [](HWND dialog, HWND) { CloseBySystem(dialog); }, nullptr, -1},
      {"first entry by enter",
       [](HWND dialog, HWND list) {
         Choose(list, 0);
         PressKey(dialog, VK_RETURN);
       },
       nullptr, 0},
      {"double click", [](HWND, HWND list) { DoubleClick(list, 1); }, nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListRun run = RunList(numbers, "Which number?", c.first, c.then);
    EXPECT_EQ(run.result, c.result);
    EXPECT_EQ(run.stayedOpen, c.then != nullptr);
    EXPECT_EQ(run.title, L"Which number?");
    // Every case must show the entries exactly in the order given, with nothing sorted.
    EXPECT_EQ(run.shown, (std::vector<std::wstring>{L"555 0100 (home)", L"555 0101 (work)", L"555 0102 (mobile)"}));
    EXPECT_TRUE(run.translucent);
  }
}

TEST_F(OtherWindowsTest, ListSelectionShowsEntriesInOrderCutTo199Characters) {
  // É is one UTF-16 unit, so this 251-character entry is cut to É and 198 x, 199 units in all.
  const std::string longEntry = "\xC3\x89" + std::string(250, 'x');  // É and 250 more
  // Unsorted names and an empty entry show that the order is kept and that an empty text still
  // becomes a line of the list.
  const std::vector<std::string> entries = {"zeta", "alpha", longEntry, ""};
  // The title is UTF-8 as well, so É must reach the window as U+00C9.
  ListRun run = RunList(entries, "\xC3\x89tapes", [](HWND dialog, HWND) { PressKey(dialog, VK_ESCAPE); });
  EXPECT_EQ(run.result, -1);
  EXPECT_EQ(run.title, L"\u00C9tapes");
  EXPECT_EQ(run.shown, (std::vector<std::wstring>{L"zeta", L"alpha", L"\u00C9" + std::wstring(198, L'x'), L""}));

  // An empty list: Enter has nothing to pick.
  run = RunList(
      {}, "Nothing", [](HWND dialog, HWND) { PressKey(dialog, VK_RETURN); },
      [](HWND dialog, HWND) { PressKey(dialog, VK_ESCAPE); });
  // With no entries Enter has nothing to pick, so the window is still there for the Escape that
  // ends it with -1.
  EXPECT_TRUE(run.stayedOpen);
  EXPECT_EQ(run.result, -1);
}

// ---- Text input ----

TEST_F(OtherWindowsTest, TextInputAsksTheValidatorAndEndsAsItWasClosed) {
  struct Case {
    const char* name;
    std::vector<std::string> typed;  // each confirmed with OK in turn
    std::vector<int> answers;        // the validator's, in turn (none: no validator)
    std::function<void(HWND)> last;  // after the confirmations (nullptr: none)
    int result;
    std::string out;
    std::vector<std::string> seen;  // what the validator was shown
    bool keptTyping = false;        // the edit still held the refused text
  };
  const std::string longText(250, 'n');
  // OK or Enter end with 1 and write the text to out; Cancel and Escape give -1 and a system close
  // gives 0, all three leaving out as it was. A positive validator answer keeps the window open; 0
  // or a negative answer lets OK close it. Enter on an untouched edit writes an empty text.
  const Case cases[] = {
      {"no validator", {"morning"}, {}, nullptr, 1, "morning", {}},
      {"validator keeps it open, then lets it close",
       {"taken", "fresh"},
       {1, 0},
       nullptr,
       1,
       "fresh",
       {"taken", "fresh"},
       true},
      {"validator refusing with a negative answer closes", {"x"}, {-1}, nullptr, 1, "x", {"x"}},
      {"cancel", {}, {}, [](HWND d) { Press(d, IDCANCEL); }, -1, "untouched", {}},
      {"escape", {}, {}, [](HWND d) { PressKey(d, VK_ESCAPE); }, -1, "untouched", {}},
      {"closed by the system", {}, {}, [](HWND d) { CloseBySystem(d); }, 0, "untouched", {}},
      {"kept open, then closed by the system",
       {"taken"},
       {1},
       [](HWND d) { CloseBySystem(d); },
       0,
       "untouched",
       {"taken"},
       true},
      {"enter", {}, {}, [](HWND d) { PressKey(d, VK_RETURN); }, 1, "", {}},
      {"text cut to 199 characters", {longText}, {}, nullptr, 1, std::string(199, 'n'), {}},
      {"UTF-8", {"\xE6\x9D\xB1\xE4\xBA\xAC"}, {}, nullptr, 1, "\xE6\x9D\xB1\xE4\xBA\xAC", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> seen;
    size_t answer = 0;
    std::function<int(const char*, HWND)> validator;
    // A validator is built only when answers are given, so the other cases pass an empty function.
    // It checks that it is handed the dialog's own window and answers 0 once its list runs out.
    if (!c.answers.empty()) {
      validator = [&](const char* text, HWND window) {
        EXPECT_EQ(FindDialog(L"Script name"), window);
        seen.push_back(text);
        return answer < c.answers.size() ? c.answers[answer++] : 0;
      };
    }
    HWND dialog = nullptr;
    bool keptTyping = false;
    std::vector<DialogScript::Step> steps = {[&] { return (dialog = FindDialog(L"Script name")) != nullptr; }};
    for (size_t i = 0; i < c.typed.size(); ++i) {
      // i is captured by value because the steps run later, after this loop has ended. From the
      // second confirmation on, the step first checks whether the edit still holds the previous,
      // refused text.
      steps.push_back([&, i] {
        if (i > 0) keptTyping = ItemText(dialog, IDC_INPUT_TEXT) == vm::win::Wide(c.typed[i - 1]);
        SetDlgItemTextW(dialog, IDC_INPUT_TEXT, vm::win::Wide(c.typed[i]).c_str());
        Press(dialog, IDOK);
        return true;
      });
    }
    if (c.last) {
      steps.push_back([&] {
        // The same check for the last refused text, made before the closing action can destroy the
        // edit.
        if (!c.typed.empty()) keptTyping = ItemText(dialog, IDC_INPUT_TEXT) == vm::win::Wide(c.typed.back());
        c.last(dialog);
        return true;
      });
    }
    DialogScript script(steps);
    // out starts with a marker text, so the cases that must leave it alone can show that they did.
    std::string out = "untouched";
    EXPECT_EQ(vm::AskTextWindow(nullptr, out, "Script name", validator), c.result);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(script.failure(), "");
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(keptTyping, c.keptTyping);
  }
}

TEST_F(OtherWindowsTest, TextInputKeepsTheTypingInItsEdit) {
  HWND edit = nullptr;
  HWND focusAtOpening = nullptr;
  HWND focusAfterMove = nullptr;
  bool translucent = false;
  DialogScript script({
      [&] {
        HWND dialog = FindDialog(L"Name the script");
        if (dialog == nullptr) return false;
        edit = GetDlgItem(dialog, IDC_INPUT_TEXT);
        focusAtOpening = GetFocus();
        translucent = Translucent(dialog);
        // The focus wanders off to the buttons; moving the window brings it back.
        SetFocus(GetDlgItem(dialog, IDCANCEL));
        // SWP_NOSIZE and SWP_NOZORDER make this a pure move; the zero width and height are
        // ignored.
        SetWindowPos(dialog, nullptr, 40, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        focusAfterMove = GetFocus();
        Press(dialog, IDCANCEL);
        return true;
      },
  });
  std::string out;
  // Cancel ends the input with -1, as in the cases above.
  EXPECT_EQ(vm::AskTextWindow(nullptr, out, "Name the script", nullptr), -1);
  EXPECT_TRUE(script.done());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(focusAtOpening, edit);
  EXPECT_EQ(focusAfterMove, edit);
  EXPECT_TRUE(translucent);
}

// ---- Result window ----

TEST_F(OtherWindowsTest, ResultWindowEndsAsItWasClosed) {
  struct Case {
    const char* name;
    std::function<void(HWND)> close;
    int result;
  };
  // Close and Escape give 0; Enter, the hidden OK and a system close give 1. The hidden OK still
  // answers a press.
  const Case cases[] = {
      {"Close", [](HWND d) { Press(d, IDC_RESULT_CLOSE); }, 0},
      {"escape", [](HWND d) { PressKey(d, VK_ESCAPE); }, 0},
      {"enter", [](HWND d) { PressKey(d, VK_RETURN); }, 1},
      {"the hidden OK", [](HWND d) { Press(d, IDC_RESULT_OK); }, 1},
      {"closed by the system", [](HWND d) { CloseBySystem(d); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool translucent = false;
    bool okHidden = false;
    DialogScript script({[&] {
      HWND dialog = FindDialog(String(IDD_RESULT).c_str());
      if (dialog == nullptr) return false;
      translucent = Translucent(dialog);
      // The OK control exists but is not visible; GetDlgItem finds it, so only its visibility is
      // tested.
      okHidden = !IsWindowVisible(GetDlgItem(dialog, IDC_RESULT_OK));
      c.close(dialog);
      return true;
    }});
    EXPECT_EQ(vm::ShowResultWindow(nullptr, "Oslo: 12 degrees, light rain"), c.result);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(script.failure(), "");
    EXPECT_TRUE(translucent);
    EXPECT_TRUE(okHidden);
    // The program goes on: no window of its own asked it to end.
    MSG quit;
    // PM_NOREMOVE only looks for WM_QUIT in this thread's queue and leaves the queue as it is.
    EXPECT_FALSE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  }
}

TEST_F(OtherWindowsTest, ResultWindowShowsTheResultLineByLine) {
  std::string many;
  // 1500 lines of "a\n" are 3000 characters; the cut to 2047 counts them before the breaks grow:
  // 1023 pairs make 2046 characters and the 2047th is an a, giving 1023 lines of a\r\n followed by
  // a.
  for (int i = 0; i < 1500; ++i) many += "a\n";
  struct Case {
    std::string result;
    std::wstring shown;
  };
  const Case cases[] = {
      {"Monday: sunny\nTuesday: rain\n", L"Monday: sunny\r\nTuesday: rain\r\n"},
      {"Already\r\nbroken", L"Already\r\nbroken"},
      {"\xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       L"\u0141\u00F3d\u017A"},
      {many,
       [] {
         std::wstring s;
         for (int i = 0; i < 1023; ++i) s += L"a\r\n";
         return s + L"a";
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result.substr(0, 20));
    std::wstring shown;
    std::wstring label;
    DialogScript script({[&] {
      HWND dialog = FindDialog(String(IDD_RESULT).c_str());
      if (dialog == nullptr) return false;
      shown = ItemText(dialog, IDC_RESULT_TEXT);
      label = ItemText(dialog, IDC_RESULT_LABEL);
      Press(dialog, IDC_RESULT_CLOSE);
      return true;
    }});
    vm::ShowResultWindow(nullptr, c.result.c_str());
    EXPECT_TRUE(script.done());
    EXPECT_EQ(shown, c.shown);
    // The label above the text takes its wording from the string table under its control id.
    EXPECT_EQ(label, String(IDC_RESULT_LABEL));
  }
}

// ---- About box ----

struct AboutRun {
  std::wstring title;
  std::wstring version;
  std::wstring data;
  // Starts true, so a box that was never found also fails the check that the about box is not
  // translucent.
  bool translucent = true;
  // The number of open dialogs with the about title after it was asked for a second time; one is
  // expected.
  int windows = 0;
};

AboutRun RunAbout(const wchar_t* programFile, const std::wstring& title) {
  AboutRun run;
  DialogScript script({[&] {
    HWND dialog = FindDialog(title.c_str());
    if (dialog == nullptr) return false;
    run.title = WindowText(dialog);
    run.version = ItemText(dialog, IDC_ABOUT_VERSION);
    run.data = ItemText(dialog, IDC_ABOUT_DATA);
    run.translucent = Translucent(dialog);
    // Asked again while open (the menu): still one box, and the call returns.
    vm::ShowAbout(nullptr);
    // Counts the dialogs of this thread carrying the about title; the second ShowAbout must
    // neither add a box nor wait for one.
    run.windows = static_cast<int>(vmtest::ThreadDialogs(title.c_str()).size());
    PressKey(dialog, VK_ESCAPE);
    return true;
  }});
  // Without a file the one-argument ShowAbout is used, so the box reads this program's own
  // version.
  if (programFile != nullptr) {
    vm::ShowAbout(nullptr, programFile);
  } else {
    vm::ShowAbout(nullptr);
  }
  EXPECT_TRUE(script.done());
  EXPECT_EQ(script.failure(), "");
  return run;
}

TEST_F(OtherWindowsTest, ProductVersionIsReadFromTheFilesVersionResource) {
  std::wstring version;
  ASSERT_TRUE(vm::ReadProductVersion(ProgramFile().c_str(), version));
  // The build's version, "major.minor.patch".
  int major = -1, minor = -1, patch = -1;
  // swscanf returns the number of fields converted, so 3 means major, minor and patch were all
  // read.
  EXPECT_EQ(swscanf(version.c_str(), L"%d.%d.%d", &major, &minor, &patch), 3) << version;
  EXPECT_GE(major, 0);

  struct Case {
    const char* name;
    std::wstring file;
  };
  const Case cases[] = {
      {"a program without a version resource", vm::win::Wide(vmtest::StandinPath("fake_browser.exe"))},
      {"no such file", vm::win::Wide(dir_.File("missing.exe"))},
      {"a file that is no program", vm::win::Wide(dir_.File("lang.xml"))},
      {"no name", L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A failed read must leave the out value untouched; the marker text shows that it was not
    // cleared.
    std::wstring none = L"unchanged";
    EXPECT_FALSE(vm::ReadProductVersion(c.file.c_str(), none));
    EXPECT_EQ(none, L"unchanged");
  }
}

TEST_F(OtherWindowsTest, AboutBoxShowsTheVersionsItCanRead) {
  std::wstring version;
  ASSERT_TRUE(vm::ReadProductVersion(ProgramFile().c_str(), version));
  const std::wstring standin = vm::win::Wide(vmtest::StandinPath("fake_browser.exe"));
  struct Case {
    const char* name;
    const wchar_t* file;      // nullptr: this program's own
    const char* dataVersion;  // nullptr: no value in the registry
    std::wstring versionLine;
    std::wstring dataLine;
  };
  // A version line is the label, a space and the version; when no version can be read, only the
  // label shows, with no trailing space. The data line follows the same rule with the registry's
  // DataVersion.
  const Case cases[] = {
      {"both", nullptr, "2024.06", String(IDC_ABOUT_VERSION) + L" " + version, String(IDC_ABOUT_DATA) + L" 2024.06"},
      {"no data version", nullptr, nullptr, String(IDC_ABOUT_VERSION) + L" " + version, String(IDC_ABOUT_DATA)},
      {"a program without a version resource", standin.c_str(), "7", String(IDC_ABOUT_VERSION),
       String(IDC_ABOUT_DATA) + L" 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Writes the value for the test, restoring the earlier one when the case ends; for the case
    // without a data version the value is then deleted, so it is absent rather than empty.
    vmtest::ScopedRegValue data(vm::RegRoot::LocalMachine, vm::kProductKey, "DataVersion",
                                c.dataVersion != nullptr ? c.dataVersion : "");
    if (c.dataVersion == nullptr) vmtest::DeleteRegValue(vm::RegRoot::LocalMachine, vm::kProductKey, "DataVersion");
    AboutRun run = RunAbout(c.file, String(IDD_ABOUT));
    EXPECT_EQ(run.title, String(IDD_ABOUT));
    EXPECT_EQ(run.version, c.versionLine);
    EXPECT_EQ(run.data, c.dataLine);
    // Unlike the list, input and result windows, the about box has no layered style.
    EXPECT_FALSE(run.translucent);
    EXPECT_EQ(run.windows, 1);
  }
}

// ---- Translation ----

// Strings of their own for every window, so that each translated text shows
// where it came from.
class MarkedStrings : public vm::UiStrings {
 public:
  // Returns nullptr for ids not in the map, so those controls keep their template text.
  const char* Text(int id) override {
    auto it = texts_.find(id);
    return it != texts_.end() ? it->second.c_str() : nullptr;
  }

 private:
  std::map<int, std::string> texts_ = {
      {IDOK, "[OK]"},           {IDCANCEL, "[Cancel]"}, {IDD_SELECT, "[list]"},  {IDD_INPUT, "[input]"},
      {IDD_RESULT, "[result]"}, {IDD_ABOUT, "[about]"}, {1016, "[second line]"}, {IDC_RESULT_LABEL, "[label]"},
  };
};

TEST_F(OtherWindowsTest, EachWindowTakesItsTitleAndItsControlsTextsFromTheStrings) {
  MarkedStrings marked;
  // For this test only the marked strings stand in for the shipped ones loaded by the fixture.
  vm::ScopedSeam<vm::UiStrings> useMarked(marked);
  struct Seen {
    std::wstring title;
    std::map<int, std::wstring> texts;
  };
  struct Case {
    const char* name;
    const wchar_t* title;
    std::function<void()> open;
    std::vector<int> ids;
    std::map<int, std::wstring> expected;
  };
  // Declared outside the cases because the text input's lambda captures it by reference.
  std::string out;
  // A null or empty title falls back to the dialog's own string. Controls with no marked string,
  // such as the result window's Close and the about box's name, keep the text of their template.
  const Case cases[] = {
      {"list selection (no title given)",
       L"[list]",
       [] { vm::UserSelectDlg(nullptr, {"a"}, ""); },
       {IDC_SELECT_LIST},
       {{IDC_SELECT_LIST, L""}}},
      {"text input (no title given)",
       L"[input]",
       [&] { vm::AskTextWindow(nullptr, out, nullptr, nullptr); },
       {IDOK, IDCANCEL, IDC_INPUT_TEXT},
       {{IDOK, L"[OK]"}, {IDCANCEL, L"[Cancel]"}, {IDC_INPUT_TEXT, L""}}},
      {"result window",
       L"[result]",
       [] { vm::ShowResultWindow(nullptr, "text"); },
       {IDC_RESULT_LABEL, IDC_RESULT_CLOSE, IDC_RESULT_TEXT},
       {{IDC_RESULT_LABEL, L"[label]"}, {IDC_RESULT_CLOSE, L"Close"}, {IDC_RESULT_TEXT, L"text"}}},
      {"about box",
       L"[about]",
       [] { vm::ShowAbout(nullptr, L""); },
       {IDC_ABOUT_NAME, IDC_ABOUT_LINE, IDOK},
       {{IDC_ABOUT_NAME, L"Velmarin"}, {IDC_ABOUT_LINE, L"[second line]"}, {IDOK, L"[OK]"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Seen seen;
    DialogScript script({[&] {
      HWND dialog = FindDialog(c.title);
      if (dialog == nullptr) return false;
      seen.title = WindowText(dialog);
      for (int id : c.ids) seen.texts[id] = ItemText(dialog, id);
      PressKey(dialog, VK_ESCAPE);
      return true;
    }});
    c.open();
    EXPECT_TRUE(script.done());
    EXPECT_EQ(script.failure(), "");
    EXPECT_EQ(seen.title, c.title);
    EXPECT_EQ(seen.texts, c.expected);
  }
}

}  // namespace
#endif
