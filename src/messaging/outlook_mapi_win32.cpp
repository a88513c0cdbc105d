// Extended MAPI on Windows, through the mail client's own MAPI library. Every
// interface is held by a ComPtr and every buffer the library hands out by an
// owner that frees it through the library's MAPIFreeBuffer, so each failed step
// still gives back what the earlier ones got. A session and its store live for
// one read or one change (Session below), and are closed before returning.
#include <windows.h>
// (windows.h first: MAPI's headers build on its types)
#include <mapidefs.h>
#include <mapitags.h>
#include <mapix.h>

#include <string>
#include <utility>
#include <vector>

#include "messaging/outlook_intf.h"
#include "messaging/outlook_mapi.h"
#include "support/ascii.h"
#include "support/log.h"
#include "support/win32_owners.h"

namespace vm {

namespace {

using win::ComPtr;
using win::UniqueModule;

// Tag for a binary value that FindContactsFolder reads from the receive folder and keeps in
// defaultContacts_, so IsContactsFolder can match that folder by its identifier before it looks at
// the container class.
constexpr ULONG kPrIpmContactEntryId = PROP_TAG(PT_BINARY, 0x36D1);
// Requested as the second column of the contacts table. ReadContactsTable passes it on like any
// other column, untouched.
constexpr ULONG kPrLongTermEntryIdFromTable = PROP_TAG(PT_BINARY, 0x6670);
// The property set that NamedIds puts on every name it resolves. UpdateContact and
// ReadContactsTable use it to map the e-mail 1 numbers to the identifiers this store assigned.
constexpr GUID kAddressPropertySet = {0x00062004, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// The row count passed to QueryRows, so that a single call can return the whole table instead of
// reading it page by page.
constexpr ULONG kAllRows = 0x0FFFFFFF;

// A property tag list of N tags, laid out as MAPI's SPropTagArray.
template <size_t N>
struct Tags {
  // Must stay equal to N and come first. The reinterpret_cast in get() relies on the struct having
  // the same layout as SPropTagArray: the count, then the tags.
  ULONG count = N;
  ULONG tags[N];
  SPropTagArray* get() { return reinterpret_cast<SPropTagArray*>(this); }
};

// A buffer of the library's, freed through it.
template <class T>
class MapiBuffer {
 public:
  // free must be the library's MAPIFreeBuffer. A buffer handed out by that library cannot be
  // released through the C runtime.
  explicit MapiBuffer(LPMAPIFREEBUFFER free) : free_(free) {}
  ~MapiBuffer() { reset(); }
  MapiBuffer(const MapiBuffer&) = delete;
  MapiBuffer& operator=(const MapiBuffer&) = delete;
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  // Frees any buffer already held before returning the slot. Reusing one owner for a second call
  // therefore never leaks the first result.
  T** put() {
    reset();
    return &p_;
  }
  // Safe to call repeatedly: the pointer is swapped to null before it is freed, so a later reset
  // or the destructor does nothing.
  void reset() {
    if (p_ != nullptr) free_(std::exchange(p_, nullptr));
  }

 private:
  LPMAPIFREEBUFFER free_;
  T* p_ = nullptr;
};

// A row set: each row's property array, then the set.
class RowSet {
 public:
  explicit RowSet(LPMAPIFREEBUFFER free) : free_(free) {}
  ~RowSet() { reset(); }
  RowSet(const RowSet&) = delete;
  RowSet& operator=(const RowSet&) = delete;
  SRowSet* get() const { return rows_; }
  // An empty owner reports zero rows, so loops over size() run no times if a query failed before
  // it filled the set.
  ULONG size() const { return rows_ != nullptr ? rows_->cRows : 0; }
  const SRow& operator[](ULONG i) const { return rows_->aRow[i]; }
  SRowSet** put() {
    reset();
    return &rows_;
  }
  // A row set comes in separate allocations: each row's property array, then the set itself. All
  // of them go back through free_, the rows first, because the set holds the pointers to them.
  void reset() {
    if (rows_ == nullptr) return;
    for (ULONG i = 0; i < rows_->cRows; ++i) free_(rows_->aRow[i].lpProps);
    free_(std::exchange(rows_, nullptr));
  }

 private:
  LPMAPIFREEBUFFER free_;
  SRowSet* rows_ = nullptr;
};

// The value of tag in a row, or nullptr.
const SPropValue* Find(const SRow& row, ULONG tag) {
  // Linear scan. A column the provider could not fill still has an entry, with a different type in
  // its tag, so it does not match the requested tag and the function returns nullptr.
  for (ULONG i = 0; i < row.cValues; ++i) {
    if (row.lpProps[i].ulPropTag == tag) return &row.lpProps[i];
  }
  return nullptr;
}

std::string Utf8(const wchar_t* text) { return win::Narrow(text); }

bool SameName(const std::string& a, const std::string& b) { return EqualsNoCase(a.c_str(), b.c_str()); }

EntryId ToEntryId(const SBinary& bin) {
  EntryId id = {};
  SetEntryId(id, bin.lpb, bin.cb);
  return id;
}

// Copies out of the library's buffer before that buffer is freed. Binary and 8-bit values go into
// bytes and wide strings into wide. Any other type, or a null pointer, keeps only the tag.
MapiProperty FromValue(const SPropValue& v) {
  MapiProperty p;
  p.tag = v.ulPropTag;
  switch (PROP_TYPE(v.ulPropTag)) {
    case PT_BINARY:
      if (v.Value.bin.lpb != nullptr) p.bytes.assign(reinterpret_cast<const char*>(v.Value.bin.lpb), v.Value.bin.cb);
      break;
    case PT_STRING8:
      if (v.Value.lpszA != nullptr) p.bytes = v.Value.lpszA;
      break;
    case PT_UNICODE:
      if (v.Value.lpszW != nullptr) p.wide.assign(v.Value.lpszW, v.Value.lpszW + wcslen(v.Value.lpszW));
      break;
    default:
      break;
  }
  return p;
}

class SystemMapi final : public OutlookMapi {
 public:
  // Unload calls MAPIUninitialize only when a library is still held, so destroying an object that
  // never loaded is harmless.
  ~SystemMapi() override { Unload(); }

  void StartCom() override {
    // Only the first call creates a ComScope. Later calls keep it until EndCom releases it.
    if (!com_) com_ = std::make_unique<win::ComScope>();
  }
  void EndCom() override { com_.reset(); }

  bool Loaded() const override { return static_cast<bool>(lib_); }

  // A second Load while a library is held returns Loaded at once and does not reload. On every
  // failure Forget drops all the entry points and the module, so Loaded() goes back to false.
  LoadResult Load(const char* path) override {
    if (lib_) return LoadResult::Loaded;
    lib_.reset(LoadLibraryW(win::Wide(path).c_str()));
    if (!lib_) return LoadResult::LoadFailed;
    auto find = [this](const char* name) { return reinterpret_cast<void*>(GetProcAddress(lib_.get(), name)); };
    initialize_ = reinterpret_cast<LPMAPIINITIALIZE>(find("MAPIInitialize"));
    admin_ = reinterpret_cast<LPMAPIADMINPROFILES>(find("MAPIAdminProfiles"));
    logon_ = reinterpret_cast<LPMAPILOGONEX>(find("MAPILogonEx"));
    uninitialize_ = reinterpret_cast<LPMAPIUNINITIALIZE>(find("MAPIUninitialize"));
    free_ = reinterpret_cast<LPMAPIFREEBUFFER>(find("MAPIFreeBuffer"));
    // Looked up with the others: a library without them is not the client's own.
    const bool rtf = find("RTFSync") != nullptr && find("WrapCompressedRTFStream") != nullptr;
    if (initialize_ == nullptr || admin_ == nullptr || logon_ == nullptr || uninitialize_ == nullptr ||
        free_ == nullptr || !rtf) {
      // MAPIUninitialize is not called here because MAPIInitialize has not run yet.
      Forget();
      return LoadResult::MissingEntryPoint;
    }
    // Initialization is the last step. A library stays held only once it has succeeded, which is
    // the precondition Unload depends on.
    if (FAILED(initialize_(nullptr))) {
      Forget();
      return LoadResult::InitializeFailed;
    }
    return LoadResult::Loaded;
  }

  void Unload() override {
    if (!lib_) return;
    uninitialize_();
    Forget();
  }

  // Whenever this returns false, both outputs are empty: each failure path either never set
  // profile or clears it. The session opened here is logged off before returning and is never
  // handed to a caller.
  bool GetDefaultStorage(std::string& profile, std::string& store) override {
    profile.clear();
    store.clear();
    if (!lib_) return false;
    ComPtr<IProfAdmin> admin;
    ComPtr<IMAPITable> profiles;
    if (FAILED(admin_(0, admin.put())) || FAILED(admin->GetProfileTable(0, profiles.put()))) {
      Log(1, LOG_FILE_AND_DEBUGGER, "Failed to read the profiles\n");
      return false;
    }
    // The column list sets the order of the row values, but Find looks values up by tag, so the
    // order itself does not matter.
    Tags<2> columns = {2, {PR_DISPLAY_NAME_A, PR_DEFAULT_PROFILE}};
    RowSet rows(free_);
    if (FAILED(QueryAllRows(profiles.get(), columns.get(), rows))) {
      Log(1, LOG_FILE_AND_DEBUGGER, "Failed to read the profiles\n");
      return false;
    }
    // Stops at the first profile marked default. The name is cut to its first 63 characters, the
    // same limit OpenProfileStore applies.
    for (ULONG i = 0; i < rows.size() && profile.empty(); ++i) {
      const SPropValue* isDefault = Find(rows[i], PR_DEFAULT_PROFILE);
      const SPropValue* name = Find(rows[i], PR_DISPLAY_NAME_A);
      if (isDefault != nullptr && isDefault->Value.b && name != nullptr && name->Value.lpszA != nullptr) {
        profile = std::string(name->Value.lpszA).substr(0, 63);
      }
    }
    if (profile.empty()) {
      Log(1, LOG_FILE_AND_DEBUGGER, "No Default profile found\n");
      return false;
    }
    ComPtr<IMAPISession> session;
    // The logon takes a non-const string, so the profile's own buffer is passed. MAPI_NO_MAIL logs
    // on without mail sending and receiving.
    if (FAILED(logon_(0, reinterpret_cast<LPTSTR>(profile.data()), nullptr,
                      MAPI_NEW_SESSION | MAPI_EXTENDED | MAPI_NO_MAIL, session.put()))) {
      Log(1, LOG_FILE_AND_DEBUGGER, "Error Logon to profile %s\n", profile.c_str());
      profile.clear();
      return false;
    }
    {
      ComPtr<IMAPITable> stores;
      Tags<2> storeColumns = {2, {PR_RESOURCE_FLAGS, PR_DISPLAY_NAME_W}};
      RowSet storeRows(free_);
      if (SUCCEEDED(session->GetMsgStoresTable(0, stores.put())) &&
          SUCCEEDED(QueryAllRows(stores.get(), storeColumns.get(), storeRows))) {
        // The store whose resource flags include STATUS_DEFAULT_STORE is chosen. Its wide display
        // name becomes UTF-8, which is the form OpenProfileStore compares against later.
        for (ULONG i = 0; i < storeRows.size() && store.empty(); ++i) {
          const SPropValue* flags = Find(storeRows[i], PR_RESOURCE_FLAGS);
          const SPropValue* name = Find(storeRows[i], PR_DISPLAY_NAME_W);
          if (flags != nullptr && (flags->Value.l & STATUS_DEFAULT_STORE) && name != nullptr &&
              name->Value.lpszW != nullptr) {
            store = Utf8(name->Value.lpszW);
            Log(3, LOG_FILE_AND_DEBUGGER, "Defualt Storage Found %s\n", store.c_str());
          }
        }
      }
    }
    session->Logoff(0, 0, 0);
    // A profile with no default store counts as no result. Clearing the profile keeps the
    // both-empty rule.
    if (store.empty()) profile.clear();
    return !store.empty();
  }

  // Returns -1 on any failure, otherwise the number of rows. The store is opened read-only because
  // the Session starts empty and FindContactsFolder opens it itself.
  int ReadContacts(const std::string& profile, const std::string& store,
                   std::vector<std::vector<MapiProperty>>& rows) override {
    rows.clear();
    Session s;
    EntryId folderId = {};
    if (!FindContactsFolder(profile, store, s, folderId) || folderId.length == 0) {
      Log(1, LOG_FILE_AND_DEBUGGER, "Error getting the Contacts folder\n");
      return -1;
    }
    ComPtr<IMAPIFolder> folder;
    ULONG type = 0;
    if (FAILED(s.store->OpenEntry(folderId.length, reinterpret_cast<LPENTRYID>(folderId.bytes), nullptr, 0, &type,
                                  reinterpret_cast<IUnknown**>(folder.put())))) {
      Log(1, LOG_FILE_AND_DEBUGGER, "Error getting the Contacts folder\n");
      return -1;
    }
    return ReadContactsTable(folder.get(), rows);
  }

  // The store is opened for writing first. FindContactsFolder then sees an open store and skips
  // its own read-only open. Returns 1 on success and -1 on any failure.
  int UpdateContact(const std::string& profile, const std::string& store, const EntryId& contact,
                    const ContactChange& change) override {
    Session s;
    EntryId folderId = {};
    if (!OpenProfileStore(profile, store, true, s) || !FindContactsFolder(profile, store, s, folderId)) {
      Log(1, LOG_FILE_AND_DEBUGGER, "Error getting the Contacts folder\n");
      return -1;
    }
    ComPtr<IMAPIFolder> folder;
    ULONG type = 0;
    HRESULT hr = s.store->OpenEntry(folderId.length, reinterpret_cast<LPENTRYID>(folderId.bytes), nullptr,
                                    MAPI_BEST_ACCESS | MAPI_MODIFY, &type, reinterpret_cast<IUnknown**>(folder.put()));
    if (FAILED(hr)) {
      Log(1, LOG_FILE_AND_DEBUGGER, "MapiUpdateContact failed to open contacts folder for write error 0x%X\n",
          static_cast<unsigned>(hr));
      return -1;
    }
    // named[k] receives the identifier for numbers[k]. Both arrays must keep the same order,
    // because the tag rewrite below pairs them by index.
    ULONG named[3] = {};
    const LONG numbers[3] = {static_cast<LONG>(kNamedEmail1Address), static_cast<LONG>(kNamedEmail1DisplayName),
                             static_cast<LONG>(kNamedEmail1OriginalDisplayName)};
    if (!NamedIds(folder.get(), numbers, named, 3)) {
      Log(1, LOG_FILE_AND_DEBUGGER, "MapiUpdateContact failed to get the named properties\n");
      return -1;
    }
    ComPtr<IMessage> message;
    EntryId id = contact;
    hr = s.store->OpenEntry(id.length, reinterpret_cast<LPENTRYID>(id.bytes), nullptr, MAPI_BEST_ACCESS | MAPI_MODIFY,
                            &type, reinterpret_cast<IUnknown**>(message.put()));
    if (FAILED(hr)) {
      Log(1, LOG_FILE_AND_DEBUGGER, "MapiUpdateContact Error opening user account Error 0x%X\n",
          static_cast<unsigned>(hr));
      return -1;
    }
    std::u16string current;
    bool hasCurrent = false;
    // The current display name is read only when the change gives an e-mail address but no name.
    // It goes to ContactChangeValues only if that read returned exactly the one wide value
    // requested.
    if ((change.name == nullptr || *change.name == '\0') && change.email != nullptr && *change.email != '\0') {
      Tags<1> nameTag = {1, {PR_DISPLAY_NAME_W}};
      ULONG n = 0;
      MapiBuffer<SPropValue> got(free_);
      if (SUCCEEDED(message->GetProps(nameTag.get(), 0, &n, got.put())) && n == 1 &&
          got->ulPropTag == PR_DISPLAY_NAME_W && got->Value.lpszW != nullptr) {
        current.assign(got->Value.lpszW, got->Value.lpszW + wcslen(got->Value.lpszW));
        hasCurrent = true;
      }
    }
    std::vector<MapiProperty> values = ContactChangeValues(change, hasCurrent ? &current : nullptr);
    // props point into values and wide, so both vectors must outlive SetProps. wide holds the
    // wchar_t copy that the unicode tags need.
    std::vector<SPropValue> props(values.size());
    std::vector<std::wstring> wide(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
      uint32_t tag = values[i].tag;
      // A value whose upper 16 bits equal one of the e-mail 1 numbers gets that named property's
      // identifier for this store, and keeps its own type. For example, a tag of
      // kNamedEmail1Address << 16 with PT_UNICODE becomes PROP_TAG(PT_UNICODE, PROP_ID(named[0])).
      const uint32_t number = tag >> 16;
      for (int k = 0; k < 3; ++k) {
        if (number == static_cast<uint32_t>(numbers[k])) tag = PROP_TAG(PROP_TYPE(tag), PROP_ID(named[k]));
      }
      props[i] = {};
      props[i].ulPropTag = tag;
      if (PROP_TYPE(tag) == PT_UNICODE) {
        wide[i].assign(values[i].wide.begin(), values[i].wide.end());
        props[i].Value.lpszW = wide[i].data();
      } else {
        props[i].Value.lpszA = values[i].bytes.data();
      }
    }
    // Per-property problems are not inspected. Only a failure of the whole call is treated as an
    // error.
    MapiBuffer<SPropProblemArray> problems(free_);
    if (FAILED(message->SetProps(static_cast<ULONG>(props.size()), props.data(), problems.put()))) {
      Log(1, LOG_FILE_AND_DEBUGGER, "MapiUpdateContact SetProps failed");
      return -1;
    }
    // Nothing is written to the store until SaveChanges succeeds.
    if (FAILED(message->SaveChanges(FORCE_SAVE))) {
      Log(1, LOG_FILE_AND_DEBUGGER, "MapiUpdateContact save changes failed");
      return -1;
    }
    return 1;
  }

 private:
  // One session with its store; the store goes first, then the session is
  // logged off and released.
  struct Session {
    ComPtr<IMAPISession> session;
    ComPtr<IMsgStore> store;
    ~Session() { Close(); }
    void Close() {
      store.reset();
      if (session) session->Logoff(0, 0, 0);
      session.reset();
    }
  };

  // Clears every entry point along with the module, so no pointer into an unloaded library is left
  // behind.
  void Forget() {
    initialize_ = nullptr;
    admin_ = nullptr;
    logon_ = nullptr;
    uninitialize_ = nullptr;
    free_ = nullptr;
    lib_.reset();
  }

  // rows.put() frees any earlier result, so a retry never leaks. TBL_NOADVANCE leaves the table
  // cursor in place. While the table is busy, the loop waits up to 1000 ms and asks again. It
  // gives up only when the wait is not supported, and then returns that code.
  HRESULT QueryAllRows(IMAPITable* table, SPropTagArray* columns, RowSet& rows) {
    HRESULT hr = table->SetColumns(columns, 0);
    if (FAILED(hr)) return hr;
    for (;;) {
      hr = table->QueryRows(kAllRows, TBL_NOADVANCE, rows.put());
      if (hr != MAPI_E_BUSY) return hr;
      const HRESULT waited = table->WaitForCompletion(0, 1000, nullptr);
      if (waited == MAPI_E_NO_SUPPORT) return waited;
    }
  }

  // On success, s owns both the session and the store. On failure, s is closed. The profile name
  // is cut to 63 characters, as in GetDefaultStorage.
  bool OpenProfileStore(const std::string& profile, const std::string& store, bool write, Session& s) {
    Log(3, LOG_FILE_AND_DEBUGGER, "OpenMsgStore with Profile %s store %s\n", profile.c_str(), store.c_str());
    std::string name = profile.substr(0, 63);
    if (FAILED(logon_(0, reinterpret_cast<LPTSTR>(name.data()), nullptr,
                      MAPI_NEW_SESSION | MAPI_EXTENDED | MAPI_NO_MAIL | MAPI_PASSWORD_UI, s.session.put()))) {
      Log(1, LOG_FILE_AND_DEBUGGER, "Error Logon to profile %s\n", profile.c_str());
      s.session.reset();
      return false;
    }
    ComPtr<IMAPITable> stores;
    Tags<2> columns = {2, {PR_ENTRYID, PR_DISPLAY_NAME_W}};
    RowSet rows(free_);
    if (SUCCEEDED(s.session->GetMsgStoresTable(0, stores.put())) &&
        SUCCEEDED(QueryAllRows(stores.get(), columns.get(), rows))) {
      for (ULONG i = 0; i < rows.size() && !s.store; ++i) {
        const SPropValue* id = Find(rows[i], PR_ENTRYID);
        const SPropValue* rowName = Find(rows[i], PR_DISPLAY_NAME_W);
        // The store name match is case-insensitive on UTF-8 text. The first matching row that
        // opens ends the loop. If an open fails, the loop moves on to later rows with the same
        // name.
        const std::string shown = rowName != nullptr ? Utf8(rowName->Value.lpszW) : std::string();
        Log(3, LOG_FILE_AND_DEBUGGER, "OpenMsgStore pName =  %s store %s\n", shown.c_str(), store.c_str());
        if (rowName == nullptr || id == nullptr || !SameName(shown, store)) continue;
        // Write access adds MAPI_BEST_ACCESS and MDB_WRITE. Both modes pass MDB_NO_MAIL.
        const ULONG flags = write ? MDB_NO_MAIL | MAPI_BEST_ACCESS | MDB_WRITE : MDB_NO_MAIL;
        if (FAILED(s.session->OpenMsgStore(0, id->Value.bin.cb, reinterpret_cast<LPENTRYID>(id->Value.bin.lpb), nullptr,
                                           flags, s.store.put()))) {
          s.store.reset();
        }
      }
    }
    if (!s.store) {
      Log(1, LOG_FILE_AND_DEBUGGER, "failed to open Message store %s for profile %s\n", store.c_str(), profile.c_str());
      s.Close();
      return false;
    }
    return true;
  }

  // The identifier property tag of a folder or store.
  bool ReadBinary(IMAPIProp* object, ULONG tag, EntryId& out) {
    // Succeeds only when exactly one value comes back under the requested tag. A tag the object
    // lacks comes back with a different type, so it fails here and out is left as it was.
    Tags<1> one = {1, {tag}};
    ULONG n = 0;
    MapiBuffer<SPropValue> got(free_);
    if (FAILED(object->GetProps(one.get(), 0, &n, got.put())) || n != 1 || got->ulPropTag != tag) return false;
    out = ToEntryId(got->Value.bin);
    return true;
  }

  bool IsContactsFolder(const EntryId& id, IMAPIFolder* folder) {
    // An empty defaultContacts_ never matches by identifier, so only the container class decides.
    if (defaultContacts_.length > 0 && CompareEntryIds(id, defaultContacts_) == 0) return true;
    Tags<1> one = {1, {PR_CONTAINER_CLASS_A}};
    ULONG n = 0;
    MapiBuffer<SPropValue> got(free_);
    if (FAILED(folder->GetProps(one.get(), 0, &n, got.put())) || n != 1 || got->ulPropTag != PR_CONTAINER_CLASS_A ||
        got->Value.lpszA == nullptr) {
      return false;
    }
    // The class is cut to its first 63 characters before IsContactsFolderClass tests it.
    return IsContactsFolderClass(std::string(got->Value.lpszA).substr(0, 63).c_str());
  }

  // Depth first through the folders below folder, in each hierarchy table's order.
  bool Search(IMsgStore* store, IMAPIFolder* folder, EntryId& found) {
    ComPtr<IMAPITable> children;
    Tags<3> columns = {3, {PR_ENTRYID, PR_DISPLAY_NAME_W, PR_SUBFOLDERS}};
    RowSet rows(free_);
    if (FAILED(folder->GetHierarchyTable(0, children.put())) ||
        FAILED(QueryAllRows(children.get(), columns.get(), rows))) {
      Log(1, LOG_FILE_AND_DEBUGGER, "failed to open folder\n");
      return false;
    }
    // A folder is tested before its subfolders. Recursion happens only when the row's
    // PR_SUBFOLDERS is true, and the first match anywhere ends the whole search.
    for (ULONG i = 0; i < rows.size(); ++i) {
      const SPropValue* id = Find(rows[i], PR_ENTRYID);
      if (id == nullptr) continue;
      ComPtr<IMAPIFolder> child;
      ULONG type = 0;
      // Rows that fail to open, or that open as something other than a folder, are skipped rather
      // than ending the search.
      if (FAILED(store->OpenEntry(id->Value.bin.cb, reinterpret_cast<LPENTRYID>(id->Value.bin.lpb), nullptr,
                                  MAPI_BEST_ACCESS | MAPI_MODIFY, &type, reinterpret_cast<IUnknown**>(child.put()))) ||
          type != MAPI_FOLDER) {
        continue;
      }
      EntryId childId = {};
      // The match uses the identifier the opened folder reports about itself, not the one in the
      // table row.
      if (!ReadBinary(child.get(), PR_ENTRYID, childId)) continue;
      if (IsContactsFolder(childId, child.get())) {
        found = childId;
        return true;
      }
      const SPropValue* more = Find(rows[i], PR_SUBFOLDERS);
      if (more != nullptr && more->Value.b && Search(store, child.get(), found)) return true;
    }
    return false;
  }

  // Reuses an already open store in s, otherwise opens it read-only. Any failure before the
  // subtree search closes s.
  bool FindContactsFolder(const std::string& profile, const std::string& store, Session& s, EntryId& found) {
    if (!s.store && !OpenProfileStore(profile, store, false, s)) return false;
    auto failed = [&] {
      Log(1, LOG_FILE_AND_DEBUGGER, "failed to set Contacts folder type for store %s for profile %s\n", store.c_str(),
          profile.c_str());
      s.Close();
      return false;
    };
    {
      ULONG cb = 0;
      // The receive folder for IPM.Note is opened only to read the contacts identifier property
      // from it. If that property is missing, defaultContacts_ keeps whatever an earlier call
      // stored there.
      MapiBuffer<ENTRYID> inboxId(free_);
      char noteClass[] = "IPM.Note";
      HRESULT hr = s.store->GetReceiveFolder(reinterpret_cast<LPTSTR>(noteClass), 0, &cb, inboxId.put(), nullptr);
      if (FAILED(hr)) {
        Log(1, LOG_FILE_AND_DEBUGGER, "error GetReceiveFolder IPM.Note error 0x%X\n", static_cast<unsigned>(hr));
        return failed();
      }
      ComPtr<IMAPIFolder> inbox;
      ULONG type = 0;
      hr = s.store->OpenEntry(cb, inboxId.get(), nullptr, MAPI_BEST_ACCESS | MAPI_MODIFY, &type,
                              reinterpret_cast<IUnknown**>(inbox.put()));
      if (FAILED(hr)) {
        Log(1, LOG_FILE_AND_DEBUGGER, "error OpenEntry IPM.Note error 0x%X\n", static_cast<unsigned>(hr));
        return failed();
      }
      if (type != MAPI_FOLDER) {
        Log(1, LOG_FILE_AND_DEBUGGER, "error OpenEntry IPM.Note return wrong folder type  0x%X\n",
            static_cast<unsigned>(type));
        return failed();
      }
      EntryId contacts = {};
      if (ReadBinary(inbox.get(), kPrIpmContactEntryId, contacts)) defaultContacts_ = contacts;
    }
    // The search starts at the store's IPM subtree. The subtree folder itself is never tested,
    // only the folders below it.
    EntryId topId = {};
    ComPtr<IMAPIFolder> top;
    ULONG type = 0;
    if (!ReadBinary(s.store.get(), PR_IPM_SUBTREE_ENTRYID, topId) ||
        FAILED(s.store->OpenEntry(topId.length, reinterpret_cast<LPENTRYID>(topId.bytes), nullptr,
                                  MAPI_BEST_ACCESS | MAPI_MODIFY, &type, reinterpret_cast<IUnknown**>(top.put()))) ||
        type != MAPI_FOLDER) {
      return false;
    }
    return Search(s.store.get(), top.get(), found);
  }

  // The identifiers of the address set's named properties, by number.
  bool NamedIds(IMAPIFolder* folder, const LONG* numbers, ULONG* ids, ULONG count) {
    // All names point to the same local copy of the set GUID, which lives until GetIDsFromNames
    // returns. No create flag is passed.
    std::vector<MAPINAMEID> names(count);
    std::vector<LPMAPINAMEID> pointers(count);
    GUID set = kAddressPropertySet;
    for (ULONG i = 0; i < count; ++i) {
      names[i] = {};
      names[i].lpguid = &set;
      names[i].ulKind = MNID_ID;
      names[i].Kind.lID = numbers[i];
      pointers[i] = &names[i];
    }
    MapiBuffer<SPropTagArray> tags(free_);
    // The result must hold exactly count tags. Otherwise ids is left untouched and false is
    // returned.
    if (FAILED(folder->GetIDsFromNames(count, pointers.data(), 0, tags.put())) || tags.get() == nullptr ||
        tags->cValues != count) {
      return false;
    }
    for (ULONG i = 0; i < count; ++i) ids[i] = tags->aulPropTag[i];
    return true;
  }

  int ReadContactsTable(IMAPIFolder* folder, std::vector<std::vector<MapiProperty>>& out) {
    const LONG number = static_cast<LONG>(kNamedEmail1Address);
    ULONG email1 = 0;
    if (!NamedIds(folder, &number, &email1, 1)) {
      Log(1, LOG_FILE_AND_DEBUGGER, "Error getting the e-mail property of the contacts\n");
      return -1;
    }
    // E-mail 1 is requested as an 8-bit string under the identifier this store assigned to it.
    const ULONG email1Tag = PROP_TAG(PT_STRING8, PROP_ID(email1));
    ComPtr<IMAPITable> table;
    HRESULT hr = folder->GetContentsTable(0, table.put());
    if (FAILED(hr)) {
      Log(1, LOG_FILE_AND_DEBUGGER, "Error in GetContentsTable 0x%X\n", static_cast<unsigned>(hr));
      return -1;
    }
    Tags<10> columns = {10,
                        {PR_ENTRYID, kPrLongTermEntryIdFromTable, PR_DISPLAY_NAME_W, PR_BUSINESS_TELEPHONE_NUMBER_W,
                         PR_HOME_TELEPHONE_NUMBER_W, PR_MOBILE_TELEPHONE_NUMBER_W, email1Tag, PR_EMAIL_ADDRESS_W,
                         PR_POSTAL_ADDRESS_W, PR_BUSINESS_FAX_NUMBER_W}};
    RowSet rows(free_);
    hr = QueryAllRows(table.get(), columns.get(), rows);
    if (FAILED(hr)) {
      Log(1, LOG_FILE_AND_DEBUGGER, "Error pHrQueryAllRows error = %d\n", static_cast<int>(hr));
      return -1;
    }
    for (ULONG r = 0; r < rows.size(); ++r) {
      std::vector<MapiProperty> row;
      for (ULONG p = 0; p < rows[r].cValues; ++p) {
        const SPropValue& v = rows[r].lpProps[p];
        // Columns the row could not fill are dropped, so rows can differ in length and in which
        // tags they carry.
        if (PROP_TYPE(v.ulPropTag) == PT_ERROR) continue;
        MapiProperty property = FromValue(v);
        // E-mail 1 is handed over under its number, whatever the store assigned.
        if (PROP_ID(v.ulPropTag) == PROP_ID(email1Tag)) {
          property.tag = kNamedEmail1Address << 16 | PROP_TYPE(v.ulPropTag);
        }
        row.push_back(std::move(property));
      }
      out.push_back(std::move(row));
    }
    return static_cast<int>(out.size());
  }

  std::unique_ptr<win::ComScope> com_;
  UniqueModule lib_;
  LPMAPIINITIALIZE initialize_ = nullptr;
  LPMAPIADMINPROFILES admin_ = nullptr;
  LPMAPILOGONEX logon_ = nullptr;
  LPMAPIUNINITIALIZE uninitialize_ = nullptr;
  LPMAPIFREEBUFFER free_ = nullptr;
  // Kept between calls. Only a successful read in FindContactsFolder replaces it.
  EntryId defaultContacts_ = {};
};

}  // namespace

std::unique_ptr<OutlookMapi> MakeOutlookMapi() { return std::make_unique<SystemMapi>(); }

}  // namespace vm
