// outlook_automation_standin.dll: Outlook's automation server as the Outlook
// mail client drives it, for the tests under Wine, where there is no Outlook.
// Registered under Outlook.Application's class identifier by its own
// DllRegisterServer (see Registration below for where), it makes the
// application object and, through its CreateItem, the four kinds of item the
// client fills: mail (0), appointment (1), contact (2) and task (3). Nothing is
// shown, saved or sent: every step the client takes is appended to a record
// the tests read.
//
// Only late binding is served, as the client uses it: GetIDsOfNames one name at
// a time and Invoke. An item knows the names the client gives it (kKinds) and
// no others, so a misspelt name fails where the client asks for it; its own
// interface (_MailItem, …) is the same IDispatch object.
//
// The record (VM_OUTLOOK_RECORD, else outlook_items.txt beside this library)
// gets one UTF-8 line per step, appended as it happens:
//
//   create application            a new application object
//   create item 2                 CreateItem(2)
//   put FullName=Ann Lee          a text; CR, LF and a backslash as \r, \n, \\ (two)
//   put DueDate=2024-03-07 14:45  a date, to the minute
//   put Body=(type 0x3)           a value of any other type: its VARTYPE
//   attach C:\tmp\plan.txt        Attachments.Add, the path as given
//   save 2 / display 3            the item's Save or Display, with its type
//   release item 2                the last reference to an item went
//   release application           … to the application
//   release item 2 again          a Release after the last one (objects are
//                                 never freed, so this is recorded, not a crash)
//   unload live=0                 this library unloaded: the objects still held
//
// A step the control file makes fail is recorded with "failed " in front of its
// line ("failed create application", "failed put Subject=Lunch", "failed save 2").
//
// The control file (VM_OUTLOOK_CONTROL, else outlook_control.txt beside this
// library; none means everything succeeds) is read at each step, one line each:
//
//   fail create        the class factory answers REGDB_E_CLASSNOTREG
//   fail item N        CreateItem(N) raises an exception
//   no interface N     an item of type N answers only IUnknown and IDispatch
//   fail put NAME      putting that property (named as in the record) raises
//   fail save          every Save raises; "fail display" every Display
//
// An exception is DISP_E_EXCEPTION with the EXCEPINFO filled in, as Outlook
// raises its own.
//
// A contact item saved is also added to the Extended MAPI stand-in's fixture
// when VM_OUTLOOK_MAPI_FIXTURE names one (see StoreContact), so that the two
// stand-ins play one Outlook: what is saved here is read there.
#include <windows.h>
// (windows.h first: the COM headers build on its types)
#include <ole2.h>
#include <oleauto.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "standin_files.h"
#include "support/win32_owners.h"

namespace {

using vm::win::Narrow;
using vm::win::UniqueFile;
using vm::win::UniqueRegKey;

// ---- Identifiers ----

constexpr GUID OutlookGuid(unsigned long first) { return {first, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}}; }

constexpr CLSID kClsidApplication = OutlookGuid(0x0006F03A);
constexpr IID kIidApplication = OutlookGuid(0x00063001);
constexpr IID kIidAttachments = OutlookGuid(0x0006303C);
constexpr wchar_t kClassIdText[] = L"{0006F03A-0000-0000-C000-000000000046}";
constexpr wchar_t kProgId[] = L"Outlook.Application";

// ---- What each kind of item knows ----

struct ItemKind {
  IID iid;
  const wchar_t* const* properties;
  size_t propertyCount;
  bool hasAttachments;
};

constexpr const wchar_t* kMailProperties[] = {L"To", L"Subject", L"Body"};
constexpr const wchar_t* kAppointmentProperties[] = {L"Subject", L"Body", L"RequiredAttendees", L"Start"};
constexpr const wchar_t* kContactProperties[] = {L"FullName",
                                                 L"Email1Address",
                                                 L"Email1AddressType",
                                                 L"BusinessTelephoneNumber",
                                                 L"HomeTelephoneNumber",
                                                 L"MobileTelephoneNumber",
                                                 L"HomeAddress",
                                                 L"BusinessFaxNumber"};
constexpr const wchar_t* kTaskProperties[] = {L"Subject", L"Body", L"DueDate"};

template <size_t N>
constexpr ItemKind Kind(unsigned long iid, const wchar_t* const (&properties)[N], bool hasAttachments) {
  return {OutlookGuid(iid), properties, N, hasAttachments};
}

// Indexed by the type CreateItem takes.
constexpr ItemKind kKinds[] = {
    Kind(0x00063034, kMailProperties, true),          // _MailItem
    Kind(0x00063033, kAppointmentProperties, false),  // _AppointmentItem
    Kind(0x00063021, kContactProperties, false),      // _ContactItem
    Kind(0x00063035, kTaskProperties, false),         // _TaskItem
};
constexpr int kKindCount = static_cast<int>(sizeof kKinds / sizeof kKinds[0]);

// An item's properties are 1…n; its methods and those of the other objects
// lie apart from them.
constexpr DISPID kDispSave = 0x100;
constexpr DISPID kDispDisplay = 0x101;
constexpr DISPID kDispAttachments = 0x102;
constexpr DISPID kDispCreateItem = 0x200;
constexpr DISPID kDispAdd = 0x300;

struct Member {
  const wchar_t* name;
  DISPID id;
};

// ---- Files ----

HMODULE g_module = nullptr;

// This library's full path; empty if unknown.
std::wstring OwnPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(g_module, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return std::wstring();
    if (n < path.size()) return path.substr(0, n);
    if (path.size() >= 32768) return std::wstring();
    path.resize(path.size() * 2);
  }
}

std::wstring OwnFolder() {
  std::wstring path = OwnPath();
  size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

// The file the variable names when it is set and not empty, else `besideUs`.
// Looked up at every step: a test points each run at files of its own.
std::wstring FilePath(const wchar_t* variable, const wchar_t* besideUs) {
  DWORD size = GetEnvironmentVariableW(variable, nullptr, 0);
  if (size > 1) {
    std::wstring value(size, L'\0');
    DWORD n = GetEnvironmentVariableW(variable, value.data(), size);
    if (n > 0 && n < size) return value.substr(0, n);
  }
  return OwnFolder() + besideUs;
}

// Appends one line, opening and closing the file each time: a test reads the
// record while this library is still loaded, and nothing waits in a buffer if
// the program dies. Never throws: a line that cannot be written is missing
// from the record, which its reader sees.
void Note(std::string_view first, std::string_view second = {}) noexcept {
  try {
    std::string line;
    line.append(first).append(second).push_back('\n');
    UniqueFile file(CreateFileW(FilePath(L"VM_OUTLOOK_RECORD", L"outlook_items.txt").c_str(), FILE_APPEND_DATA,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
    if (!file) return;
    DWORD written = 0;
    WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  } catch (...) {
    // Out of memory for one line: the record misses it.
  }
}

// True when the control file holds the line (spaces, tabs and a carriage
// return around it do not count). No file, or one that cannot be read: false.
bool Controlled(std::string_view wanted) {
  UniqueFile file(CreateFileW(FilePath(L"VM_OUTLOOK_CONTROL", L"outlook_control.txt").c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr));
  if (!file) return false;
  std::string text;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(file.get(), chunk, sizeof chunk, &got, nullptr) && got > 0) text.append(chunk, got);
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string_view line = std::string_view(text).substr(at, end - at);
    size_t first = line.find_first_not_of(" \t\r"), last = line.find_last_not_of(" \t\r");
    if (first != std::string_view::npos && line.substr(first, last - first + 1) == wanted) return true;
    at = end + 1;
  }
  return false;
}

// ---- Texts ----

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\\') {
      out += "\\\\";
    } else {
      out += c;
    }
  }
  return out;
}

// A path cannot hold a line break; should one come, it stays on its line.
std::string OneLine(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

std::string FromBstr(BSTR text) { return Narrow(text, text != nullptr ? SysStringLen(text) : 0); }

std::string Number(long n) { return std::to_string(n); }

// ---- Arguments ----

// A VARIANT of our own, cleared when done.
class Variant {
 public:
  Variant() { VariantInit(&v_); }
  ~Variant() { VariantClear(&v_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  VARIANT* get() { return &v_; }
  const VARIANT& operator*() const { return v_; }

 private:
  VARIANT v_;
};

// A caller may pass any argument by reference to a VARIANT of its own (script
// hosts do, and a VARIANT may refer to another): followed a few steps down.
const VARIANT* Referred(const VARIANT* v) {
  for (int depth = 0; depth < 8 && v != nullptr && V_VT(v) == (VT_BYREF | VT_VARIANT); ++depth) v = V_VARIANTREF(v);
  return v != nullptr && V_VT(v) == (VT_BYREF | VT_VARIANT) ? nullptr : v;
}

// An argument left out by a caller that names a later one.
bool IsMissing(const VARIANT* v) {
  v = Referred(v);
  return v != nullptr && V_VT(v) == VT_ERROR && V_ERROR(v) == DISP_E_PARAMNOTFOUND;
}

// IDispatch hands the arguments over last first: the one at `position` in the
// call is rgvarg[cArgs - 1 - position].
UINT Slot(const DISPPARAMS* params, UINT position) { return params->cArgs - 1 - position; }
const VARIANT* ArgumentAt(const DISPPARAMS* params, UINT position) {
  return Referred(&params->rgvarg[Slot(params, position)]);
}

// The argument by value (a reference to a text, a date or a number read
// through); false when there is none to copy.
bool CopyArgument(const DISPPARAMS* params, UINT position, Variant& out) {
  const VARIANT* v = ArgumentAt(params, position);
  // (VariantCopyInd only reads its source, whatever its declaration says.)
  return v != nullptr && SUCCEEDED(VariantCopyInd(out.get(), const_cast<VARIANT*>(v)));
}

std::optional<long> WholeNumber(const DISPPARAMS* params, UINT position) {
  Variant value;
  if (!CopyArgument(params, position, value)) return std::nullopt;
  switch (V_VT(&*value)) {
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_I8:
    case VT_INT:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UI8:
    case VT_UINT:
      break;
    default:
      return std::nullopt;
  }
  Variant number;
  if (FAILED(VariantChangeType(number.get(), value.get(), 0, VT_I4))) return std::nullopt;
  return V_I4(&*number);
}

std::string DateText(DATE date) {
  SYSTEMTIME t = {};
  if (!VariantTimeToSystemTime(date, &t)) return "(date out of range)";
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute);
  return text;
}

std::string TypeText(VARTYPE type) {
  char text[24];
  std::snprintf(text, sizeof text, "(type 0x%X)", static_cast<unsigned>(type));
  return text;
}

// A property's new value as the record shows it.
// The text of a string argument as given, or nothing for another type.
std::optional<std::string> RawText(const DISPPARAMS* params) {
  Variant value;
  if (!CopyArgument(params, 0, value) || V_VT(&*value) != VT_BSTR) return std::nullopt;
  return FromBstr(V_BSTR(&*value));
}

std::string ValueText(const DISPPARAMS* params) {
  Variant value;
  if (!CopyArgument(params, 0, value)) {
    const VARIANT* v = &params->rgvarg[Slot(params, 0)];
    return TypeText(V_VT(v));
  }
  switch (V_VT(&*value)) {
    case VT_BSTR:
      return Escaped(FromBstr(V_BSTR(&*value)));
    case VT_DATE:
      return DateText(V_DATE(&*value));
    default:
      return TypeText(V_VT(&*value));
  }
}

// DISP_E_EXCEPTION with the text, as Outlook raises its errors.
HRESULT Raise(EXCEPINFO* exception, const wchar_t* text) {
  if (exception != nullptr) {
    *exception = EXCEPINFO{};
    exception->bstrSource = SysAllocString(L"Outlook stand-in");
    exception->bstrDescription = SysAllocString(text);
    exception->scode = E_FAIL;
  }
  return DISP_E_EXCEPTION;
}

HRESULT TypeMismatch(const DISPPARAMS* params, UINT position, UINT* argumentError) {
  if (argumentError != nullptr) *argumentError = Slot(params, position);
  return DISP_E_TYPEMISMATCH;
}

// A method's call: no named arguments, and between `least` and `most` in all.
HRESULT CheckMethodCall(WORD flags, const DISPPARAMS* params, UINT least, UINT most) {
  if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
  if (params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
  if (params->cArgs < least || params->cArgs > most) return DISP_E_BADPARAMCOUNT;
  return S_OK;
}

void HandOver(IDispatch* object, VARIANT* result) {
  if (result == nullptr) {
    object->Release();
    return;
  }
  VariantInit(result);
  V_VT(result) = VT_DISPATCH;
  V_DISPATCH(result) = object;
}

// ---- Objects ----

// What is alive: objects handed out and not yet released, server locks, and
// references to the class factory. Unloading reports the first.
LONG g_liveObjects = 0;
LONG g_locks = 0;

// The IDispatch all the objects here share: reference counting, the look-up
// of names in the object's members, and Invoke's checks before the object's
// own Call. An object is never freed, so a client that releases it once too
// often is recorded instead of bringing this library down.
class DispatchObject : public IDispatch {
 public:
  DispatchObject() { InterlockedIncrement(&g_liveObjects); }
  DispatchObject(const DispatchObject&) = delete;
  DispatchObject& operator=(const DispatchObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IDispatch) && !Answers(iid)) return E_NOINTERFACE;
    AddRef();
    *out = static_cast<IDispatch*>(this);
    return S_OK;
  }

  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

  // The last reference going is recorded once; any Release after it (or after
  // an AddRef that brought the released object back) is one too many.
  ULONG STDMETHODCALLTYPE Release() override {
    LONG left = InterlockedDecrement(&references_);
    if (left > 0) return static_cast<ULONG>(left);
    if (left < 0) InterlockedIncrement(&references_);
    bool again = InterlockedExchange(&released_, 1) != 0;
    if (!again) InterlockedDecrement(&g_liveObjects);
    if (!Name().empty()) Note("release ", again ? Name() + " again" : Name());
    return 0;
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info != nullptr) *info = nullptr;
    return DISP_E_BADINDEX;
  }

  // The first name is the member's; any more would be its arguments' names,
  // which no member here takes.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    if (names == nullptr || ids == nullptr) return E_POINTER;
    if (count == 0) return E_INVALIDARG;
    HRESULT result = S_OK;
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    if (names[0] == nullptr) return DISP_E_UNKNOWNNAME;
    Visit([&](const Member& member) {
      if (ids[0] == DISPID_UNKNOWN && CompareStringOrdinal(names[0], -1, member.name, -1, TRUE) == CSTR_EQUAL) {
        ids[0] = member.id;
      }
    });
    if (ids[0] == DISPID_UNKNOWN || count > 1) result = DISP_E_UNKNOWNNAME;
    return result;
  }

  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* exception, UINT* argumentError) override {
    if (!IsEqualIID(iid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    if (params == nullptr) return E_POINTER;
    if ((params->cArgs > 0 && params->rgvarg == nullptr) ||
        (params->cNamedArgs > 0 && params->rgdispidNamedArgs == nullptr) || params->cNamedArgs > params->cArgs) {
      return E_INVALIDARG;
    }
    try {
      return Call(id, flags, params, result, exception, argumentError);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }

 protected:
  // Not virtual: objects are never deleted (see above).
  ~DispatchObject() = default;

  // An interface answered besides IUnknown and IDispatch.
  virtual bool Answers(REFIID) { return false; }
  // Calls `visit` with each member.
  virtual void Visit(const std::function<void(const Member&)>&) {}
  virtual HRESULT Call(DISPID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) { return DISP_E_MEMBERNOTFOUND; }
  // The object's name in the record ("item 2"); empty for those not recorded.
  virtual std::string Name() const { return std::string(); }

 private:
  LONG references_ = 1;
  LONG released_ = 0;
};

// What Attachments.Add hands back: something to hold and let go, no more.
class Attachment : public DispatchObject {};

class Attachments : public DispatchObject {
 protected:
  bool Answers(REFIID iid) override { return IsEqualIID(iid, kIidAttachments); }
  void Visit(const std::function<void(const Member&)>& visit) override { visit({L"Add", kDispAdd}); }

  // Add(Source, [Type], [Position], [DisplayName]): the client gives the source
  // alone; the others are left out or passed as missing.
  HRESULT Call(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT* argumentError) override {
    if (id != kDispAdd) return DISP_E_MEMBERNOTFOUND;
    if (HRESULT checked = CheckMethodCall(flags, params, 1, 4); FAILED(checked)) return checked;
    Variant source;
    if (!CopyArgument(params, 0, source) || V_VT(&*source) != VT_BSTR) {
      return TypeMismatch(params, 0, argumentError);
    }
    for (UINT position = 1; position < params->cArgs; ++position) {
      if (!IsMissing(&params->rgvarg[Slot(params, position)])) return TypeMismatch(params, position, argumentError);
    }
    Note("attach ", OneLine(FromBstr(V_BSTR(&*source))));
    HandOver(new Attachment, result);
    return S_OK;
  }
};

// ---- Saved contacts ----

// Outlook keeps a saved contact in its default contacts folder, where its
// contacts are then read through MAPI. When the MAPI stand-in's fixture is
// named (VM_OUTLOOK_MAPI_FIXTURE), a saved contact is added to it as that
// library reads it: to the folder the inbox names as the contacts folder, else
// the first folder of a contacts class.
constexpr int kContactItem = 2;

std::string FixtureEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else
      out += c;
  }
  return out;
}

void StoreContact(const std::map<std::string, std::string>& texts) {
  wchar_t path[32768];
  DWORD n = GetEnvironmentVariableW(L"VM_OUTLOOK_MAPI_FIXTURE", path, 32768);
  if (n == 0 || n >= 32768) return;
  std::optional<std::string> fixture = mail_standin::ReadWhole(std::wstring(path, n));
  if (!fixture) return;
  std::string folder, firstContacts;
  mail_standin::ForEachLine(*fixture, [&](std::string_view line) {
    std::vector<std::string_view> fields;
    for (size_t at = 0; at <= line.size();) {
      size_t tab = line.find('\t', at);
      if (tab == std::string_view::npos) tab = line.size();
      fields.push_back(line.substr(at, tab - at));
      at = tab + 1;
    }
    if (fields.size() < 5 || fields[0] != "folder") return;
    if (std::find(fields.begin() + 5, fields.end(), "contacts") != fields.end()) folder = fields[1];
    if (firstContacts.empty() && fields[4].substr(0, 11) == "IPF.Contact") firstContacts = fields[1];
  });
  if (folder.empty()) folder = firstContacts.empty() ? "top" : firstContacts;
  static int saved = 0;
  std::string line =
      "contact\tsaved-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++saved) + "\t" + folder;
  const std::pair<const char*, const char*> fields[] = {
      {"FullName", "name"},
      {"BusinessTelephoneNumber", "business"},
      {"HomeTelephoneNumber", "home"},
      {"MobileTelephoneNumber", "mobile"},
      {"BusinessFaxNumber", "fax"},
      {"HomeAddress", "postal"},
      {"Email1Address", "email1"},
  };
  for (const auto& [property, field] : fields) {
    auto found = texts.find(property);
    if (found != texts.end()) line += std::string("\t") + field + "=" + FixtureEscaped(found->second);
  }
  const bool endsLine = fixture->empty() || fixture->back() == '\n';
  mail_standin::Append(std::wstring(path, n), (endsLine ? "" : "\n") + line + "\n");
}

class Item : public DispatchObject {
 public:
  explicit Item(int type) : type_(type), kind_(kKinds[type]) {}

 protected:
  bool Answers(REFIID iid) override {
    return IsEqualIID(iid, kind_.iid) && !Controlled("no interface " + Number(type_));
  }

  void Visit(const std::function<void(const Member&)>& visit) override {
    for (size_t i = 0; i < kind_.propertyCount; ++i) visit({kind_.properties[i], static_cast<DISPID>(i + 1)});
    visit({L"Save", kDispSave});
    visit({L"Display", kDispDisplay});
    if (kind_.hasAttachments) visit({L"Attachments", kDispAttachments});
  }

  HRESULT Call(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
               UINT* argumentError) override {
    if (id >= 1 && static_cast<size_t>(id) <= kind_.propertyCount) {
      return Put(Narrow(kind_.properties[id - 1]), flags, params, exception, argumentError);
    }
    switch (id) {
      case kDispSave:
        return Act("save", flags, params, exception);
      case kDispDisplay:
        return Act("display", flags, params, exception);
      case kDispAttachments:
        if (!kind_.hasAttachments) break;
        if (!(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
        if (params->cArgs != 0) return DISP_E_BADPARAMCOUNT;
        if (result != nullptr) HandOver(new Attachments, result);
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }

  std::string Name() const override { return "item " + Number(type_); }

 private:
  // A property put: one argument, the one named DISPID_PROPERTYPUT.
  HRESULT Put(const std::string& name, WORD flags, DISPPARAMS* params, EXCEPINFO* exception, UINT* argumentError) {
    if (!(flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF))) return DISP_E_MEMBERNOTFOUND;
    if (params->cArgs != 1) return DISP_E_BADPARAMCOUNT;
    if (params->cNamedArgs != 1 || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT) {
      if (argumentError != nullptr) *argumentError = 0;
      return DISP_E_PARAMNOTFOUND;
    }
    std::string line = "put " + name + "=" + ValueText(params);
    if (Controlled("fail put " + name)) {
      Note("failed ", line);
      return Raise(exception, L"The property cannot be set (the control file says so).");
    }
    Note(line);
    if (std::optional<std::string> text = RawText(params)) texts_[name] = *text;
    return S_OK;
  }

  // Save or Display: no arguments (Display's Modal left out, or passed as missing).
  HRESULT Act(const char* what, WORD flags, DISPPARAMS* params, EXCEPINFO* exception) {
    bool display = std::string_view(what) == "display";
    if (HRESULT checked = CheckMethodCall(flags, params, 0, display ? 1 : 0); FAILED(checked)) return checked;
    if (params->cArgs == 1 && !IsMissing(&params->rgvarg[0])) return DISP_E_BADPARAMCOUNT;
    std::string line = std::string(what) + " " + Number(type_);
    if (Controlled(std::string("fail ") + what)) {
      Note("failed ", line);
      return Raise(exception, display ? L"The item cannot be shown (the control file says so)."
                                      : L"The item cannot be saved (the control file says so).");
    }
    Note(line);
    if (!display && type_ == kContactItem) StoreContact(texts_);
    return S_OK;
  }

  int type_;
  const ItemKind& kind_;
  std::map<std::string, std::string> texts_;  // the texts put, by property
};

class Application : public DispatchObject {
 public:
  Application() { Note("create application"); }

 protected:
  bool Answers(REFIID iid) override { return IsEqualIID(iid, kIidApplication); }
  void Visit(const std::function<void(const Member&)>& visit) override { visit({L"CreateItem", kDispCreateItem}); }
  std::string Name() const override { return "application"; }

  // CreateItem(ItemType): 0 mail, 1 appointment, 2 contact, 3 task.
  HRESULT Call(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
               UINT* argumentError) override {
    if (id != kDispCreateItem) return DISP_E_MEMBERNOTFOUND;
    if (HRESULT checked = CheckMethodCall(flags, params, 1, 1); FAILED(checked)) return checked;
    std::optional<long> type = WholeNumber(params, 0);
    if (!type) return TypeMismatch(params, 0, argumentError);
    std::string line = "create item " + Number(*type);
    if (*type < 0 || *type >= kKindCount) {
      Note("failed ", line);
      return Raise(exception, L"This stand-in makes mail, appointments, contacts and tasks only.");
    }
    if (Controlled("fail item " + Number(*type))) {
      Note("failed ", line);
      return Raise(exception, L"The item cannot be created (the control file says so).");
    }
    Note(line);
    HandOver(new Item(static_cast<int>(*type)), result);
    return S_OK;
  }
};

class ClassFactory : public IClassFactory {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IClassFactory)) return E_NOINTERFACE;
    AddRef();
    *out = static_cast<IClassFactory*>(this);
    return S_OK;
  }
  // One factory for the library's lifetime: its references hold the library.
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&g_locks)); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(InterlockedDecrement(&g_locks)); }

  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    try {
      // The client's way of learning that Outlook is not installed.
      if (Controlled("fail create")) {
        Note("failed create application");
        return REGDB_E_CLASSNOTREG;
      }
      auto* application = new Application;
      HRESULT result = application->QueryInterface(iid, out);
      application->Release();
      return result;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }

  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
    if (lock) {
      InterlockedIncrement(&g_locks);
    } else {
      InterlockedDecrement(&g_locks);
    }
    return S_OK;
  }
};

ClassFactory g_factory;

// ---- Registration ----

// Where the registration goes. The user's own classes (HKCU\Software\Classes)
// would need no rights, but Wine's COM never looks there: its HKEY_CLASSES_ROOT
// is the machine's classes alone, with the user's not merged in, and
// CoCreateInstance answers REGDB_E_CLASSNOTREG for a class registered only for
// the user. So the class goes where Wine finds it, which a Wine prefix lets
// any of its programs write.
const HKEY kRoot = HKEY_LOCAL_MACHINE;
constexpr wchar_t kClassesKey[] = L"Software\\Classes\\";

std::wstring ClassKey() { return std::wstring(kClassesKey) + L"CLSID\\" + kClassIdText; }
std::wstring ProgIdKey() { return std::wstring(kClassesKey) + kProgId; }

LSTATUS SetText(HKEY key, const wchar_t* name, const std::wstring& value) {
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

LSTATUS WriteKey(const std::wstring& path, const wchar_t* name, const std::wstring& value) {
  UniqueRegKey key;
  LSTATUS status = RegCreateKeyExW(kRoot, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(), nullptr);
  return status == ERROR_SUCCESS ? SetText(key.get(), name, value) : status;
}

// A text value; nothing when the key or the value is not there or not text.
std::optional<std::wstring> ReadText(const std::wstring& path, const wchar_t* name) {
  UniqueRegKey key;
  if (RegOpenKeyExW(kRoot, path.c_str(), 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key.get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) {
    return std::nullopt;
  }
  std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
  size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  if (RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  value.resize(std::min<size_t>(size / sizeof(wchar_t), value.size()));
  while (!value.empty() && value.back() == L'\0') value.pop_back();
  return value;
}

bool SameText(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

// Removes the key with everything below it; one that is not there is gone
// already. (RegDeleteTreeW takes the key itself too, or leaves it empty for the
// second call.)
bool RemoveTree(const std::wstring& path) {
  LSTATUS status = RegDeleteTreeW(kRoot, path.c_str());
  if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return false;
  status = RegDeleteKeyW(kRoot, path.c_str());
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = instance;
    DisableThreadLibraryCalls(instance);
  } else if (reason == DLL_PROCESS_DETACH) {
    Note("unload live=", Number(g_liveObjects));
  }
  return TRUE;
}

HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (!IsEqualCLSID(clsid, kClsidApplication)) return CLASS_E_CLASSNOTAVAILABLE;
  return g_factory.QueryInterface(iid, out);
}

HRESULT WINAPI DllCanUnloadNow() { return g_liveObjects == 0 && g_locks == 0 ? S_OK : S_FALSE; }

// Registers this very file as Outlook.Application's server.
HRESULT WINAPI DllRegisterServer() {
  try {
    std::wstring path = OwnPath();
    if (path.empty()) return E_UNEXPECTED;
    LSTATUS status = WriteKey(ClassKey() + L"\\InprocServer32", nullptr, path);
    if (status == ERROR_SUCCESS) status = WriteKey(ClassKey() + L"\\InprocServer32", L"ThreadingModel", L"Apartment");
    if (status == ERROR_SUCCESS) status = WriteKey(ProgIdKey() + L"\\CLSID", nullptr, kClassIdText);
    return HRESULT_FROM_WIN32(status);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

// Takes back what DllRegisterServer wrote, and only that: a class registered
// for another file, or a program identifier naming another class, stays.
HRESULT WINAPI DllUnregisterServer() {
  try {
    bool removed = true;
    std::optional<std::wstring> server = ReadText(ClassKey() + L"\\InprocServer32", nullptr);
    if (server && SameText(*server, OwnPath())) removed = RemoveTree(ClassKey());
    std::optional<std::wstring> classId = ReadText(ProgIdKey() + L"\\CLSID", nullptr);
    if (classId && SameText(*classId, kClassIdText)) removed = RemoveTree(ProgIdKey()) && removed;
    return removed ? S_OK : E_ACCESSDENIED;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

}  // extern "C"
