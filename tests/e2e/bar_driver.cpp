// bar_driver: drives the running command bar from outside, the way a user's
// keys and the hook library would, and reads back what it shows. Each argument
// is one step; steps run in order and print one line each. A step that fails
// (no bar, a wait that times out) prints "FAIL ..." and ends the driver with
// exit code 3. Texts are printed in UTF-8, with CR, LF and TAB as \r, \n, \t.
//
//   bar MS               wait for the bar's window; "bar"
//   visible              "visible 0|1"
//   tray                 "tray 0|1": the notification icon is there
//   summon               the hook's message: show the bar
//   reload               the web agent's message: reload the language data
//   focus MS             wait until the input field has the focus; "focus MS_TAKEN"
//   type TEXT            types TEXT into the input, one character at a time
//   erase N              N backspaces typed into the input
//   key NAME             presses enter|tab|escape|down|up in the input (posted:
//                        the bar's message loop sees them; wait for the effect)
//   get FIELD            result|detail|input|count|list|sel|rows|height|width|
//                        rect|icon|layout: "FIELD VALUE"
//   wait FIELD TEXT MS   wait until FIELD shows TEXT
//   waitnot FIELD TEXT MS  wait until FIELD shows something else than TEXT
//   menu                 the notification icon's right click: opens its menu;
//                        "menu LEFT TOP RIGHT BOTTOM"
//   endmenu              closes that menu
//   setting NAME         sends the bar WM_SETTINGCHANGE for the setting NAME
//                        ("ImmersiveColorSet": the app theme)
//   command ID           the bar's menu command ID
//   window TITLE MS      wait for a window of the program titled TITLE; its texts
//                        (a check box's followed by 0 or 1)
//                        and "rect LEFT TOP RIGHT BOTTOM"
//   click TITLE ID       presses the button ID of the window titled TITLE
//   check TITLE ID 0|1   sets the check box ID of the window titled TITLE
//   settext TITLE ID T   sets the text of control ID of the window titled TITLE
//   windows              each window of the program other than the bar, with
//                        its title and the texts of its controls
//   box TEXT MS          wait for a message box whose text begins with TEXT,
//                        print "box" and its text, and answer it with OK
//   answer TEXT ID MS    the same for any program's box, answered with the
//                        button ID (6 Yes, 7 No)
//   hwnd                 "hwnd N": the bar's window handle as the bar hands it
//                        to the web agent (a signed 32-bit number)
//   closeboxes           answers each open message box or window with Escape
//   sentence TEXT MS     as a user would: summon, wait for the focus, type TEXT,
//                        press Enter, and once the bar has settled (nothing
//                        changes for 400 ms, at most MS) print what it shows:
//                        "result ...", "input ...", "hidden" when it went away,
//                        and each window the sentence opened (then closed
//                        with Escape, so the next sentence finds the bar free)
//   firstrun TITLE MS    wait for the bar; when a window titled TITLE (the
//                        configuration window of a first start) shows first,
//                        confirm it with OK and say so
//   sleep MS             waits
//   summontime N         N summons (each hidden again with Escape): the median
//                        and the largest time from the message to a focused input
//   memory               "memory BYTES": the bar's working set
//   quit                 the menu's Exit; waits for the process to end
//   start TITLE PROGRAM  starts PROGRAM and waits for its window TITLE
//                        and notification icon 107: "start MS_TAKEN" (for the
//                        start-up measurements; TITLE is the window's title)
#include <windows.h>
// (windows.h first: the others build on its types)
#include <psapi.h>
#include <shellapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr UINT kTrayEvent = 0x8003;
constexpr UINT kTrayId = 107;
constexpr int kIdResult = 1001;
constexpr int kIdInput = 1002;
constexpr int kIdDetail = 1003;

std::wstring g_title = L"Velmarin";
HWND g_bar = nullptr;

std::string Utf8(const std::wstring& w) {
  if (w.empty()) return std::string();
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring Wide(const std::string& s) {
  if (s.empty()) return std::wstring();
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
  return out;
}

std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += c;
    }
  }
  return out;
}

[[noreturn]] void Fail(const std::string& what) {
  printf("FAIL %s\n", what.c_str());
  fflush(stdout);
  ExitProcess(3);
}

double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Another process's window text: WM_GETTEXT is marshalled across processes.
std::wstring TextOf(HWND w) {
  wchar_t buffer[4096] = {};
  DWORD_PTR n = 0;
  if (!SendMessageTimeoutW(w, WM_GETTEXT, std::size(buffer), reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000,
                           &n)) {
    return std::wstring();
  }
  return std::wstring(buffer, std::min<size_t>(n, std::size(buffer) - 1));
}

HWND Bar() {
  if (g_bar == nullptr || !IsWindow(g_bar)) g_bar = FindWindowW(L"#32770", g_title.c_str());
  // The yardsticks of the start-up figures may be plain windows.
  if (g_bar == nullptr && g_title != L"Velmarin") g_bar = FindWindowW(nullptr, g_title.c_str());
  return g_bar;
}

HWND InputCombo() { return GetDlgItem(Bar(), kIdInput); }
HWND InputEdit() { return FindWindowExW(InputCombo(), nullptr, L"Edit", nullptr); }

LRESULT Send(HWND w, UINT m, WPARAM wp = 0, LPARAM lp = 0) {
  DWORD_PTR result = 0;
  SendMessageTimeoutW(w, m, wp, lp, SMTO_ABORTIFHUNG, 5000, &result);
  return static_cast<LRESULT>(result);
}

std::vector<std::wstring> ListEntries() {
  std::vector<std::wstring> entries;
  HWND combo = InputCombo();
  int count = static_cast<int>(Send(combo, CB_GETCOUNT));
  for (int i = 0; i < count; ++i) {
    int length = static_cast<int>(Send(combo, CB_GETLBTEXTLEN, i));
    if (length < 0 || length > 4000) continue;
    // CB_GETLBTEXT across processes: the buffer is marshalled for string lists.
    std::wstring entry(static_cast<size_t>(length) + 1, L'\0');
    Send(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(entry.data()));
    entry.resize(static_cast<size_t>(length));
    entries.push_back(entry);
  }
  return entries;
}

std::string Field(const std::string& name) {
  HWND bar = Bar();
  if (bar == nullptr) Fail("no bar");
  if (name == "result") return Utf8(TextOf(GetDlgItem(bar, kIdResult)));
  if (name == "detail") return Utf8(TextOf(GetDlgItem(bar, kIdDetail)));
  if (name == "input") return Utf8(TextOf(InputCombo()));
  if (name == "count") return std::to_string(Send(InputCombo(), CB_GETCOUNT));
  if (name == "sel") return std::to_string(static_cast<int>(Send(InputCombo(), CB_GETCURSEL)));
  if (name == "visible") return IsWindowVisible(bar) ? "1" : "0";
  if (name == "rect") {
    RECT r{};
    GetWindowRect(bar, &r);
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
           std::to_string(r.bottom);
  }
  if (name == "height" || name == "width") {
    RECT r{};
    GetWindowRect(bar, &r);
    return std::to_string(name == "height" ? r.bottom - r.top : r.right - r.left);
  }
  if (name == "rows") {
    // Entries the list shows at once: its client height over an entry's.
    HWND list = FindWindowExW(InputCombo(), nullptr, L"ComboLBox", nullptr);
    if (list == nullptr) return "0";
    RECT client{};
    GetClientRect(list, &client);
    int item = static_cast<int>(Send(list, LB_GETITEMHEIGHT, 0));
    return std::to_string(item > 0 ? (client.bottom - client.top) / item : 0);
  }
  if (name == "icon") {
    // The handle of the icon shown: compared between steps, it tells a change.
    for (HWND c = GetWindow(bar, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
      if (GetDlgCtrlID(c) == -1) return std::to_string(static_cast<long long>(Send(c, STM_GETICON)));
    }
    return "none";
  }
  if (name == "layout") {
    RECT b{}, c{}, e{}, l{};
    GetWindowRect(bar, &b);
    GetWindowRect(InputCombo(), &c);
    GetWindowRect(InputEdit(), &e);
    GetWindowRect(FindWindowExW(InputCombo(), nullptr, L"ComboLBox", nullptr), &l);
    char out[200];
    snprintf(out, sizeof out, "bar %ld..%ld combo %ld..%ld edit %ld..%ld list %ld..%ld item %d", b.top, b.bottom, c.top,
             c.bottom, e.top, e.bottom, l.top, l.bottom,
             static_cast<int>(Send(FindWindowExW(InputCombo(), nullptr, L"ComboLBox", nullptr), LB_GETITEMHEIGHT, 0)));
    return out;
  }
  if (name == "list") {
    std::string out;
    for (const std::wstring& e : ListEntries()) {
      if (!out.empty()) out += "|";
      out += Utf8(e);
    }
    return out;
  }
  Fail("unknown field " + name);
}

bool TrayIconPresent(HWND window) {
  // Setting the classic version is harmless and succeeds only for an icon the
  // notification area holds.
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window;
  data.uID = kTrayId;
  data.uVersion = 0;
  return Shell_NotifyIconW(NIM_SETVERSION, &data) != FALSE;
}

template <class Condition>
bool WaitFor(int ms, Condition condition) {
  const double until = NowMs() + ms;
  do {
    if (condition()) return true;
    Sleep(2);
  } while (NowMs() < until);
  return condition();
}

HWND FocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

DWORD BarProcess() {
  DWORD pid = 0;
  GetWindowThreadProcessId(Bar(), &pid);
  return pid;
}

// The program's other top-level windows: its message boxes and dialogs (and a
// menu that is open).
std::vector<HWND> ProgramWindows() {
  struct Search {
    DWORD pid;
    std::vector<HWND> found;
  } search{BarProcess(), {}};
  EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid == s->pid && w != g_bar && IsWindowVisible(w)) s->found.push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND WindowTitled(const std::wstring& title) {
  // A dialog of that title; before the bar exists (the configuration window of
  // a first start) or without it (a window on its own) there is no program to
  // look in.
  if (HWND dialog = FindWindowW(L"#32770", title.c_str())) return dialog;
  if (Bar() == nullptr) return nullptr;
  for (HWND w : ProgramWindows()) {
    if (TextOf(w) == title) return w;
  }
  return nullptr;
}

void PrintWindow(HWND w) {
  wchar_t cls[64] = {};
  GetClassNameW(w, cls, 64);
  printf("window %s\t%s\n", Escape(Utf8(TextOf(w))).c_str(), Utf8(cls).c_str());
  for (HWND c = GetWindow(w, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    std::wstring text = TextOf(c);
    if (text.empty() || !IsWindowVisible(c)) continue;
    // A check box adds whether it is checked.
    const LONG style = GetWindowLongW(c, GWL_STYLE) & BS_TYPEMASK;
    const bool box = GetClassNameW(c, cls, 64) > 0 && lstrcmpiW(cls, L"Button") == 0 &&
                     (style == BS_AUTOCHECKBOX || style == BS_CHECKBOX);
    if (box) {
      printf("  %d\t%s\t%d\n", GetDlgCtrlID(c), Escape(Utf8(text)).c_str(),
             SendMessageW(c, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0);
    } else {
      printf("  %d\t%s\n", GetDlgCtrlID(c), Escape(Utf8(text)).c_str());
    }
  }
}

void PostKey(HWND target, UINT vk) {
  PostMessageW(target, WM_KEYDOWN, vk, 1);
  PostMessageW(target, WM_KEYUP, vk, 0xC0000001);
}

UINT KeyCode(const std::string& name) {
  if (name == "enter") return VK_RETURN;
  if (name == "tab") return VK_TAB;
  if (name == "escape") return VK_ESCAPE;
  if (name == "down") return VK_DOWN;
  if (name == "up") return VK_UP;
  Fail("unknown key " + name);
}

struct Snapshot {
  std::string result;
  std::string input;
  bool visible = false;
  size_t windows = 0;
  bool operator==(const Snapshot&) const = default;
};

std::vector<HWND> ProgramWindows();

Snapshot Take() {
  Snapshot s;
  s.result = Field("result");
  s.input = Field("input");
  s.visible = IsWindowVisible(Bar()) != FALSE;
  s.windows = ProgramWindows().size();
  return s;
}

void Summon() { PostMessageW(Bar(), RegisterWindowMessageW(L"VelmarinRestoreMsg"), 7, 0); }

double SummonToFocus() {
  HWND edit = InputEdit();
  const double t0 = NowMs();
  Summon();
  if (!WaitFor(5000, [&] { return IsWindowVisible(Bar()) && FocusOf(Bar()) == edit; })) Fail("focus after summon");
  return NowMs() - t0;
}

int Number(const std::string& s) { return std::atoi(s.c_str()); }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> a;
  for (int i = 1; i < argc; ++i) a.push_back(Utf8(argv[i]));
  for (size_t i = 0; i < a.size(); ++i) {
    const std::string& step = a[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= a.size()) Fail("missing argument of " + step);
      return a[++i];
    };
    if (step == "bar") {
      int ms = Number(next());
      if (!WaitFor(ms, [] { return Bar() != nullptr; })) Fail("no bar");
      puts("bar");
    } else if (step == "visible") {
      printf("visible %s\n", Field("visible").c_str());
    } else if (step == "tray") {
      printf("tray %d\n", TrayIconPresent(Bar()) ? 1 : 0);
    } else if (step == "summon") {
      Summon();
    } else if (step == "reload") {
      PostMessageW(Bar(), RegisterWindowMessageW(L"VelmarinRestoreMsg"), 8, 2);
    } else if (step == "focus") {
      int ms = Number(next());
      const double t0 = NowMs();
      if (!WaitFor(ms, [] { return FocusOf(Bar()) == InputEdit() && IsWindowVisible(Bar()); })) {
        Fail("focus");
      }
      printf("focus %.0f\n", NowMs() - t0);
    } else if (step == "type") {
      // Sent, not posted: each character is handled, with the completion it
      // starts, before the next.
      for (wchar_t c : Wide(next())) Send(InputEdit(), WM_CHAR, c, 1);
    } else if (step == "erase") {
      for (int n = Number(next()); n > 0; --n) Send(InputEdit(), WM_CHAR, VK_BACK, 1);
    } else if (step == "key") {
      PostKey(InputEdit(), KeyCode(next()));
    } else if (step == "get") {
      std::string name = next();
      printf("%s %s\n", name.c_str(), Escape(Field(name)).c_str());
    } else if (step == "wait" || step == "waitnot") {
      std::string name = next();
      std::string text = next();
      int ms = Number(next());
      bool equal = step == "wait";
      if (!WaitFor(ms, [&] { return (Field(name) == text) == equal; })) {
        Fail(step + " " + name + " " + text + " (shows " + Escape(Field(name)) + ")");
      }
      printf("%s %s\n", name.c_str(), Escape(Field(name)).c_str());
    } else if (step == "menu") {
      PostMessageW(Bar(), kTrayEvent, kTrayId, WM_RBUTTONUP);
      HWND menu = nullptr;
      if (!WaitFor(3000,
                   [&] { return (menu = FindWindowW(L"#32768", nullptr)) != nullptr && IsWindowVisible(menu); })) {
        Fail("menu");
      }
      RECT r{};
      GetWindowRect(menu, &r);
      printf("menu %ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
    } else if (step == "endmenu") {
      PostMessageW(Bar(), WM_CANCELMODE, 0, 0);
      if (HWND menu = FindWindowW(L"#32768", nullptr)) PostKey(menu, VK_ESCAPE);
      WaitFor(3000, [] {
        return FindWindowW(L"#32768", nullptr) == nullptr || !IsWindowVisible(FindWindowW(L"#32768", nullptr));
      });
      puts("endmenu");
    } else if (step == "setting") {
      // Windows' notice that a setting changed, named as Windows names it.
      const std::wstring name = Wide(next());
      DWORD_PTR ignored = 0;
      SendMessageTimeoutW(Bar(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(name.c_str()), SMTO_ABORTIFHUNG, 5000,
                          &ignored);
      puts("setting");
    } else if (step == "command") {
      PostMessageW(Bar(), WM_COMMAND, static_cast<WPARAM>(Number(next())), 0);
    } else if (step == "window") {
      std::wstring title = Wide(next());
      int ms = Number(next());
      HWND w = nullptr;
      if (!WaitFor(ms, [&] { return (w = WindowTitled(title)) != nullptr; })) {
        Fail("window " + Utf8(title));
      }
      PrintWindow(w);
      RECT r{};
      GetWindowRect(w, &r);
      printf("rect %ld %ld %ld %ld\n", r.left, r.top, r.right, r.bottom);
    } else if (step == "click" || step == "check" || step == "settext") {
      std::wstring title = Wide(next());
      int id = Number(next());
      HWND w = WindowTitled(title);
      if (w == nullptr) Fail("no window " + Utf8(title));
      HWND control = GetDlgItem(w, id);
      if (control == nullptr) Fail("no control " + std::to_string(id));
      if (step == "click") {
        PostMessageW(control, BM_CLICK, 0, 0);
      } else if (step == "check") {
        Send(control, BM_SETCHECK, Number(next()) ? BST_CHECKED : BST_UNCHECKED);
      } else {
        std::wstring text = Wide(next());
        Send(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
      }
      printf("%s %d\n", step.c_str(), id);
    } else if (step == "windows") {
      for (HWND w : ProgramWindows()) PrintWindow(w);
      puts("windows");
    } else if (step == "hwnd") {
      printf("hwnd %d\n", static_cast<int>(static_cast<int32_t>(reinterpret_cast<intptr_t>(Bar()))));
    } else if (step == "box" || step == "answer") {
      const std::wstring start = Wide(next());
      const int button = step == "answer" ? Number(next()) : IDOK;
      int ms = Number(next());
      struct Search {
        std::wstring start;
        HWND box = nullptr;
        std::wstring text;
      } search{start, nullptr, L""};
      auto find = [&search] {
        EnumWindows(
            [](HWND w, LPARAM p) -> BOOL {
              auto* s = reinterpret_cast<Search*>(p);
              wchar_t cls[16] = {};
              GetClassNameW(w, cls, 16);
              if (!IsWindowVisible(w) || std::wstring(cls) != L"#32770") return TRUE;
              for (HWND c = GetWindow(w, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
                std::wstring text = TextOf(c);
                if (text.compare(0, s->start.size(), s->start) == 0) {
                  s->box = w;
                  s->text = text;
                  return FALSE;
                }
              }
              return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.box != nullptr;
      };
      if (!WaitFor(ms, find)) Fail("no box beginning with " + Utf8(start));
      printf("box %s\n", Escape(Utf8(search.text)).c_str());
      PostMessageW(search.box, WM_COMMAND, static_cast<WPARAM>(button), 0);
    } else if (step == "closeboxes") {
      for (int round = 0; round < 5; ++round) {
        std::vector<HWND> open = ProgramWindows();
        if (open.empty()) break;
        for (HWND w : open) PostMessageW(w, WM_COMMAND, IDCANCEL, 0);
        WaitFor(2000, [] { return ProgramWindows().empty(); });
      }
      puts("closeboxes");
    } else if (step == "sentence") {
      std::string text = next();
      int ms = Number(next());
      if (!IsWindowVisible(Bar())) {
        Summon();
        if (!WaitFor(5000, [] { return FocusOf(Bar()) == InputEdit() && IsWindowVisible(Bar()); })) Fail("focus");
        Sleep(150);  // the summon empties the field once more after 100 ms
      }
      Send(InputCombo(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
      for (wchar_t c : Wide(text)) Send(InputEdit(), WM_CHAR, c, 1);
      Snapshot before = Take();
      PostKey(InputEdit(), VK_RETURN);
      const double until = NowMs() + ms;
      Snapshot last = before;
      double stableSince = NowMs();
      while (NowMs() < until) {
        Sleep(20);
        Snapshot now = Take();
        if (!(now == last)) {
          last = now;
          stableSince = NowMs();
        } else if (!(now == before) && NowMs() - stableSince >= 400) {
          break;
        }
      }
      printf("result %s\n", Escape(last.result).c_str());
      printf("input %s\n", Escape(last.input).c_str());
      if (!last.visible) puts("hidden");
      for (HWND w : ProgramWindows()) PrintWindow(w);
      for (HWND w : ProgramWindows()) PostMessageW(w, WM_COMMAND, IDCANCEL, 0);
      WaitFor(2000, [] { return ProgramWindows().empty(); });
    } else if (step == "firstrun") {
      std::wstring title = Wide(next());
      int ms = Number(next());
      HWND settings = nullptr;
      if (!WaitFor(ms, [&] {
            settings = FindWindowW(L"#32770", title.c_str());
            return Bar() != nullptr || settings != nullptr;
          })) {
        Fail("no bar");
      }
      if (Bar() == nullptr && settings != nullptr) {
        Sleep(300);
        PostMessageW(GetDlgItem(settings, IDOK), BM_CLICK, 0, 0);
        puts("first start: the configuration window opened and was confirmed with OK");
        if (!WaitFor(ms, [] { return Bar() != nullptr; })) Fail("no bar after the configuration window");
      }
      puts("bar");
    } else if (step == "sleep") {
      Sleep(static_cast<DWORD>(Number(next())));
    } else if (step == "summontime") {
      int n = Number(next());
      std::vector<double> times;
      for (int k = 0; k < n; ++k) {
        times.push_back(SummonToFocus());
        PostKey(InputEdit(), VK_ESCAPE);
        if (!WaitFor(3000, [] { return !IsWindowVisible(Bar()); })) Fail("escape after summon");
        // Without a window manager Wine waits up to 2 s in the hiding for the
        // X server to confirm it; the next summon is timed from a bar that is
        // done with that.
        Send(Bar(), WM_NULL);
        Sleep(50);
      }
      std::sort(times.begin(), times.end());
      printf("summontime median %.1f max %.1f n %d\n", times[times.size() / 2], times.back(), n);
    } else if (step == "memory") {
      HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, BarProcess());
      if (process == nullptr) Fail("open process");
      PROCESS_MEMORY_COUNTERS counters{};
      counters.cb = sizeof counters;
      BOOL ok = GetProcessMemoryInfo(process, &counters, sizeof counters);
      CloseHandle(process);
      if (!ok) Fail("memory");
      printf("memory %llu\n", static_cast<unsigned long long>(counters.WorkingSetSize));
    } else if (step == "quit") {
      DWORD pid = BarProcess();
      HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
      PostMessageW(Bar(), WM_COMMAND, 32774, 0);
      if (process != nullptr) {
        DWORD waited = WaitForSingleObject(process, 10000);
        CloseHandle(process);
        if (waited != WAIT_OBJECT_0) Fail("quit");
      }
      puts("quit");
    } else if (step == "start") {
      g_title = Wide(next());
      std::wstring command = L"\"" + Wide(next()) + L"\"";
      STARTUPINFOW si{};
      si.cb = sizeof si;
      PROCESS_INFORMATION pi{};
      const double t0 = NowMs();
      if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        Fail("start");
      }
      CloseHandle(pi.hThread);
      CloseHandle(pi.hProcess);
      g_bar = nullptr;
      if (!WaitFor(60000, [] { return Bar() != nullptr && TrayIconPresent(Bar()); })) Fail("start: no icon");
      printf("start %.1f\n", NowMs() - t0);
    } else {
      Fail("unknown step " + step);
    }
    fflush(stdout);
  }
  return 0;
}
