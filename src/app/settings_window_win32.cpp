// The configuration window: template 131 over a SettingsForm. The window only
// moves values between its controls and the form and asks the one question;
// what the values become is the form's business (settings_form.h).
#include <string>

#include "app/other_windows_win32.h"
#include "app/resource.h"
#include "app/settings_form.h"
#include "app/window_text_win32.h"
#include "language/string_table.h"
#include "support/log.h"
#include "support/ui.h"
#include "support/win32_owners.h"

namespace vm {

namespace {

// Pairs a check box's control id with the SettingsControls member it shows, so ShowControls and
// ReadControlsOf walk one table the same way.
struct CheckBox {
  int id;
  bool SettingsControls::*value;
};
constexpr CheckBox kCheckBoxes[] = {
    {IDC_CFG_REPORT, &SettingsControls::report},
    {IDC_CFG_STATISTICS, &SettingsControls::statistics},
    {IDC_CFG_AUTO_UPDATE, &SettingsControls::autoUpdate},
    {IDC_CFG_AUTO_COMPLETION, &SettingsControls::autoCompletion},
    {IDC_CFG_SIGN_IN, &SettingsControls::startAtSignIn},
};

// This program's full path, for the sign-in value.
std::string ProgramPath() {
  wchar_t file[MAX_PATH];
  // GetModuleFileNameW returns MAX_PATH when the path was cut, so only a shorter count gives a
  // whole path. An empty path makes SetStartAtSignIn delete the value instead of writing it.
  const DWORD n = GetModuleFileNameW(nullptr, file, MAX_PATH);
  return n > 0 && n < MAX_PATH ? win::Narrow(file, n) : std::string();
}

// Like CheckBox, plus maxChars: both the limit OnInit sets on the edit and the size of the buffer
// ReadControlsOf reads into.
struct TextEdit {
  int id;
  std::u16string SettingsControls::*value;
  int maxChars;
};
constexpr TextEdit kEdits[] = {
    {IDC_CFG_HOME, &SettingsControls::home, kAddressEditChars},
    {IDC_CFG_OFFICE, &SettingsControls::office, kAddressEditChars},
    {IDC_CFG_TWITTER_USER, &SettingsControls::twitterUser, kShortEditChars},
    {IDC_CFG_TWITTER_PASS, &SettingsControls::twitterPass, kShortEditChars},
    {IDC_CFG_MOBILE, &SettingsControls::mobile, kShortEditChars},
};

// The window open now, if any: there is never more than one.
struct OpenWindow {
  HWND window = nullptr;
  SettingsForm form{ProgramPath()};
};
// Points at the OpenWindow on ConfigurationWindow's stack while its dialog runs, and is null
// otherwise.
OpenWindow* g_open = nullptr;

void ShowControls(HWND window, const SettingsControls& c) {
  for (const CheckBox& box : kCheckBoxes) CheckDlgButton(window, box.id, c.*box.value ? BST_CHECKED : BST_UNCHECKED);
  for (const TextEdit& edit : kEdits) {
    const std::u16string& text = c.*edit.value;
    SetDlgItemTextW(window, edit.id, std::wstring(text.begin(), text.end()).c_str());
  }
}

SettingsControls ReadControlsOf(HWND window) {
  SettingsControls c;
  for (const CheckBox& box : kCheckBoxes) c.*box.value = IsDlgButtonChecked(window, box.id) == BST_CHECKED;
  for (const TextEdit& edit : kEdits) {
    // One extra slot holds the terminator; GetDlgItemTextW returns the count without it, and the
    // resize keeps at most maxChars characters.
    std::wstring text(static_cast<size_t>(edit.maxChars) + 1, L'\0');
    UINT n = GetDlgItemTextW(window, edit.id, text.data(), edit.maxChars + 1);
    text.resize(n <= static_cast<UINT>(edit.maxChars) ? n : static_cast<size_t>(edit.maxChars));
    c.*edit.value = std::u16string(text.begin(), text.end());
  }
  return c;
}

BOOL OnInit(HWND window, OpenWindow& open) {
  open.window = window;
  TranslateWindow(window, IDD_CONFIG);
  MakeTranslucent(window);
  // Each edit takes no more characters than its field holds as single bytes. The form is opened
  // after translation, so the controls show the record rather than the template's texts.
  for (const TextEdit& edit : kEdits) SendDlgItemMessageW(window, edit.id, EM_LIMITTEXT, edit.maxChars, 0);
  ShowControls(window, open.form.Open());
  return TRUE;
}

// Cancel closes at once when nothing differs from the record or the opening; otherwise the user is
// asked first.
void OnCancel(HWND window, OpenWindow& open) {
  if (!open.form.CancelFindsChanges(ReadControlsOf(window))) {
    EndDialog(window, 0);
    return;
  }
  int answer = MessageBoxW(window, win::Wide(GetStringOrEmpty(kIdKeepEditing)).c_str(),
                           win::Wide(ProgramTitle()).c_str(), MB_YESNO | MB_ICONQUESTION);
  // Only No drops the edits; a box that could not be shown keeps them.
  if (answer == IDNO) EndDialog(window, 0);
}

INT_PTR OnCommand(HWND window, OpenWindow& open, int id, int code) {
  switch (id) {
    case IDOK:
      // OK ends the dialog with 1 whether or not Confirm found the record changed.
      open.form.Confirm(ReadControlsOf(window));
      EndDialog(window, 1);
      return TRUE;
    case IDCANCEL:
      OnCancel(window, open);
      return TRUE;
    case IDC_CFG_PHONE_LIST:
      OpenSmsPhoneList(reinterpret_cast<uintptr_t>(window));
      return TRUE;
    // Each click on these boxes passes the controls to the form, so a field unchecked and checked
    // again becomes 1. The other boxes are read only at OK or Cancel.
    case IDC_CFG_REPORT:
    case IDC_CFG_STATISTICS:
    case IDC_CFG_AUTO_UPDATE:
      if (code == BN_CLICKED) open.form.Clicked(ReadControlsOf(window));
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK ConfigProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    if (message == WM_INITDIALOG) {
      // The OpenWindow handed to DialogBoxParamW is stored here for later messages. Messages
      // arriving before WM_INITDIALOG find null and return FALSE.
      SetWindowLongPtrW(window, DWLP_USER, lParam);
      return OnInit(window, *reinterpret_cast<OpenWindow*>(lParam));
    }
    auto* open = reinterpret_cast<OpenWindow*>(GetWindowLongPtrW(window, DWLP_USER));
    if (open == nullptr) return FALSE;
    switch (message) {
      case WM_COMMAND:
        return OnCommand(window, *open, LOWORD(wParam), HIWORD(wParam));
      case WM_SIZE:
        // Minimising hides the window; a later ConfigurationWindow call restores it with
        // SW_RESTORE.
        if (wParam == SIZE_MINIMIZED) ShowWindow(window, SW_HIDE);
        return FALSE;
      case WM_CLOSE:
        EndDialog(window, 0);
        return TRUE;
      default:
        return FALSE;
    }
  } catch (...) {
    Log(1, LOG_FILE_AND_DEBUGGER, "ConfigurationWindow:: Unknown Exception\n");
    return FALSE;
  }
}

}  // namespace

int ConfigurationWindow(HWND owner) {
  if (g_open != nullptr) {
    // Asked again while open (the menu, an executor): the one window comes back,
    // also from being minimised, which hides it.
    if (g_open->window != nullptr) {
      ShowWindow(g_open->window, SW_RESTORE);
      SetForegroundWindow(g_open->window);
    }
    return 0;
  }
  OpenWindow open;
  g_open = &open;
  INT_PTR result = 0;
  try {
    if (owner != nullptr && !IsWindow(owner)) owner = nullptr;
    result = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_CONFIG), owner, ConfigProc,
                             reinterpret_cast<LPARAM>(&open));
  } catch (...) {
    Log(1, LOG_FILE_AND_DEBUGGER, "ConfigurationWindow:: Unknown Exception\n");
  }
  // g_open is cleared even after an exception, so the next call opens a new window. Only OK's 1 is
  // reported as 1.
  g_open = nullptr;
  return result == 1 ? 1 : 0;
}

}  // namespace vm
