// Pindle.dll as the command bar uses it: loaded from the build's folder, armed
// for a window of this thread, and told apart from ordinary typing. The keys are
// injected with SendInput, which the system's low-level hooks see as typed keys.
#if defined(_WIN32)
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "common/test_env.h"
#include "support/win32_owners.h"

namespace {

using InstallHook = int (*)(HWND);
using Unhook = int (*)();

struct Restore {
  WPARAM event;
  LPARAM kind;
};

class PindleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    library_.reset(LoadLibraryW(vm::win::Wide(vmtest::StandinPath("Pindle.dll")).c_str()));
    ASSERT_TRUE(library_) << "Pindle.dll was not built next to the tests";
    install_ = Entry<InstallHook>("installhook");
    unhook_ = Entry<Unhook>("unhook");
    ASSERT_NE(install_, nullptr);
    ASSERT_NE(unhook_, nullptr);
    restore_ = RegisterWindowMessageW(L"VelmarinRestoreMsg");
    window_ = CreateWindowExW(0, L"STATIC", L"summon target", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    if (unhook_ != nullptr) unhook_();
    if (window_ != nullptr) DestroyWindow(window_);
  }

  // An exported function, by name (through the generic function type, as the
  // system hands it out untyped).
  template <class F>
  F Entry(const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(library_.get(), name)));
  }

  // Presses the keys in order and lets go of them in reverse.
  static void Press(std::vector<WORD> keys) {
    std::vector<INPUT> inputs;
    for (WORD vk : keys) inputs.push_back(Key(vk, 0));
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) inputs.push_back(Key(*it, KEYEVENTF_KEYUP));
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  }
  static INPUT Key(WORD vk, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = flags;
    return input;
  }

  // The restore messages that reach the window within a short while; the
  // message loop runs meanwhile, as the hook needs it to.
  std::vector<Restore> Received() {
    std::vector<Restore> got;
    DWORD until = GetTickCount() + 700;
    while (GetTickCount() < until) {
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.hwnd == window_ && msg.message == restore_) got.push_back({msg.wParam, msg.lParam});
        DispatchMessageW(&msg);
      }
      Sleep(10);
    }
    return got;
  }

  vm::win::UniqueModule library_;
  InstallHook install_ = nullptr;
  Unhook unhook_ = nullptr;
  UINT restore_ = 0;
  HWND window_ = nullptr;
};

TEST_F(PindleTest, AltSpaceSummonsTheBarAndNothingElseDoes) {
  ASSERT_EQ(install_(window_), 1);
  Press({VK_MENU, VK_SPACE});
  std::vector<Restore> got = Received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, 0);  // 0: summon
  const WPARAM first = got[0].event;

  // Typing a blank, or Space with other modifiers, is no summons.
  Press({VK_SPACE});
  Press({VK_CONTROL, VK_MENU, VK_SPACE});
  Press({VK_SHIFT, VK_MENU, VK_SPACE});
  Press({VK_MENU, 'A'});
  EXPECT_TRUE(Received().empty());

  // The events are numbered.
  Press({VK_MENU, VK_SPACE});
  got = Received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].event, first + 1);
}

TEST_F(PindleTest, UnhookEndsTheSummonsAndNoWindowIsRefused) {
  EXPECT_LT(install_(nullptr), 0);
  EXPECT_LT(install_(reinterpret_cast<HWND>(static_cast<intptr_t>(0x7ffff0))), 0);
  ASSERT_EQ(install_(window_), 1);
  ASSERT_EQ(install_(window_), 1);  // armed again: still one hook, one message a press
  Press({VK_MENU, VK_SPACE});
  EXPECT_EQ(Received().size(), 1u);
  EXPECT_EQ(unhook_(), 1);
  Press({VK_MENU, VK_SPACE});
  EXPECT_TRUE(Received().empty());
  EXPECT_EQ(unhook_(), 1);  // twice is harmless
}

}  // namespace
#endif
