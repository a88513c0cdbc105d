// The address book library's own object, as WABOpen hands it out next to the
// address book: it owns the buffers the address book hands out (an entry
// identifier, a table's rows), so whoever receives one frees it here. Declared
// here rather than taken from <wabapi.h>, whose companion headers clash with
// <mapidefs.h>; only the order of the methods has to match the library's.
#pragma once

#include <windows.h>
// (windows.h first: mapix.h builds on its types)
#include <mapix.h>

struct IWABObject : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetLastError(HRESULT hResult, ULONG ulFlags, LPMAPIERROR* lppMAPIError) = 0;
  virtual HRESULT STDMETHODCALLTYPE AllocateBuffer(ULONG cbSize, LPVOID* lppBuffer) = 0;
  virtual HRESULT STDMETHODCALLTYPE AllocateMore(ULONG cbSize, LPVOID lpObject, LPVOID* lppBuffer) = 0;
  virtual HRESULT STDMETHODCALLTYPE FreeBuffer(LPVOID lpBuffer) = 0;
  virtual HRESULT STDMETHODCALLTYPE Backup(LPSTR lpFileName) = 0;
  virtual HRESULT STDMETHODCALLTYPE Import(LPSTR lpImportParam) = 0;
  virtual HRESULT STDMETHODCALLTYPE Find(IAddrBook* lpIAB, HWND hWnd) = 0;
  virtual HRESULT STDMETHODCALLTYPE VCardDisplay(IAddrBook* lpIAB, HWND hWnd, LPSTR lpszFileName) = 0;
  virtual HRESULT STDMETHODCALLTYPE LDAPUrl(IAddrBook* lpIAB, HWND hWnd, ULONG ulFlags, LPSTR lpszURL,
                                            IMailUser** lppMailUser) = 0;
  virtual HRESULT STDMETHODCALLTYPE VCardCreate(IAddrBook* lpIAB, ULONG ulFlags, LPSTR lpszVCard,
                                                IMailUser* lpMailUser) = 0;
  virtual HRESULT STDMETHODCALLTYPE VCardRetrieve(IAddrBook* lpIAB, ULONG ulFlags, LPSTR lpszVCard,
                                                  IMailUser** lppMailUser) = 0;
  // The window handle travels as a whole pointer-sized value in both.
  virtual HRESULT STDMETHODCALLTYPE GetMe(IAddrBook* lpIAB, ULONG ulFlags, DWORD* lpdwAction, SBinary* lpsbEID,
                                          HWND hwnd) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetMe(IAddrBook* lpIAB, ULONG ulFlags, SBinary sbEID, HWND hwnd) = 0;
};

// The library's entry point. The parameters block (a WAB_PARAM) may be null:
// the default address book of the user is opened then.
typedef HRESULT(WINAPI* LPWABOPEN)(IAddrBook** addressBook, IWABObject** wabObject, void* params, DWORD reserved);
