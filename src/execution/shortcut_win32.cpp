// Shortcuts on Windows: the shell's link object, asked for its target with the
// UNC form preferred, so that a document on a network share is named by its
// share rather than by a drive letter that another session may not have.
#include <windows.h>
// (windows.h first: the shell's headers build on its types)
#include <shlobj.h>
#include <shobjidl.h>

#include "execution/shortcut_edge.h"
#include "support/win32_owners.h"

namespace vm {

namespace {

// Room for any target the link object gives; the logic refuses those that do not
// fit its own buffers rather than taking them cut.
constexpr int kTargetRoom = 1024;

class Win32Shortcuts final : public ShortcutEdge {
 public:
  int32_t Read(const std::u16string& path, ShortcutInfo& info, ShortcutStep& failed) override {
    win::ComPtr<IShellLinkW> link;
    HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void());
    if (FAILED(hr)) return Failed(ShortcutStep::Create, hr, failed);
    win::ComPtr<IPersistFile> file;
    hr = link->QueryInterface(IID_IPersistFile, file.put_void());
    if (FAILED(hr)) return Failed(ShortcutStep::QueryInterface, hr, failed);
    std::wstring name(path.begin(), path.end());
    hr = file->Load(name.c_str(), STGM_READ);
    if (FAILED(hr)) return Failed(ShortcutStep::Load, hr, failed);
    wchar_t target[kTargetRoom] = L"";
    WIN32_FIND_DATAW data = {};
    hr = link->GetPath(target, kTargetRoom, &data, SLGP_UNCPRIORITY);
    if (FAILED(hr)) return Failed(ShortcutStep::GetPath, hr, failed);
    // S_FALSE: the link names something that is no file (a printer, a control
    // panel item); the target stays empty.
    target[kTargetRoom - 1] = L'\0';
    info.target.assign(target, target + wcslen(target));
    info.attributes = data.dwFileAttributes;
    info.lastWrite =
        (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    return 0;
  }

 private:
  static int32_t Failed(ShortcutStep step, HRESULT hr, ShortcutStep& failed) {
    failed = step;
    return static_cast<int32_t>(hr);
  }
};

}  // namespace

ShortcutEdge& ShortcutEdge::Default() {
  static Win32Shortcuts shortcuts;
  return shortcuts;
}

}  // namespace vm
