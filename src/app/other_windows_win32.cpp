// The list selection, the text input, the result window and the about box:
// modal dialogs of the program's own templates, one short function per
// message. What a window works on lives in the caller's frame, handed over at
// creation (and, where later messages need it, kept in the dialog's DWLP_USER
// slot), so a window opened from inside another (a validator asking a
// question) has its own. Only the last result is process-wide: it is kept
// until the next one.
//
// How each one ends matters to its caller, so the system's close (WM_CLOSE,
// which the dialog manager would turn into Cancel) is answered here:
//   list selection  Enter with a choice: its index; Escape or close: -1;
//   text input      OK: 1 (unless the validator keeps it open); Cancel: -1;
//                   close: 0;
//   result window   Enter or the hidden OK: 1; Close or Escape: 0; close: 1.
#include "app/other_windows_win32.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/dialog_text.h"
#include "app/resource.h"
#include "app/window_text_win32.h"
#include "support/log.h"
#include "support/registry.h"
#include "support/win32_owners.h"

namespace vm {

namespace {

std::wstring ToWide(const std::u16string& text) { return std::wstring(text.begin(), text.end()); }

// A modal dialog of the program's templates with state for its procedure. A
// vanished owner would make the system refuse with 0, which is a list index.
INT_PTR RunDialog(int templateId, HWND owner, DLGPROC procedure, void* state) {
  if (owner != nullptr && !IsWindow(owner)) owner = nullptr;
  return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId), owner, procedure,
                         reinterpret_cast<LPARAM>(state));
}

template <class State>
State* StateOf(HWND window) {
  return reinterpret_cast<State*>(GetWindowLongPtrW(window, DWLP_USER));
}

void KeepState(HWND window, LPARAM state) { SetWindowLongPtrW(window, DWLP_USER, state); }

// The text of a control, at most maxChars characters.
std::wstring ItemText(HWND window, int id, size_t maxChars) {
  std::wstring text(maxChars + 1, L'\0');
  UINT n = GetDlgItemTextW(window, id, text.data(), static_cast<int>(maxChars + 1));
  text.resize(n <= maxChars ? n : maxChars);
  return text;
}

// The caption given by the caller replaces the translated one; an empty one
// leaves the translation.
void SetCaption(HWND window, const char* title, size_t maxChars) {
  if (title != nullptr && *title != '\0') SetWindowTextW(window, ToWide(CutToUnits(title, maxChars)).c_str());
}

// ---- List selection ----

struct SelectState {
  const std::vector<std::string>* entries;
  const char* title;
};

// A window's device context in the window's font, for measuring its texts.
class MeasuringDc {
 public:
  explicit MeasuringDc(HWND window) : window_(window), dc_(GetDC(window)) {
    if (dc_ != nullptr) old_ = SelectObject(dc_, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
  }
  ~MeasuringDc() {
    if (dc_ == nullptr) return;
    SelectObject(dc_, old_);
    ReleaseDC(window_, dc_);
  }
  MeasuringDc(const MeasuringDc&) = delete;
  MeasuringDc& operator=(const MeasuringDc&) = delete;

  int Width(const std::wstring& text) const {
    SIZE size{};
    if (dc_ == nullptr || !GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size)) return 0;
    return size.cx;
  }

 private:
  HWND window_;
  HDC dc_;
  HGDIOBJ old_ = nullptr;
};

BOOL OnSelectInit(HWND window, const SelectState& state) {
  TranslateWindow(window, IDD_SELECT);
  MakeTranslucent(window);
  SetCaption(window, state.title, kSelectTextMax);
  HWND list = GetDlgItem(window, IDC_SELECT_LIST);
  MeasuringDc dc(list);
  int widest = 0;
  for (const std::string& entry : *state.entries) {
    std::wstring shown = ToWide(CutToUnits(entry.c_str(), kSelectTextMax));
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    widest = std::max(widest, dc.Width(shown));
  }
  // Entries wider than the list scroll sideways rather than lose their ends.
  SendMessageW(list, LB_SETHORIZONTALEXTENT, widest + 2 * GetSystemMetrics(SM_CXEDGE), 0);
  return TRUE;  // the focus goes to the list
}

void PickSelected(HWND window) {
  LRESULT chosen = SendDlgItemMessageW(window, IDC_SELECT_LIST, LB_GETCURSEL, 0, 0);
  if (chosen != LB_ERR) EndDialog(window, chosen);
}

INT_PTR CALLBACK SelectProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    switch (message) {
      case WM_INITDIALOG:
        KeepState(window, lParam);
        return OnSelectInit(window, *reinterpret_cast<const SelectState*>(lParam));
      case WM_COMMAND:
        switch (LOWORD(wParam)) {
          case IDOK:
            PickSelected(window);
            return TRUE;
          case IDCANCEL:
            EndDialog(window, -1);
            return TRUE;
          case IDC_SELECT_LIST:
            if (HIWORD(wParam) == LBN_DBLCLK) PickSelected(window);
            return TRUE;
          default:
            return FALSE;
        }
      case WM_CLOSE:
        EndDialog(window, -1);
        return TRUE;
      default:
        return FALSE;
    }
  } catch (...) {
    Log(1, LOG_FILE_AND_DEBUGGER, "UserSelectDlg:: Unknown Exception\n");
    return FALSE;
  }
}

// ---- Text input ----

struct AskState {
  std::string* out;
  const char* title;
  const std::function<int(const char*, HWND)>* validator;
};

// The window is there to be typed into: wherever it goes, the typing goes with it.
void FocusAskEdit(HWND window) {
  HWND edit = GetDlgItem(window, IDC_INPUT_TEXT);
  SetForegroundWindow(window);
  SetFocus(edit);
  ShowCaret(edit);
}

BOOL OnAskInit(HWND window, const AskState& state) {
  TranslateWindow(window, IDD_INPUT);
  MakeTranslucent(window);
  SetCaption(window, state.title, kAskTextMax);
  SendDlgItemMessageW(window, IDC_INPUT_TEXT, EM_LIMITTEXT, kAskTextMax, 0);
  FocusAskEdit(window);
  return FALSE;  // the focus is set
}

void OnAskOk(HWND window, AskState& state) {
  std::string text = win::Narrow(ItemText(window, IDC_INPUT_TEXT, kAskTextMax));
  if (state.validator != nullptr && *state.validator && (*state.validator)(text.c_str(), window) > 0) return;
  *state.out = std::move(text);
  EndDialog(window, 1);
}

INT_PTR CALLBACK AskProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    switch (message) {
      case WM_INITDIALOG:
        KeepState(window, lParam);
        return OnAskInit(window, *reinterpret_cast<const AskState*>(lParam));
      case WM_COMMAND:
        switch (LOWORD(wParam)) {
          case IDOK:
            if (AskState* state = StateOf<AskState>(window)) OnAskOk(window, *state);
            return TRUE;
          case IDCANCEL:
            EndDialog(window, -1);
            return TRUE;
          default:
            return FALSE;
        }
      case WM_CLOSE:
        EndDialog(window, 0);
        return TRUE;
      case WM_WINDOWPOSCHANGED: {
        const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (!(pos->flags & SWP_NOMOVE) || (pos->flags & SWP_SHOWWINDOW)) FocusAskEdit(window);
        return FALSE;  // the dialog manager still sends the moves and sizes
      }
      default:
        return FALSE;
    }
  } catch (...) {
    Log(1, LOG_FILE_AND_DEBUGGER, "UserSelectDlg:: Unknown Exception\n");
    return FALSE;
  }
}

// ---- Result window ----

// The last result, kept until the next one.
std::wstring g_result;

// A multi-line edit in a dialog takes Enter and Escape for itself and turns
// Escape into a close by the system; here they belong to the window, so that
// Escape means Close (0) and Enter the default, OK (1).
LRESULT CALLBACK ResultEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(edit, GWLP_USERDATA));
  LRESULT result = CallWindowProcW(original, edit, message, wParam, lParam);
  if (message == WM_GETDLGCODE && lParam != 0) {
    const auto* key = reinterpret_cast<const MSG*>(lParam);
    if (key->message == WM_KEYDOWN && (key->wParam == VK_RETURN || key->wParam == VK_ESCAPE)) {
      result &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTMESSAGE);
    }
  }
  return result;
}

BOOL OnResultInit(HWND window) {
  TranslateWindow(window, IDD_RESULT);
  MakeTranslucent(window);
  HWND edit = GetDlgItem(window, IDC_RESULT_TEXT);
  SetWindowLongPtrW(edit, GWLP_USERDATA, GetWindowLongPtrW(edit, GWLP_WNDPROC));
  SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ResultEditProc));
  SetWindowTextW(edit, g_result.c_str());
  // The text is for reading: focused for the keys that scroll it, nothing selected.
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, 0);
  return FALSE;
}

INT_PTR CALLBACK ResultProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
  try {
    switch (message) {
      case WM_INITDIALOG:
        return OnResultInit(window);
      case DM_GETDEFID:
        // Enter confirms with the hidden OK, whichever button looks the default.
        SetWindowLongPtrW(window, DWLP_MSGRESULT, MAKELONG(IDC_RESULT_OK, DC_HASDEFID));
        return TRUE;
      case WM_COMMAND:
        switch (LOWORD(wParam)) {
          case IDC_RESULT_CLOSE:
          case IDCANCEL:
            EndDialog(window, 0);
            return TRUE;
          case IDC_RESULT_OK:
          case IDOK:
            EndDialog(window, 1);
            return TRUE;
          default:
            return FALSE;
        }
      case WM_CLOSE:
        EndDialog(window, 1);
        return TRUE;
      default:
        return FALSE;
    }
  } catch (...) {
    Log(1, LOG_FILE_AND_DEBUGGER, "ResultDlg:: Unknown Exception\n");
    return FALSE;
  }
}

// ---- About box ----

HWND g_about = nullptr;

struct AboutState {
  const wchar_t* programFile;
};

// A label of the template (translated) with a value behind it.
void AppendToLabel(HWND window, int id, const std::wstring& value) {
  std::wstring label = ItemText(window, id, 259);
  SetDlgItemTextW(window, id, (label + L" " + value).c_str());
}

BOOL OnAboutInit(HWND window, const AboutState& state) {
  g_about = window;
  TranslateWindow(window, IDD_ABOUT);
  std::wstring version;
  if (ReadProductVersion(state.programFile, version)) AppendToLabel(window, IDC_ABOUT_VERSION, version);
  char dataVersion[128];
  if (ReadDataVersion(dataVersion, sizeof dataVersion) == 1)
    AppendToLabel(window, IDC_ABOUT_DATA, win::Wide(dataVersion));
  return TRUE;
}

INT_PTR CALLBACK AboutProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  try {
    switch (message) {
      case WM_INITDIALOG:
        return OnAboutInit(window, *reinterpret_cast<const AboutState*>(lParam));
      case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(window, 0);
        return TRUE;
      case WM_CLOSE:
        EndDialog(window, 0);
        return TRUE;
      default:
        return FALSE;
    }
  } catch (...) {
    Log(1, LOG_FILE_AND_DEBUGGER, "About:: Unknown Exception\n");
    return FALSE;
  }
}

}  // namespace

int UserSelectDlg(HWND owner, const std::vector<std::string>& entries, const char* title) {
  try {
    SelectState state{&entries, title};
    INT_PTR chosen = RunDialog(IDD_SELECT, owner, SelectProc, &state);
    return chosen >= 0 && chosen < static_cast<INT_PTR>(entries.size()) ? static_cast<int>(chosen) : -1;
  } catch (...) {
    Log(1, LOG_FILE_AND_DEBUGGER, "UserSelectDlg:: Unknown Exception\n");
    return -1;
  }
}

int AskTextWindow(HWND owner, std::string& out, const char* title,
                  const std::function<int(const char* text, HWND window)>& validator) {
  try {
    AskState state{&out, title, &validator};
    INT_PTR result = RunDialog(IDD_INPUT, owner, AskProc, &state);
    return result == 1 || result == 0 ? static_cast<int>(result) : -1;
  } catch (...) {
    Log(1, LOG_FILE_AND_DEBUGGER, "UserSelectDlg:: Unknown Exception\n");
    return -1;
  }
}

int ShowResultWindow(HWND owner, const char* text) {
  try {
    g_result = ToWide(ResultWindowText(text));
    return RunDialog(IDD_RESULT, owner, ResultProc, nullptr) == 1 ? 1 : 0;
  } catch (...) {
    Log(1, LOG_FILE_AND_DEBUGGER, "ResultDlg:: Unknown Exception\n");
    return 0;
  }
}

void ShowAbout(HWND owner) {
  wchar_t file[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, file, MAX_PATH);
  ShowAbout(owner, n > 0 && n < MAX_PATH ? file : L"");
}

void ShowAbout(HWND owner, const wchar_t* programFile) {
  if (g_about != nullptr) {
    SetForegroundWindow(g_about);
    return;
  }
  try {
    AboutState state{programFile != nullptr ? programFile : L""};
    RunDialog(IDD_ABOUT, owner, AboutProc, &state);
  } catch (...) {
    Log(1, LOG_FILE_AND_DEBUGGER, "About:: Unknown Exception\n");
  }
  g_about = nullptr;
}

bool ReadProductVersion(const wchar_t* programFile, std::wstring& version) {
  if (programFile == nullptr || *programFile == L'\0') return false;
  DWORD unused = 0;
  DWORD size = GetFileVersionInfoSizeW(programFile, &unused);
  if (size == 0) return false;
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfoW(programFile, 0, size, block.data())) return false;
  struct LanguageAndCodePage {
    WORD language;
    WORD codePage;
  };
  void* found = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", &found, &length) || found == nullptr ||
      length < sizeof(LanguageAndCodePage)) {
    return false;
  }
  const auto* first = static_cast<const LanguageAndCodePage*>(found);
  char key[64];
  snprintf(key, sizeof key, "\\StringFileInfo\\%04x%04x\\ProductVersion", first->language, first->codePage);
  found = nullptr;
  length = 0;
  if (!VerQueryValueW(block.data(), win::Wide(key).c_str(), &found, &length) || found == nullptr) return false;
  const auto* text = static_cast<const wchar_t*>(found);
  size_t n = 0;
  while (n < length && n < kProductVersionMax && text[n] != L'\0') ++n;
  version.assign(text, n);
  return true;
}

}  // namespace vm
