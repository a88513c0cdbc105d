// wab_standin.dll: the address book library as the mail client reads it, for
// the tests under Wine, where no address book exists. WABOpen hands out an
// address book and the library's object; the address book's personal container
// lists the contacts of a fixture file, and every call the client makes is
// appended to a record file the tests read. Nothing more of the address book is
// here: every other method answers MAPI_E_NO_SUPPORT and is recorded by name.
//
// The fixture, read anew by each WABOpen (VM_WAB_FIXTURE, else wab_contacts.txt
// beside this library; none at all is an empty address book), is UTF-8 text:
//
//   # a comment; blank lines are skipped too
//   fail GetPAB          that step fails (the names and errors are in kSteps);
//                        "fail NotContainer": OpenEntry hands out a mail user
//   3001001F=Ann Lee<TAB>39FE001F=ann@example.com<TAB>0FFF0102=0A0B
//                        any other line is one contact, one row of the table
//
// A contact's items are TTTTTTTT=VALUE, the property tag in 8 hex digits; the
// value's form follows the tag's type: PT_UNICODE the text, PT_STRING8 its bytes
// exactly as written, PT_BINARY the bytes in hex digits. A row holds its items
// in the line's order whatever columns the client asked for, so a test can
// offer both forms of one property and see which the client keeps. An item
// that is none of these is left out of its row.
//
// The record (VM_WAB_RECORD, else wab_calls.txt beside this library) gets one
// UTF-8 line per call: WABOpen, GetPAB, OpenEntry, GetContentsTable,
// "SetColumns 0FFF0102 3001001F" (every tag of the column set), GetRowCount,
// "QueryRows N" (the rows handed out), FreeBuffer ("FreeBuffer unknown" for a
// pointer that is no live buffer), the name of any method not served, and
// "Release Table" when an object's last reference goes (AddrBook, WABObject,
// Container, MailUser, Table; "Release Table again" once too often). Unloading
// the library adds "Unload live=N": the buffers and objects still alive, 0 when
// the client gave back everything it was handed.
//
// The memory is MAPI's: AllocateBuffer makes a buffer, AllocateMore one that
// belongs to it, and FreeBuffer of the first frees both. A row set is one
// buffer; each row's property array is a buffer of its own carrying its texts
// and bytes, so freeing every row's array and then the set frees it all.
#include <windows.h>
// (windows.h first: the MAPI headers build on its types)
#include <mapitags.h>
#include <mapix.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "mapi_buffers.h"
#include "messaging/wab_object_win32.h"
#include "standin_files.h"
#include "support/text.h"

namespace {

using mail_standin::FilePath;

// ---- The record ----

// Appends one line made of the parts.
void Note(std::string_view first, std::string_view second = {}, std::string_view third = {}) noexcept {
  try {
    std::string line;
    line.append(first).append(second).append(third).push_back('\n');
    mail_standin::Append(FilePath(L"VM_WAB_RECORD", L"wab_calls.txt"), line);
  } catch (...) {
    // Out of memory for one line: the record misses it, which its reader sees.
  }
}

std::string_view Number(unsigned long n, char (&text)[24]) {
  int length = std::snprintf(text, sizeof text, "%lu", n);
  return std::string_view(text, length > 0 ? static_cast<size_t>(length) : 0);
}

// ---- The fixture ----

enum Step { kWABOpen, kGetPAB, kOpenEntry, kNotContainer, kGetContentsTable, kSetColumns, kGetRowCount, kQueryRows };

// What "fail NAME" makes each step answer, in the order of Step.
struct StepFailure {
  const char* name;
  HRESULT error;
};
constexpr StepFailure kSteps[] = {
    {"WABOpen", MAPI_E_NOT_FOUND},
    {"GetPAB", MAPI_E_NOT_FOUND},
    {"OpenEntry", MAPI_E_UNKNOWN_ENTRYID},
    {"NotContainer", S_OK},
    {"GetContentsTable", MAPI_E_CALL_FAILED},
    {"SetColumns", MAPI_E_BAD_COLUMN},
    {"GetRowCount", MAPI_E_CALL_FAILED},
    {"QueryRows", MAPI_E_CALL_FAILED},
};
constexpr size_t kStepCount = sizeof kSteps / sizeof kSteps[0];
static_assert(kStepCount == kQueryRows + 1, "one failure for every step");

struct Property {
  ULONG tag = 0;
  std::u16string text;  // PT_UNICODE
  std::string bytes;    // PT_STRING8, PT_BINARY
};
using Row = std::vector<Property>;

struct Fixture {
  bool fails[kStepCount] = {};
  std::vector<Row> rows;
};

std::optional<unsigned> HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  return std::nullopt;
}

// TTTTTTTT=VALUE, or nothing when the item is none of the three forms.
std::optional<Property> ParseItem(std::string_view item) {
  if (item.size() < 9 || item[8] != '=') return std::nullopt;
  Property p;
  for (size_t i = 0; i < 8; ++i) {
    std::optional<unsigned> d = HexDigit(item[i]);
    if (!d) return std::nullopt;
    p.tag = (p.tag << 4) | *d;
  }
  std::string_view value = item.substr(9);
  switch (PROP_TYPE(p.tag)) {
    case PT_UNICODE:
      p.text = vm::Utf8ToUtf16(std::string(value).c_str());
      return p;
    case PT_STRING8:
      p.bytes = std::string(value);
      return p;
    case PT_BINARY:
      if (value.size() % 2 != 0) return std::nullopt;
      for (size_t i = 0; i < value.size(); i += 2) {
        std::optional<unsigned> high = HexDigit(value[i]), low = HexDigit(value[i + 1]);
        if (!high || !low) return std::nullopt;
        p.bytes.push_back(static_cast<char>((*high << 4) | *low));
      }
      return p;
    default:
      return std::nullopt;
  }
}

Row ParseContact(std::string_view line) {
  Row row;
  size_t at = 0;
  for (;;) {
    size_t tab = line.find('\t', at);
    std::string_view item = line.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at);
    if (std::optional<Property> p = ParseItem(item)) row.push_back(std::move(*p));
    if (tab == std::string_view::npos) break;
    at = tab + 1;
  }
  return row;
}

// "fail NAME": true when the line is one (a NAME not in kSteps is ignored).
bool ParseFailure(std::string_view line, Fixture& fixture) {
  constexpr std::string_view kFail = "fail ";
  if (line.substr(0, kFail.size()) != kFail) return false;
  std::string_view name = line.substr(kFail.size());
  size_t first = name.find_first_not_of(" \t"), last = name.find_last_not_of(" \t");
  name = first == std::string_view::npos ? std::string_view() : name.substr(first, last - first + 1);
  for (size_t i = 0; i < kStepCount; ++i) {
    if (name == kSteps[i].name) fixture.fails[i] = true;
  }
  return true;
}

std::shared_ptr<const Fixture> ReadFixture() {
  auto fixture = std::make_shared<Fixture>();
  std::optional<std::string> text = mail_standin::ReadWhole(FilePath(L"VM_WAB_FIXTURE", L"wab_contacts.txt"));
  if (!text) return fixture;
  mail_standin::ForEachLine(*text, [&](std::string_view line) {
    if (mail_standin::IsBlank(line) || line[0] == '#') return;
    if (ParseFailure(line, *fixture)) return;
    fixture->rows.push_back(ParseContact(line));
  });
  return fixture;
}

// ---- The buffers ----

using Buffers = mail_standin::MapiBuffers;

// Made when the library loads, and never freed: a function's static would be
// guarded through a thread-local slot that unloading never gives back.
Buffers* const g_buffers = new Buffers();

Buffers& TheBuffers() { return *g_buffers; }

// Objects handed out whose last reference has not gone yet.
LONG g_liveObjects = 0;

// ---- The objects ----

HRESULT Unsupported(const char* method) {
  Note(method);
  return MAPI_E_NO_SUPPORT;
}

// A method no client of ours should call: recorded, and answered "not served".
#define NOT_SERVED(method, ...) \
  HRESULT STDMETHODCALLTYPE method(__VA_ARGS__) override { return Unsupported(#method); }

// Reference counting and QueryInterface, shared by every object handed out.
// An object whose count reached zero is kept, dead, so that a client releasing
// it once too often is recorded instead of touching freed memory.
template <class Interface>
class Counted : public Interface {
 public:
  explicit Counted(const char* name) : name_(name) { InterlockedIncrement(&g_liveObjects); }
  // Only an object never handed out is destroyed (WABOpen short of memory).
  virtual ~Counted() {
    if (references_ > 0) InterlockedDecrement(&g_liveObjects);
  }
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (!IsEqualIID(iid, IID_IUnknown) && !Answers(iid)) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    *out = static_cast<Interface*>(this);
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  ULONG STDMETHODCALLTYPE Release() override {
    if (references_ <= 0) {
      Note("Release ", name_, " again");
      return 0;
    }
    LONG left = InterlockedDecrement(&references_);
    if (left == 0) {
      Note("Release ", name_);
      InterlockedDecrement(&g_liveObjects);
    }
    return static_cast<ULONG>(left);
  }

 protected:
  // The interfaces besides IUnknown that the object answers to.
  virtual bool Answers(REFIID iid) const = 0;

 private:
  const char* name_;
  LONG references_ = 1;
};

// The property methods the address book and the container both have, none served.
template <class Interface>
class PropertyObject : public Counted<Interface> {
 public:
  using Counted<Interface>::Counted;
  NOT_SERVED(GetLastError, HRESULT, ULONG, LPMAPIERROR*)
  NOT_SERVED(SaveChanges, ULONG)
  NOT_SERVED(GetProps, LPSPropTagArray, ULONG, ULONG*, LPSPropValue*)
  NOT_SERVED(GetPropList, ULONG, LPSPropTagArray*)
  NOT_SERVED(OpenProperty, ULONG, LPCIID, ULONG, ULONG, LPUNKNOWN*)
  NOT_SERVED(SetProps, ULONG, LPSPropValue, LPSPropProblemArray*)
  NOT_SERVED(DeleteProps, LPSPropTagArray, LPSPropProblemArray*)
  NOT_SERVED(CopyTo, ULONG, LPCIID, LPSPropTagArray, ULONG, LPMAPIPROGRESS, LPCIID, LPVOID, ULONG, LPSPropProblemArray*)
  NOT_SERVED(CopyProps, LPSPropTagArray, ULONG, LPMAPIPROGRESS, LPCIID, LPVOID, ULONG, LPSPropProblemArray*)
  NOT_SERVED(GetNamesFromIDs, LPSPropTagArray*, LPGUID, ULONG, ULONG*, LPMAPINAMEID**)
  NOT_SERVED(GetIDsFromNames, ULONG, LPMAPINAMEID*, ULONG, LPSPropTagArray*)
};

// Interface identifiers, spelled out here: the MAPI headers declare them for a
// library that defines them, and there is none to link.
constexpr GUID MapiGuid(unsigned long first) { return {first, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}}; }
constexpr GUID kIMAPITable = MapiGuid(0x00020301);
constexpr GUID kIMAPIProp = MapiGuid(0x00020303);
constexpr GUID kIAddrBook = MapiGuid(0x00020309);
constexpr GUID kIMailUser = MapiGuid(0x0002030A);
constexpr GUID kIMAPIContainer = MapiGuid(0x0002030B);
constexpr GUID kIABContainer = MapiGuid(0x0002030D);

// The personal address book's entry identifier: four flag bytes and a name.
constexpr BYTE kPabId[] = {0, 0, 0, 0, 'P', 'A', 'B', 0};

// Fills *rows with the rows [first, first + count) of the fixture.
HRESULT MakeRows(const std::vector<Row>& source, size_t first, size_t count, LPSRowSet* rows) {
  Buffers& buffers = TheBuffers();
  auto* set = static_cast<LPSRowSet>(buffers.Allocate(CbNewSRowSet(count)));
  if (set == nullptr) return MAPI_E_NOT_ENOUGH_MEMORY;
  for (size_t r = 0; r < count; ++r) {
    const Row& row = source[first + r];
    auto* values = static_cast<LPSPropValue>(buffers.Allocate(row.size() * sizeof(SPropValue)));
    bool ok = values != nullptr;
    for (size_t i = 0; ok && i < row.size(); ++i) {
      const Property& p = row[i];
      values[i].ulPropTag = p.tag;
      if (PROP_TYPE(p.tag) == PT_UNICODE) {
        auto* text = static_cast<WCHAR*>(buffers.AllocateMore((p.text.size() + 1) * sizeof(WCHAR), values));
        ok = text != nullptr;
        if (ok) {
          std::memcpy(text, p.text.data(), p.text.size() * sizeof(WCHAR));
          values[i].Value.lpszW = text;
        }
      } else if (PROP_TYPE(p.tag) == PT_STRING8) {
        auto* text = static_cast<char*>(buffers.AllocateMore(p.bytes.size() + 1, values));
        ok = text != nullptr;
        if (ok) {
          std::memcpy(text, p.bytes.data(), p.bytes.size());
          values[i].Value.lpszA = text;
        }
      } else {
        auto* bytes = static_cast<BYTE*>(buffers.AllocateMore(p.bytes.size(), values));
        ok = bytes != nullptr;
        if (ok) {
          std::memcpy(bytes, p.bytes.data(), p.bytes.size());
          values[i].Value.bin.cb = static_cast<ULONG>(p.bytes.size());
          values[i].Value.bin.lpb = bytes;
        }
      }
    }
    if (!ok) {
      buffers.Free(values);
      for (size_t done = 0; done < r; ++done) buffers.Free(set->aRow[done].lpProps);
      buffers.Free(set);
      return MAPI_E_NOT_ENOUGH_MEMORY;
    }
    set->aRow[r].cValues = static_cast<ULONG>(row.size());
    set->aRow[r].lpProps = values;
  }
  set->cRows = static_cast<ULONG>(count);
  *rows = set;
  return S_OK;
}

class Table : public Counted<IMAPITable> {
 public:
  explicit Table(std::shared_ptr<const Fixture> fixture) : Counted("Table"), fixture_(std::move(fixture)) {}

  HRESULT STDMETHODCALLTYPE SetColumns(LPSPropTagArray columns, ULONG) override {
    try {
      std::string line = "SetColumns";
      for (ULONG i = 0; columns != nullptr && i < columns->cValues; ++i) {
        char tag[16];
        std::snprintf(tag, sizeof tag, " %08lX", columns->aulPropTag[i]);
        line += tag;
      }
      Note(line);
    } catch (...) {
      return MAPI_E_NOT_ENOUGH_MEMORY;
    }
    if (fixture_->fails[kSetColumns]) return kSteps[kSetColumns].error;
    return columns == nullptr ? MAPI_E_INVALID_PARAMETER : S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetRowCount(ULONG, ULONG* count) override {
    Note("GetRowCount");
    if (fixture_->fails[kGetRowCount]) return kSteps[kGetRowCount].error;
    if (count == nullptr) return MAPI_E_INVALID_PARAMETER;
    *count = static_cast<ULONG>(fixture_->rows.size());
    return S_OK;
  }

  // From where the last call left off, as a table's cursor moves; asking for
  // none or backwards hands out none.
  HRESULT STDMETHODCALLTYPE QueryRows(LONG wanted, ULONG, LPSRowSet* rows) override {
    HRESULT result = S_OK;
    size_t count = 0;
    if (rows != nullptr) *rows = nullptr;
    if (fixture_->fails[kQueryRows]) {
      result = kSteps[kQueryRows].error;
    } else if (rows == nullptr) {
      result = MAPI_E_INVALID_PARAMETER;
    } else {
      size_t left = fixture_->rows.size() - cursor_;
      count = wanted <= 0 ? 0 : std::min(left, static_cast<size_t>(wanted));
      result = MakeRows(fixture_->rows, cursor_, count, rows);
      if (result != S_OK) count = 0;
    }
    cursor_ += count;
    char number[24];
    Note("QueryRows ", Number(static_cast<unsigned long>(count), number));
    return result;
  }

  NOT_SERVED(GetLastError, HRESULT, ULONG, LPMAPIERROR*)
  NOT_SERVED(Advise, ULONG, LPMAPIADVISESINK, ULONG*)
  NOT_SERVED(Unadvise, ULONG)
  NOT_SERVED(GetStatus, ULONG*, ULONG*)
  NOT_SERVED(QueryColumns, ULONG, LPSPropTagArray*)
  NOT_SERVED(SeekRow, BOOKMARK, LONG, LONG*)
  NOT_SERVED(SeekRowApprox, ULONG, ULONG)
  NOT_SERVED(QueryPosition, ULONG*, ULONG*, ULONG*)
  NOT_SERVED(FindRow, LPSRestriction, BOOKMARK, ULONG)
  NOT_SERVED(Restrict, LPSRestriction, ULONG)
  NOT_SERVED(CreateBookmark, BOOKMARK*)
  NOT_SERVED(FreeBookmark, BOOKMARK)
  NOT_SERVED(SortTable, LPSSortOrderSet, ULONG)
  NOT_SERVED(QuerySortOrder, LPSSortOrderSet*)
  NOT_SERVED(Abort)
  NOT_SERVED(ExpandRow, ULONG, LPBYTE, ULONG, ULONG, LPSRowSet*, ULONG*)
  NOT_SERVED(CollapseRow, ULONG, LPBYTE, ULONG, ULONG*)
  NOT_SERVED(WaitForCompletion, ULONG, ULONG, ULONG*)
  NOT_SERVED(GetCollapseState, ULONG, ULONG, LPBYTE, ULONG*, LPBYTE*)
  NOT_SERVED(SetCollapseState, ULONG, ULONG, LPBYTE, BOOKMARK*)

 protected:
  bool Answers(REFIID iid) const override { return IsEqualIID(iid, kIMAPITable); }

 private:
  std::shared_ptr<const Fixture> fixture_;
  size_t cursor_ = 0;
};

// The personal address book's container; with "fail NotContainer" the same
// entry opens as a mail user instead, which answers to none of the container's
// interfaces.
class Container : public PropertyObject<IABContainer> {
 public:
  Container(std::shared_ptr<const Fixture> fixture, bool mailUser)
      : PropertyObject(mailUser ? "MailUser" : "Container"), fixture_(std::move(fixture)), mailUser_(mailUser) {}

  HRESULT STDMETHODCALLTYPE GetContentsTable(ULONG, LPMAPITABLE* table) override {
    Note("GetContentsTable");
    if (table != nullptr) *table = nullptr;
    if (fixture_->fails[kGetContentsTable]) return kSteps[kGetContentsTable].error;
    if (table == nullptr) return MAPI_E_INVALID_PARAMETER;
    auto* made = new (std::nothrow) Table(fixture_);
    if (made == nullptr) return MAPI_E_NOT_ENOUGH_MEMORY;
    *table = made;
    return S_OK;
  }

  NOT_SERVED(GetHierarchyTable, ULONG, LPMAPITABLE*)
  NOT_SERVED(OpenEntry, ULONG, LPENTRYID, LPCIID, ULONG, ULONG*, LPUNKNOWN*)
  NOT_SERVED(SetSearchCriteria, LPSRestriction, LPENTRYLIST, ULONG)
  NOT_SERVED(GetSearchCriteria, ULONG, LPSRestriction*, LPENTRYLIST*, ULONG*)
  NOT_SERVED(CreateEntry, ULONG, LPENTRYID, ULONG, LPMAPIPROP*)
  NOT_SERVED(CopyEntries, LPENTRYLIST, ULONG, LPMAPIPROGRESS, ULONG)
  NOT_SERVED(DeleteEntries, LPENTRYLIST, ULONG)
  NOT_SERVED(ResolveNames, LPSPropTagArray, ULONG, LPADRLIST, LPFlagList)

 protected:
  bool Answers(REFIID iid) const override {
    if (IsEqualIID(iid, kIMAPIProp)) return true;
    if (mailUser_) return IsEqualIID(iid, kIMailUser);
    return IsEqualIID(iid, kIMAPIContainer) || IsEqualIID(iid, kIABContainer);
  }

 private:
  std::shared_ptr<const Fixture> fixture_;
  bool mailUser_;
};

class AddrBook : public PropertyObject<IAddrBook> {
 public:
  explicit AddrBook(std::shared_ptr<const Fixture> fixture)
      : PropertyObject("AddrBook"), fixture_(std::move(fixture)) {}

  HRESULT STDMETHODCALLTYPE GetPAB(ULONG* size, LPENTRYID* id) override {
    Note("GetPAB");
    if (id != nullptr) *id = nullptr;
    if (fixture_->fails[kGetPAB]) return kSteps[kGetPAB].error;
    if (size == nullptr || id == nullptr) return MAPI_E_INVALID_PARAMETER;
    void* copy = TheBuffers().Allocate(sizeof kPabId);
    if (copy == nullptr) return MAPI_E_NOT_ENOUGH_MEMORY;
    std::memcpy(copy, kPabId, sizeof kPabId);
    *size = sizeof kPabId;
    *id = static_cast<LPENTRYID>(copy);
    return S_OK;
  }

  // Only the identifier GetPAB hands out opens.
  HRESULT STDMETHODCALLTYPE OpenEntry(ULONG size, LPENTRYID id, LPCIID, ULONG, ULONG* type,
                                      LPUNKNOWN* opened) override {
    Note("OpenEntry");
    if (opened != nullptr) *opened = nullptr;
    if (fixture_->fails[kOpenEntry]) return kSteps[kOpenEntry].error;
    if (type == nullptr || opened == nullptr) return MAPI_E_INVALID_PARAMETER;
    if (size != sizeof kPabId || id == nullptr || std::memcmp(id, kPabId, sizeof kPabId) != 0) {
      return MAPI_E_UNKNOWN_ENTRYID;
    }
    bool mailUser = fixture_->fails[kNotContainer];
    auto* made = new (std::nothrow) Container(fixture_, mailUser);
    if (made == nullptr) return MAPI_E_NOT_ENOUGH_MEMORY;
    *type = mailUser ? MAPI_MAILUSER : MAPI_ABCONT;
    *opened = static_cast<IABContainer*>(made);
    return S_OK;
  }

  NOT_SERVED(CompareEntryIDs, ULONG, LPENTRYID, ULONG, LPENTRYID, ULONG, ULONG*)
  NOT_SERVED(Advise, ULONG, LPENTRYID, ULONG, LPMAPIADVISESINK, ULONG*)
  NOT_SERVED(Unadvise, ULONG)
  NOT_SERVED(CreateOneOff, LPTSTR, LPTSTR, LPTSTR, ULONG, ULONG*, LPENTRYID*)
  NOT_SERVED(NewEntry, ULONG_PTR, ULONG, ULONG, LPENTRYID, ULONG, LPENTRYID, ULONG*, LPENTRYID*)
  NOT_SERVED(ResolveName, ULONG_PTR, ULONG, LPTSTR, LPADRLIST)
  NOT_SERVED(Address, ULONG_PTR*, LPADRPARM, LPADRLIST*)
  NOT_SERVED(Details, ULONG*, LPFNDISMISS, LPVOID, ULONG, LPENTRYID, LPFNBUTTON, LPVOID, LPTSTR, ULONG)
  NOT_SERVED(RecipOptions, ULONG_PTR, ULONG, LPADRENTRY)
  NOT_SERVED(QueryDefaultRecipOpt, LPTSTR, ULONG, ULONG*, LPSPropValue*)
  NOT_SERVED(SetPAB, ULONG, LPENTRYID)
  NOT_SERVED(GetDefaultDir, ULONG*, LPENTRYID*)
  NOT_SERVED(SetDefaultDir, ULONG, LPENTRYID)
  NOT_SERVED(GetSearchPath, ULONG, LPSRowSet*)
  NOT_SERVED(SetSearchPath, ULONG, LPSRowSet)
  NOT_SERVED(PrepareRecips, ULONG, LPSPropTagArray, LPADRLIST)

 protected:
  bool Answers(REFIID iid) const override { return IsEqualIID(iid, kIMAPIProp) || IsEqualIID(iid, kIAddrBook); }

 private:
  std::shared_ptr<const Fixture> fixture_;
};

// The library's object has no interface identifier of its own to answer to.
class WabObject : public Counted<IWABObject> {
 public:
  WabObject() : Counted("WABObject") {}

  HRESULT STDMETHODCALLTYPE AllocateBuffer(ULONG size, LPVOID* buffer) override {
    if (buffer == nullptr) return MAPI_E_INVALID_PARAMETER;
    *buffer = TheBuffers().Allocate(size);
    return *buffer != nullptr ? S_OK : MAPI_E_NOT_ENOUGH_MEMORY;
  }
  HRESULT STDMETHODCALLTYPE AllocateMore(ULONG size, LPVOID parent, LPVOID* buffer) override {
    if (buffer == nullptr) return MAPI_E_INVALID_PARAMETER;
    *buffer = TheBuffers().AllocateMore(size, parent);
    return *buffer != nullptr ? S_OK : MAPI_E_INVALID_PARAMETER;
  }
  // Freeing nothing is allowed, as MAPI's own FreeBuffer allows it.
  HRESULT STDMETHODCALLTYPE FreeBuffer(LPVOID buffer) override {
    if (buffer != nullptr && !TheBuffers().Free(buffer)) {
      Note("FreeBuffer unknown");
      return MAPI_E_INVALID_PARAMETER;
    }
    Note("FreeBuffer");
    return S_OK;
  }

  NOT_SERVED(GetLastError, HRESULT, ULONG, LPMAPIERROR*)
  NOT_SERVED(Backup, LPSTR)
  NOT_SERVED(Import, LPSTR)
  NOT_SERVED(Find, IAddrBook*, HWND)
  NOT_SERVED(VCardDisplay, IAddrBook*, HWND, LPSTR)
  NOT_SERVED(LDAPUrl, IAddrBook*, HWND, ULONG, LPSTR, IMailUser**)
  NOT_SERVED(VCardCreate, IAddrBook*, ULONG, LPSTR, IMailUser*)
  NOT_SERVED(VCardRetrieve, IAddrBook*, ULONG, LPSTR, IMailUser**)
  NOT_SERVED(GetMe, IAddrBook*, ULONG, DWORD*, SBinary*, HWND)
  NOT_SERVED(SetMe, IAddrBook*, ULONG, SBinary, HWND)

 protected:
  bool Answers(REFIID) const override { return false; }
};

}  // namespace

extern "C" HRESULT WINAPI WABOpen(IAddrBook** addressBook, IWABObject** wabObject, void*, DWORD) {
  Note("WABOpen");
  if (addressBook != nullptr) *addressBook = nullptr;
  if (wabObject != nullptr) *wabObject = nullptr;
  std::shared_ptr<const Fixture> fixture;
  try {
    fixture = ReadFixture();
  } catch (...) {
    return MAPI_E_NOT_ENOUGH_MEMORY;
  }
  if (fixture->fails[kWABOpen]) return kSteps[kWABOpen].error;
  if (addressBook == nullptr || wabObject == nullptr) return MAPI_E_INVALID_PARAMETER;
  std::unique_ptr<AddrBook> book(new (std::nothrow) AddrBook(fixture));
  std::unique_ptr<WabObject> object(new (std::nothrow) WabObject());
  if (!book || !object) return MAPI_E_NOT_ENOUGH_MEMORY;
  *addressBook = book.release();
  *wabObject = object.release();
  return S_OK;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_DETACH) {
    char number[24];
    Note("Unload live=", Number(static_cast<unsigned long>(TheBuffers().Live() + g_liveObjects), number));
  }
  return TRUE;
}
