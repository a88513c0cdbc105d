// The Windows Address Book's own object as its library hands it out with the
// address book: the buffers of everything the address book returns are freed
// through it. Only the order of its methods matters to a caller; the system's
// headers for it clash with those of MAPI, so it is declared here.
#pragma once

#include <windows.h>
// (windows.h first: MAPI's headers build on its types)
#include <mapix.h>

struct IWABObject : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetLastError(HRESULT result, ULONG flags, LPMAPIERROR* error) = 0;
  virtual HRESULT STDMETHODCALLTYPE AllocateBuffer(ULONG size, LPVOID* buffer) = 0;
  virtual HRESULT STDMETHODCALLTYPE AllocateMore(ULONG size, LPVOID parent, LPVOID* buffer) = 0;
  virtual HRESULT STDMETHODCALLTYPE FreeBuffer(LPVOID buffer) = 0;
  virtual HRESULT STDMETHODCALLTYPE Backup(LPSTR fileName) = 0;
  virtual HRESULT STDMETHODCALLTYPE Import(LPSTR importParam) = 0;
  virtual HRESULT STDMETHODCALLTYPE Find(IAddrBook* addressBook, HWND window) = 0;
  virtual HRESULT STDMETHODCALLTYPE VCardDisplay(IAddrBook* addressBook, HWND window, LPSTR fileName) = 0;
  virtual HRESULT STDMETHODCALLTYPE LDAPUrl(IAddrBook* addressBook, HWND window, ULONG flags, LPSTR url,
                                            IMailUser** mailUser) = 0;
  virtual HRESULT STDMETHODCALLTYPE VCardCreate(IAddrBook* addressBook, ULONG flags, LPSTR vCard,
                                                IMailUser* mailUser) = 0;
  virtual HRESULT STDMETHODCALLTYPE VCardRetrieve(IAddrBook* addressBook, ULONG flags, LPSTR vCard,
                                                  IMailUser** mailUser) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetMe(IAddrBook* addressBook, ULONG flags, DWORD* action, SBinary* entryId,
                                          ULONG param) = 0;
  virtual HRESULT STDMETHODCALLTYPE SetMe(IAddrBook* addressBook, ULONG flags, SBinary entryId, ULONG param) = 0;
};

// The library's one entry point: the address book and its object.
typedef HRESULT(WINAPI* LPWABOPEN)(IAddrBook** addressBook, IWABObject** wabObject, void* params, DWORD reserved);
