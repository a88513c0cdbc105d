// The configuration window as a user meets it: filled from "\Config.ini" of
// the per-user folder (or with the defaults of a new file), edited, confirmed,
// cancelled with the question answered, minimised and asked for again. Played
// from inside its message loop (dialog_script.h), with the shipped strings.
#if defined(_WIN32)
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/dialog_script.h"
#include "app/other_windows_win32.h"
#include "app/resource.h"
#include "app/settings_form.h"
#include "common/envelope_fixture.h"
#include "common/recording_shell.h"
#include "common/test_env.h"
#include "language/settings.h"
#include "language/string_table.h"
#include "support/files_edge.h"
#include "support/profile_edge.h"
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

// A file as the program writes it, with the report switch at report.
std::string ConfigText(int report) {
  return "[General]\r\nFirstTime=0\r\nAutoCompletion=1\r\nReportParserError=" + std::to_string(report) +
         "\r\nSendStatistics=0\r\nAutoUpdate=1\r\n[Logger]\r\nDebugLevel=1\r\n[Address]\r\nHome=1 Main "
         "Street\r\nOffice=2 Side Street\r\nTwitterUser=ann\r\nTwitterPass=8hVhpxlD\r\nMobile=555 "
         "0100\r\n[WorkingDirs]\r\nWorking=C:\\Work\r\n";
}

// The texts of a message box (its static controls).
std::wstring BoxText(HWND box) {
  std::wstring text;
  // Walks only the direct children of the box, in z-order through GW_CHILD and GW_HWNDNEXT.
  // Buttons are skipped by their class, so only the message texts are joined, with no separator
  // between them.
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    wchar_t name[32] = L"";
    // A 32-character buffer is enough for this comparison; a longer class name is cut short and so
    // still never equals "Static".
    GetClassNameW(child, name, 32);
    if (std::wstring(name) == L"Static") text += WindowText(child);
  }
  return text;
}

// Only BST_CHECKED counts; an indeterminate box reads as unchecked.
bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

class SettingsWindowTest : public ::testing::Test {
 protected:
  // The shipped lang.xml is wrapped into the temporary folder and loaded before the settings path
  // is set. The window's title and labels then come from the same table that String() reads in the
  // assertions. An ASSERT here stops the test if loading does not return 1.
  void SetUp() override {
    std::string lang =
        vmtest::WriteEnveloped(dir_, "lang.xml", vmtest::ReadFileBytes(vmtest::FixturePath("../../data/lang.xml")));
    ASSERT_EQ(vm::LoadStrings(lang.c_str()), 1);
    // Points the settings at Config.ini in the folder of log_, the same path ConfigPath() gives,
    // so a test can read back exactly what the window wrote.
    vm::SetSettingsPath(ConfigPath().c_str());
  }
  // An id without a string gives empty text, so a comparison against a missing string would
  // quietly compare with "".
  static std::wstring String(int id) { return vm::win::Wide(vm::GetStringOrEmpty(id)); }
  std::string ConfigPath() const { return log_.folder() + "\\Config.ini"; }
  // The window is found by its title, the string for IDD_CONFIG. The result is null until the
  // window exists, which is what the script steps wait on.
  static HWND Window() { return FindDialog(String(IDD_CONFIG).c_str()); }
  // The question box, once it is there.
  static HWND Question() { return FindDialog(vm::win::Wide(vm::ProgramTitle()).c_str()); }

  // Opens the window, runs the steps in it, and returns how it ended.
  static int Run(std::vector<DialogScript::Step> steps) {
    // The script has to exist before ConfigurationWindow is called, because that call runs the
    // window's loop and returns only when the window ends. The steps run from inside that loop,
    // and each returns false while the window it waits for is absent.
    DialogScript script(std::move(steps));
    int result = vm::ConfigurationWindow(nullptr);
    // These are EXPECTs and not ASSERTs, so the result is still returned and the caller's own
    // checks still run.
    EXPECT_TRUE(script.done());
    EXPECT_EQ(script.failure(), "");
    return result;
  }

  // Holds the wrapped language file that SetUp writes.
  vmtest::ScopedTempDir dir_;
  vmtest::ScopedLog log_;
  vm::StringTableStrings strings_;
  // Installs strings_ as the UiStrings for the fixture's lifetime. Members are built in
  // declaration order and destroyed in reverse, so this must stay after strings_, which it refers
  // to.
  vm::ScopedSeam<vm::UiStrings> useStrings_{strings_};
};

TEST_F(SettingsWindowTest, OpensWithTheRecordOfTheFileOrTheDefaultsOfANewOne) {
  // The defaults are the opposite of what every case expects (completion offered, not masked, not
  // translucent), so a step that never ran fails each of these checks.
  struct Shown {
    std::map<int, bool> checked;
    std::map<int, std::wstring> texts;
    bool completionOffered = true;
    bool passwordMasked = false;
    bool translucent = false;
    std::wstring title;
  };
  struct Case {
    const char* name;
    std::string file;  // "": none
    std::map<int, bool> checked;
    std::map<int, std::wstring> texts;
  };
  // The new-file case expects all four boxes checked and every field empty. The file case stores
  // ReportParserError=2 and still expects the box checked, so any nonzero value shows as checked.
  // Its SendStatistics=0 shows unchecked.
  const Case cases[] = {
      {"first run: no file",
       "",
       {{IDC_CFG_REPORT, true},
        {IDC_CFG_STATISTICS, true},
        {IDC_CFG_AUTO_UPDATE, true},
        {IDC_CFG_AUTO_COMPLETION, true}},
       {{IDC_CFG_HOME, L""},
        {IDC_CFG_OFFICE, L""},
        {IDC_CFG_TWITTER_USER, L""},
        {IDC_CFG_TWITTER_PASS, L""},
        {IDC_CFG_MOBILE, L""}}},
      {"a file of the program's",
       ConfigText(2),
       {{IDC_CFG_REPORT, true},
        {IDC_CFG_STATISTICS, false},
        {IDC_CFG_AUTO_UPDATE, true},
        {IDC_CFG_AUTO_COMPLETION, true}},
       {{IDC_CFG_HOME, L"1 Main Street"},
        {IDC_CFG_OFFICE, L"2 Side Street"},
        {IDC_CFG_TWITTER_USER, L"ann"},
        {IDC_CFG_TWITTER_PASS, L"secret"},
        {IDC_CFG_MOBILE, L"555 0100"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Deleting first makes the no-file case start without a file, whatever an earlier case or run
    // left behind.
    vm::DeleteFileUtf8(ConfigPath().c_str());
    if (!c.file.empty()) vmtest::WriteFileBytes(ConfigPath(), c.file);
    Shown shown;
    // A single step reads everything and then closes through the system. That path ends without a
    // question, so the window returns 0.
    int result = Run({[&] {
      HWND dialog = Window();
      if (dialog == nullptr) return false;
      shown.title = WindowText(dialog);
      // Only the ids listed in the case are read, so the maps compare key for key.
      for (const auto& [id, unused] : c.checked) shown.checked[id] = Checked(dialog, id);
      for (const auto& [id, unused] : c.texts) shown.texts[id] = ItemText(dialog, id);
      HWND completion = GetDlgItem(dialog, IDC_CFG_AUTO_COMPLETION);
      // Being either visible or enabled counts as offered, so the box must be both hidden and
      // disabled to pass.
      shown.completionOffered = IsWindowVisible(completion) || IsWindowEnabled(completion);
      shown.passwordMasked =
          (GetWindowLongPtrW(GetDlgItem(dialog, IDC_CFG_TWITTER_PASS), GWL_STYLE) & ES_PASSWORD) != 0;
      shown.translucent = (GetWindowLongPtrW(dialog, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
      // Closing through the system saves nothing, which the file comparison at the end of the loop
      // depends on.
      CloseBySystem(dialog);
      return true;
    }});
    EXPECT_EQ(result, 0);
    EXPECT_EQ(shown.title, String(IDD_CONFIG));
    EXPECT_EQ(shown.checked, c.checked);
    EXPECT_EQ(shown.texts, c.texts);
    EXPECT_FALSE(shown.completionOffered);
    EXPECT_TRUE(shown.passwordMasked);
    EXPECT_TRUE(shown.translucent);
    // Looking is not saving.
    EXPECT_EQ(vmtest::ReadFileBytes(ConfigPath()), c.file);
  }
}

TEST_F(SettingsWindowTest, LabelsAndButtonsTakeTheirStrings) {
  // The phone-list button is checked together with the labels, as are the OK and Cancel buttons.
  const int ids[] = {IDC_CFG_REPORT,
                     IDC_CFG_STATISTICS,
                     IDC_CFG_AUTO_UPDATE,
                     IDC_CFG_HOME_LABEL,
                     IDC_CFG_OFFICE_LABEL,
                     IDC_CFG_TWITTER_USER_LABEL,
                     IDC_CFG_PHONE_LIST,
                     IDC_CFG_TWITTER_PASS_LABEL,
                     IDC_CFG_MOBILE_LABEL,
                     IDOK,
                     IDCANCEL};
  std::map<int, std::wstring> shown;
  Run({[&] {
    HWND dialog = Window();
    if (dialog == nullptr) return false;
    for (int id : ids) shown[id] = ItemText(dialog, id);
    Press(dialog, IDCANCEL);
    return true;
  }});
  for (int id : ids) {
    SCOPED_TRACE(id);
    // ASSERT_NE comes first so an id without a string stops the test, instead of passing by
    // comparing two empty texts.
    ASSERT_NE(vm::GetString(id), nullptr);
    EXPECT_EQ(shown[id], String(id));
  }
}

TEST_F(SettingsWindowTest, OkSavesOnlyAChange) {
  struct Case {
    const char* name;
    std::function<void(HWND)> edit;
    int report;
    std::string office;
    bool saved;
  };
  // In the double-click case the file starts at 2, which shows as checked. Unchecking and checking
  // again gives 1, not 2, so the stored value follows the box. That counts as a change, and the
  // file is saved.
  const Case cases[] = {
      {"nothing edited", [](HWND) {}, 2, "2 Side Street", false},
      {"office edited", [](HWND d) { SetDlgItemTextW(d, IDC_CFG_OFFICE, L"9 New Road"); }, 2, "9 New Road", true},
      {"report box clicked twice: still checked, now 1",
       [](HWND d) {
         SendDlgItemMessageW(d, IDC_CFG_REPORT, BM_CLICK, 0, 0);
         SendDlgItemMessageW(d, IDC_CFG_REPORT, BM_CLICK, 0, 0);
       },
       1, "2 Side Street", true},
      {"report box unchecked", [](HWND d) { SendDlgItemMessageW(d, IDC_CFG_REPORT, BM_CLICK, 0, 0); }, 0,
       "2 Side Street", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the same file with ReportParserError=2, so a case that saves cannot
    // leak into the next.
    const std::string before = ConfigText(2);
    vmtest::WriteFileBytes(ConfigPath(), before);
    bool reportChecked = false;
    int result = Run({[&] {
      HWND dialog = Window();
      if (dialog == nullptr) return false;
      c.edit(dialog);
      reportChecked = Checked(dialog, IDC_CFG_REPORT);
      // Enter acts as OK. The window returns 1 even when nothing was saved.
      PressKey(dialog, VK_RETURN);
      return true;
    }});
    EXPECT_EQ(result, 1);
    EXPECT_EQ(reportChecked, c.report != 0);
    // g_Settings carries the window's values after OK whether or not the file was rewritten.
    EXPECT_EQ(vm::g_Settings.ReportParserError, c.report);
    EXPECT_EQ(vm::g_Settings.Office, c.office);
    if (c.saved) {
      // A saved file is checked key by key, not byte for byte. The WorkingDirs entry, which no
      // case edits, must survive the rewrite.
      EXPECT_EQ(vm::ProfileReadString(ConfigPath().c_str(), "Address", "Office", "", 256), c.office);
      EXPECT_EQ(vm::ProfileReadInt(ConfigPath().c_str(), "General", "ReportParserError", -1), c.report);
      EXPECT_EQ(vm::ProfileReadString(ConfigPath().c_str(), "WorkingDirs", "Working", "", 260), "C:\\Work");
    } else {
      // Without a change, the file must be byte for byte what was written before.
      EXPECT_EQ(vmtest::ReadFileBytes(ConfigPath()), before);
    }
  }
}

TEST_F(SettingsWindowTest, CancelAfterEditingAsksAndYesKeepsTheEdits) {
  const std::string before = ConfigText(1);
  vmtest::WriteFileBytes(ConfigPath(), before);
  HWND dialog = nullptr;
  std::wstring asked;
  bool stillOpen = false;
  std::wstring officeAfterYes;
  int questions = 0;
  // The steps run in order: edit Office and press Cancel; answer Yes; after the box has gone,
  // check the window and press Escape; answer No. Each step waits by returning false until its
  // window is there or gone.
  int result = Run({
      [&] {
        if ((dialog = Window()) == nullptr) return false;
        SetDlgItemTextW(dialog, IDC_CFG_OFFICE, L"9 New Road");
        Press(dialog, IDCANCEL);
        return true;
      },
      [&] {
        HWND box = Question();
        if (box == nullptr) return false;
        ++questions;
        asked = BoxText(box);
        // Yes means keep editing: the box closes and the window stays open with the edit in place.
        Press(box, IDYES);
        return true;
      },
      [&] {
        // The dialog is touched only once the box has gone.
        if (Question() != nullptr) return false;  // the box is going
        stillOpen = IsWindow(dialog) && IsWindowVisible(dialog);
        officeAfterYes = ItemText(dialog, IDC_CFG_OFFICE);
        PressKey(dialog, VK_ESCAPE);  // Escape is Cancel too
        return true;
      },
      [&] {
        HWND box = Question();
        if (box == nullptr) return false;
        ++questions;
        // No ends the window without saving, which gives the result 0 checked below.
        Press(box, IDNO);
        return true;
      },
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(questions, 2);
  EXPECT_EQ(asked, String(vm::kIdKeepEditing));
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(officeAfterYes, L"9 New Road");
  // No dropped the edits: nothing saved, the record as it was.
  EXPECT_EQ(vmtest::ReadFileBytes(ConfigPath()), before);
  // Office is a character array, hence STREQ. It still holds the file's value, so cancelled edits
  // never reach the record.
  EXPECT_STREQ(vm::g_Settings.Office, "2 Side Street");
}

TEST_F(SettingsWindowTest, CancelOrCloseWithoutAQuestion) {
  struct Case {
    const char* name;
    bool edit;
    std::function<void(HWND)> close;
  };
  // Neither Cancel nor Escape asks a question when nothing changed. Closing through the system
  // asks none even after an edit.
  const Case cases[] = {
      {"cancel, nothing edited", false, [](HWND d) { Press(d, IDCANCEL); }},
      {"escape, nothing edited", false, [](HWND d) { PressKey(d, VK_ESCAPE); }},
      // Closing by the system ends the window at once, edits or not.
      {"closed by the system after editing", true, [](HWND d) { CloseBySystem(d); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = ConfigText(1);
    vmtest::WriteFileBytes(ConfigPath(), before);
    int result = Run({[&] {
      HWND dialog = Window();
      if (dialog == nullptr) return false;
      // Only the system-close case edits, which shows that an edit does not bring the question on
      // that path.
      if (c.edit) SetDlgItemTextW(dialog, IDC_CFG_MOBILE, L"555 0199");
      c.close(dialog);
      return true;
    }});
    EXPECT_EQ(result, 0);
    EXPECT_EQ(vmtest::ReadFileBytes(ConfigPath()), before);
    // Mobile keeps the file's value, so the edit was neither saved nor copied into the record.
    EXPECT_STREQ(vm::g_Settings.Mobile, "555 0100");
  }
}

TEST_F(SettingsWindowTest, SmsPhoneListOpensAndTheWindowStays) {
  // The recording shell replaces the shell seam for this test, so the phone-list request is
  // recorded and not carried out.
  vmtest::RecordingShell shell;
  vm::ScopedSeam<vm::ShellEdge> useShell(shell);
  HWND dialog = nullptr;
  size_t started = 0;
  bool stillOpen = false;
  int result = Run({
      [&] {
        if ((dialog = Window()) == nullptr) return false;
        Press(dialog, IDC_CFG_PHONE_LIST);
        return true;
      },
      [&] {
        // Read in a second step, after the press in the first step has been handled.
        started = shell.requests.size();
        stillOpen = IsWindow(dialog) && IsWindowVisible(dialog);
        Press(dialog, IDOK);
        return true;
      },
  });
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(stillOpen);
  ASSERT_EQ(started, 1u);
  const std::string list = log_.folder() + "\\SmsPhoneList.txt";
  // The single request's file holds a cmd.exe /C line that quotes the SmsPhoneList.txt path in the
  // per-user folder, followed by a space and CRLF.
  EXPECT_EQ(vmtest::ReadFileBytes(shell.requests[0].file), "C:\\WINDOWS\\system32\\cmd.exe /C \"" + list + "\" \r\n");
}

TEST_F(SettingsWindowTest, MinimisedItHidesAndComesBackWhenAskedForAgain) {
  vmtest::WriteFileBytes(ConfigPath(), ConfigText(1));
  HWND dialog = nullptr;
  bool hidden = false;
  // Starts at -2 so a call that never ran cannot pass for the expected 0.
  int second = -2;
  bool back = false;
  size_t windows = 0;
  std::wstring kept;
  int result = Run({
      [&] {
        if ((dialog = Window()) == nullptr) return false;
        SetDlgItemTextW(dialog, IDC_CFG_HOME, L"3 Hill Lane");
        // Posted rather than sent, so the loop handles the minimise after this step returns and
        // the next step sees the window hidden.
        PostMessageW(dialog, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        return true;
      },
      [&] {
        hidden = !IsWindowVisible(dialog);
        // The menu's "Configure" again: no second window, the first one back.
        second = vm::ConfigurationWindow(nullptr);
        back = IsWindowVisible(dialog) && !IsIconic(dialog);
        // Counts this thread's dialogs with the window's title; 1 means no second window was made.
        windows = vmtest::ThreadDialogs(String(IDD_CONFIG).c_str()).size();
        kept = ItemText(dialog, IDC_CFG_HOME);
        Press(dialog, IDOK);
        return true;
      },
  });
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(hidden);
  EXPECT_EQ(second, 0);
  EXPECT_TRUE(back);
  EXPECT_EQ(windows, 1u);
  EXPECT_EQ(kept, L"3 Hill Lane");
  // The Home edit made before minimising survives the hide and restore and reaches the file on OK.
  EXPECT_EQ(vm::ProfileReadString(ConfigPath().c_str(), "Address", "Home", "", 256), "3 Hill Lane");
}

}  // namespace
#endif
