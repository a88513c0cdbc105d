// check_outlook_automation.exe: registers outlook_automation_standin.dll (found
// beside this program) through its own DllRegisterServer, reaches
// it the way the Outlook mail client does — CoCreateInstance of
// Outlook.Application's class in a single-threaded apartment, then IDispatch
// alone — and compares what it records with what has to be there. Each run in
// the tables below has a record and a control file of its own in a temporary
// folder, and ends with COM shut down on this thread, which unloads the library
// and makes it count what was never released. At the end the library is
// unregistered and whatever registration was there before is put back.
//
// Exit code 0 when everything matched; otherwise each difference is printed and
// the code is 1.
#include <windows.h>
// (windows.h first: the COM headers build on its types)
#include <ole2.h>
#include <oleauto.h>

#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "check_support.h"
#include "support/win32_owners.h"

namespace {

using check_support::Expect;
using check_support::Fail;
using check_support::g_failures;
using check_support::ProgramFolder;
using check_support::ReadLines;
using check_support::TempFolder;
using check_support::WriteWhole;

using vm::win::ComPtr;
using vm::win::ComScope;
using vm::win::Narrow;
using vm::win::UniqueFile;
using vm::win::UniqueFind;
using vm::win::UniqueModule;
using vm::win::UniqueRegKey;

// Builds a GUID from its first field alone: the two middle fields are zero and the last eight
// bytes are the same for every identifier below, so they differ only in the number passed here.
constexpr GUID OutlookGuid(unsigned long first) { return {first, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}}; }

// The class asked of CoCreateInstance; kClassIdText must spell this same GUID, since main compares
// CLSIDFromProgID's answer with this value and CheckRegistered compares the registry's text with
// kClassIdText.
constexpr CLSID kClsidApplication = OutlookGuid(0x0006F03A);
constexpr IID kIidApplication = OutlookGuid(0x00063001);
// Asked of the object the mail's Attachments property hands back before Add is called on it.
constexpr IID kIidAttachments = OutlookGuid(0x0006303C);
// Indexed by the item's type: mail, appointment, contact, task.
constexpr IID kIidItems[] = {OutlookGuid(0x00063034), OutlookGuid(0x00063033), OutlookGuid(0x00063021),
                             OutlookGuid(0x00063035)};
// Compared exactly, not case-blind, with the default value under Outlook.Application\CLSID.
constexpr wchar_t kClassIdText[] = L"{0006F03A-0000-0000-C000-000000000046}";
// Where the library registers itself: the machine's classes, the only ones
// Wine's COM reads (see the library).
const HKEY kRoot = HKEY_LOCAL_MACHINE;
// Relative to kRoot, so reading and writing these keys works on the machine hive and writing needs
// the rights to it.
const std::wstring kClassKey = std::wstring(L"Software\\Classes\\CLSID\\") + kClassIdText;
const std::wstring kServerKey = kClassKey + L"\\InprocServer32";
// CheckUnregistered expects this key and kClassKey to be removed as wholes, not just emptied.
const std::wstring kProgIdKey = L"Software\\Classes\\Outlook.Application";
const std::wstring kProgIdClassKey = kProgIdKey + L"\\CLSID";

// Formats an HRESULT as 0x and eight upper-case hex digits, e.g. E_FAIL gives "0x80004005"; ten
// characters and the terminator fit in the buffer.
std::string Hex(HRESULT result) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(result));
  return text;
}

// Only records a failure through Fail; the caller carries on either way.
void ExpectResult(HRESULT got, HRESULT expected, const std::string& what) {
  if (got != expected) Fail(what + ": " + Hex(got) + ", expected " + Hex(expected));
}

// ---- Files ----

void ExpectRecord(const std::string& run, const std::wstring& path, const std::vector<std::string>& expected) {
  // The whole list of lines must match in order; on a difference both lists are printed between
  // bars, so leading and trailing spaces show.
  std::vector<std::string> got = ReadLines(path);
  if (got == expected) return;
  Fail(run + ": the record differs");
  std::printf("  expected:\n");
  for (const std::string& line : expected) std::printf("    |%s|\n", line.c_str());
  std::printf("  recorded (%s):\n", Narrow(path).c_str());
  for (const std::string& line : got) std::printf("    |%s|\n", line.c_str());
}

// ---- The registry ----

std::optional<std::wstring> ReadText(const std::wstring& path, const wchar_t* name) {
  // Returns nothing when the key cannot be opened, when the value is absent or longer than the
  // buffer, or when it is not REG_SZ; a null name reads the key's default value.
  UniqueRegKey key;
  if (RegOpenKeyExW(kRoot, path.c_str(), 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  wchar_t value[1024];
  // The size handed over is one character short of the buffer, so the terminator written below
  // always fits, even when the stored string has none of its own.
  DWORD type = 0, size = sizeof value - sizeof(wchar_t);
  if (RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return std::nullopt;
  }
  value[size / sizeof(wchar_t)] = L'\0';
  return std::wstring(value);
}

// Any failure to open counts as absent, a refusal of access included.
bool KeyExists(const std::wstring& path) {
  UniqueRegKey key;
  return RegOpenKeyExW(kRoot, path.c_str(), 0, KEY_READ, key.put()) == ERROR_SUCCESS;
}

// Creates the key path when it is missing; the size passed counts the terminating null as part of
// the REG_SZ value.
void WriteText(const std::wstring& path, const wchar_t* name, const std::wstring& value) {
  UniqueRegKey key;
  if (RegCreateKeyExW(kRoot, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(), nullptr) !=
      ERROR_SUCCESS) {
    return Fail("cannot put back HKLM\\" + Narrow(path));
  }
  RegSetValueExW(key.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

// Outlook.Application's registration as it was before, so that
// this check leaves it as it found it.
struct Registration {
  // Each member is empty when that value was absent before; PutBack then writes nothing for it, so
  // the value stays absent after unregistering.
  std::optional<std::wstring> server, threading, classId;

  static Registration Read() {
    return {ReadText(kServerKey, nullptr), ReadText(kServerKey, L"ThreadingModel"), ReadText(kProgIdClassKey, nullptr)};
  }
  // Rewrites only these three values; other values the keys held before are not restored.
  void PutBack() const {
    if (server) WriteText(kServerKey, nullptr, *server);
    if (threading) WriteText(kServerKey, L"ThreadingModel", *threading);
    if (classId) WriteText(kProgIdClassKey, nullptr, *classId);
  }
};

// Case-blind ordinal comparison, so a path that the library wrote with other letter case still
// matches ours.
bool SameText(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// Looks up an export by name and casts it to the function type F; a missing export gives a null
// pointer, which the caller tests.
template <class F>
F Entry(HMODULE library, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

// Calls the library's DllRegisterServer or DllUnregisterServer.
HRESULT SelfRegister(const std::wstring& library, const char* entry) {
  // The module stays loaded for the call below and is freed once this function returns.
  UniqueModule module(LoadLibraryW(library.c_str()));
  if (!module) {
    Fail("cannot load " + Narrow(library));
    return E_FAIL;
  }
  // Both register entries take no arguments and return an HRESULT.
  auto call = Entry<HRESULT(WINAPI*)()>(module.get(), entry);
  if (call == nullptr) {
    Fail(Narrow(library) + " does not export " + entry);
    return E_FAIL;
  }
  return call();
}

// ---- Values passed to Invoke ----

// A VARIANT of our own, cleared when done.
class Value {
 public:
  // VT_EMPTY from the start, so clearing a value that was never set is harmless.
  Value() { VariantInit(&v_); }
  // The VARIANT's bits move over and the source is reset to empty, so only one Value ever clears a
  // given BSTR.
  Value(Value&& other) noexcept : v_(other.v_) { VariantInit(&other.v_); }
  // The current contents are cleared before taking over, and a self-move is skipped so a value
  // never clears what it is about to keep.
  Value& operator=(Value&& other) noexcept {
    if (this != &other) {
      VariantClear(&v_);
      v_ = other.v_;
      VariantInit(&other.v_);
    }
    return *this;
  }
  ~Value() { VariantClear(&v_); }

  static Value Text(const wchar_t* text) {
    Value v;
    V_VT(&v.v_) = VT_BSTR;
    // The BSTR belongs to this Value and is freed by VariantClear in its destructor.
    V_BSTR(&v.v_) = SysAllocString(text);
    return v;
  }
  static Value Date(DATE date) {
    Value v;
    V_VT(&v.v_) = VT_DATE;
    V_DATE(&v.v_) = date;
    return v;
  }
  static Value Number(LONG n) {
    Value v;
    V_VT(&v.v_) = VT_I4;
    V_I4(&v.v_) = n;
    return v;
  }
  static Value Missing() {
    Value v;
    // VT_ERROR holding DISP_E_PARAMNOTFOUND is how Automation marks an optional argument as left
    // out.
    V_VT(&v.v_) = VT_ERROR;
    V_ERROR(&v.v_) = DISP_E_PARAMNOTFOUND;
    return v;
  }
  // A reference to another value, as script hosts pass their variables.
  static Value RefersTo(Value& target) {
    // Points into target's VARIANT; VariantClear on a VT_BYREF value frees nothing it points to,
    // so target keeps ownership and must outlive this value.
    Value v;
    V_VT(&v.v_) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&v.v_) = &target.v_;
    return v;
  }

  // Invoke copies the VARIANT bit for bit into DISPPARAMS, so ownership of any BSTR stays here.
  const VARIANT& get() const { return v_; }
  // Clears first, so a Value reused as an output does not leak what it held.
  VARIANT* put() {
    VariantClear(&v_);
    return &v_;
  }

 private:
  VARIANT v_;
};

struct Outcome {
  HRESULT result = S_OK;
  // Empty when Invoke filled in no description.
  std::wstring raised;  // the exception's description
};

// One late-bound call as the client makes it: the name's identifier first, then
// Invoke with the arguments last first. A property put names its one argument
// DISPID_PROPERTYPUT.
Outcome Invoke(IDispatch* object, const wchar_t* name, WORD flags, const std::vector<const Value*>& args,
               VARIANT* result = nullptr) {
  // When the name is unknown, GetIDsOfNames' result is returned at once and Invoke is never
  // called.
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  HRESULT found = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(found)) return {found, L""};
  std::vector<VARIANT> reversed;
  // DISPPARAMS holds the last argument first; Add(source, missing, missing, missing) becomes
  // missing, missing, missing, source. These are shallow copies, so the Values behind args must
  // live until Invoke returns.
  for (auto arg = args.rbegin(); arg != args.rend(); ++arg) reversed.push_back((*arg)->get());
  DISPID named = DISPID_PROPERTYPUT;
  bool put = (flags & DISPATCH_PROPERTYPUT) != 0;
  // Fields in order: arguments, named identifiers, argument count, named count; a put names its
  // single argument DISPID_PROPERTYPUT, every other call names none.
  DISPPARAMS params = {reversed.data(), put ? &named : nullptr, static_cast<UINT>(reversed.size()), put ? 1u : 0u};
  EXCEPINFO exception = {};
  UINT argumentError = 0;
  Outcome outcome;
  outcome.result =
      object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, &exception, &argumentError);
  // The description is copied before the three strings are freed; SysFreeString on a null string
  // does nothing.
  if (exception.bstrDescription != nullptr) outcome.raised = exception.bstrDescription;
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  return outcome;
}

// The object a call handed back, or nothing.
ComPtr<IDispatch> TakeObject(Value& result) {
  // Only a non-null VT_DISPATCH counts; QueryInterface adds a reference of our own, so the pointer
  // outlives the VariantClear that releases result's reference.
  ComPtr<IDispatch> object;
  const VARIANT& v = result.get();
  if (V_VT(&v) == VT_DISPATCH && V_DISPATCH(&v) != nullptr) {
    V_DISPATCH(&v)->QueryInterface(IID_IDispatch, object.put_void());
  }
  return object;
}

// The HRESULT is always written out; on failure the returned pointer is empty.
template <class T>
ComPtr<T> Query(IUnknown* object, REFIID iid, HRESULT* result) {
  ComPtr<T> out;
  *result = object->QueryInterface(iid, out.put_void());
  return out;
}

// ---- The client's runs ----

enum class Form { kText, kDate, kDateByReference };

// Only one of text and date is used, chosen by form; the other is null or zero.
struct Property {
  const wchar_t* name;
  Form form;
  const wchar_t* text;
  DATE date;
};

Property Text(const wchar_t* name, const wchar_t* text) { return {name, Form::kText, text, 0}; }
Property Date(const wchar_t* name, DATE date) { return {name, Form::kDate, nullptr, date}; }
Property DateByReference(const wchar_t* name, DATE date) { return {name, Form::kDateByReference, nullptr, date}; }

// The steps at which a run can stop.
enum class Step { kNone, kCreate, kCreateItem, kItemInterface, kPut, kFinish };

// One table row: the item to make, what to put on it, how to finish, and the step, result and
// record lines the run must produce.
struct Run {
  const char* name;
  const char* control;  // null: no control file
  int type;             // CreateItem's argument
  std::vector<Property> properties;
  std::vector<const wchar_t*> attachments;  // mail: each added through Attachments.Add
  const wchar_t* finish;                    // "Save" or "Display"
  Step stopsAt;                             // the step that fails, kNone when none does
  HRESULT stopsWith;
  std::vector<std::string> record;
};

// What the client does for one item, stopping at the first step that fails:
// the step and its result.
std::pair<Step, Outcome> DriveAsClient(const Run& run) {
  ComPtr<IUnknown> unknown;
  // IUnknown first, then the application's own interface, used only as IDispatch; a failure at
  // either point reports kCreate.
  HRESULT result = CoCreateInstance(kClsidApplication, nullptr, CLSCTX_ALL, IID_IUnknown, unknown.put_void());
  if (FAILED(result)) return {Step::kCreate, {result, L""}};
  ComPtr<IDispatch> application = Query<IDispatch>(unknown.get(), kIidApplication, &result);
  if (FAILED(result)) return {Step::kCreate, {result, L""}};

  Value type = Value::Number(run.type), created;
  // The type is passed as VT_I4 and created receives the item.
  Outcome outcome = Invoke(application.get(), L"CreateItem", DISPATCH_METHOD, {&type}, created.put());
  if (FAILED(outcome.result)) return {Step::kCreateItem, outcome};
  ComPtr<IDispatch> made = TakeObject(created);
  // A success that hands back no object ends the run with E_POINTER, which no row expects, so it
  // shows as a mismatch.
  if (!made) return {Step::kCreateItem, {E_POINTER, L""}};
  // Indexing by run.type requires it to be 0 to 3; a mismatching interface stops the run at
  // kItemInterface.
  ComPtr<IDispatch> item = Query<IDispatch>(made.get(), kIidItems[run.type], &result);
  if (FAILED(result)) return {Step::kItemInterface, {result, L""}};

  for (const Property& property : run.properties) {
    // target sits beside value so that a by-reference date still exists when Invoke reads through
    // the reference.
    Value value, target;
    switch (property.form) {
      case Form::kText:
        value = Value::Text(property.text);
        break;
      case Form::kDate:
        value = Value::Date(property.date);
        break;
      case Form::kDateByReference:
        target = Value::Date(property.date);
        value = Value::RefersTo(target);
        break;
    }
    outcome = Invoke(item.get(), property.name, DISPATCH_PROPERTYPUT, {&value});
    // The first failed put ends the run; later properties are never sent, so the record shows only
    // the failing one.
    if (FAILED(outcome.result)) return {Step::kPut, outcome};
  }

  // Failures in this block are reported through Expect, and the run also ends at kFinish with a
  // result no row expects.
  if (!run.attachments.empty()) {
    Value got;
    outcome = Invoke(item.get(), L"Attachments", DISPATCH_PROPERTYGET, {}, got.put());
    ComPtr<IDispatch> collection = TakeObject(got);
    Expect(SUCCEEDED(outcome.result) && collection, std::string(run.name) + ": the mail has its attachments");
    if (!collection) return {Step::kFinish, {E_POINTER, L""}};
    ComPtr<IDispatch> attachments = Query<IDispatch>(collection.get(), kIidAttachments, &result);
    ExpectResult(result, S_OK, std::string(run.name) + ": the collection answers Attachments");
    if (!attachments) return {Step::kFinish, {result, L""}};
    bool first = true;
    for (const wchar_t* path : run.attachments) {
      // The first with its source alone, the others with the three later
      // arguments passed as missing.
      Value source = Value::Text(path), missing = Value::Missing(), added;
      std::vector<const Value*> args = {&source};
      // The same missing Value is passed three times; each is copied separately into the
      // DISPPARAMS array.
      if (!first) args.insert(args.end(), {&missing, &missing, &missing});
      first = false;
      outcome = Invoke(attachments.get(), L"Add", DISPATCH_METHOD, args, added.put());
      ExpectResult(outcome.result, S_OK, std::string(run.name) + ": Attachments.Add");
      // The attachment handed back is released as soon as the check is done, at the end of this
      // statement.
      Expect(static_cast<bool>(TakeObject(added)),
             std::string(run.name) + ": Attachments.Add hands an attachment back");
    }
  }

  // Save or Display, called with no arguments.
  outcome = Invoke(item.get(), run.finish, DISPATCH_METHOD, {});
  if (FAILED(outcome.result)) return {Step::kFinish, outcome};
  return {Step::kNone, outcome};
}

// DATE counts whole days; the properties below add a fraction of a day for the time.
constexpr DATE kMarch7 = 45358;  // 2024-03-07
constexpr DATE kApril18 = 45400;

// Joins the parts in order into one list of expected record lines.
std::vector<std::string> Lines(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> lines;
  for (const auto& part : parts) lines.insert(lines.end(), part.begin(), part.end());
  return lines;
}

// HomeAddress holds a carriage return, a line feed and a backslash; the lines below expect them as
// the escapes \r and \n and a doubled backslash, so each put stays on one record line.
const std::vector<Property> kContact = {
    Text(L"FullName", L"Ann Lee"),
    Text(L"Email1Address", L"ann@example.com"),
    Text(L"Email1AddressType", L"SMTP"),
    Text(L"BusinessTelephoneNumber", L"+47 22 00 00 01"),
    Text(L"HomeTelephoneNumber", L"+47 22 00 00 02"),
    Text(L"MobileTelephoneNumber", L"+47 900 00 003"),
    Text(L"HomeAddress", L"1 Main St\r\nOslo \\ North"),
    Text(L"BusinessFaxNumber", L"+47 22 00 00 04"),
};
const std::vector<std::string> kContactPuts = {
    "put FullName=Ann Lee",
    "put Email1Address=ann@example.com",
    "put Email1AddressType=SMTP",
    "put BusinessTelephoneNumber=+47 22 00 00 01",
    "put HomeTelephoneNumber=+47 22 00 00 02",
    "put MobileTelephoneNumber=+47 900 00 003",
    "put HomeAddress=1 Main St\\r\\nOslo \\\\ North",
    "put BusinessFaxNumber=+47 22 00 00 04",
};

// 14:45 and 09:30 are no exact binary fractions of a day: the minutes must
// come out right all the same.
const std::vector<Property> kTask = {
    Text(L"Subject", L"Call Bob"),
    Text(L"Body", L"about the lunch\nplan"),
    Date(L"DueDate", kMarch7 + 14.75 / 24),
};
// 14.75/24 of a day is 14 hours and 45 minutes, and the record must show 14:45 although that
// fraction is not exact in binary.
const std::vector<std::string> kTaskPuts = {
    "put Subject=Call Bob",
    "put Body=about the lunch\\nplan",
    "put DueDate=2024-03-07 14:45",
};

// Start is the one value passed by reference, as VT_BYREF|VT_VARIANT; 9.5/24 of a day is recorded
// as 09:30.
const std::vector<Property> kAppointment = {
    Text(L"Subject", L"Lunch"),
    Text(L"Body", L"Table for two"),
    Text(L"RequiredAttendees", L"ann@example.com; bob@example.com"),
    DateByReference(L"Start", kApril18 + 9.5 / 24),
};
const std::vector<std::string> kAppointmentPuts = {
    "put Subject=Lunch",
    "put Body=Table for two",
    "put RequiredAttendees=ann@example.com; bob@example.com",
    "put Start=2024-04-18 09:30",
};

const std::vector<Property> kMail = {
    Text(L"To", L"ann@example.com"),
    Text(L"Subject", L"Lunch caf\u00e9"),
    Text(L"Body", L"See you at noon"),
};
// The record holds UTF-8, so the wide é in the subject arrives as its two-byte encoding.
const std::vector<std::string> kMailPuts = {
    "put To=ann@example.com",
    "put Subject=Lunch caf\xC3\xA9",
    "put Body=See you at noon",
};

// Recorded verbatim in the attach lines; the second path holds a space.
const std::vector<const wchar_t*> kMailAttachments = {L"C:\\tmp\\plan.txt", L"C:\\tmp\\menu 2.pdf"};

// Each row pairs a control text with the step and result it must cause, e.g. "fail item 2\nfail
// put Subject\n" on a task (type 3) still makes item 3 and stops at the Subject put; "fail item
// 1\r\n" has a CRLF ending. Every record ends with "unload live=0", written when COM's shutdown
// unloads the library with no object still alive.
const Run kRuns[] = {
    {"a contact saved",
     nullptr,
     2,
     kContact,
     {},
     L"Save",
     Step::kNone,
     S_OK,
     Lines({{"create application", "create item 2"},
            kContactPuts,
            {"save 2", "release item 2", "release application", "unload live=0"}})},
    {"a task shown",
     nullptr,
     3,
     kTask,
     {},
     L"Display",
     Step::kNone,
     S_OK,
     Lines({{"create application", "create item 3"},
            kTaskPuts,
            {"display 3", "release item 3", "release application", "unload live=0"}})},
    {"an appointment shown, its start passed by reference",
     nullptr,
     1,
     kAppointment,
     {},
     L"Display",
     Step::kNone,
     S_OK,
     Lines({{"create application", "create item 1"},
            kAppointmentPuts,
            {"display 1", "release item 1", "release application", "unload live=0"}})},
    {"a mail with two attachments shown", nullptr, 0, kMail, kMailAttachments, L"Display", Step::kNone, S_OK,
     Lines({{"create application", "create item 0"},
            kMailPuts,
            {"attach C:\\tmp\\plan.txt", "attach C:\\tmp\\menu 2.pdf", "display 0", "release item 0",
             "release application", "unload live=0"}})},
    {"Outlook cannot be made",
     "fail create\n",
     2,
     kContact,
     {},
     L"Save",
     Step::kCreate,
     REGDB_E_CLASSNOTREG,
     {"failed create application", "unload live=0"}},
    {"the appointment cannot be made",
     "fail item 1\r\n",
     1,
     kAppointment,
     {},
     L"Display",
     Step::kCreateItem,
     DISP_E_EXCEPTION,
     {"create application", "failed create item 1", "release application", "unload live=0"}},
    {"the task is no _TaskItem",
     "no interface 3\n",
     3,
     kTask,
     {},
     L"Display",
     Step::kItemInterface,
     E_NOINTERFACE,
     {"create application", "create item 3", "release item 3", "release application", "unload live=0"}},
    {"the subject cannot be set",
     "fail item 2\nfail put Subject\n",
     3,
     kTask,
     {},
     L"Display",
     Step::kPut,
     DISP_E_EXCEPTION,
     {"create application", "create item 3", "failed put Subject=Call Bob", "release item 3", "release application",
      "unload live=0"}},
    {"the contact cannot be saved",
     "fail display\nfail save\n",
     2,
     kContact,
     {},
     L"Save",
     Step::kFinish,
     DISP_E_EXCEPTION,
     Lines({{"create application", "create item 2"},
            kContactPuts,
            {"failed save 2", "release item 2", "release application", "unload live=0"}})},
};

// Points the library's files into the folder and writes the control file
// (none when the text is null); the old record goes.
std::wstring PrepareFiles(const std::wstring& folder, const char* control) {
  // Both files have fixed names in the folder; deleting them means each record starts empty and no
  // earlier control text carries over.
  std::wstring record = folder + L"outlook_items.txt", controlFile = folder + L"outlook_control.txt";
  DeleteFileW(record.c_str());
  DeleteFileW(controlFile.c_str());
  if (control != nullptr) Expect(WriteWhole(controlFile, control), "the control file is written");
  // The library is loaded into this process, so these variables reach it through this process's
  // environment.
  SetEnvironmentVariableW(L"VM_OUTLOOK_RECORD", record.c_str());
  SetEnvironmentVariableW(L"VM_OUTLOOK_CONTROL", controlFile.c_str());
  return record;
}

void CheckRuns(const std::wstring& folder) {
  for (const Run& run : kRuns) {
    std::wstring record = PrepareFiles(folder, run.control);
    {
      // The scope closes before ExpectRecord, so the apartment shuts down, the library unloads and
      // writes its unload line before the record is read; a failure to start COM abandons the
      // remaining runs.
      ComScope com(COINIT_APARTMENTTHREADED);
      if (!com.ok()) return Fail("COM does not start");
      auto [step, outcome] = DriveAsClient(run);
      // Steps print as their enum numbers, kNone being 0, so a run that stopped at kPut prints 4.
      if (step != run.stopsAt || outcome.result != run.stopsWith) {
        Fail(std::string(run.name) + ": stopped at step " + std::to_string(static_cast<int>(step)) + " with " +
             Hex(outcome.result) + ", expected step " + std::to_string(static_cast<int>(run.stopsAt)) + " with " +
             Hex(run.stopsWith));
      }
      // Only DISP_E_EXCEPTION comes with a description to check.
      if (outcome.result == DISP_E_EXCEPTION) {
        Expect(!outcome.raised.empty(), std::string(run.name) + ": the exception says what went wrong");
      }
    }
    ExpectRecord(run.name, record, run.record);
  }
}

// ---- Names, and what the client should never do ----

struct Name {
  // Selects which object the name is asked of: the application for -1, otherwise items[type].
  int type;  // the item's; -1 the application
  const wchar_t* name;
  bool known;
};

// Late binding is case-blind, as Outlook's is; a name of another kind of item,
// or a misspelt one, is unknown.
const Name kNames[] = {
    {-1, L"CreateItem", true},
    {-1, L"createitem", true},
    {-1, L"CreateItems", false},
    {0, L"To", true},
    {0, L"Attachments", true},
    {0, L"DueDate", false},
    {1, L"RequiredAttendees", true},
    {1, L"Start", true},
    {1, L"To", false},
    {2, L"Email1Address", true},
    {2, L"email1address", true},
    {2, L"Email1Adress", false},
    {2, L"Subject", false},
    {2, L"Display", true},
    {3, L"DueDate", true},
    {3, L"Save", true},
    {3, L"Attachments", false},
};

// The names above; then a value of an unexpected type, a put that does not
// name its argument, an item type Outlook has but this library does not make,
// and an item released once too often.
void CheckNamesAndMisuse(const std::wstring& folder) {
  // The whole check writes one record, compared at the end.
  std::wstring record = PrepareFiles(folder, nullptr);
  {
    ComScope com(COINIT_APARTMENTTHREADED);
    ComPtr<IDispatch> application;
    // This time IDispatch is asked for directly, not through IUnknown.
    HRESULT result = CoCreateInstance(kClsidApplication, nullptr, CLSCTX_ALL, IID_IDispatch, application.put_void());
    if (FAILED(result)) return Fail("names: CoCreateInstance " + Hex(result));
    ComPtr<IDispatch> items[4];
    for (int type = 0; type < 4; ++type) {
      Value number = Value::Number(type), made;
      ExpectResult(Invoke(application.get(), L"CreateItem", DISPATCH_METHOD, {&number}, made.put()).result, S_OK,
                   "names: CreateItem");
      items[type] = TakeObject(made);
      if (!items[type]) return Fail("names: CreateItem hands back no item");
      // Each item must answer only its own item interface: S_OK where other equals type,
      // E_NOINTERFACE in the other twelve cases.
      for (int other = 0; other < 4; ++other) {
        ComPtr<IDispatch> answered;
        ExpectResult(items[type]->QueryInterface(kIidItems[other], answered.put_void()),
                     other == type ? S_OK : E_NOINTERFACE,
                     "item " + std::to_string(type) + " asked for the interface of item " + std::to_string(other));
      }
    }
    for (const Name& name : kNames) {
      IDispatch* object = name.type < 0 ? application.get() : items[name.type].get();
      DISPID id = DISPID_UNKNOWN;
      LPOLESTR names[] = {const_cast<LPOLESTR>(name.name)};
      HRESULT found = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
      // A known name needs both S_OK and an identifier other than DISPID_UNKNOWN; an unknown one
      // must fail and leave DISPID_UNKNOWN.
      if (name.known != (found == S_OK) || name.known != (id != DISPID_UNKNOWN)) {
        Fail("names: " + Narrow(name.name) + " on " + std::to_string(name.type) + " answers " + Hex(found));
      }
    }

    // The same 7 serves as the task's Body and as CreateItem's type; the record expects "put
    // Body=(type 0x3)", VT_I4 being 3.
    Value number = Value::Number(7), text = Value::Text(L"Lunch"), unserved, nothing;
    ExpectResult(Invoke(items[3].get(), L"Body", DISPATCH_PROPERTYPUT, {&number}).result, S_OK,
                 "a number put as the task's body");
    DISPID body = DISPID_UNKNOWN;
    LPOLESTR bodyName[] = {const_cast<LPOLESTR>(L"Body")};
    items[3]->GetIDsOfNames(IID_NULL, bodyName, 1, LOCALE_USER_DEFAULT, &body);
    // A shallow copy, so text keeps ownership; with no named argument the put must be refused,
    // null output pointers are passed, and no record line appears.
    VARIANT bare = text.get();
    DISPPARAMS unnamed = {&bare, nullptr, 1, 0};
    ExpectResult(items[3]->Invoke(body, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &unnamed, nullptr, nullptr,
                                  nullptr),
                 DISP_E_PARAMNOTFOUND, "a put without DISPID_PROPERTYPUT");
    // An item type outside 0 to 3 must fail with a description and be recorded as "failed create
    // item 7".
    Outcome refused = Invoke(application.get(), L"CreateItem", DISPATCH_METHOD, {&number}, unserved.put());
    ExpectResult(refused.result, DISP_E_EXCEPTION, "CreateItem(7)");
    Expect(!refused.raised.empty(), "CreateItem(7) says why it fails");
    // Save with one argument must fail on the count alone and add no save line to the record.
    ExpectResult(Invoke(items[2].get(), L"Save", DISPATCH_METHOD, {&text}).result, DISP_E_BADPARAMCOUNT,
                 "Save with an argument");
    // The returned collection stays in nothing until the scope closes.
    ExpectResult(
        Invoke(items[0].get(), L"Attachments", DISPATCH_METHOD | DISPATCH_PROPERTYGET, {}, nothing.put()).result, S_OK,
        "Attachments asked for as a script host asks");
    // reset gives up the ComPtr's reference ("release item 1"); the extra Release must be recorded
    // as "release item 1 again".
    IDispatch* once = items[1].get();
    items[1].reset();
    once->Release();  // once too often
  }
  // After the two item 1 lines, the rest follow destruction order: items 3, 2 and 0 in reverse
  // index order, then the application, and last the unload when ComScope, declared first, ends.
  ExpectRecord("names and misuse", record,
               {"create application", "create item 0", "create item 1", "create item 2", "create item 3",
                "put Body=(type 0x3)", "failed create item 7", "release item 1", "release item 1 again",
                "release item 3", "release item 2", "release item 0", "release application", "unload live=0"});
}

// ---- Registration ----

void CheckRegistered(const std::wstring& library) {
  std::optional<std::wstring> server = ReadText(kServerKey, nullptr);
  // The path is compared case-blind; the threading model and class text below are compared
  // exactly.
  Expect(server && SameText(*server, library), "InprocServer32 names the library");
  Expect(ReadText(kServerKey, L"ThreadingModel") == std::optional<std::wstring>(L"Apartment"),
         "ThreadingModel is Apartment");
  Expect(ReadText(kProgIdClassKey, nullptr) == std::optional<std::wstring>(kClassIdText),
         "Outlook.Application names the class");
}

void CheckUnregistered() {
  Expect(!KeyExists(kClassKey), "the class is unregistered");
  Expect(!KeyExists(kProgIdKey), "Outlook.Application is unregistered");
  // After the keys are gone, the class must no longer be found through COM either.
  ComScope com(COINIT_APARTMENTTHREADED);
  ComPtr<IUnknown> unknown;
  ExpectResult(CoCreateInstance(kClsidApplication, nullptr, CLSCTX_ALL, IID_IUnknown, unknown.put_void()),
               REGDB_E_CLASSNOTREG, "CoCreateInstance once unregistered");
}

}  // namespace

int wmain() {
  std::wstring folder = ProgramFolder();
  TempFolder temp(L"vm-outlook-automation-");
  if (folder.empty() || temp.path().empty()) {
    std::printf("FAILED: no program folder or temporary folder\n");
    return 1;
  }
  std::wstring library = folder + L"outlook_automation_standin.dll";
  // Read before registering, so PutBack restores what was there before this program ran.
  Registration before = Registration::Read();

  // Registering loads and unloads the library, which records that it did.
  PrepareFiles(temp.path(), nullptr);
  ExpectResult(SelfRegister(library, "DllRegisterServer"), S_OK, "DllRegisterServer");
  CheckRegistered(library);
  {
    // Looks up the class through the ProgID the library registered.
    ComScope com(COINIT_APARTMENTTHREADED);
    CLSID found = CLSID_NULL;
    ExpectResult(CLSIDFromProgID(L"Outlook.Application", &found), S_OK, "CLSIDFromProgID(Outlook.Application)");
    Expect(IsEqualCLSID(found, kClsidApplication), "Outlook.Application is the stand-in's class");
  }

  // Each check prepares its own files in the temporary folder.
  CheckRuns(temp.path());
  CheckNamesAndMisuse(temp.path());

  // A fresh record, so unregistering's load and unload do not add to the names check's record.
  PrepareFiles(temp.path(), nullptr);
  ExpectResult(SelfRegister(library, "DllUnregisterServer"), S_OK, "DllUnregisterServer");
  CheckUnregistered();
  // Done after CheckUnregistered, which has to see the keys removed.
  before.PutBack();

  if (g_failures == 0) std::printf("the Outlook automation stand-in recorded what it was given\n");
  // g_failures counts every Fail made by the checks above.
  return g_failures == 0 ? 0 : 1;
}
