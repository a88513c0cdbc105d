// Owners of Windows handles, and the UTF-8 <-> UTF-16 conversions done at each
// Windows call. Only Windows-only files (the *_win32.cpp edges, program entries,
// Windows test helpers) include this header; every handle they open is held by
// one of these types from the moment it exists, so that no return path can leak
// it. Nothing else in the program closes a handle.
#pragma once

#if !defined(_WIN32)
#error "win32_owners.h belongs to the Windows edges only"
#endif

#include <windows.h>
// (windows.h first: the others build on its types)
#include <objbase.h>
#include <wininet.h>

#include <string>
#include <utility>

#include "support/text.h"

namespace vm::win {

// ---- Text at the Windows boundary ----

// UTF-8 (nullptr reads as "") to the UTF-16 that the wide calls take.
inline std::wstring Wide(const char* utf8) {
  std::u16string w = Utf8ToUtf16(utf8 != nullptr ? utf8 : "");
  return std::wstring(w.begin(), w.end());
}
inline std::wstring Wide(const std::string& utf8) { return Wide(utf8.c_str()); }

// count UTF-16 units (or up to the first NUL with the default) to UTF-8.
inline std::string Narrow(const wchar_t* text, size_t count = static_cast<size_t>(-1)) {
  if (text == nullptr) return std::string();
  if (count == static_cast<size_t>(-1)) count = wcslen(text);
  return Utf16ToUtf8(std::u16string(text, text + count));
}
inline std::string Narrow(const std::wstring& text) { return Narrow(text.c_str(), text.size()); }

// ---- One owner template, a closing rule per kind of handle ----

template <class Handle, class Close>
class Owned {
 public:
  Owned() = default;
  explicit Owned(Handle h) : handle_(h) {}
  ~Owned() { reset(); }
  Owned(Owned&& other) noexcept : handle_(std::exchange(other.handle_, Close::kInvalid)) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) reset(std::exchange(other.handle_, Close::kInvalid));
    return *this;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;

  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != Close::kInvalid; }
  // For calls that hand out a handle through a pointer: the old one is closed first.
  Handle* put() {
    reset();
    return &handle_;
  }
  Handle release() { return std::exchange(handle_, Close::kInvalid); }
  void reset(Handle h = Close::kInvalid) {
    if (handle_ != Close::kInvalid) Close::Free(handle_);
    handle_ = h;
  }

 private:
  Handle handle_ = Close::kInvalid;
};

struct CloseKernelHandle {
  static inline const HANDLE kInvalid = nullptr;
  static void Free(HANDLE h) { CloseHandle(h); }
};
// CreateFileW and friends report failure as INVALID_HANDLE_VALUE, not null.
struct CloseFileHandle {
  static inline const HANDLE kInvalid = INVALID_HANDLE_VALUE;
  static void Free(HANDLE h) { CloseHandle(h); }
};
struct CloseRegKey {
  static inline const HKEY kInvalid = nullptr;
  static void Free(HKEY k) { RegCloseKey(k); }
};
struct CloseFind {
  static inline const HANDLE kInvalid = INVALID_HANDLE_VALUE;
  static void Free(HANDLE h) { FindClose(h); }
};
struct FreeModule {
  static inline const HMODULE kInvalid = nullptr;
  static void Free(HMODULE m) { FreeLibrary(m); }
};
struct CloseInternet {
  static inline const HINTERNET kInvalid = nullptr;
  static void Free(HINTERNET h) { InternetCloseHandle(h); }
};

// A lock on a global memory block (clipboard data): freeing it unlocks the block,
// which stays with whoever owns it.
struct UnlockGlobal {
  static inline const HGLOBAL kInvalid = nullptr;
  static void Free(HGLOBAL h) { GlobalUnlock(h); }
};
// A global memory block of our own, until the system takes it over (the
// clipboard does on a successful SetClipboardData: release() it then).
struct FreeGlobal {
  static inline const HGLOBAL kInvalid = nullptr;
  static void Free(HGLOBAL h) { GlobalFree(h); }
};

// A window of our own; destroy it on the thread that made it.
struct DestroyOwnWindow {
  static inline const HWND kInvalid = nullptr;
  static void Free(HWND w) { DestroyWindow(w); }
};

using UniqueHandle = Owned<HANDLE, CloseKernelHandle>;  // processes, events, mappings
using UniqueFile = Owned<HANDLE, CloseFileHandle>;
using UniqueRegKey = Owned<HKEY, CloseRegKey>;
using UniqueFind = Owned<HANDLE, CloseFind>;
using UniqueModule = Owned<HMODULE, FreeModule>;
using UniqueInternet = Owned<HINTERNET, CloseInternet>;
using GlobalLockOwner = Owned<HGLOBAL, UnlockGlobal>;
using UniqueGlobal = Owned<HGLOBAL, FreeGlobal>;
using UniqueWindow = Owned<HWND, DestroyOwnWindow>;

// ---- The clipboard ----

// The clipboard, open for this thread while the scope lives. It has no handle:
// a failed open is remembered and nothing is closed for it.
class ClipboardScope {
 public:
  explicit ClipboardScope(HWND owner = nullptr) : open_(OpenClipboard(owner) != FALSE) {}
  ~ClipboardScope() {
    if (open_) CloseClipboard();
  }
  ClipboardScope(const ClipboardScope&) = delete;
  ClipboardScope& operator=(const ClipboardScope&) = delete;
  bool ok() const { return open_; }

 private:
  bool open_;
};

// ---- COM ----

// COM for this thread while the scope lives. A failed start is remembered and
// not undone; S_FALSE (already started on this thread) is undone like S_OK.
class ComScope {
 public:
  explicit ComScope(DWORD model = COINIT_APARTMENTTHREADED) : result_(CoInitializeEx(nullptr, model)) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  bool ok() const { return SUCCEEDED(result_); }
  HRESULT result() const { return result_; }

 private:
  HRESULT result_;
};

// A COM interface pointer that releases its reference.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() { reset(); }
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) {
      reset();
      p_ = std::exchange(other.p_, nullptr);
    }
    return *this;
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For creation calls that write the pointer through void**.
  void** put_void() {
    reset();
    return reinterpret_cast<void**>(&p_);
  }
  T** put() {
    reset();
    return &p_;
  }
  void reset() {
    if (p_ != nullptr) std::exchange(p_, nullptr)->Release();
  }

 private:
  T* p_ = nullptr;
};

}  // namespace vm::win
