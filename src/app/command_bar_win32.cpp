// The command bar's dialog procedure: one short function per message. The bar
// keeps the program's per-window state here (the completion results the list
// shows, the completion mode, the icons by kind, the hook library); everything
// else it hands to the logic and hears back through kUiRequest.
//
// The completion mode is what the list under the input holds:
//   kComplete      completions of the typed sentence;
//   kHistoryAsked  the down arrow was pressed in the empty input: the next
//                  selection change fills the list with the history;
//   kHistory       the history, filtered by what is typed; emptying the input
//                  goes back to kComplete.
#include "app/command_bar_win32.h"

#include <shellapi.h>

#include <algorithm>
#include <ctime>
#include <deque>
#include <string>
#include <vector>

#include "app/bar_text.h"
#include "app/bar_theme.h"
#include "app/bar_theme_win32.h"
#include "app/hook_library_win32.h"
#include "app/other_windows_win32.h"
#include "app/resource.h"
#include "app/startup.h"
#include "app/window_text_win32.h"
#include "app/window_ui_win32.h"
#include "execution/completion.h"
#include "execution/input_handler.h"
#include "execution/script_files.h"
#include "execution/side_exec.h"
#include "execution/working_dirs.h"
#include "language/command_history.h"
#include "language/string_table.h"
#include "language/usage_stats.h"
#include "support/log.h"
#include "support/process_memory.h"
#include "support/seam.h"
#include "support/ui.h"
#include "support/win32_owners.h"

namespace vm {

namespace {

enum CompletionMode { kComplete = 0, kHistoryAsked = 1, kHistory = 2 };

// kTrimTimer and kFocusTimer are one-shot: each is killed on its first tick. kHourlyTimer keeps
// firing.
enum Timer : UINT_PTR { kTrimTimer = 1, kHourlyTimer = 2, kFocusTimer = 3 };
constexpr UINT kTrimDelayMs = 1000;
constexpr UINT kHourMs = 60 * 60 * 1000;
constexpr UINT kFocusDelayMs = 100;
constexpr DWORD kFadeMs = 200;
constexpr UINT kTrayId = 107;

// Ids in the program's string table, read through GetString or GetStringOrEmpty.
constexpr int kIdPrompt = 50002;
constexpr int kIdRenewed = 50016;
constexpr int kIdUpdating = 50017;
constexpr int kIdTipFirst = 50036;
constexpr int kIdDetailAtSummon = 50088;
constexpr int kIdTipSecond = 50091;
constexpr int kIdStopRecording = 50092;
constexpr int kIdMenuTitle = 40000;

// InputText reads at most this many characters, so a longer input is cut when read.
constexpr int kInputMax = 199;     // characters of a sentence
constexpr int kTabInputMax = 258;  // what Tab reads of the input
// ExtendCompletion writes into a buffer of this size plus one unit for the terminator.
constexpr int kTabEntryMax = 259;  // and of each listed entry

// Compared with the local hour in which the hourly timer fires.
constexpr int kHourAgentRun = 11;
constexpr int kHourFullReload = 12;

struct BarState {
  HWND window = nullptr;
  UINT restoreMessage = 0;
  // While this is true, WM_WINDOWPOSCHANGING strips any request to show the window. kHideAtStart
  // clears it.
  bool suppressShowing = true;  // the template is visible; its first showing is not
  int mode = kComplete;
  BarMeasures measures{};
  bool measured = false;
  bool settingText = false;  // the bar itself changes the input: no completion
  bool typedSinceSummon = false;
  // Filled by GetDirs or GetNextAutoComplit. In completion mode, index i matches list entry i,
  // which ShowResult relies on.
  CompletionResult results[kMaxCompletions] = {};
  // Indexed by the icon's resource id. Ids outside 1 to 199 fall back to IDI_DEFAULT in KindIcon.
  HICON kindIcons[200] = {};  // by resource id, loaded once and kept
  HICON shellIcon = nullptr;  // the icon of the file or folder shown, owned
  HookLibrary hook;
  BarTheme theme;
  bool trayIconAdded = false;
  bool logicStarted = false;  // InitLogic succeeded
  // OnDestroy uses logicRunning to shut the logic down if Exit did not, and logicStarted to decide
  // whether the statistics are saved.
  bool logicRunning = false;  // and the logic is not yet shut down
  int exitCode = 0;
};

// The bar's single state. Every helper below reaches the window through it, so they work only
// after OnInitDialog has set the window.
BarState g_bar;

HWND Item(int id) { return GetDlgItem(g_bar.window, id); }
HWND Input() { return Item(IDC_INPUT); }
// The edit field inside the combo box, where the caret and the typed keys are.
HWND InputEdit() { return FindWindowExW(Input(), nullptr, L"Edit", nullptr); }

void SetText(int id, const char* utf8) { SetDlgItemTextW(g_bar.window, id, win::Wide(utf8).c_str()); }

// The buffer has room for maxChars plus the terminator; for example, 199 gives 200 units.
// GetWindowTextW returns 0 for empty or failed reads, which leaves an empty string.
std::wstring InputText(int maxChars) {
  std::wstring text(static_cast<size_t>(maxChars) + 1, L'\0');
  int n = GetWindowTextW(Input(), text.data(), maxChars + 1);
  text.resize(static_cast<size_t>(std::max(n, 0)));
  return text;
}

// Each wchar_t unit is copied as it is; wchar_t is 16 bits on Windows, so the UTF-16 text stays
// intact.
std::u16string ToU16(const std::wstring& w) { return std::u16string(w.begin(), w.end()); }

void CaretToEnd() {
  int length = GetWindowTextLengthW(Input());
  // An equal start and end put the caret at the end with nothing selected.
  SendMessageW(Input(), CB_SETEDITSEL, 0, MAKELPARAM(length, length));
}

// The input's text, put there by the bar: the list keeps what it holds.
void SetInputText(const std::wstring& text) {
  // OnEditChanged returns at once while this flag is set, so text the bar puts in does not start
  // another completion.
  g_bar.settingText = true;
  SetWindowTextW(Input(), text.c_str());
  g_bar.settingText = false;
  CaretToEnd();
}

// Empties the list; a simple combo box empties its edit with it, so the text
// is put back.
void ClearList(bool keepText) {
  // The text is read before the reset, because resetting the list also empties the edit field.
  std::wstring text = keepText ? InputText(kInputMax) : std::wstring();
  g_bar.settingText = true;
  SendMessageW(Input(), CB_RESETCONTENT, 0, 0);
  if (keepText) SetWindowTextW(Input(), text.c_str());
  g_bar.settingText = false;
}

void AddEntry(const wchar_t* text) { SendMessageW(Input(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)); }

// ---- Size ----

// The measures of the bar as its template made it, taken at the first resize.
void Measure() {
  RECT window{};
  RECT combo{};
  RECT edit{};
  RECT list{};
  RECT listClient{};
  GetWindowRect(g_bar.window, &window);
  GetWindowRect(Input(), &combo);
  HWND inputEdit = InputEdit();
  HWND inputList = FindWindowExW(Input(), nullptr, L"ComboLBox", nullptr);
  BarMeasures& m = g_bar.measures;
  m.minHeight = window.bottom - window.top;
  m.comboTop = combo.top - window.top;
  m.comboLeft = combo.left - window.left;
  m.itemHeight = static_cast<int>(SendMessageW(Input(), CB_GETITEMHEIGHT, 0, 0));
  // The edit height runs from the combo box's top to its edit field's bottom. The fallback asks
  // the combo box for the height of its selection field (index -1).
  if (inputEdit != nullptr && GetWindowRect(inputEdit, &edit)) {
    m.editHeight = edit.bottom - combo.top;
  } else {
    m.editHeight = static_cast<int>(SendMessageW(Input(), CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
  }
  if (inputList != nullptr && GetWindowRect(inputList, &list) && GetClientRect(inputList, &listClient)) {
    m.listOffset = list.top - combo.top;
    // The frame is the list window's height less its client height, which is the pixels taken by
    // its borders.
    m.listFrame = (list.bottom - list.top) - (listClient.bottom - listClient.top);
  } else {
    m.listOffset = m.editHeight;
    // Without the list window, the list is taken to start under the edit field with a frame of two
    // edge thicknesses.
    m.listFrame = 2 * GetSystemMetrics(SM_CYEDGE);
  }
  g_bar.measured = true;
}

void Resize(int count, int32_t wide) {
  // The measures are taken only once, before any resize. Measuring again after the window had
  // grown would take the grown height as the minimum.
  if (!g_bar.measured) Measure();
  const BarGeometry g = BarSize(count, wide, g_bar.measures);
  SetWindowPos(g_bar.window, nullptr, 0, 0, g.width, g.windowHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(Input(), nullptr, 0, 0, g.listWidth, g.listHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The two lines reach to the window's right margin as it grows.
  RECT window{};
  GetWindowRect(g_bar.window, &window);
  for (int id : {IDC_RESULT_LINE, IDC_DETAIL_LINE}) {
    RECT line{};
    GetWindowRect(Item(id), &line);
    const int left = line.left - window.left;
    SetWindowPos(Item(id), nullptr, 0, 0, g.width - left - g_bar.measures.comboLeft, line.bottom - line.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// ---- Icons and the detail line ----

HICON KindIcon(int id) {
  // Any id outside the array falls back to the default icon rather than indexing past the array.
  if (id <= 0 || id >= static_cast<int>(std::size(g_bar.kindIcons))) id = IDI_DEFAULT;
  if (g_bar.kindIcons[id] == nullptr) {
    // Shared icons of the program's own resources: the system frees them with it.
    g_bar.kindIcons[id] =
        static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_ICON, 48, 48, LR_SHARED));
  }
  return g_bar.kindIcons[id];
}

void SetIcon(HICON icon) {
  HWND statics = nullptr;
  // The icon goes to the first child whose control id is -1, or 0xFFFF in its 16-bit form. When no
  // child matches, the icon is left unchanged.
  for (HWND child = GetWindow(g_bar.window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetDlgCtrlID(child) == -1 || GetDlgCtrlID(child) == 0xFFFF) {
      statics = child;
      break;
    }
  }
  if (statics != nullptr) SendMessageW(statics, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
}

void ShowKindIcon(int id) {
  SetIcon(KindIcon(id));
  // The old shell icon is destroyed only after the static shows the new icon, so the static never
  // holds a destroyed handle. Kind icons are shared and are never destroyed here.
  if (g_bar.shellIcon != nullptr) {
    DestroyIcon(g_bar.shellIcon);
    g_bar.shellIcon = nullptr;
  }
}

// The shell's own icon of a file or folder; the default icon when the path
// does not exist.
void ShowShellIcon(const char* path) {
  std::wstring wide = win::Wide(path);
  SHFILEINFOW info{};
  // The path is checked first, so a path that does not exist gets the default icon. SHGetFileInfoW
  // returns 0 on failure.
  if (GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES ||
      SHGetFileInfoW(wide.c_str(), 0, &info, sizeof info, SHGFI_ICON | SHGFI_LARGEICON) == 0 || info.hIcon == nullptr) {
    ShowKindIcon(IDI_DEFAULT);
    return;
  }
  // The same order as ShowKindIcon: the new icon is shown first, then the one it replaces is
  // destroyed, and the new one is kept to be destroyed later.
  SetIcon(info.hIcon);
  if (g_bar.shellIcon != nullptr) DestroyIcon(g_bar.shellIcon);
  g_bar.shellIcon = info.hIcon;
}

void SetDetail(const char* detail) { SetText(IDC_DETAIL_LINE, ShortenDetail(detail).c_str()); }

void ShowResult(int i) {
  if (i < 0 || i >= kMaxCompletions) return;
  const CompletionResult& r = g_bar.results[i];
  // A result without a kind or a detail blanks the line with a single space and shows the default
  // icon.
  if (r.kind == 0 || r.detail == nullptr) {
    SetText(IDC_DETAIL_LINE, " ");
    ShowKindIcon(IDI_DEFAULT);
    return;
  }
  SetDetail(r.detail);
  // For programs, files and folders the detail is the path, and the shell's own icon for it is
  // shown.
  if (r.kind == KIND_PROGRAM || r.kind == KIND_FILE || r.kind == KIND_FOLDER) {
    ShowShellIcon(r.detail);
  } else {
    ShowKindIcon(IconForKind(r.kind));
  }
}

// ---- Showing and hiding ----

void FocusInput() {
  // The window is enabled again because kHideAtStart disabled it.
  if (!IsWindowEnabled(g_bar.window)) EnableWindow(g_bar.window, TRUE);
  if (!IsWindowEnabled(Input())) EnableWindow(Input(), TRUE);
  SetForegroundWindow(g_bar.window);
  HWND edit = InputEdit();
  SetFocus(edit != nullptr ? edit : Input());
  ShowCaret(edit);
}

void Hide() {
  ShowWindow(g_bar.window, SW_HIDE);
  TrimWorkingSet();
}

void FadeOut() {
  using Animate = BOOL(WINAPI*)(HWND, DWORD, DWORD);
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  auto animate = user32 != nullptr
                     ? reinterpret_cast<Animate>(reinterpret_cast<void*>(GetProcAddress(user32, "AnimateWindow")))
                     : nullptr;
  if (animate == nullptr || !animate(g_bar.window, kFadeMs, AW_HIDE | AW_BLEND)) ShowWindow(g_bar.window, SW_HIDE);
  TrimWorkingSet();
}

// ---- The notification-area icon and its menu ----

void AddTrayIcon() {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = g_bar.window;
  data.uID = kTrayId;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = kTrayEvent;
  data.hIcon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_PROGRAM), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  std::u16string tip = TrayTip(GetString(kIdTipFirst), GetString(kIdTipSecond));
  // At most szTip's size less one unit is copied, so the zeroed structure keeps a terminator.
  std::copy_n(tip.begin(), std::min(tip.size(), std::size(data.szTip) - 1), data.szTip);
  // Recorded so that RemoveTrayIcon deletes only an icon that was added.
  g_bar.trayIconAdded = Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
  if (!g_bar.trayIconAdded) Log(1, LOG_FILE_AND_DEBUGGER, "Failed to add the notification icon\n");
}

void RemoveTrayIcon() {
  if (!g_bar.trayIconAdded) return;
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = g_bar.window;
  data.uID = kTrayId;
  Shell_NotifyIconW(NIM_DELETE, &data);
  g_bar.trayIconAdded = false;
}

void ShowTrayMenu() {
  HMENU menu = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_TRAY_MENU));
  if (menu == nullptr) return;
  TranslateMenu(menu, kIdMenuTitle);
  HMENU popup = GetSubMenu(menu, 0);
  // While recording, the recorder item takes the stop label. It keeps its own label when that
  // string is missing.
  if (IsRecording()) {
    if (const char* stop = GetString(kIdStopRecording)) {
      ModifyMenuW(popup, IDM_RECORDER, MF_BYCOMMAND | MF_STRING, IDM_RECORDER, win::Wide(stop).c_str());
    }
  }
  POINT at{};
  GetCursorPos(&at);
  // Making the bar the foreground window lets the menu close when the user clicks elsewhere.
  SetForegroundWindow(g_bar.window);
  // The menu opens 30 pixels above the cursor.
  TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y - 30, 0, g_bar.window, nullptr);
  // The menu closes properly only when the window gets a message after it.
  PostMessageW(g_bar.window, WM_NULL, 0, 0);
  // Destroying the loaded menu also frees its popup.
  DestroyMenu(menu);
  TrimWorkingSet();
}

void ShowBox(int id) {
  MessageBoxW(g_bar.window, win::Wide(GetStringOrEmpty(id)).c_str(), win::Wide(ProgramTitle()).c_str(), MB_OK);
}

void Exit() {
  // The logic is shut down before the window goes, and logicRunning is cleared so OnDestroy does
  // not shut it down a second time. DestroyWindow then leads to OnDestroy and the quit message.
  ShutdownLogic();
  g_bar.logicRunning = false;
  DestroyWindow(g_bar.window);
}

void OnMenuCommand(int id) {
  switch (id) {
    case IDM_ABOUT:
      ShowAbout(g_bar.window);
      break;
    case IDM_HELP:
      RunSideExec(reinterpret_cast<uintptr_t>(g_bar.window), "Readme.pdf", kSideExecNoArguments, nullptr);
      break;
    case IDM_CONFIGURE:
      ConfigurationWindow(g_bar.window);
      break;
    case IDM_CHECK_UPDATES:
      // Run with argument 1 here, while the hourly run in OnHour passes 0.
      RunSideExec(reinterpret_cast<uintptr_t>(g_bar.window), "DuzoVuzadi.exe", 1, nullptr);
      ShowBox(kIdUpdating);
      break;
    case IDM_RENEW_DATA:
      RequestDataLoad(LOAD_EVERYTHING);
      ShowBox(kIdRenewed);
      break;
    case IDM_RECORDER:
      ToggleRecording();
      break;
    case IDM_OPEN:
      ShowBar(g_bar.window);
      break;
    case IDM_EXIT:
      Exit();
      break;
    default:
      break;
  }
}

// ---- Editing, the list, Enter and Tab ----

void FillWithHistory(const std::wstring& prefix) {
  // An empty prefix passes nullptr, so the whole history is listed. The bar keeps its narrow
  // width.
  std::vector<std::string> entries = ListHistory(prefix.empty() ? nullptr : win::Narrow(prefix).c_str());
  ClearList(true);
  for (const std::string& e : entries) AddEntry(win::Wide(e).c_str());
  Resize(static_cast<int>(entries.size()), 0);
}

void OnEditChanged() {
  // Returns while the bar is setting the text itself.
  if (g_bar.settingText) return;
  g_bar.typedSinceSummon = true;
  std::wstring text = InputText(kInputMax);
  DWORD selectionEnd = 0;
  // CB_GETEDITSEL writes the selection's end to the pointer in lParam. For example, with "abc" and
  // the caret after "a", the end is 1 and 1 < 3, so nothing more is done.
  SendMessageW(Input(), CB_GETEDITSEL, 0, reinterpret_cast<LPARAM>(&selectionEnd));
  // Typing in the middle of the sentence leaves the list as it is.
  if (selectionEnd < text.size()) return;
  // Emptying the input leaves history mode.
  if (g_bar.mode != kComplete && text.empty()) g_bar.mode = kComplete;
  if (g_bar.mode != kComplete) {
    FillWithHistory(text);
  } else {
    std::u16string wide = ToU16(text);
    int32_t width = 0;
    // Folder completion is tried first. kNotFolderCommand sends the sentence to the general
    // completion with width 0. A width above 50 from GetDirs makes the bar wide.
    int n = GetDirs(wide.c_str(), g_bar.results, kMaxCompletions, &width);
    if (n == kNotFolderCommand) {
      width = 0;
      n = GetNextAutoComplit(win::Narrow(text).c_str(), g_bar.results, kMaxCompletions);
    }
    // The count is clamped, so a negative count lists nothing and no more than kMaxCompletions
    // results are read.
    n = std::clamp(n, 0, kMaxCompletions);
    Resize(n, width);
    ClearList(true);
    // Listing stops at the first result with no text, so the list can hold fewer entries than the
    // size was computed for.
    for (int i = 0; i < n && g_bar.results[i].text != nullptr && g_bar.results[i].text[0] != '\0'; ++i) {
      std::wstring entry = win::Wide(g_bar.results[i].text);
      Log(4, LOG_TO_FILE, " Adding %ls\n", entry.c_str());
      AddEntry(entry.c_str());
    }
  }
  // The typed text is put back with the caret at the end, after ClearList and the added entries.
  SetInputText(text);
  // An empty input gets one empty entry, so the list has an item to move to. A selection change
  // while the input is empty is what OnSelectionChanged turns into the history.
  if (text.empty()) AddEntry(L"");
}

void OnSelectionChanged() {
  // At CBN_SELCHANGE the edit field still holds the text from before the selected entry is copied
  // in.
  std::wstring text = InputText(kInputMax);
  CaretToEnd();
  // The combo box selects the whole text it copies from the list after telling
  // us; the caret goes to the end once it is done.
  PostMessageW(g_bar.window, kCaretToEnd, 0, 0);
  // Moving in the list while the input is empty asks for the history. The request is used at once:
  // the mode becomes kHistory and the full history is listed.
  if (g_bar.mode == kComplete && text.empty()) g_bar.mode = kHistoryAsked;
  if (g_bar.mode == kHistoryAsked) {
    g_bar.mode = kHistory;
    FillWithHistory(std::wstring());
  }
  LRESULT selected = SendMessageW(Input(), CB_GETCURSEL, 0, 0);
  // CB_ERR means nothing is selected.
  if (selected == CB_ERR) return;
  // A history entry is copied into the input and handed to the logic, with results[0] cleared to
  // receive its result, which is then shown. In completion mode, the selected index is already a
  // result.
  if (g_bar.mode == kHistory) {
    int length = static_cast<int>(SendMessageW(Input(), CB_GETLBTEXTLEN, selected, 0));
    if (length < 0) return;
    std::wstring entry(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(Input(), CB_GETLBTEXT, selected, reinterpret_cast<LPARAM>(entry.data()));
    entry.resize(static_cast<size_t>(length));
    SetInputText(entry);
    g_bar.results[0] = CompletionResult{};
    HandleUserInput(ToU16(entry).c_str(), &g_bar.results[0], 0);
    ShowResult(0);
  } else {
    ShowResult(static_cast<int>(selected));
  }
}

void OnEnter(bool fromKeyboard) {
  std::wstring text = InputText(kInputMax);
  if (fromKeyboard) Log(3, LOG_TO_FILE, "case IDOK %ls\n", text.c_str());
  OutputDebugStringW(text.c_str());
  // The bar shrinks to the input alone before the sentence is handled.
  Resize(0, 0);
  ClearList(true);
  // The sentence goes to the logic with no result slot.
  HandleUserInput(ToU16(text).c_str(), nullptr, 0);
  // The empty entry is added back, as for an empty input in OnEditChanged.
  AddEntry(L"");
}

void OnTab() {
  std::wstring text = InputText(kTabInputMax);
  int count = static_cast<int>(SendMessageW(Input(), CB_GETCOUNT, 0, 0));
  // No more entries are read than the result array holds.
  count = std::clamp(count, 0, kMaxCompletions);
  std::vector<std::u16string> entries;
  for (int i = 0; i < count; ++i) {
    int length = static_cast<int>(SendMessageW(Input(), CB_GETLBTEXTLEN, i, 0));
    if (length < 0) continue;
    std::wstring entry(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(Input(), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(entry.data()));
    // Each entry is cut to kTabEntryMax units.
    entry.resize(std::min(static_cast<size_t>(length), static_cast<size_t>(kTabEntryMax)));
    entries.push_back(ToU16(entry));
  }
  std::vector<const char16_t*> pointers;
  // The pointers point into entries, which lives until after ExtendCompletion returns.
  for (const std::u16string& e : entries) pointers.push_back(e.c_str());
  // The zeroed buffer keeps its result terminated. Its full size, 260 units, is passed to
  // ExtendCompletion.
  char16_t out[kTabEntryMax + 1] = {};
  std::u16string input = ToU16(text);
  ExtendCompletion(input.c_str(), pointers.data(), static_cast<int>(pointers.size()), out, kTabEntryMax + 1);
  std::u16string extended(out);
  SetInputText(std::wstring(extended.begin(), extended.end()));
}

// ---- The logic's requests ----

void OnUiRequest(WPARAM kind, LPARAM text) {
  // lParam carries a UTF-8 string; null is treated as empty.
  const char* utf8 = reinterpret_cast<const char*>(text);
  if (utf8 == nullptr) utf8 = "";
  switch (kind) {
    case RES_HIDE_BAR:
      FadeOut();
      break;
    case RES_MESSAGE_BOX:
      MessageBoxW(g_bar.window, win::Wide(utf8).c_str(), win::Wide(ProgramTitle()).c_str(), MB_OK);
      break;
    case RES_RESULT_LINE:
      SetText(IDC_RESULT_LINE, utf8);
      break;
    case RES_INPUT_LINE:
      SetInputText(win::Wide(utf8));
      break;
    case RES_TEXT_WINDOW:
      ShowResultWindow(g_bar.window, utf8);
      break;
    default:
      Log(1, LOG_FILE_AND_DEBUGGER, "Unknown request to the bar: %d\n", static_cast<int>(kind));
      break;
  }
}

// ---- Timers ----

void OnHour() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // The MSVC order of arguments: the result first, then the time.
  localtime_s(&local, &now);
  // Each tick looks at the local hour in which it fires. At 11 the side program runs. At 12 a full
  // reload and a save of the statistics are handed to WhenNoSentenceInHand. Any other hour reloads
  // only the user folder.
  if (local.tm_hour == kHourAgentRun) {
    RunSideExec(reinterpret_cast<uintptr_t>(g_bar.window), "DuzoVuzadi.exe", 0, nullptr);
  } else if (local.tm_hour == kHourFullReload) {
    WhenNoSentenceInHand([] {
      LoadData(LOAD_EVERYTHING);
      SaveStat();
    });
  } else {
    RequestDataLoad(LOAD_USER_FOLDER);
  }
}

void OnTimer(UINT_PTR id) {
  switch (id) {
    case kTrimTimer:
      // The timer is killed first, so the trim runs once, about a second after start-up.
      KillTimer(g_bar.window, kTrimTimer);
      TrimWorkingSet();
      break;
    case kHourlyTimer:
      OnHour();
      break;
    case kFocusTimer:
      // Fires 100 ms after ShowBar and is killed, so each summon focuses the input once.
      KillTimer(g_bar.window, kFocusTimer);
      FocusInput();
      // Emptied once more for whatever reached the field with the summon keys,
      // but never what the user has typed since.
      if (!g_bar.typedSinceSummon) SetInputText(std::wstring());
      break;
    default:
      break;
  }
}

// ---- Creation and destruction ----

BOOL OnInitDialog(HWND window) {
  g_bar.window = window;
  MakeTranslucent(window);
  g_bar.suppressShowing = true;
  // As a tool window without the app-window style, the bar has no taskbar button.
  SetWindowLongPtrW(
      window, GWL_EXSTYLE,
      (GetWindowLongPtrW(window, GWL_EXSTYLE) | WS_EX_TOOLWINDOW) & ~static_cast<LONG_PTR>(WS_EX_APPWINDOW));
  // InitLogic must return exactly 1. On failure, the exit code becomes 1 and OnDestroy runs with
  // logicStarted false, so the statistics are not saved. CreateCommandBar then returns nullptr.
  if (InitLogic() != 1) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Failed to Initiate %ls\n", win::Wide(ProgramTitle()).c_str());
    g_bar.exitCode = 1;
    DestroyWindow(window);
    return FALSE;
  }
  g_bar.logicStarted = true;
  g_bar.logicRunning = true;
  // A registered message has the same number in every process that registers the same name.
  g_bar.restoreMessage = RegisterWindowMessageW(kRestoreMessage);
  // The bar starts 10 pixels from the left and two-thirds of the way down the screen.
  SetWindowPos(window, nullptr, 10, GetSystemMetrics(SM_CYSCREEN) * 2 / 3, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetText(IDC_RESULT_LINE, GetStringOrEmpty(kIdPrompt));
  SetWindowTextW(window, kBarTitle);
  g_bar.hook.Load(window);
  TranslateWindow(window, IDD_BAR);
  g_bar.theme.Apply(window);
  HINSTANCE instance = GetModuleHandleW(nullptr);
  SendMessageW(window, WM_SETICON, ICON_BIG,
               reinterpret_cast<LPARAM>(
                   LoadImageW(instance, MAKEINTRESOURCEW(IDI_PROGRAM), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED)));
  SendMessageW(
      window, WM_SETICON, ICON_SMALL,
      reinterpret_cast<LPARAM>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_PROGRAM_SMALL), IMAGE_ICON,
                                          GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED)));
  ShowKindIcon(IDI_DEFAULT);
  AddTrayIcon();
  // The window is hidden at once. The posted message hides and disables it again after the
  // dialog's creation is done, and only then allows showing.
  PostMessageW(window, kHideAtStart, 0, 0);
  ShowWindow(window, SW_HIDE);
  // One trim a second after start-up, and the hourly tick from then on.
  SetTimer(window, kTrimTimer, kTrimDelayMs, nullptr);
  SetTimer(window, kHourlyTimer, kHourMs, nullptr);
  RestoreWorkingDir();
  return TRUE;
}

void OnDestroy() {
  // Reached with logicRunning still true when the window is destroyed without Exit.
  if (g_bar.logicRunning) {
    // Closed by the system rather than by Exit: the logic is released all the same.
    ShutdownLogic();
    g_bar.logicRunning = false;
  }
  // Counters that were never read are not written over the stored ones.
  if (g_bar.logicStarted) SaveStat();
  g_bar.hook.Unload();
  RemoveTrayIcon();
  if (g_bar.shellIcon != nullptr) DestroyIcon(g_bar.shellIcon);
  g_bar.shellIcon = nullptr;
  // Clearing the window makes BarProc ignore later messages and Dispatch stop routing to the bar.
  g_bar.window = nullptr;
  // The exit code becomes the WM_QUIT's wParam, which RunMessageLoop returns.
  PostQuitMessage(g_bar.exitCode);
}

// ---- The dialog procedure ----

INT_PTR OnCommand(WPARAM wParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // Every notification from the input is handled here; the others are ignored.
  if (id == IDC_INPUT) {
    if (code == CBN_EDITCHANGE) OnEditChanged();
    if (code == CBN_SELCHANGE) OnSelectionChanged();
    // A double click in the list acts as Enter.
    if (code == CBN_DBLCLK) OnEnter(false);
    return TRUE;
  }
  switch (id) {
    case IDOK:
      OnEnter(true);
      return TRUE;
    case IDCANCEL:
      FadeOut();
      return TRUE;
    default:
      // Any other id goes to the menu handler, which ignores ids it does not know.
      OnMenuCommand(id);
      return TRUE;
  }
}

INT_PTR CALLBACK BarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // No exception leaves the dialog procedure into the system's code: each is logged and the
  // message is left to default handling.
  try {
    if (message == WM_INITDIALOG) return OnInitDialog(window);
    // Messages before WM_INITDIALOG and after OnDestroy are left to the default handling.
    if (g_bar.window == nullptr) return FALSE;
    // In the registered message, lParam 0 shows the bar and 2 reloads the lexicon, catalogue and
    // user folder. Other values are taken and ignored.
    if (g_bar.restoreMessage != 0 && message == g_bar.restoreMessage) {
      if (lParam == 0) {
        Log(3, LOG_TO_FILE, "Restore Event id =  %d\n", static_cast<int>(wParam));
        ShowBar(window);
      } else if (lParam == 2) {
        RequestDataLoad(LOAD_LEXICON | LOAD_CATALOGUE | LOAD_USER_FOLDER);
      }
      return TRUE;
    }
    switch (message) {
      case kUiRequest:
        OnUiRequest(wParam, lParam);
        return TRUE;
      case kTrayEvent:
        // The notification icon's lParam carries the mouse message.
        if (lParam == WM_LBUTTONDBLCLK) ShowBar(window);
        if (lParam == WM_RBUTTONUP) ShowTrayMenu();
        return TRUE;
      case kHideAtStart:
        ShowWindow(window, SW_HIDE);
        // The window stays disabled until FocusInput enables it again.
        EnableWindow(window, FALSE);
        TrimWorkingSet();
        g_bar.suppressShowing = false;
        return TRUE;
      case kTabPressed:
        OnTab();
        return TRUE;
      case kCaretToEnd:
        CaretToEnd();
        return TRUE;
      case kRunQueued:
        if (UiPort* ui = Seam<UiPort>::Current()) ui->RunQueued();
        return TRUE;
      case kSecondStart:
        // Starting the program again is the user asking for the bar.
        ShowBar(window);
        return TRUE;
      case WM_COMMAND:
        return OnCommand(wParam);
      case WM_TIMER:
        OnTimer(wParam);
        return TRUE;
      case WM_SIZE:
        // Minimizing hides the bar and trims its memory. FALSE lets the default handling go on.
        if (wParam == SIZE_MINIMIZED) Hide();
        return FALSE;
      case WM_SETFOCUS:
        ShowCaret(InputEdit());
        return FALSE;
      case WM_CTLCOLORDLG:
      case WM_CTLCOLORSTATIC:
      case WM_CTLCOLOREDIT:
      case WM_CTLCOLORLISTBOX:
        // The dark theme's colours; in the light one the system paints.
        return reinterpret_cast<INT_PTR>(g_bar.theme.ColorFor(message, reinterpret_cast<HDC>(wParam)));
      case WM_SETTINGCHANGE:
        // The user switched between light and dark apps: the bar follows at once.
        if (lParam != 0 && lstrcmpW(reinterpret_cast<LPCWSTR>(lParam),
                                    reinterpret_cast<LPCWSTR>(kThemeChangedSetting)) == 0) {
          g_bar.theme.Apply(window);
        }
        return FALSE;
      case WM_CLOSE:
        // Closing hides the bar and empties its list; the window and the program stay.
        ClearList(false);
        Hide();
        return TRUE;
      case WM_WINDOWPOSCHANGING: {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        // While showing is suppressed, the show flag is taken out of every position change.
        if (g_bar.suppressShowing) pos->flags &= ~static_cast<UINT>(SWP_SHOWWINDOW);
        return FALSE;
      }
      case WM_WINDOWPOSCHANGED: {
        auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        // When the visible bar is put at the top of the z-order, the input gets the focus.
        if (!(pos->flags & SWP_NOZORDER) && pos->hwndInsertAfter == HWND_TOP && IsWindowVisible(window)) FocusInput();
        return FALSE;
      }
      case WM_DESTROY:
        OnDestroy();
        return TRUE;
      default:
        return FALSE;
    }
  } catch (...) {
    Log(1, LOG_FILE_AND_DEBUGGER, "CommandBar:: Unknown Exception\n");
    return FALSE;
  }
}

}  // namespace

HWND CreateCommandBar(HINSTANCE instance) {
  // A modeless dialog: BarProc handles WM_INITDIALOG within this call.
  HWND bar = CreateDialogParamW(instance, MAKEINTRESOURCEW(IDD_BAR), nullptr, BarProc, 0);
  // g_bar.window equals bar only when OnInitDialog succeeded. On failure, the window was destroyed
  // and OnDestroy cleared g_bar.window.
  return bar != nullptr && IsWindow(bar) && g_bar.window == bar ? bar : nullptr;
}

HWND CommandBar() { return g_bar.window; }

void ShowBar(HWND bar) {
  // Each summon starts in completion mode with nothing typed, so the focus timer empties the input
  // once more.
  g_bar.mode = kComplete;
  g_bar.typedSinceSummon = false;
  SetDetail(GetStringOrEmpty(kIdDetailAtSummon));
  ShowKindIcon(IDI_DEFAULT);
  ShowWindow(bar, SW_SHOWNORMAL);
  // The restore also brings the bar back from a minimized state.
  ShowWindow(bar, SW_RESTORE);
  ClearList(false);
  AddEntry(L"");
  Resize(0, 0);
  SetText(IDC_RESULT_LINE, GetStringOrEmpty(kIdPrompt));
  // Topmost at the left edge, two-thirds of the way down the screen.
  SetWindowPos(bar, HWND_TOPMOST, 0, GetSystemMetrics(SM_CYSCREEN) * 2 / 3, 0, 0, SWP_NOSIZE);
  BringWindowToTop(bar);
  // The focus is given 100 ms later by kFocusTimer, not here.
  SetTimer(bar, kFocusTimer, kFocusDelayMs, nullptr);
}

namespace {

// The loop's view of one message: Tab in the bar completes.
void Dispatch(MSG& msg) {
  HWND bar = g_bar.window;
  // Tab is taken before IsDialogMessageW, which would otherwise move the focus to the next
  // control. It is posted, so OnTab runs as the bar's own message.
  if (bar != nullptr && msg.message == WM_KEYDOWN && msg.wParam == VK_TAB) {
    PostMessageW(bar, kTabPressed, 0, 0);
    return;
  }
  // IsDialogMessageW turns Enter and Escape into IDOK and IDCANCEL for OnCommand.
  if (bar != nullptr && IsDialogMessageW(bar, &msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

}  // namespace

int RunMessageLoop() {
  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) Dispatch(msg);
  return static_cast<int>(msg.wParam);
}

bool PumpMessages() {
  MSG msg{};
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // WM_QUIT is posted again, so the outer loop also ends. False tells the caller to stop.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return false;
    }
    Dispatch(msg);
  }
  return true;
}

}  // namespace vm
