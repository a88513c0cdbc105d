// check_outlook_mapi.exe: drives outlook_mapi_standin.dll the way the Outlook
// mail client does and compares what it reads, what the library records and
// what it writes back with what has to be there. It loads the library beside
// itself by its full path afresh for each load in the table below, pointing
// the library's fixture and record into a temporary folder of its own; each
// load ends by unloading the library, which is when it counts what was never
// given back. Exit code 0 when everything matched; otherwise each difference
// is printed and the code is 1.
#include <windows.h>
// (windows.h first: the MAPI headers build on its types)
#include <mapidefs.h>
#include <mapitags.h>
#include <mapix.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "check_support.h"
#include "support/win32_owners.h"

namespace {

using check_support::Expect;
using check_support::Fail;
using check_support::g_failures;
using check_support::ProgramFolder;
using check_support::TempFolder;
using check_support::WriteWhole;

using vm::win::ComPtr;
using vm::win::Narrow;
using vm::win::UniqueFile;
using vm::win::UniqueFind;
using vm::win::UniqueModule;
using vm::win::Wide;

// ---- Files ----

std::string ReadWhole(const std::wstring& path) {
  // The file is opened with read and write sharing, so it can be read while another handle still
  // has it open. The loop appends 4096-byte chunks until ReadFile fails or reports zero bytes,
  // which is the end of the file.
  UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  std::string text;
  char chunk[4096];
  DWORD got = 0;
  while (file && ReadFile(file.get(), chunk, sizeof chunk, &got, nullptr) && got > 0) text.append(chunk, got);
  return text;
}

// Splits on '\n' and drops the separator, while any '\r' stays in the line. A trailing newline
// adds no empty last line. For "x\ny\n", the first pass finds end=1 and takes "x", the next takes
// "y" with end=3, and then at=4 equals the size and the loop stops. For "a\n\nb" the result is
// "a", "", "b".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// GetProcAddress gives a generic function pointer, which is cast through void(*)() to the typed
// entry point. A missing export comes back null, and CheckRuns tests all five for that before any
// call.
template <class F>
F Entry(HMODULE library, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

// ---- The client ----

constexpr ULONG kPrIpmContactEntryId = PROP_TAG(PT_BINARY, 0x36D1);
// The column that ReadContacts compares with PR_ENTRYID to write "ids=same" or "ids=distinct".
constexpr ULONG kPrLongTermEntryIdFromTable = PROP_TAG(PT_BINARY, 0x6670);
// The property set that Email1Tags puts on every name it asks about.
GUID g_addressProperties = {0x00062004, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};  // PSETID_Address

// The library's five exports, resolved afresh for each load. The helpers below take this struct by
// reference, so each buffer is freed by the same loaded library that allocated it.
struct Api {
  LPMAPIINITIALIZE initialize;
  LPMAPIUNINITIALIZE uninitialize;
  LPMAPIADMINPROFILES adminProfiles;
  LPMAPILOGONEX logon;
  LPMAPIFREEBUFFER freeBuffer;
};

// A buffer the library handed out, given back to it.
class Buffer {
 public:
  // Keeps a reference, so the Api must outlive the buffer. p_ starts null, so a call that fails
  // before writing its out-parameter leaves nothing to free.
  explicit Buffer(const Api& api) : api_(api) {}
  // Freeing through the library's own MAPIFreeBuffer is what lets its unload count reach zero
  // ("Unload live=0").
  ~Buffer() {
    if (p_ != nullptr) api_.freeBuffer(p_);
  }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  // Hands out p_'s address, typed as the MAPI out-parameter wants it. The buffer keeps the pointer
  // untyped and frees it as one block.
  template <class T>
  T** put() {
    return reinterpret_cast<T**>(&p_);
  }
  // Reads the pointer back as T. It stays null until a call has filled it.
  template <class T>
  T* as() const {
    return static_cast<T*>(p_);
  }

 private:
  const Api& api_;
  void* p_ = nullptr;
};

// The rows of a table: each row's properties, then the set, given back.
class Rows {
 public:
  explicit Rows(const Api& api) : api_(api) {}
  // Each row's property array is freed first and the row set last, because the set holds the
  // pointers to those arrays. For two rows this gives the three MAPIFreeBuffer lines that follow
  // "QueryRows ... rows=2" in kReadRecord.
  ~Rows() {
    if (rows_ == nullptr) return;
    for (ULONG i = 0; i < rows_->cRows; ++i) api_.freeBuffer(rows_->aRow[i].lpProps);
    api_.freeBuffer(rows_);
  }
  Rows(const Rows&) = delete;
  Rows& operator=(const Rows&) = delete;
  // ReadTable passes this to QueryRows, and passes it a second time when it retries after a busy
  // answer.
  LPSRowSet* put() { return &rows_; }
  const LPSRowSet& get() const { return rows_; }

 private:
  const Api& api_;
  LPSRowSet rows_ = nullptr;
};

// A tag array as the MAPI calls take it: the count, then the tags.
class Tags {
 public:
  // The brace initialisation makes a one-element vector holding the count, and the tags are
  // appended after it, giving the SPropTagArray layout (cValues, then aulPropTag). For example,
  // {PR_ENTRYID, PR_DISPLAY_NAME_W} is stored as {2, PR_ENTRYID, PR_DISPLAY_NAME_W}.
  Tags(std::initializer_list<ULONG> tags) : storage_{static_cast<ULONG>(tags.size())} {
    storage_.insert(storage_.end(), tags.begin(), tags.end());
  }
  // Points into storage_, so it is valid only while this Tags lives unchanged. ReadTable takes its
  // Tags by value for that reason.
  LPSPropTagArray get() { return reinterpret_cast<LPSPropTagArray>(storage_.data()); }

 private:
  std::vector<ULONG> storage_;
};

// A column answered with any other type, such as PT_ERROR, gives an empty string. Two missing
// identifiers therefore compare equal.
std::string BinaryOf(const SPropValue& value) {
  if (PROP_TYPE(value.ulPropTag) != PT_BINARY) return std::string();
  return std::string(reinterpret_cast<const char*>(value.Value.bin.lpb), value.Value.bin.cb);
}

// The first call asks for the length including the terminator, so a count of 1 or less means empty
// text or a failed conversion. The wide buffer keeps that terminator, and Narrow reads up to it
// through c_str().
std::string FromAnsi(const char* text) {
  int units = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (units <= 1) return std::string();
  std::wstring wide(static_cast<size_t>(units), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), units);
  return Narrow(wide.c_str());
}

// The text of a column as it came, or nothing for the PT_ERROR of a property
// the object lacks; "?" for any other answer.
std::optional<std::string> TextOf(const SPropValue& value, ULONG asked) {
  // Only a PT_ERROR with the asked property's id and the value MAPI_E_NOT_FOUND counts as absent.
  // Any other error, or any other type, puts "?" into the contact's text, so the comparison shows
  // it.
  if (value.ulPropTag == PROP_TAG(PT_ERROR, PROP_ID(asked)) && value.Value.err == MAPI_E_NOT_FOUND) {
    return std::nullopt;
  }
  if (value.ulPropTag != asked) return "?";
  // The type of the asked tag decides the decoding: the email1 column is asked as PT_STRING8 and
  // goes through FromAnsi, while the rest are Unicode.
  return PROP_TYPE(asked) == PT_UNICODE ? Narrow(value.Value.lpszW) : FromAnsi(value.Value.lpszA);
}

// The whole table at once, as the client reads it, once more after a busy answer.
bool ReadTable(IMAPITable* table, Tags columns, Rows& rows) {
  // The columns must be set before QueryRows. The huge row count asks for every row, and
  // TBL_NOADVANCE leaves the cursor where it was.
  if (FAILED(table->SetColumns(columns.get(), 0))) return false;
  HRESULT result = table->QueryRows(0x0FFFFFFF, TBL_NOADVANCE, rows.put());
  // There is only one retry, after waiting up to 1000 ms. A second busy answer makes the read
  // fail. kReadRecord shows this order: QueryRows, then WaitForCompletion, then QueryRows again.
  if (result == MAPI_E_BUSY) {
    table->WaitForCompletion(0, 1000, nullptr);
    result = table->QueryRows(0x0FFFFFFF, TBL_NOADVANCE, rows.put());
  }
  // A success that still handed back no row set counts as failure, because callers index
  // rows.get() directly.
  return SUCCEEDED(result) && rows.get() != nullptr;
}

// The default profile, and the name of its default store.
struct DefaultStorage {
  std::string profile, store;
};

// Works in two phases. The first reads the profile table for the ANSI name and default flag. The
// second logs on to that profile without password prompts and takes the Unicode name of the store
// flagged as default. When several rows qualify, the last one in the table wins. Every object is
// released before returning, so the later session in OpenDefaultStore starts afresh.
std::optional<DefaultStorage> FindDefaultStorage(const Api& api) {
  ComPtr<IProfAdmin> admin;
  ComPtr<IMAPITable> profiles, stores;
  ComPtr<IMAPISession> session;
  std::optional<DefaultStorage> found;
  if (FAILED(api.adminProfiles(0, admin.put())) || FAILED(admin->GetProfileTable(0, profiles.put()))) return found;
  {
    // The inner scope frees the profile rows before the logon. kReadRecord expects their three
    // MAPIFreeBuffer lines ahead of MAPILogonEx.
    Rows rows(api);
    if (!ReadTable(profiles.get(), {PR_DISPLAY_NAME_A, PR_DEFAULT_PROFILE}, rows)) return found;
    for (ULONG i = 0; i < rows.get()->cRows; ++i) {
      const SPropValue* row = rows.get()->aRow[i].lpProps;
      // Both tags are checked because a column can come back as PT_ERROR. Only after that check is
      // the boolean value read.
      if (row[0].ulPropTag == PR_DISPLAY_NAME_A && row[1].ulPropTag == PR_DEFAULT_PROFILE && row[1].Value.b) {
        found = DefaultStorage{row[0].Value.lpszA, std::string()};
      }
    }
  }
  if (!found) return found;
  // The copy is needed because MAPILogonEx takes a non-const profile pointer. Without
  // MAPI_UNICODE, the name is passed as ANSI bytes.
  std::string profile = found->profile;
  if (FAILED(api.logon(0, reinterpret_cast<LPTSTR>(profile.data()), nullptr,
                       MAPI_NEW_SESSION | MAPI_EXTENDED | MAPI_NO_MAIL, session.put()))) {
    return std::nullopt;
  }
  if (SUCCEEDED(session->GetMsgStoresTable(0, stores.put()))) {
    Rows rows(api);
    if (ReadTable(stores.get(), {PR_RESOURCE_FLAGS, PR_DISPLAY_NAME_W}, rows)) {
      for (ULONG i = 0; i < rows.get()->cRows; ++i) {
        const SPropValue* row = rows.get()->aRow[i].lpProps;
        if (row[0].ulPropTag == PR_RESOURCE_FLAGS && (row[0].Value.l & STATUS_DEFAULT_STORE) &&
            row[1].ulPropTag == PR_DISPLAY_NAME_W) {
          found->store = Narrow(row[1].Value.lpszW);
        }
      }
    }
  }
  // The explicit order gives the record Logoff, then the release of the session, the stores table,
  // the profile table and the admin object. kReadRecord checks exactly that sequence.
  session->Logoff(0, 0, 0);
  session.reset();
  stores.reset();
  profiles.reset();
  admin.reset();
  // A profile whose stores table fails, or that has no default store, counts as no storage at all.
  if (found->store.empty()) return std::nullopt;
  return found;
}

// A session of the profile and its default store, for reading or for writing.
struct Opened {
  ComPtr<IMAPISession> session;
  ComPtr<IMsgStore> store;
};

// Logs on again, adding MAPI_PASSWORD_UI, and finds the store by the display name
// FindDefaultStorage took rather than by its default flag. The first row with that name is opened.
// On any failure the session may stay open in `opened`, and Drive logs it off.
bool OpenDefaultStore(const Api& api, const DefaultStorage& storage, bool forWriting, Opened& opened) {
  std::string profile = storage.profile;
  if (FAILED(api.logon(0, reinterpret_cast<LPTSTR>(profile.data()), nullptr,
                       MAPI_NEW_SESSION | MAPI_EXTENDED | MAPI_NO_MAIL | MAPI_PASSWORD_UI, opened.session.put()))) {
    return false;
  }
  ComPtr<IMAPITable> stores;
  if (FAILED(opened.session->GetMsgStoresTable(0, stores.put()))) return false;
  Rows rows(api);
  if (!ReadTable(stores.get(), {PR_ENTRYID, PR_DISPLAY_NAME_W}, rows)) return false;
  // Reading asks for no extra access. Writing adds the best access and MDB_WRITE, which is why the
  // OpenMsgStore flags differ between the Read and Update records.
  ULONG access = forWriting ? MAPI_BEST_ACCESS | MDB_WRITE : 0;
  for (ULONG i = 0; i < rows.get()->cRows; ++i) {
    const SPropValue* row = rows.get()->aRow[i].lpProps;
    if (row[1].ulPropTag != PR_DISPLAY_NAME_W || Narrow(row[1].Value.lpszW) != storage.store) continue;
    return SUCCEEDED(opened.session->OpenMsgStore(0, row[0].Value.bin.cb,
                                                  reinterpret_cast<LPENTRYID>(row[0].Value.bin.lpb), nullptr,
                                                  MDB_NO_MAIL | access, opened.store.put()));
  }
  return false;
}

// Opens with MAPI_MODIFY even when only reading. It succeeds only if the object opened reports
// itself as a folder.
bool OpenFolder(IMsgStore* store, ULONG size, void* id, ComPtr<IMAPIFolder>& folder) {
  ULONG type = 0;
  return SUCCEEDED(store->OpenEntry(size, static_cast<LPENTRYID>(id), nullptr, MAPI_BEST_ACCESS | MAPI_MODIFY, &type,
                                    reinterpret_cast<LPUNKNOWN*>(folder.put()))) &&
         type == MAPI_FOLDER;
}

// The first folder of contacts under `folder`, depth first.
ComPtr<IMAPIFolder> Walk(const Api& api, IMsgStore* store, IMAPIFolder* folder) {
  // The search is depth first. Each child, in table order, is checked for the contacts class
  // first. If it is not a contacts folder but has subfolders, its subtree is searched before the
  // next sibling. In the fixture, top's rows are inbox, cal, arch and contacts, so "Old contacts"
  // under arch is found before "Contacts".
  ComPtr<IMAPITable> hierarchy;
  Rows rows(api);
  if (FAILED(folder->GetHierarchyTable(0, hierarchy.put())) ||
      !ReadTable(hierarchy.get(), {PR_ENTRYID, PR_DISPLAY_NAME_W, PR_SUBFOLDERS}, rows)) {
    return ComPtr<IMAPIFolder>();
  }
  for (ULONG i = 0; i < rows.get()->cRows; ++i) {
    const SPropValue* row = rows.get()->aRow[i].lpProps;
    ComPtr<IMAPIFolder> child;
    if (!OpenFolder(store, row[0].Value.bin.cb, row[0].Value.bin.lpb, child)) continue;
    // The container class is asked as PT_STRING8 and must equal "IPF.Contact" exactly. A folder
    // whose class comes back as an error fails the tag test, as arch does in kReadRecord, and is
    // still searched for subfolders.
    Tags asked{PR_ENTRYID, PROP_TAG(PT_STRING8, PROP_ID(PR_CONTAINER_CLASS))};
    Buffer values(api);
    ULONG count = 0;
    if (SUCCEEDED(child->GetProps(asked.get(), 0, &count, values.put<SPropValue>())) && count == 2 &&
        values.as<SPropValue>()[1].ulPropTag == PROP_TAG(PT_STRING8, PROP_ID(PR_CONTAINER_CLASS)) &&
        std::string(values.as<SPropValue>()[1].Value.lpszA) == "IPF.Contact") {
      // The returned pointer keeps the child folder open. The rows and the props buffer are freed
      // on the way out.
      return child;
    }
    if (row[2].ulPropTag == PR_SUBFOLDERS && row[2].Value.b) {
      ComPtr<IMAPIFolder> found = Walk(api, store, child.get());
      if (found) return found;
    }
  }
  return ComPtr<IMAPIFolder>();
}

// The folder the inbox names, else the first folder of contacts in the tree.
ComPtr<IMAPIFolder> FindContactsFolder(const Api& api, IMsgStore* store) {
  // Tries the folder that the inbox names first, then searches the IPM subtree. If the inbox
  // itself cannot be found or opened, it gives up without searching the subtree.
  ComPtr<IMAPIFolder> found;
  {
    Buffer inboxId(api);
    ULONG size = 0;
    ComPtr<IMAPIFolder> inbox;
    // A writable array is needed because GetReceiveFolder takes a non-const class pointer. Without
    // MAPI_UNICODE the class is read as ANSI.
    char noteClass[] = "IPM.Note";
    if (FAILED(
            store->GetReceiveFolder(reinterpret_cast<LPTSTR>(noteClass), 0, &size, inboxId.put<ENTRYID>(), nullptr)) ||
        !OpenFolder(store, size, inboxId.as<ENTRYID>(), inbox)) {
      return found;
    }
    Tags asked{kPrIpmContactEntryId};
    Buffer values(api);
    ULONG count = 0;
    if (SUCCEEDED(inbox->GetProps(asked.get(), 0, &count, values.put<SPropValue>())) && count == 1 &&
        values.as<SPropValue>()[0].ulPropTag == kPrIpmContactEntryId) {
      const SBinary& id = values.as<SPropValue>()[0].Value.bin;
      // An identifier that does not open as a folder falls through to the subtree search.
      if (OpenFolder(store, id.cb, id.lpb, found)) return found;
    }
  }
  // The inner scope has already released the inbox and its buffers. The record shows "Release
  // Folder" and a MAPIFreeBuffer before the store's GetProps.
  Tags asked{PR_IPM_SUBTREE_ENTRYID};
  Buffer values(api);
  ULONG count = 0;
  ComPtr<IMAPIFolder> top;
  if (FAILED(store->GetProps(asked.get(), 0, &count, values.put<SPropValue>())) || count != 1 ||
      values.as<SPropValue>()[0].ulPropTag != PR_IPM_SUBTREE_ENTRYID) {
    return found;
  }
  const SBinary& id = values.as<SPropValue>()[0].Value.bin;
  if (!OpenFolder(store, id.cb, id.lpb, top)) return found;
  return Walk(api, store, top.get());
}

// The identifiers GetIDsFromNames gives the e-mail 1 properties 0x8080, 0x8083
// and 0x8084, in that order (of PT_UNSPECIFIED).
std::optional<std::vector<ULONG>> Email1Tags(const Api& api, IMAPIFolder* folder, std::vector<LONG> lids) {
  // Builds one name per lid, each a numeric id in the address property set. `names` is sized once
  // and never grows, so the pointers taken into it stay valid. With flags 0 no names are created,
  // and the answer must have one tag per lid, in the same order.
  std::vector<MAPINAMEID> names(lids.size());
  std::vector<LPMAPINAMEID> pointers;
  for (size_t i = 0; i < lids.size(); ++i) {
    names[i].lpguid = &g_addressProperties;
    names[i].ulKind = MNID_ID;
    names[i].Kind.lID = lids[i];
    pointers.push_back(&names[i]);
  }
  Buffer tags(api);
  if (FAILED(folder->GetIDsFromNames(static_cast<ULONG>(lids.size()), pointers.data(), 0, tags.put<SPropTagArray>())) ||
      tags.as<SPropTagArray>()->cValues != lids.size()) {
    return std::nullopt;
  }
  const SPropTagArray* got = tags.as<SPropTagArray>();
  // The tags are copied out because the library's array is freed when `tags` goes out of scope.
  return std::vector<ULONG>(got->aulPropTag, got->aulPropTag + got->cValues);
}

// A row of the contents table as name=value items; "ids=same" when its
// PR_ENTRYID is its long-term identifier, else "ids=distinct".
struct ContactRow {
  std::string text;
  std::string name, entryId, longTermId;
};

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? "\\n" : c == '\r' ? "\\r" : std::string(1, c);
  return out;
}

// Asks only for 0x8083 and gives it type PT_STRING8, so email1 is read as ANSI, unlike the other
// text columns. The labels run parallel to the columns; the first two are empty because the
// identifiers are compared, not printed. Items appear in column order, not in the fixture's order:
// Ann's fixture line has fax before postal, but her text ends "postal=...|fax=...".
std::optional<std::vector<ContactRow>> ReadContacts(const Api& api, IMAPIFolder* folder) {
  std::optional<std::vector<ULONG>> named = Email1Tags(api, folder, {0x8083});
  if (!named) return std::nullopt;
  ULONG email1 = CHANGE_PROP_TYPE((*named)[0], PT_STRING8);
  const ULONG columns[] = {PR_ENTRYID,
                           kPrLongTermEntryIdFromTable,
                           PR_DISPLAY_NAME_W,
                           PR_BUSINESS_TELEPHONE_NUMBER_W,
                           PR_HOME_TELEPHONE_NUMBER_W,
                           PR_MOBILE_TELEPHONE_NUMBER_W,
                           email1,
                           PR_EMAIL_ADDRESS_W,
                           PR_POSTAL_ADDRESS_W,
                           PR_BUSINESS_FAX_NUMBER_W};
  const char* const labels[] = {"", "", "name", "business", "home", "mobile", "email1", "email", "postal", "fax"};
  ComPtr<IMAPITable> contents;
  Rows rows(api);
  // Tags takes an initializer list, so each of the ten columns is listed by hand.
  if (FAILED(folder->GetContentsTable(0, contents.put())) ||
      !ReadTable(contents.get(),
                 {columns[0], columns[1], columns[2], columns[3], columns[4], columns[5], columns[6], columns[7],
                  columns[8], columns[9]},
                 rows)) {
    return std::nullopt;
  }
  std::vector<ContactRow> contacts;
  for (ULONG r = 0; r < rows.get()->cRows; ++r) {
    const SRow& row = rows.get()->aRow[r];
    ContactRow contact;
    // A row with any other number of values gets only a note. Its name and identifiers stay empty.
    if (row.cValues != 10) {
      contact.text = "a row of " + std::to_string(row.cValues) + " columns";
    } else {
      for (size_t c = 2; c < 10; ++c) {
        std::optional<std::string> text = TextOf(row.lpProps[c], columns[c]);
        // Absent properties are left out entirely, label and all, so Bob's text has only name and
        // mobile. A "|" goes before every item except the first.
        if (text) contact.text += std::string(contact.text.empty() ? "" : "|") + labels[c] + "=" + Escaped(*text);
        // The name is kept so that Change can check that the message it opens is this contact.
        if (c == 2 && text) contact.name = *text;
      }
      contact.entryId = BinaryOf(row.lpProps[0]);
      contact.longTermId = BinaryOf(row.lpProps[1]);
      // In the fixture, Ann's row ends "ids=same", while Bob's line carries "short-id" and his row
      // ends "ids=distinct".
      contact.text += contact.entryId == contact.longTermId ? "|ids=same" : "|ids=distinct";
    }
    contacts.push_back(contact);
  }
  return contacts;
}

// What one load of the library gave the client: the contacts it read, in the
// table's order; nothing when a step failed.
using Contacts = std::optional<std::vector<std::string>>;

// Only the texts are compared, so the names and identifiers are dropped here. A failed read stays
// nothing and does not become an empty list.
Contacts Texts(const std::optional<std::vector<ContactRow>>& rows) {
  if (!rows) return std::nullopt;
  std::vector<std::string> texts;
  for (const ContactRow& row : *rows) texts.push_back(row.text);
  return texts;
}

// The type is set on whatever tag is given, so a PT_UNSPECIFIED tag from GetIDsFromNames and a _W
// tag both end up Unicode. Only the pointer is stored, so the text must outlive the SetProps call;
// Drive passes literals.
SPropValue Unicode(ULONG tag, const wchar_t* text) {
  SPropValue value = {};
  value.ulPropTag = CHANGE_PROP_TYPE(tag, PT_UNICODE);
  value.Value.lpszW = const_cast<LPWSTR>(text);
  return value;
}
// The same as Unicode, but with PT_STRING8 and ANSI text.
SPropValue Ansi(ULONG tag, const char* text) {
  SPropValue value = {};
  value.ulPropTag = CHANGE_PROP_TYPE(tag, PT_STRING8);
  value.Value.lpszA = const_cast<LPSTR>(text);
  return value;
}

// Opens the contact by the identifier, checks its name, sets the values and saves.
void Change(const Api& api, IMsgStore* store, const std::string& id, const std::string& name,
            std::vector<SPropValue> values) {
  // Opens the contact by its raw identifier bytes and requires a message. A wrong name or a
  // rejected SetProps is counted as a failure, but the save still runs. The SaveChanges result is
  // not examined, which is why the failing-save run still records both contacts' saves.
  ComPtr<IMessage> message;
  ULONG type = 0;
  if (FAILED(store->OpenEntry(static_cast<ULONG>(id.size()), reinterpret_cast<LPENTRYID>(const_cast<char*>(id.data())),
                              nullptr, MAPI_BEST_ACCESS | MAPI_MODIFY, &type,
                              reinterpret_cast<LPUNKNOWN*>(message.put()))) ||
      type != MAPI_MESSAGE) {
    return Fail("the contact " + name + " opens");
  }
  Tags asked{PR_DISPLAY_NAME_W};
  Buffer got(api);
  ULONG count = 0;
  Expect(SUCCEEDED(message->GetProps(asked.get(), 0, &count, got.put<SPropValue>())) && count == 1 &&
             got.as<SPropValue>()[0].ulPropTag == PR_DISPLAY_NAME_W &&
             Narrow(got.as<SPropValue>()[0].Value.lpszW) == name,
         "the contact opened is " + name);
  Buffer problems(api);
  Expect(SUCCEEDED(
             message->SetProps(static_cast<ULONG>(values.size()), values.data(), problems.put<SPropProblemArray>())) &&
             problems.as<SPropProblemArray>() == nullptr,
         "SetProps takes every value of " + name);
  // FORCE_SAVE is the "flags=0x4" that the expected records show for each save.
  message->SaveChanges(FORCE_SAVE);
}

// The client's whole walk: the default storage, its store, the contacts
// folder and its contacts; with `update`, two contacts changed, the first
// opened by its long-term identifier, the second by the table's PR_ENTRYID.
Contacts Drive(const Api& api, bool update) {
  // If initialising fails, nothing more is called, not even MAPIUninitialize.
  if (FAILED(api.initialize(nullptr))) return std::nullopt;
  std::optional<std::vector<ContactRow>> rows;
  if (std::optional<DefaultStorage> storage = FindDefaultStorage(api)) {
    Opened opened;
    if (OpenDefaultStore(api, *storage, update, opened)) {
      ComPtr<IMAPIFolder> folder = FindContactsFolder(api, opened.store.get());
      if (folder) rows = ReadContacts(api, folder.get());
      std::optional<std::vector<ULONG>> named;
      // The three named properties are looked up only when writing, after the contacts have been
      // read. The Update record expects a second GetIDsFromNames listing 8080, 8083 and 8084.
      if (folder && rows && update) named = Email1Tags(api, folder.get(), {0x8080, 0x8083, 0x8084});
      // Ann (row 0) is opened by her long-term identifier and gets a new mobile number and three
      // e-mail values. Bob (row 1) is opened by the table's PR_ENTRYID and gets an ANSI home
      // number and a CR LF postal address. The rows returned are those read before the changes, so
      // the Update load expects kOldContacts.
      if (named && rows->size() >= 2) {
        Change(api, opened.store.get(), (*rows)[0].longTermId, (*rows)[0].name,
               {Unicode(PR_MOBILE_TELEPHONE_NUMBER, L"555 9999"), Ansi((*named)[1], "ann@new.example"),
                Unicode((*named)[0], L"Ann Lee (ann@new.example)"), Unicode((*named)[2], L"ann@new.example")});
        Change(api, opened.store.get(), (*rows)[1].entryId, (*rows)[1].name,
               {Ansi(PR_HOME_TELEPHONE_NUMBER, "555 2001"), Unicode(PR_POSTAL_ADDRESS, L"Storgata 1\r\nTroms\u00f8")});
      }
    }
    // The store is released before Logoff and the session after it. This runs even when the open
    // failed partway: the OpenMsgStore-fails run expects "Logoff" and "Release Session" before
    // "MAPIUninitialize".
    opened.store.reset();
    if (opened.session) opened.session->Logoff(0, 0, 0);
    opened.session.reset();
  }
  api.uninitialize();
  return Texts(rows);
}

Contacts Read(const Api& api) { return Drive(api, false); }
Contacts Update(const Api& api) { return Drive(api, true); }

// ---- The runs ----

// Two profiles, two stores, and a tree with two folders of contacts: "Old
// contacts" under "Archive" comes first depth first, "Contacts" first by level.
constexpr char kStorage[] =
    "# the default profile and store are not the first ones\n"
    "profile\tSpare\n"
    "profile\tOutlook\tdefault\n"
    "store\tArchive\n"
    "store\tMailbox\tdefault\tdata\n"
    "folder\tinbox\ttop\tInbox\tIPF.Note\tinbox\n"
    "folder\tcal\ttop\tCalendar\tIPF.Appointment\n"
    "folder\tarch\ttop\tArchive\t-\n"
    "folder\told\tarch\tOld contacts\tIPF.Contact\n";
// Appended after kStorage, so "Contacts" becomes the fourth row of top's hierarchy and the
// depth-first walk reaches "Old contacts" first.
constexpr char kContactsFolder[] = "folder\tcontacts\ttop\tContacts\tIPF.Contact\n";
// Differs from kContactsFolder only by a sixth field. The run using it expects the inbox's
// contact-folder property to answer, "contacts" to be opened, and Cid to be the only contact read.
constexpr char kNamedByInbox[] = "folder\tcontacts\ttop\tContacts\tIPF.Contact\tcontacts\n";
// The fields are in a different order from the table's columns, and there is a field given by a
// bare tag number. That field comes back untouched in kAnnChanged.
constexpr char kAnn[] =
    "contact\tann\told\tname=Ann Lee\tbusiness=555 1000\thome=555 1001\tmobile=555 1002\tfax=555 1003\t"
    "postal=1 Main St\\nOslo\temail=ann@corp.example\temail1=ann@example.com\t3A06=Ann\n";
// The name is UTF-8 bytes, and the expected texts carry the same bytes.
constexpr char kBob[] = "contact\tbob\told\tshort-id\tname=Bj\xC3\xB6rn Berg\tmobile=555 2000\n";
// Then lines that are skipped: none of the kinds, a key used before (the
// write-back must leave it alone), a folder or field that does not exist, an
// escape that is none, a step that is none.
constexpr char kRest[] =
    "contact\tcid\tcontacts\tname=Cid Other\temail1=cid@example.com\n"
    "this line is none of the kinds\n"
    "contact\tann\told\tname=Ann Again\n"
    "contact\tnobody\tnowhere\tname=In no folder\n"
    "folder\tlost\tnowhere\tLost\tIPF.Contact\n"
    "contact\todd\told\tcolour=red\n"
    "contact\tescape\told\tname=Back\\slash\\q\n"
    "fail\tNoSuchStep\n"
    "profile\n";

// Ann and Bob are both in "old", while Cid in kRest is in "contacts". Which folder the client
// picks therefore decides which contacts it reads.
std::string Fixture(const char* contactsFolder) { return std::string(kStorage) + contactsFolder + kAnn + kBob + kRest; }

// The items follow ReadContacts' column order. The postal value shows backslash-n, the form
// Escaped gives a newline.
const std::vector<std::string> kOldContacts = {
    "name=Ann Lee|business=555 1000|home=555 1001|mobile=555 1002|email1=ann@example.com|email=ann@corp.example|"
    "postal=1 Main St\\nOslo|fax=555 1003|ids=same",
    "name=Bj\xC3\xB6rn Berg|mobile=555 2000|ids=distinct",
};
// Bob gains home and postal, placed by column order around his mobile. Ann's mobile and email1
// change while her other e-mail stays.
const std::vector<std::string> kChangedContacts = {
    "name=Ann Lee|business=555 1000|home=555 1001|mobile=555 9999|email1=ann@new.example|email=ann@corp.example|"
    "postal=1 Main St\\nOslo|fax=555 1003|ids=same",
    "name=Bj\xC3\xB6rn Berg|home=555 2001|mobile=555 2000|postal=Storgata 1\\r\\nTroms\xC3\xB8|ids=distinct",
};

// The two changed lines, their fields in the library's order, the rest as it was.
constexpr char kAnnChanged[] =
    "contact\tann\told\tname=Ann Lee\tbusiness=555 1000\thome=555 1001\tmobile=555 9999\tfax=555 1003\t"
    "postal=1 Main St\\nOslo\temail=ann@corp.example\temail1=ann@new.example\t"
    "email1-display=Ann Lee (ann@new.example)\temail1-original=ann@new.example\t3A06=Ann\n";
// Keeps Bob's "short-id" and puts home before mobile, the library's field order. Unlike Ann's
// line, it gets no extra e-mail fields.
constexpr char kBobChanged[] =
    "contact\tbob\told\tshort-id\tname=Bj\xC3\xB6rn Berg\thome=555 2001\tmobile=555 2000\t"
    "postal=Storgata 1\\r\\nTroms\xC3\xB8\n";

// The record of a whole read of the default storage's contacts, with one busy
// answer to the first table's QueryRows.
const std::vector<std::string> kReadRecord = {
    "MAPIInitialize",
    "MAPIAdminProfiles flags=0x0",
    "GetProfileTable flags=0x0",
    "SetColumns flags=0x0 3001001E 3D04000B",
    "QueryRows flags=0x1 -> 8004010B",
    "WaitForCompletion flags=0x0 timeout=1000",
    "QueryRows flags=0x1 rows=2",
    "MAPIFreeBuffer",
    "MAPIFreeBuffer",
    "MAPIFreeBuffer",
    "MAPILogonEx flags=0x8022 profile=Outlook",
    "GetMsgStoresTable flags=0x0",
    "SetColumns flags=0x0 30090003 3001001F",
    "QueryRows flags=0x1 rows=2",
    "MAPIFreeBuffer",
    "MAPIFreeBuffer",
    "MAPIFreeBuffer",
    "Logoff flags=0x0",
    "Release Session",
    "Release Table",
    "Release Table",
    "Release ProfAdmin",
    "MAPILogonEx flags=0x28022 profile=Outlook",
    "GetMsgStoresTable flags=0x0",
    "SetColumns flags=0x0 0FFF0102 3001001F",
    "QueryRows flags=0x1 rows=2",
    "OpenMsgStore store=Mailbox flags=0x80",
    "MAPIFreeBuffer",
    "MAPIFreeBuffer",
    "MAPIFreeBuffer",
    "Release Table",
    "GetReceiveFolder store=Mailbox class=IPM.Note flags=0x0",
    "OpenEntry folder=inbox flags=0x11",
    "GetProps folder=inbox flags=0x0 36D10102 -> 00040380",
    "MAPIFreeBuffer",
    "Release Folder",
    "MAPIFreeBuffer",
    "GetProps store=Mailbox flags=0x0 35E00102",
    "OpenEntry folder=top flags=0x11",
    "GetHierarchyTable folder=top flags=0x0",
    "SetColumns flags=0x0 0FFF0102 3001001F 360A000B",
    "QueryRows flags=0x1 rows=4",
    "OpenEntry folder=inbox flags=0x11",
    "GetProps folder=inbox flags=0x0 0FFF0102 3613001E",
    "MAPIFreeBuffer",
    "Release Folder",
    "OpenEntry folder=cal flags=0x11",
    "GetProps folder=cal flags=0x0 0FFF0102 3613001E",
    "MAPIFreeBuffer",
    "Release Folder",
    "OpenEntry folder=arch flags=0x11",
    "GetProps folder=arch flags=0x0 0FFF0102 3613001E -> 00040380",
    "GetHierarchyTable folder=arch flags=0x0",
    "SetColumns flags=0x0 0FFF0102 3001001F 360A000B",
    "QueryRows flags=0x1 rows=1",
    "OpenEntry folder=old flags=0x11",
    "GetProps folder=old flags=0x0 0FFF0102 3613001E",
    "MAPIFreeBuffer",
    "MAPIFreeBuffer",
    "MAPIFreeBuffer",
    "Release Table",
    "MAPIFreeBuffer",
    "Release Folder",
    "MAPIFreeBuffer",
    "MAPIFreeBuffer",
    "MAPIFreeBuffer",
    "MAPIFreeBuffer",
    "MAPIFreeBuffer",
    "Release Table",
    "Release Folder",
    "MAPIFreeBuffer",
    "GetIDsFromNames folder=old flags=0x0 Address:8083",
    "MAPIFreeBuffer",
    "GetContentsTable folder=old flags=0x0",
    "SetColumns flags=0x0 0FFF0102 66700102 3001001F 3A08001F 3A09001F 3A1C001F 8A13001E 3003001F 3A15001F "
    "3A24001F",
    "QueryRows flags=0x1 rows=2",
    "MAPIFreeBuffer",
    "MAPIFreeBuffer",
    "MAPIFreeBuffer",
    "Release Table",
    "Release Folder",
    "Release Store",
    "Logoff flags=0x0",
    "Release Session",
    "MAPIUninitialize",
    "Unload live=0",
};

// `client` is Read or Update. `record` holds the lines CheckRecord looks for in the library's
// record of this load.
struct Load {
  Contacts (*client)(const Api&);
  Contacts contacts;  // what the client reads; nothing when a step failed
  bool wholeRecord;   // the record is `record`, else holds its lines in that order
  std::vector<std::string> record;
};

// The loads of a run share one fixture file, written once before the first load. A second load
// therefore sees what the first wrote back.
struct Run {
  const char* name;
  std::string fixture;
  std::vector<Load> loads;
  std::optional<std::string> fixtureAfter;  // the fixture file after the last load
};

// Only the first run compares a whole record. Its "busy" line makes the first QueryRows answer
// busy once. The third run checks that the write-back changes only Ann's and Bob's lines, leaving
// kRest, including its second "ann" line, as it was. The last run expects both saves to fail, the
// next load to read the old contacts, and the fixture to be unchanged.
const Run kRuns[] = {
    {"the first folder of contacts depth first, after a busy answer",
     Fixture(kContactsFolder) + "busy\tQueryRows\n",
     {{Read, kOldContacts, true, kReadRecord}},
     std::nullopt},
    {"the folder the inbox names",
     Fixture(kNamedByInbox),
     {{Read,
       std::vector<std::string>{"name=Cid Other|email1=cid@example.com|ids=same"},
       false,
       {"GetProps folder=inbox flags=0x0 36D10102", "OpenEntry folder=contacts flags=0x11",
        "GetIDsFromNames folder=contacts flags=0x0 Address:8083", "GetContentsTable folder=contacts flags=0x0"}}},
     std::nullopt},
    {"two contacts changed, read back by the next load",
     Fixture(kContactsFolder),
     {{Update,
       kOldContacts,
       false,
       {"OpenMsgStore store=Mailbox flags=0x94",
        "GetIDsFromNames folder=old flags=0x0 Address:8080 Address:8083 Address:8084",
        "OpenEntry contact=ann flags=0x11", "GetProps contact=ann flags=0x0 3001001F",
        "SetProps contact=ann 3A1C001F=555 9999 8A13001E=ann@new.example 8A10001F=Ann Lee (ann@new.example) "
        "8A14001F=ann@new.example",
        "SaveChanges contact=ann flags=0x4", "Release Message", "OpenEntry contact=bob short flags=0x11",
        "GetProps contact=bob flags=0x0 3001001F",
        "SetProps contact=bob 3A09001E=555 2001 3A15001F=Storgata 1\\r\\nTroms\xC3\xB8",
        "SaveChanges contact=bob flags=0x4", "Release Message"}},
      {Read, kChangedContacts, false, {}}},
     std::string(kStorage) + kContactsFolder + kAnnChanged + kBobChanged + kRest},
    {"OpenMsgStore fails",
     Fixture(kContactsFolder) + "fail OpenMsgStore\n",
     {{Read,
       std::nullopt,
       false,
       {"OpenMsgStore store=Mailbox flags=0x80 -> 80004005", "Release Table", "Logoff flags=0x0", "Release Session",
        "MAPIUninitialize"}}},
     std::nullopt},
    {"SaveChanges fails: nothing is written",
     Fixture(kContactsFolder) + "fail\tSaveChanges\n",
     {{Update,
       kOldContacts,
       false,
       {"SetProps contact=ann 3A1C001F=555 9999 8A13001E=ann@new.example 8A10001F=Ann Lee (ann@new.example) "
        "8A14001F=ann@new.example",
        "SaveChanges contact=ann flags=0x4 -> 80070005", "SaveChanges contact=bob flags=0x4 -> 80070005"}},
      {Read, kOldContacts, false, {}}},
     Fixture(kContactsFolder) + "fail\tSaveChanges\n"},
};

// The bars around each line make leading and trailing spaces visible.
void ShowLines(const char* title, const std::vector<std::string>& lines) {
  std::printf("  %s:\n", title);
  for (const std::string& line : lines) std::printf("    |%s|\n", line.c_str());
}

// Every load's record ends with nothing left alive and names no method that is
// not served; beyond that it is `expected`, or holds its lines in that order.
void CheckRecord(const std::string& load, const std::vector<std::string>& got, const Load& expected) {
  // A whole record must equal the expected one exactly; kReadRecord itself ends with "Unload
  // live=0". Otherwise the recorded lines are scanned once, and `next` advances on each match, so
  // the expected lines must appear in order with anything in between. Expecting {A, B} matches A,
  // x, B, "Unload live=0", but B, A, ... leaves next at 1 and fails. An empty expected list checks
  // only the " not served" lines and the last line.
  bool matches = true;
  if (expected.wholeRecord) {
    matches = got == expected.record;
  } else {
    size_t next = 0;
    for (const std::string& line : got) {
      if (next < expected.record.size() && line == expected.record[next]) ++next;
      if (line.find(" not served") != std::string::npos) matches = false;
    }
    matches = matches && next == expected.record.size() && !got.empty() && got.back() == "Unload live=0";
  }
  if (matches) return;
  Fail(load + ": the record differs");
  ShowLines(expected.wholeRecord ? "expected" : "expected in this order, ending with Unload live=0", expected.record);
  ShowLines("recorded", got);
}

// The two environment variables are set before the first load, and both files sit in the temporary
// folder.
void CheckRuns(const std::wstring& library, const std::wstring& folder) {
  std::wstring fixture = folder + L"outlook_mapi.txt", record = folder + L"outlook_mapi_calls.txt";
  SetEnvironmentVariableW(L"VM_OUTLOOK_MAPI_FIXTURE", fixture.c_str());
  SetEnvironmentVariableW(L"VM_OUTLOOK_MAPI_RECORD", record.c_str());
  for (const Run& run : kRuns) {
    Expect(WriteWhole(fixture, run.fixture), "the fixture is written");
    for (size_t i = 0; i < run.loads.size(); ++i) {
      const Load& load = run.loads[i];
      std::string name = std::string(run.name) + ", load " + std::to_string(i + 1);
      // The record is deleted before each load, so it holds only this load's lines. A load that
      // records nothing then fails the final-line check.
      DeleteFileW(record.c_str());
      Contacts contacts;
      {
        // The library is unloaded at the end of this block, and the record's last line is written
        // then. For that reason the record is read only after the block.
        UniqueModule module(LoadLibraryW(library.c_str()));
        // A load or export failure ends every remaining run, not just this one.
        if (!module) return Fail(name + ": cannot load " + Narrow(library));
        Api api = {Entry<LPMAPIINITIALIZE>(module.get(), "MAPIInitialize"),
                   Entry<LPMAPIUNINITIALIZE>(module.get(), "MAPIUninitialize"),
                   Entry<LPMAPIADMINPROFILES>(module.get(), "MAPIAdminProfiles"),
                   Entry<LPMAPILOGONEX>(module.get(), "MAPILogonEx"),
                   Entry<LPMAPIFREEBUFFER>(module.get(), "MAPIFreeBuffer")};
        if (!api.initialize || !api.uninitialize || !api.adminProfiles || !api.logon || !api.freeBuffer) {
          return Fail(name + ": the library lacks an entry point");
        }
        contacts = load.client(api);
      }
      if (contacts != load.contacts) {
        Fail(name + ": the contacts read differ");
        // A failed read, which is nothing, is shown as "(nothing)" so it can be told apart from an
        // empty list.
        ShowLines("expected", load.contacts.value_or(std::vector<std::string>{"(nothing)"}));
        ShowLines("read", contacts.value_or(std::vector<std::string>{"(nothing)"}));
      }
      CheckRecord(name, Lines(ReadWhole(record)), load);
    }
    // The fixture is compared once, after the run's last load.
    if (run.fixtureAfter && ReadWhole(fixture) != *run.fixtureAfter) {
      Fail(std::string(run.name) + ": the fixture written back differs");
      ShowLines("expected", Lines(*run.fixtureAfter));
      ShowLines("written", Lines(ReadWhole(fixture)));
    }
  }
}

}  // namespace

// The library is looked for beside this program. Every Expect and Fail that went wrong adds to
// g_failures, which decides the exit code.
int wmain() {
  std::wstring folder = ProgramFolder();
  TempFolder temp(L"vm-outlook-mapi-");
  if (folder.empty() || temp.path().empty()) {
    std::printf("FAILED: no program folder or temporary folder\n");
    return 1;
  }
  CheckRuns(folder + L"outlook_mapi_standin.dll", temp.path());
  if (g_failures == 0) std::printf("the Outlook MAPI stand-in served, recorded and wrote back what it was given\n");
  return g_failures == 0 ? 0 : 1;
}
