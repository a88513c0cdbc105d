// The owners of Windows handles close what they hold exactly once, whichever way
// the handle leaves them. Windows only: the native build has no such handles.
#if defined(_WIN32)

#include "support/win32_owners.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using namespace vm::win;

// GetHandleInformation fails on a handle that has been closed, which is how the tests check that
// an owner has released what it held.
bool IsOpen(HANDLE h) {
  DWORD flags = 0;
  return GetHandleInformation(h, &flags) != FALSE;
}

TEST(Win32Owners, KernelHandleIsClosedOnceWhereverItGoes) {
  HANDLE raw = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(raw, nullptr);
  {
    UniqueHandle first(raw);
    // Moving hands the handle on and leaves the source empty, without closing it. Only the last
    // owner, third, closes it when the block ends.
    UniqueHandle second(std::move(first));
    EXPECT_FALSE(first);
    EXPECT_EQ(second.get(), raw);
    EXPECT_TRUE(IsOpen(raw));
    UniqueHandle third;
    third = std::move(second);
    EXPECT_TRUE(IsOpen(raw));
  }
  EXPECT_FALSE(IsOpen(raw));

  UniqueHandle kept(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  // release() gives up ownership without closing the handle, so the caller must pass it to a new
  // owner. reset() on that owner closes it at once.
  HANDLE released = kept.release();
  EXPECT_FALSE(kept);
  EXPECT_TRUE(IsOpen(released));
  UniqueHandle again(released);
  again.reset();
  EXPECT_FALSE(IsOpen(released));
}

TEST(Win32Owners, FileFindKeyModuleAndInternetHandles) {
  wchar_t temp[MAX_PATH];
  ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
  std::wstring path = std::wstring(temp) + L"vm_owner_test.txt";
  {
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    // The file is opened with no sharing, so the open in the next line can only succeed after this
    // owner has closed it.
    ASSERT_TRUE(file);
    // Held open without sharing: a second open fails until the owner is gone.
    UniqueFile blocked(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    // CreateFileW returns INVALID_HANDLE_VALUE on failure, and the owner treats that value as
    // empty.
    EXPECT_FALSE(blocked);
  }
  UniqueFile reopened(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_TRUE(reopened);
  reopened.reset();

  WIN32_FIND_DATAW data;
  UniqueFind find(FindFirstFileW(path.c_str(), &data));
  EXPECT_TRUE(find);
  // A failed FindFirstFileW likewise returns INVALID_HANDLE_VALUE, which the owner treats as
  // empty.
  EXPECT_FALSE(UniqueFind(FindFirstFileW((std::wstring(temp) + L"no such file here").c_str(), &data)));
  find.reset();
  EXPECT_TRUE(DeleteFileW(path.c_str()));

  UniqueRegKey key;
  // put() gives the API the owner's own slot, so the key it opens is owned from that point on.
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, key.put()), ERROR_SUCCESS);
  EXPECT_TRUE(key);

  UniqueModule module(LoadLibraryW(L"version.dll"));
  EXPECT_TRUE(module);
  EXPECT_NE(GetProcAddress(module.get(), "GetFileVersionInfoSizeW"), nullptr);

  UniqueInternet internet(InternetOpenW(L"Velmarin test", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
  EXPECT_TRUE(internet);
}

TEST(Win32Owners, ComScopeAndPointer) {
  ComScope com;
  // COM calls below need the scope to report success first.
  ASSERT_TRUE(com.ok());
  ComPtr<IStream> stream;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()), S_OK);
  // One reference is the owner's: taking and giving back one more leaves it at 1.
  stream->AddRef();
  // Release returns the count that remains, so 1 shows that only the owner's reference is left.
  EXPECT_EQ(stream->Release(), 1u);
  ComPtr<IStream> moved(std::move(stream));
  EXPECT_FALSE(stream);
  EXPECT_TRUE(moved);
}

TEST(Win32Owners, TextCrossesTheBoundaryWhole) {
  const char* text = "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80";
  std::wstring wide = Wide(text);
  EXPECT_EQ(wide, L"caf\u00E9 \u20AC \U0001F600");
  EXPECT_EQ(Narrow(wide), text);
  // Given a length, only that many wide characters are converted: the first three, "caf".
  EXPECT_EQ(Narrow(wide.c_str(), 3), "caf");
  // A null pointer converts to an empty string.
  EXPECT_EQ(Wide(static_cast<const char*>(nullptr)), L"");
  EXPECT_EQ(Narrow(static_cast<const wchar_t*>(nullptr)), "");
}

}  // namespace

#endif  // _WIN32
