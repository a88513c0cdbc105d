// minimal_dialog: the yardstick of the command bar's start-up, summon and memory
// figures. A dialog program of the same shape as the bar (the same controls, a
// notification icon with the bar's id, the summon message shows it and focuses
// its input) with nothing behind it: no language data, no program index, no
// settings. What the bar measures above this program is what the bar itself
// costs.
#include <windows.h>
// (windows.h first: shellapi.h builds on its types)
#include <shellapi.h>

namespace {

constexpr UINT kTrayId = 107;
UINT g_summon = 0;

HWND InputEdit(HWND dialog) { return FindWindowExW(GetDlgItem(dialog, 1002), nullptr, L"Edit", nullptr); }

INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = dialog;
    data.uID = kTrayId;
    data.uFlags = NIF_ICON | NIF_TIP;
    data.hIcon =
        static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(107), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED));
    lstrcpynW(data.szTip, L"minimal dialog", 64);
    Shell_NotifyIconW(NIM_ADD, &data);
    return TRUE;
  }
  if (g_summon != 0 && message == g_summon) {
    ShowWindow(dialog, SW_SHOWNORMAL);
    SetForegroundWindow(dialog);
    SetFocus(InputEdit(dialog));
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == 32774) {
    DestroyWindow(dialog);
    return TRUE;
  }
  if (message == WM_DESTROY) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = dialog;
    data.uID = kTrayId;
    Shell_NotifyIconW(NIM_DELETE, &data);
    PostQuitMessage(0);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  g_summon = RegisterWindowMessageW(L"VelmarinRestoreMsg");
  HWND dialog = CreateDialogParamW(instance, MAKEINTRESOURCEW(100), nullptr, Proc, 0);
  if (dialog == nullptr) return 1;
  MSG msg{};
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (IsDialogMessageW(dialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return static_cast<int>(msg.wParam);
}
