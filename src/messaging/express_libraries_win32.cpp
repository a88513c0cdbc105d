// The address book's library and Simple MAPI on Windows. Every object and
// buffer the address book hands out is held by an owner for as long as it is
// used, so that each failed step still frees what the earlier steps got.
#include <windows.h>
// (windows.h first: the others build on its types)
#include <mapi.h>
#include <mapitags.h>
#include <mapix.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "messaging/express_libraries.h"
#include "messaging/wab_object_win32.h"
#include "support/win32_owners.h"

namespace vm {

namespace {

using win::ComPtr;
using win::UniqueModule;

// A buffer of the address book's, freed through its object.
template <class T>
class WabBuffer {
 public:
  // Owns one buffer allocated by the address book and frees it through the owning IWABObject's
  // FreeBuffer, so the owner must outlive it; put() frees any held buffer before handing out its
  // slot, so passing it to an out-parameter never leaks.
  explicit WabBuffer(IWABObject* owner) : owner_(owner) {}
  ~WabBuffer() { reset(); }
  WabBuffer(const WabBuffer&) = delete;
  WabBuffer& operator=(const WabBuffer&) = delete;
  T* get() const { return p_; }
  T** put() {
    reset();
    return &p_;
  }
  void reset() {
    if (p_ != nullptr) owner_->FreeBuffer(std::exchange(p_, nullptr));
  }

 private:
  IWABObject* owner_;
  T* p_ = nullptr;
};

// The row set: each row's property array is a buffer of its own.
class WabRows {
 public:
  // Owns a whole row set. Destruction frees each row's property array that is still held, and then
  // the set itself.
  explicit WabRows(IWABObject* owner) : owner_(owner) {}
  ~WabRows() {
    if (rows_ == nullptr) return;
    for (ULONG i = 0; i < rows_->cRows; ++i) FreeRow(i);
    owner_->FreeBuffer(rows_);
  }
  WabRows(const WabRows&) = delete;
  WabRows& operator=(const WabRows&) = delete;
  SRowSet* get() const { return rows_; }
  SRowSet** put() { return &rows_; }
  // Nulls the row's pointer after freeing it, so the destructor never frees it twice; this lets
  // the reader release each row as soon as it has been converted.
  void FreeRow(ULONG i) {
    if (rows_->aRow[i].lpProps != nullptr) owner_->FreeBuffer(std::exchange(rows_->aRow[i].lpProps, nullptr));
  }

 private:
  IWABObject* owner_;
  SRowSet* rows_ = nullptr;
};

// Copies one row into plain values, so nothing points into the address book's buffers after they
// are freed. Binary values keep their byte length, including any zero bytes. 8-bit strings are
// copied up to their terminator and wide strings go into wide. Other types, and null values, keep
// only their tag.
WabRow ConvertRow(const SRow& row) {
  WabRow out;
  for (ULONG p = 0; p < row.cValues; ++p) {
    const SPropValue& v = row.lpProps[p];
    MapiProperty property;
    property.tag = v.ulPropTag;
    switch (PROP_TYPE(v.ulPropTag)) {
      case PT_BINARY:
        if (v.Value.bin.lpb != nullptr)
          property.bytes.assign(reinterpret_cast<const char*>(v.Value.bin.lpb), v.Value.bin.cb);
        break;
      case PT_STRING8:
        if (v.Value.lpszA != nullptr) property.bytes = v.Value.lpszA;
        break;
      case PT_UNICODE:
        if (v.Value.lpszW != nullptr) {
          const wchar_t* w = v.Value.lpszW;
          property.wide.assign(w, w + wcslen(w));
        }
        break;
      default:
        break;
    }
    out.push_back(std::move(property));
  }
  return out;
}

// Text for Simple MAPI, whose strings are in the system's code page.
std::string Ansi(const char* utf8) {
  // Converts UTF-8 to wide and then to the system code page: the first call measures and the
  // second fills. Empty input or a failed conversion gives an empty string.
  const std::wstring wide = win::Wide(utf8);
  if (wide.empty()) return std::string();
  const int n =
      WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

class SystemLibraries final : public ExpressLibraries {
 public:
  ~SystemLibraries() override {
    FreeWab();
    FreeMapi();
  }

  // Repeated calls keep the existing scope; EndCom destroys it.
  void StartCom() override {
    if (!com_) com_ = std::make_unique<win::ComScope>();
  }
  void EndCom() override { com_.reset(); }

  bool LoadMapi() override {
    // An already loaded library answers true without looking up the entry points again. A missing
    // entry point stays null, and the matching call then answers MAPI_E_FAILURE.
    if (mapi_) return true;
    mapi_.reset(LoadLibraryW(L"MAPI32.dll"));
    if (!mapi_) return false;
    logon_ = reinterpret_cast<LPMAPILOGON>(reinterpret_cast<void*>(GetProcAddress(mapi_.get(), "MAPILogon")));
    send_ = reinterpret_cast<LPMAPISENDMAIL>(reinterpret_cast<void*>(GetProcAddress(mapi_.get(), "MAPISendMail")));
    logoff_ = reinterpret_cast<LPMAPILOGOFF>(reinterpret_cast<void*>(GetProcAddress(mapi_.get(), "MAPILogoff")));
    return true;
  }
  bool MapiLoaded() const override { return static_cast<bool>(mapi_); }
  void FreeMapi() override {
    // The pointers are cleared before the module is freed, so none is left pointing into an
    // unloaded library.
    logon_ = nullptr;
    send_ = nullptr;
    logoff_ = nullptr;
    mapi_.reset();
  }

  uint32_t Logon(uintptr_t& session) override {
    if (logon_ == nullptr) return MAPI_E_FAILURE;
    LHANDLE handle = 0;
    // No profile or password is given and no UI flag is set; session is written only on success.
    const ULONG r = logon_(0, nullptr, nullptr, MAPI_NEW_SESSION, 0, &handle);
    if (r == SUCCESS_SUCCESS) session = handle;
    return r;
  }

  uint32_t SendMail(uintptr_t session, const SimpleMessage& message) override {
    if (send_ == nullptr) return MAPI_E_FAILURE;
    // Every text the message points at lives here until the call returns.
    std::string subject = message.subject != nullptr ? Ansi(message.subject) : std::string();
    std::string text = message.text != nullptr ? Ansi(message.text) : std::string();
    std::vector<std::string> names;
    std::vector<std::string> paths;
    for (const char* r : message.recipients) names.push_back(Ansi(r));
    for (const char* a : message.attachments) paths.push_back(Ansi(a));
    // Each recipient's converted text serves as both its name and its address and points into
    // names, which outlives the send_ call.
    std::vector<MapiRecipDesc> recipients(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
      recipients[i] = {};
      recipients[i].ulRecipClass = MAPI_TO;
      recipients[i].lpszName = names[i].data();
      recipients[i].lpszAddress = names[i].data();
    }
    std::vector<MapiFileDesc> files(paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
      files[i] = {};
      files[i].lpszPathName = paths[i].data();
    }
    MapiMessage m = {};
    // A null subject or body is passed on as null, not as an empty string.
    m.lpszSubject = message.subject != nullptr ? subject.data() : nullptr;
    m.lpszNoteText = message.text != nullptr ? text.data() : nullptr;
    m.nRecipCount = static_cast<ULONG>(recipients.size());
    // Empty arrays are passed as null together with a count of 0.
    m.lpRecips = recipients.empty() ? nullptr : recipients.data();
    m.nFileCount = static_cast<ULONG>(files.size());
    m.lpFiles = files.empty() ? nullptr : files.data();
    // MAPI_DIALOG shows the compose window, so the message goes through only if the user sends it.
    return send_(session, 0, &m, MAPI_DIALOG, 0);
  }

  uint32_t Logoff(uintptr_t session) override {
    if (logoff_ == nullptr) return MAPI_E_FAILURE;
    return logoff_(session, 0, 0, 0);
  }

  bool WabLoaded() const override { return static_cast<bool>(wab_); }
  bool LoadWab(const char* path) override {
    // Any module already held is freed by reset when the new one is stored.
    wab_.reset(LoadLibraryW(win::Wide(path).c_str()));
    return static_cast<bool>(wab_);
  }
  bool HasWabOpen() const override { return wabOpen_ != nullptr; }
  bool FindWabOpen() override {
    if (!wab_) return false;
    wabOpen_ = reinterpret_cast<LPWABOPEN>(reinterpret_cast<void*>(GetProcAddress(wab_.get(), "WABOpen")));
    return wabOpen_ != nullptr;
  }
  void FreeWab() override {
    // WABOpen is forgotten before the module that holds it is freed.
    wabOpen_ = nullptr;
    wab_.reset();
  }

  int ReadPersonalAddressBook(const uint32_t* columns, size_t columnCount, std::vector<WabRow>& rows,
                              const char*& error) override {
    // rows and error are cleared first, so the caller sees only this call's results.
    rows.clear();
    error = nullptr;
    if (wabOpen_ == nullptr) {
      error = "Failed to open wab";
      return -1;
    }
    // Declared in the order they are released in: the book last.
    ComPtr<IAddrBook> book;
    ComPtr<IWABObject> wab;
    // WABOpen must hand back both objects, and either one missing counts as failure; the ComPtrs
    // release whichever one did arrive.
    if (FAILED(wabOpen_(book.put(), wab.put(), nullptr, 0)) || !book || !wab) {
      error = "Failed to open wab";
      return -1;
    }
    // count stays -1 unless every step succeeds; a personal address book that is not a container
    // also leaves it at -1, with error still null.
    int count = -1;
    {
      // These owners live in an inner block, so the buffers and tables are freed through wab
      // before wab and book themselves are released.
      WabBuffer<ENTRYID> pab(wab.get());
      ULONG pabSize = 0;
      ComPtr<IUnknown> opened;
      ComPtr<IMAPITable> table;
      WabRows read(wab.get());
      ULONG type = 0;
      if (FAILED(book->GetPAB(&pabSize, pab.put()))) {
        error = "Failed to get wab";
      } else if (FAILED(book->OpenEntry(pabSize, pab.get(), nullptr, 0, &type, opened.put()))) {
        error = "Failed to OpenEntry";
      } else if (type == MAPI_ABCONT && opened) {
        auto* container = reinterpret_cast<IABContainer*>(opened.get());
        std::vector<ULONG> tags(columns, columns + columnCount);
        // The tag array has a variable length: the buffer is the header plus one ULONG more than
        // the columns, for example 8 columns need the header plus 9 ULONGs.
        std::vector<BYTE> columnSet(offsetof(SPropTagArray, aulPropTag) + sizeof(ULONG) * (tags.size() + 1));
        auto* set = reinterpret_cast<SPropTagArray*>(columnSet.data());
        set->cValues = static_cast<ULONG>(tags.size());
        for (size_t i = 0; i < tags.size(); ++i) set->aulPropTag[i] = tags[i];
        ULONG total = 0;
        if (FAILED(container->GetContentsTable(0, table.put())) || !table) {
          error = "Failed to GetContentsTable";
        } else if (table->SetColumns(set, 0), FAILED(table->GetRowCount(0, &total))) {
          error = "Failed to GetRowCount";
        } else if (FAILED(table->QueryRows(static_cast<LONG>(total), 0, read.put())) || read.get() == nullptr) {
          error = "Failed to QueryRows";
        } else {
          // Each row's properties are freed as soon as they have been converted; the row set
          // itself is freed when read is destroyed.
          for (ULONG i = 0; i < read.get()->cRows; ++i) {
            rows.push_back(ConvertRow(read.get()->aRow[i]));
            read.FreeRow(i);
          }
          count = static_cast<int>(rows.size());
        }
      }
    }
    return count;
  }

 private:
  std::unique_ptr<win::ComScope> com_;
  UniqueModule mapi_;
  LPMAPILOGON logon_ = nullptr;
  LPMAPISENDMAIL send_ = nullptr;
  LPMAPILOGOFF logoff_ = nullptr;
  UniqueModule wab_;
  LPWABOPEN wabOpen_ = nullptr;
};

}  // namespace

std::unique_ptr<ExpressLibraries> MakeExpressLibraries() { return std::make_unique<SystemLibraries>(); }

}  // namespace vm
