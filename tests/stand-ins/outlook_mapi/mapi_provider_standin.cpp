// outlook_mapi_standin.dll: Extended MAPI as the Outlook mail client uses it,
// for the tests under Wine, where there is no Outlook. It lists profiles, logs
// on to them, lists the session's stores and opens them, and serves a folder
// tree with contacts from a fixture file; a contact changed and saved is
// written back into that file, so that the next process reads the change.
// Every call is appended to a record file the tests read. Only what the client
// does is here: every other method answers MAPI_E_NO_SUPPORT and is recorded
// as "Kind.Method not served".
//
// The fixture (VM_OUTLOOK_MAPI_FIXTURE, else outlook_mapi.txt beside this
// library; none at all is a system without profiles) is read anew by each
// MAPIInitialize, MAPIAdminProfiles and MAPILogonEx. It is UTF-8 text, one
// item a line, the fields of a line separated by tabs (written <TAB> here):
//
//   # a comment; blank lines are skipped too
//   profile<TAB>NAME[<TAB>default]
//        a profile of the profile table, in the file's order
//   store<TAB>NAME[<TAB>default][<TAB>data]
//        a store of every session's stores table; "default" sets
//        STATUS_DEFAULT_STORE in its PR_RESOURCE_FLAGS; the folders and
//        contacts below belong to the store marked "data" (one at most), and
//        any other store opens with nothing under its IPM subtree
//   folder<TAB>KEY<TAB>PARENT<TAB>NAME<TAB>CLASS[<TAB>inbox][<TAB>contacts]
//        a folder of the data store, under PARENT: "top" (the IPM subtree) or
//        the KEY of a folder on an earlier line; CLASS is its PR_CONTAINER_CLASS
//        or "-" for none. "inbox": GetReceiveFolder names it. "contacts": the
//        inbox's PR_IPM_CONTACT_ENTRYID names it (without one the inbox has no
//        such property); a later mark moves it. Siblings are listed in the
//        file's order.
//   contact<TAB>KEY<TAB>FOLDER[<TAB>short-id]<TAB>FIELD=VALUE...
//        a contact in the folder FOLDER (a KEY of an earlier line, or "top").
//        FIELD is one of name, business, home, mobile, fax, postal, email
//        (PR_EMAIL_ADDRESS), email1 (the e-mail 1 address), email1-display,
//        email1-original, or a string property's identifier in four hex digits
//        (3A45). "short-id": the contents table's PR_ENTRYID is a short-term
//        identifier that differs from its PR_LONGTERM_ENTRYID_FROM_TABLE;
//        otherwise both are the long-term one. Either opens the contact.
//   fail<TAB>STEP[<TAB>HRESULT]
//        that step answers an error: the one in kSteps, or HRESULT in eight hex
//        digits; the steps are MAPIInitialize, MAPIAdminProfiles, MAPILogonEx,
//        GetMsgStoresTable, OpenMsgStore, GetReceiveFolder, GetHierarchyTable,
//        GetContentsTable, QueryRows, SetProps and SaveChanges
//   busy<TAB>QueryRows
//        the first QueryRows after the library is loaded answers MAPI_E_BUSY
//
// A fail or busy line may separate its fields by spaces too: it holds no names.
// KEYs are 1 to 64 printable ASCII characters without spaces, each used once.
// Names, classes and values may hold \t, \n, \r and \\ for a tab, a line feed,
// a carriage return and a backslash. A line that is none of these, or breaks
// one of these rules, is skipped (and kept as it is when the file is written
// back). SaveChanges reads the file again, replaces the line of the saved
// contact with one holding its new values (the fields in the order above),
// writes the whole to a temporary file beside it and renames that over it.
//
// Texts are served as PT_UNICODE or, in the ANSI code page, as PT_STRING8,
// whichever the caller asks for; a property an object lacks is a PT_ERROR
// value with MAPI_E_NOT_FOUND. The e-mail 1 properties are named properties of
// PSETID_Address (0x8080, 0x8083, 0x8084) that GetIDsFromNames maps to the
// fixed identifiers 0x8A10, 0x8A13 and 0x8A14.
//
// The record (VM_OUTLOOK_MAPI_RECORD, else outlook_mapi_calls.txt beside this
// library) gets one UTF-8 line per call: its name, the object it was made on
// (store=NAME, folder=KEY, contact=KEY, "contact=KEY short" for a short-term
// identifier), flags in hex, the profile name, column and property tags in
// eight hex digits, the properties set as TAG=value, the rows QueryRows hands
// out ("rows=N"), and " -> HRESULT" when the answer is not S_OK; MAPIFreeBuffer
// adds "null" for a null pointer and "unknown" for one that is no live buffer
// (nothing is freed then). "Release Kind" when an object's last reference goes
// (ProfAdmin, Session, Table, Store, Folder, Message; "Release Kind again" once
// too often). Unloading the library adds "Unload live=N": the buffers and
// objects still alive, 0 when the client gave back everything.
//
// The memory is MAPI's: MAPIAllocateBuffer makes a buffer, MAPIAllocateMore one
// that belongs to it, and MAPIFreeBuffer of the first frees both. A row set is
// one buffer and each row's property array another, carrying its texts and
// bytes. The objects of one session are used from one thread at a time, as the
// client does; the record, the buffers and the counts may be used from any.
#include <windows.h>
// (windows.h first: the MAPI headers build on its types)
#include <mapidefs.h>
#include <mapiguid.h>
#include <mapitags.h>
#include <mapiutil.h>
#include <mapix.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "mapi_buffers.h"
#include "standin_files.h"
#include "support/win32_owners.h"

namespace {

using mail_standin::FilePath;
using vm::win::Narrow;
using vm::win::UniqueFile;
using vm::win::Wide;

// ---- Names the MAPI headers leave out ----

constexpr ULONG kPrIpmContactEntryId = PROP_TAG(PT_BINARY, 0x36D1);
constexpr ULONG kPrLongTermEntryIdFromTable = PROP_TAG(PT_BINARY, 0x6670);

// Interface and property set identifiers, spelled out here: the headers
// declare them for a library that defines them, and there is none to link.
constexpr GUID MapiGuid(unsigned long first) { return {first, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}}; }
constexpr GUID kIMAPISession = MapiGuid(0x00020300);
constexpr GUID kIMAPITable = MapiGuid(0x00020301);
constexpr GUID kIMAPIProp = MapiGuid(0x00020303);
constexpr GUID kIMsgStore = MapiGuid(0x00020306);
constexpr GUID kIMessage = MapiGuid(0x00020307);
constexpr GUID kIMAPIContainer = MapiGuid(0x0002030B);
constexpr GUID kIMAPIFolder = MapiGuid(0x0002030C);
constexpr GUID kIProfAdmin = MapiGuid(0x0002031C);
constexpr GUID kAddressProperties = MapiGuid(0x00062004);  // PSETID_Address

// The e-mail 1 named properties and the identifiers this store gives them.
constexpr ULONG kEmail1DisplayId = 0x8A10;
constexpr ULONG kEmail1AddressId = 0x8A13;
constexpr ULONG kEmail1OriginalId = 0x8A14;
struct NamedProperty {
  LONG lid;
  ULONG id;
};
constexpr NamedProperty kNamed[] = {
    {0x8080, kEmail1DisplayId}, {0x8083, kEmail1AddressId}, {0x8084, kEmail1OriginalId}};

// The contact fields the fixture names, in the order a written line holds them.
struct FieldName {
  const char* name;
  ULONG id;
};
constexpr FieldName kFields[] = {
    {"name", PROP_ID(PR_DISPLAY_NAME)},          {"business", PROP_ID(PR_BUSINESS_TELEPHONE_NUMBER)},
    {"home", PROP_ID(PR_HOME_TELEPHONE_NUMBER)}, {"mobile", PROP_ID(PR_MOBILE_TELEPHONE_NUMBER)},
    {"fax", PROP_ID(PR_BUSINESS_FAX_NUMBER)},    {"postal", PROP_ID(PR_POSTAL_ADDRESS)},
    {"email", PROP_ID(PR_EMAIL_ADDRESS)},        {"email1", kEmail1AddressId},
    {"email1-display", kEmail1DisplayId},        {"email1-original", kEmail1OriginalId},
};

// A contact can hold any string property but the ones the store works out itself.
bool IsStorable(ULONG id) {
  return id != 0 && id < 0xFFFF && id != PROP_ID(PR_ENTRYID) && id != PROP_ID(kPrLongTermEntryIdFromTable);
}

// ---- Text ----

std::string Format(const char* format, unsigned long n) {
  char text[24];
  int length = std::snprintf(text, sizeof text, format, n);
  return std::string(text, length > 0 ? std::min(static_cast<size_t>(length), sizeof text - 1) : 0);
}
std::string Flags(ULONG flags) { return " flags=" + Format("0x%lX", flags); }
std::string Tag(ULONG tag) { return Format("%08lX", tag); }
std::string Outcome(HRESULT result) {
  return result == S_OK ? std::string() : " -> " + Format("%08lX", static_cast<unsigned long>(result));
}

// A value in the fixture and in the record stays on one line.
std::string Escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

// Nothing for a backslash before anything but the four escapes.
std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out.push_back(text[i]);
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    switch (text[i]) {
      case '\\':
        out.push_back('\\');
        break;
      case 't':
        out.push_back('\t');
        break;
      case 'n':
        out.push_back('\n');
        break;
      case 'r':
        out.push_back('\r');
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}

// 8-bit texts cross the library's edge in the ANSI code page, as a MAPI store
// of Unicode texts hands them out; inside, everything is UTF-8.
std::string FromAnsi(const char* text) {
  if (text == nullptr) return std::string();
  int units = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (units <= 1) return std::string();
  std::wstring wide(static_cast<size_t>(units), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), units);
  wide.resize(static_cast<size_t>(units) - 1);
  return Narrow(wide);
}

std::string ToAnsi(const std::string& utf8) {
  std::wstring wide = Wide(utf8);
  if (wide.empty()) return std::string();
  int bytes = WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 1) return std::string();
  std::string ansi(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, ansi.data(), bytes, nullptr, nullptr);
  ansi.resize(static_cast<size_t>(bytes) - 1);
  return ansi;
}

// A text argument of LPTSTR: UTF-16 with MAPI_UNICODE, else 8-bit, whatever
// the caller's build calls LPTSTR.
std::optional<std::string> TextArgument(const void* text, ULONG flags) {
  if (text == nullptr) return std::nullopt;
  if (flags & MAPI_UNICODE) return Narrow(static_cast<const wchar_t*>(text));
  return FromAnsi(static_cast<const char*>(text));
}

// ---- The record ----

// Appends one line. Never throws: a line that cannot be made or written is
// missing from the record, which its reader notices.
void Note(const std::string& line) noexcept {
  try {
    mail_standin::Append(FilePath(L"VM_OUTLOOK_MAPI_RECORD", L"outlook_mapi_calls.txt"), line + "\n");
  } catch (...) {
  }
}

// ---- The fixture ----

enum Step {
  kMAPIInitialize,
  kMAPIAdminProfiles,
  kMAPILogonEx,
  kGetMsgStoresTable,
  kOpenMsgStore,
  kGetReceiveFolder,
  kGetHierarchyTable,
  kGetContentsTable,
  kQueryRows,
  kSetProps,
  kSaveChanges,
};

// What "fail STEP" makes each step answer, in the order of Step.
struct StepFailure {
  const char* name;
  HRESULT error;
};
constexpr StepFailure kSteps[] = {
    {"MAPIInitialize", MAPI_E_CALL_FAILED},    {"MAPIAdminProfiles", MAPI_E_CALL_FAILED},
    {"MAPILogonEx", MAPI_E_LOGON_FAILED},      {"GetMsgStoresTable", MAPI_E_CALL_FAILED},
    {"OpenMsgStore", MAPI_E_CALL_FAILED},      {"GetReceiveFolder", MAPI_E_NOT_FOUND},
    {"GetHierarchyTable", MAPI_E_CALL_FAILED}, {"GetContentsTable", MAPI_E_CALL_FAILED},
    {"QueryRows", MAPI_E_CALL_FAILED},         {"SetProps", MAPI_E_NO_ACCESS},
    {"SaveChanges", MAPI_E_NO_ACCESS},
};
constexpr size_t kStepCount = sizeof kSteps / sizeof kSteps[0];
static_assert(kStepCount == kSaveChanges + 1, "one failure for every step");

constexpr std::string_view kTop = "top";

struct Profile {
  std::string name;
  bool isDefault = false;
};

struct Store {
  std::string name;
  bool isDefault = false;
  bool hasData = false;
};

struct Folder {
  std::string key, parent, name;
  std::optional<std::string> containerClass;
};

struct Contact {
  std::string key, folder;
  bool shortId = false;
  std::map<ULONG, std::string> fields;  // by property identifier, UTF-8
  size_t line = 0;                      // where the file holds it
};

struct World {
  std::wstring path;               // the fixture file, written back by SaveChanges
  HRESULT fails[kStepCount] = {};  // S_OK: the step does not fail
  bool busy = false;
  std::vector<Profile> profiles;
  std::vector<Store> stores;
  std::vector<Folder> folders;
  std::vector<Contact> contacts;
  std::string inbox, contactsFolder;  // folder keys, empty for none

  const Folder* FindFolder(std::string_view key) const {
    for (const Folder& f : folders) {
      if (f.key == key) return &f;
    }
    return nullptr;
  }
  Contact* FindContact(std::string_view key) {
    for (Contact& c : contacts) {
      if (c.key == key) return &c;
    }
    return nullptr;
  }
  bool HasFolder(std::string_view key) const { return key == kTop || FindFolder(key) != nullptr; }
  bool HasChildren(std::string_view key) const {
    return std::any_of(folders.begin(), folders.end(), [&](const Folder& f) { return f.parent == key; });
  }
};

// The fields of a line between tabs (and spaces too when `spaces`), empty ones dropped.
std::vector<std::string_view> Split(std::string_view line, bool spaces) {
  std::vector<std::string_view> fields;
  size_t at = 0;
  while (at <= line.size()) {
    size_t end = line.find_first_of(spaces ? "\t " : "\t", at);
    if (end == std::string_view::npos) end = line.size();
    if (end > at) fields.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return fields;
}

bool IsKey(std::string_view key) {
  return !key.empty() && key.size() <= 64 &&
         std::all_of(key.begin(), key.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

std::optional<unsigned long> HexNumber(std::string_view digits, size_t count) {
  if (digits.size() != count) return std::nullopt;
  unsigned long n = 0;
  for (char c : digits) {
    unsigned d;
    if (c >= '0' && c <= '9') {
      d = static_cast<unsigned>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      d = static_cast<unsigned>(c - 'A' + 10);
    } else if (c >= 'a' && c <= 'f') {
      d = static_cast<unsigned>(c - 'a' + 10);
    } else {
      return std::nullopt;
    }
    n = (n << 4) | d;
  }
  return n;
}

bool ParseProfile(const std::vector<std::string_view>& f, World& world) {
  if (f.size() < 2 || f.size() > 3 || (f.size() == 3 && f[2] != "default")) return false;
  std::optional<std::string> name = Unescape(f[1]);
  if (!name) return false;
  for (const Profile& p : world.profiles) {
    if (p.name == *name) return false;
  }
  world.profiles.push_back({*name, f.size() == 3});
  return true;
}

bool ParseStore(const std::vector<std::string_view>& f, World& world) {
  if (f.size() < 2) return false;
  Store store;
  std::optional<std::string> name = Unescape(f[1]);
  if (!name) return false;
  store.name = *name;
  for (size_t i = 2; i < f.size(); ++i) {
    bool* flag = f[i] == "default" ? &store.isDefault : f[i] == "data" ? &store.hasData : nullptr;
    if (flag == nullptr || *flag) return false;
    *flag = true;
  }
  for (const Store& s : world.stores) {
    if (s.name == store.name || (s.hasData && store.hasData)) return false;
  }
  world.stores.push_back(std::move(store));
  return true;
}

bool ParseFolder(const std::vector<std::string_view>& f, World& world) {
  if (f.size() < 5) return false;
  Folder folder;
  folder.key = std::string(f[1]);
  folder.parent = std::string(f[2]);
  if (!IsKey(folder.key) || world.HasFolder(folder.key) || !world.HasFolder(folder.parent)) return false;
  std::optional<std::string> name = Unescape(f[3]), containerClass = Unescape(f[4]);
  if (!name || !containerClass) return false;
  folder.name = *name;
  if (f[4] != "-") folder.containerClass = *containerClass;
  bool inbox = false, contacts = false;
  for (size_t i = 5; i < f.size(); ++i) {
    bool* flag = f[i] == "inbox" ? &inbox : f[i] == "contacts" ? &contacts : nullptr;
    if (flag == nullptr || *flag) return false;
    *flag = true;
  }
  if (inbox) world.inbox = folder.key;
  if (contacts) world.contactsFolder = folder.key;
  world.folders.push_back(std::move(folder));
  return true;
}

// FIELD=VALUE into the contact; false when the item is none or repeats a field.
bool ParseField(std::string_view item, Contact& contact) {
  size_t equals = item.find('=');
  if (equals == std::string_view::npos) return false;
  std::string_view name = item.substr(0, equals);
  std::optional<ULONG> id;
  for (const FieldName& field : kFields) {
    if (name == field.name) id = field.id;
  }
  if (!id) {
    std::optional<unsigned long> hex = HexNumber(name, 4);
    if (!hex || !IsStorable(*hex)) return false;
    id = *hex;
  }
  std::optional<std::string> value = Unescape(item.substr(equals + 1));
  return value && contact.fields.emplace(*id, std::move(*value)).second;
}

bool ParseContact(const std::vector<std::string_view>& f, size_t line, World& world) {
  if (f.size() < 3) return false;
  Contact contact;
  contact.key = std::string(f[1]);
  contact.folder = std::string(f[2]);
  contact.line = line;
  if (!IsKey(contact.key) || world.FindContact(contact.key) != nullptr || !world.HasFolder(contact.folder)) {
    return false;
  }
  for (size_t i = 3; i < f.size(); ++i) {
    if (f[i] == "short-id" && !contact.shortId) {
      contact.shortId = true;
    } else if (!ParseField(f[i], contact)) {
      return false;
    }
  }
  world.contacts.push_back(std::move(contact));
  return true;
}

bool ParseFail(const std::vector<std::string_view>& f, World& world) {
  if (f.size() < 2 || f.size() > 3) return false;
  for (size_t i = 0; i < kStepCount; ++i) {
    if (f[1] != kSteps[i].name) continue;
    HRESULT error = kSteps[i].error;
    if (f.size() == 3) {
      std::optional<unsigned long> code = HexNumber(f[2], 8);
      if (!code || !FAILED(static_cast<HRESULT>(*code))) return false;
      error = static_cast<HRESULT>(*code);
    }
    world.fails[i] = error;
    return true;
  }
  return false;
}

void ParseLine(std::string_view line, size_t index, World& world) {
  if (mail_standin::IsBlank(line) || line[0] == '#') return;
  std::vector<std::string_view> f = Split(line, false);
  if (f[0] == "profile") {
    ParseProfile(f, world);
  } else if (f[0] == "store") {
    ParseStore(f, world);
  } else if (f[0] == "folder") {
    ParseFolder(f, world);
  } else if (f[0] == "contact") {
    ParseContact(f, index, world);
  } else {
    f = Split(line, true);
    if (f[0] == "fail") {
      ParseFail(f, world);
    } else if (f[0] == "busy" && f.size() == 2 && f[1] == "QueryRows") {
      world.busy = true;
    }
  }
}

// The file as lines, and how it ends them, so that writing it back changes
// only the lines that changed.
struct FixtureText {
  std::vector<std::string> lines;
  bool byteOrderMark = false;
  bool crlf = false;
};

std::optional<FixtureText> ReadFixtureText(const std::wstring& path) {
  std::optional<std::string> text = mail_standin::ReadWhole(path);
  if (!text) return std::nullopt;
  FixtureText fixture;
  fixture.byteOrderMark = text->compare(0, 3, "\xEF\xBB\xBF") == 0;
  size_t firstEnd = text->find('\n');
  fixture.crlf = firstEnd != std::string::npos && firstEnd > 0 && (*text)[firstEnd - 1] == '\r';
  mail_standin::ForEachLine(*text, [&](std::string_view line) { fixture.lines.emplace_back(line); });
  return fixture;
}

World Parse(const std::vector<std::string>& lines) {
  World world;
  for (size_t i = 0; i < lines.size(); ++i) ParseLine(lines[i], i, world);
  return world;
}

std::wstring FixturePath() { return FilePath(L"VM_OUTLOOK_MAPI_FIXTURE", L"outlook_mapi.txt"); }

std::shared_ptr<World> LoadWorld() {
  std::wstring path = FixturePath();
  std::optional<FixtureText> text = ReadFixtureText(path);
  auto world = std::make_shared<World>(text ? Parse(text->lines) : World());
  world->path = std::move(path);
  return world;
}

std::string ContactLine(const Contact& contact) {
  std::string line = "contact\t" + contact.key + "\t" + contact.folder;
  if (contact.shortId) line += "\tshort-id";
  for (const FieldName& field : kFields) {
    auto found = contact.fields.find(field.id);
    if (found != contact.fields.end()) line += std::string("\t") + field.name + "=" + Escape(found->second);
  }
  for (const auto& [id, value] : contact.fields) {
    bool named =
        std::any_of(std::begin(kFields), std::end(kFields), [id = id](const FieldName& f) { return f.id == id; });
    if (!named) line += "\t" + Format("%04lX", id) + "=" + Escape(value);
  }
  return line;
}

bool WriteWhole(const std::wstring& path, const std::string& text) {
  UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD written = 0;
  return WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
         written == text.size();
}

// Puts the changes into the contact's line of the file as it is now, so that
// whatever else changed in it since it was read stays.
HRESULT WriteBack(const std::wstring& path, const std::string& key, const std::map<ULONG, std::string>& changes) {
  std::optional<FixtureText> text = ReadFixtureText(path);
  if (!text) return MAPI_E_NOT_FOUND;
  World now = Parse(text->lines);
  Contact* contact = now.FindContact(key);
  if (contact == nullptr) return MAPI_E_OBJECT_DELETED;
  for (const auto& [id, value] : changes) contact->fields[id] = value;
  text->lines[contact->line] = ContactLine(*contact);
  std::string whole = text->byteOrderMark ? "\xEF\xBB\xBF" : "";
  for (const std::string& line : text->lines) whole += line + (text->crlf ? "\r\n" : "\n");
  std::wstring temporary = path + L"." + std::to_wstring(GetCurrentProcessId()) + L".tmp";
  if (!WriteWhole(temporary, whole)) {
    DeleteFileW(temporary.c_str());
    return MAPI_E_DISK_ERROR;
  }
  if (!MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(temporary.c_str());
    return MAPI_E_DISK_ERROR;
  }
  return S_OK;
}

// ---- The buffers ----

using Buffers = mail_standin::MapiBuffers;

// Made when the library is loaded and never destroyed: unloading counts what
// is left of it, and by then the C++ runtime may have run its destructors. Not
// a function's static: guarding its first use takes a thread-local slot of the
// static thread runtime that unloading never gives back, and a process that
// loads the library a thousand times runs out of slots and hangs.
Buffers* const g_buffers = new Buffers();

Buffers& TheBuffers() { return *g_buffers; }

// A buffer of ours until it is handed out.
class Held {
 public:
  explicit Held(void* block) : block_(block) {}
  ~Held() {
    if (block_ != nullptr) TheBuffers().Free(block_);
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  void* get() const { return block_; }
  void* release() { return std::exchange(block_, nullptr); }

 private:
  void* block_;
};

// ---- Property values ----

struct Value {
  enum class Kind { kText, kBinary, kBoolean, kLong };
  Kind kind = Kind::kText;
  std::string bytes;  // UTF-8 text or the binary's bytes
  ULONG number = 0;   // boolean or long
};
Value Text(std::string text) { return {Value::Kind::kText, std::move(text), 0}; }
Value Binary(std::string bytes) { return {Value::Kind::kBinary, std::move(bytes), 0}; }
Value Boolean(bool b) { return {Value::Kind::kBoolean, std::string(), b ? 1UL : 0UL}; }
Value Long(ULONG n) { return {Value::Kind::kLong, std::string(), n}; }

using Props = std::map<ULONG, Value>;  // by property identifier

// The type a property has when the caller leaves it unspecified.
ULONG NaturalType(const Value& value, bool unicode) {
  switch (value.kind) {
    case Value::Kind::kText:
      return unicode ? PT_UNICODE : PT_STRING8;
    case Value::Kind::kBinary:
      return PT_BINARY;
    case Value::Kind::kBoolean:
      return PT_BOOLEAN;
    case Value::Kind::kLong:
      return PT_LONG;
  }
  return PT_ERROR;
}

std::vector<ULONG> AllTags(const Props& props, bool unicode) {
  std::vector<ULONG> tags;
  for (const auto& [id, value] : props) tags.push_back(PROP_TAG(NaturalType(value, unicode), id));
  return tags;
}

template <class Char>
Char* CopyInto(void* parent, const std::basic_string<Char>& text) {
  auto* copy = static_cast<Char*>(TheBuffers().AllocateMore((text.size() + 1) * sizeof(Char), parent));
  if (copy != nullptr) std::memcpy(copy, text.data(), text.size() * sizeof(Char));  // zeroed: terminated
  return copy;
}

// The property `tag` asks for, in its type, with its texts and bytes in
// buffers tied to `parent`; a PT_ERROR value when the object lacks it or has
// it in a type that cannot be given. False only when memory runs out.
bool Fill(ULONG tag, const Props& props, bool unicode, void* parent, SPropValue& out, bool& lacking) {
  ULONG id = PROP_ID(tag), type = PROP_TYPE(tag);
  out = SPropValue();
  auto error = [&](SCODE code) {
    out.ulPropTag = PROP_TAG(PT_ERROR, id);
    out.Value.err = code;
    lacking = true;
    return true;
  };
  auto found = props.find(id);
  if (found == props.end()) return error(MAPI_E_NOT_FOUND);
  const Value& value = found->second;
  if (type == PT_UNSPECIFIED) type = NaturalType(value, unicode);
  out.ulPropTag = PROP_TAG(type, id);
  switch (value.kind) {
    case Value::Kind::kText:
      if (type == PT_UNICODE) {
        std::wstring wide = Wide(value.bytes);
        return (out.Value.lpszW = CopyInto(parent, wide)) != nullptr;
      }
      if (type == PT_STRING8) return (out.Value.lpszA = CopyInto(parent, ToAnsi(value.bytes))) != nullptr;
      return error(MAPI_E_INVALID_TYPE);
    case Value::Kind::kBinary:
      if (type != PT_BINARY) return error(MAPI_E_INVALID_TYPE);
      out.Value.bin.cb = static_cast<ULONG>(value.bytes.size());
      out.Value.bin.lpb = reinterpret_cast<LPBYTE>(CopyInto(parent, value.bytes));
      return out.Value.bin.lpb != nullptr;
    case Value::Kind::kBoolean:
      if (type != PT_BOOLEAN) return error(MAPI_E_INVALID_TYPE);
      out.Value.b = static_cast<unsigned short>(value.number);
      return true;
    case Value::Kind::kLong:
      if (type != PT_LONG) return error(MAPI_E_INVALID_TYPE);
      out.Value.l = static_cast<LONG>(value.number);
      return true;
  }
  return error(MAPI_E_INVALID_TYPE);
}

// One property array (a buffer of its own) for the tags; MAPI_W_ERRORS_RETURNED
// when a value is a PT_ERROR.
HRESULT MakeValues(const Props& props, const std::vector<ULONG>& tags, bool unicode, LPSPropValue* values) {
  Held array(TheBuffers().Allocate(tags.size() * sizeof(SPropValue)));
  if (array.get() == nullptr) return MAPI_E_NOT_ENOUGH_MEMORY;
  auto* out = static_cast<LPSPropValue>(array.get());
  bool lacking = false;
  for (size_t i = 0; i < tags.size(); ++i) {
    if (!Fill(tags[i], props, unicode, array.get(), out[i], lacking)) return MAPI_E_NOT_ENOUGH_MEMORY;
  }
  *values = static_cast<LPSPropValue>(array.release());
  return lacking ? MAPI_W_ERRORS_RETURNED : S_OK;
}

std::vector<ULONG> TagList(LPSPropTagArray tags) {
  return std::vector<ULONG>(tags->aulPropTag, tags->aulPropTag + tags->cValues);
}

std::string TagText(const std::vector<ULONG>& tags) {
  std::string text;
  for (ULONG tag : tags) text += " " + Tag(tag);
  return text;
}

// ---- Entry identifiers ----

// Four flag bytes (MAPI_SHORTTERM in the first for a short-term one), this
// store's provider identifier, a kind letter and the key of what it names.
constexpr BYTE kProvider[16] = {0x56, 0x4D, 0x4F, 0x4C, 0x4B, 0x4D, 0x41, 0x50,
                                0x49, 0x53, 0x54, 0x41, 0x4E, 0x44, 0x49, 0x4E};
constexpr char kStoreKind = 'S', kFolderKind = 'F', kContactKind = 'M';
constexpr size_t kIdHead = 4 + sizeof kProvider + 1;

std::string EntryId(char kind, const std::string& key, bool shortTerm = false) {
  std::string id(4, '\0');
  if (shortTerm) id[0] = static_cast<char>(MAPI_SHORTTERM);
  id.append(reinterpret_cast<const char*>(kProvider), sizeof kProvider);
  id.push_back(kind);
  return id + key;
}

struct Target {
  char kind;
  std::string key;
  bool shortTerm;
};

std::optional<Target> ReadEntryId(ULONG size, const void* id) {
  if (id == nullptr || size <= kIdHead) return std::nullopt;
  const auto* bytes = static_cast<const BYTE*>(id);
  if ((bytes[0] != 0 && bytes[0] != MAPI_SHORTTERM) || bytes[1] != 0 || bytes[2] != 0 || bytes[3] != 0 ||
      std::memcmp(bytes + 4, kProvider, sizeof kProvider) != 0) {
    return std::nullopt;
  }
  char kind = static_cast<char>(bytes[kIdHead - 1]);
  if (kind != kStoreKind && kind != kFolderKind && kind != kContactKind) return std::nullopt;
  return Target{kind, std::string(reinterpret_cast<const char*>(bytes) + kIdHead, size - kIdHead),
                bytes[0] == MAPI_SHORTTERM};
}

// What an identifier names, for the record; one not of this store in hex.
std::string DescribeId(ULONG size, const void* id) {
  if (std::optional<Target> target = ReadEntryId(size, id)) {
    const char* kind = target->kind == kStoreKind ? "store=" : target->kind == kFolderKind ? "folder=" : "contact=";
    return kind + Escape(target->key) + (target->shortTerm ? " short" : "");
  }
  if (id == nullptr) return "entry=none";
  std::string hex = "entry=";
  for (ULONG i = 0; i < size && i < 64; ++i) hex += Format("%02lX", static_cast<const BYTE*>(id)[i]);
  return hex;
}

// Hands out a copy of the identifier in a buffer of its own.
HRESULT HandOutId(const std::string& id, ULONG* size, LPENTRYID* out) {
  void* copy = TheBuffers().Allocate(id.size());
  if (copy == nullptr) return MAPI_E_NOT_ENOUGH_MEMORY;
  std::memcpy(copy, id.data(), id.size());
  *size = static_cast<ULONG>(id.size());
  *out = static_cast<LPENTRYID>(copy);
  return S_OK;
}

// ---- What the objects hold ----

Props FolderProps(const World& world, bool dataStore, const std::string& key) {
  Props props;
  props[PROP_ID(PR_ENTRYID)] = Binary(EntryId(kFolderKind, key));
  if (key == kTop) {
    props[PROP_ID(PR_DISPLAY_NAME)] = Text("Top of Information Store");
    props[PROP_ID(PR_SUBFOLDERS)] = Boolean(dataStore && world.HasChildren(key));
    return props;
  }
  const Folder* folder = world.FindFolder(key);
  if (folder == nullptr) return props;
  props[PROP_ID(PR_DISPLAY_NAME)] = Text(folder->name);
  props[PROP_ID(PR_SUBFOLDERS)] = Boolean(world.HasChildren(key));
  if (folder->containerClass) props[PROP_ID(PR_CONTAINER_CLASS)] = Text(*folder->containerClass);
  if (key == world.inbox && !world.contactsFolder.empty()) {
    props[PROP_ID(kPrIpmContactEntryId)] = Binary(EntryId(kFolderKind, world.contactsFolder));
  }
  return props;
}

Props ContactProps(const Contact& contact) {
  Props props;
  for (const auto& [id, text] : contact.fields) props[id] = Text(text);
  props[PROP_ID(PR_ENTRYID)] = Binary(EntryId(kContactKind, contact.key));
  return props;
}

// ---- The objects ----

// Objects handed out whose last reference has not gone yet.
LONG g_liveObjects = 0;
// MAPIInitialize calls not yet matched by MAPIUninitialize.
LONG g_initialized = 0;
// Set once "busy QueryRows" has been answered in this load of the library.
LONG g_busyAnswered = 0;

// Reference counting and QueryInterface, shared by every object handed out.
// An object whose count reached zero is kept, dead, so that a client releasing
// it once too often is recorded instead of touching freed memory.
template <class Interface>
class Counted : public Interface {
 public:
  Counted(const char* kind, std::string label) : kind_(kind), label_(std::move(label)) {
    InterlockedIncrement(&g_liveObjects);
  }
  virtual ~Counted() = default;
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
      Note(std::string("Release ") + kind_ + " again");
      return 0;
    }
    LONG left = InterlockedDecrement(&references_);
    if (left == 0) {
      Note(std::string("Release ") + kind_);
      InterlockedDecrement(&g_liveObjects);
    }
    return static_cast<ULONG>(left);
  }

 protected:
  // The interfaces besides IUnknown that the object answers to.
  virtual bool Answers(REFIID iid) const = 0;
  // What the record calls the object: "folder=inbox".
  const std::string& label() const { return label_; }

  HRESULT NotServed(const char* method) const {
    Note(std::string(kind_) + "." + method + " not served");
    return MAPI_E_NO_SUPPORT;
  }

 private:
  const char* kind_;
  std::string label_;
  LONG references_ = 1;
};

// A method no client of ours should call: recorded, and answered "not served".
#define NOT_SERVED(method, ...) \
  HRESULT STDMETHODCALLTYPE method(__VA_ARGS__) override { return this->NotServed(#method); }

// The answer of a call whose body may run out of memory.
template <class Body>
HRESULT Guarded(Body body) noexcept {
  try {
    return body();
  } catch (...) {
    return MAPI_E_NOT_ENOUGH_MEMORY;
  }
}

class Table : public Counted<IMAPITable> {
 public:
  Table(std::shared_ptr<const World> world, std::vector<Props> rows)
      : Counted("Table", std::string()), world_(std::move(world)), rows_(std::move(rows)) {}

  HRESULT STDMETHODCALLTYPE SetColumns(LPSPropTagArray columns, ULONG flags) override {
    return Guarded([&] {
      HRESULT result = S_OK;
      std::string line = "SetColumns" + Flags(flags);
      if (columns == nullptr) {
        result = MAPI_E_INVALID_PARAMETER;
      } else {
        columns_ = TagList(columns);
        line += TagText(*columns_);
      }
      Note(line + Outcome(result));
      return result;
    });
  }

  // From the cursor on, as a table's cursor moves; asking for none or
  // backwards hands out none.
  HRESULT STDMETHODCALLTYPE QueryRows(LONG wanted, ULONG flags, LPSRowSet* rows) override {
    return Guarded([&] {
      if (rows != nullptr) *rows = nullptr;
      size_t count = 0;
      HRESULT result = world_->fails[kQueryRows];
      if (result == S_OK && world_->busy && InterlockedExchange(&g_busyAnswered, 1) == 0) result = MAPI_E_BUSY;
      if (result == S_OK && rows == nullptr) result = MAPI_E_INVALID_PARAMETER;
      if (result == S_OK) {
        count = wanted <= 0 ? 0 : std::min(rows_.size() - cursor_, static_cast<size_t>(wanted));
        result = MakeRows(count, rows);
        if (result != S_OK) count = 0;
      }
      if (!(flags & TBL_NOADVANCE)) cursor_ += count;
      Note("QueryRows" + Flags(flags) + (result == S_OK ? " rows=" + Format("%lu", count) : Outcome(result)));
      return result;
    });
  }

  HRESULT STDMETHODCALLTYPE WaitForCompletion(ULONG flags, ULONG timeout, ULONG* status) override {
    Note("WaitForCompletion" + Flags(flags) + " timeout=" + Format("%lu", timeout));
    if (status != nullptr) *status = TBLSTAT_COMPLETE;
    return S_OK;
  }

  NOT_SERVED(GetLastError, HRESULT, ULONG, LPMAPIERROR*)
  NOT_SERVED(Advise, ULONG, LPMAPIADVISESINK, ULONG*)
  NOT_SERVED(Unadvise, ULONG)
  NOT_SERVED(GetStatus, ULONG*, ULONG*)
  NOT_SERVED(QueryColumns, ULONG, LPSPropTagArray*)
  NOT_SERVED(GetRowCount, ULONG, ULONG*)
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
  NOT_SERVED(GetCollapseState, ULONG, ULONG, LPBYTE, ULONG*, LPBYTE*)
  NOT_SERVED(SetCollapseState, ULONG, ULONG, LPBYTE, BOOKMARK*)

 protected:
  bool Answers(REFIID iid) const override { return IsEqualIID(iid, kIMAPITable); }

 private:
  // The rows [cursor, cursor + count) in the columns set (every property of a
  // row, 8-bit texts, before any are set).
  HRESULT MakeRows(size_t count, LPSRowSet* rows) {
    Held set(TheBuffers().Allocate(CbNewSRowSet(count)));
    if (set.get() == nullptr) return MAPI_E_NOT_ENOUGH_MEMORY;
    auto* made = static_cast<LPSRowSet>(set.get());
    for (size_t r = 0; r < count; ++r) {
      const Props& row = rows_[cursor_ + r];
      std::vector<ULONG> tags = columns_ ? *columns_ : AllTags(row, false);
      HRESULT result = MakeValues(row, tags, false, &made->aRow[r].lpProps);
      if (FAILED(result)) {
        for (size_t done = 0; done < r; ++done) TheBuffers().Free(made->aRow[done].lpProps);
        return result;
      }
      made->aRow[r].cValues = static_cast<ULONG>(tags.size());
    }
    made->cRows = static_cast<ULONG>(count);
    *rows = static_cast<LPSRowSet>(set.release());
    return S_OK;
  }

  std::shared_ptr<const World> world_;
  std::vector<Props> rows_;
  std::optional<std::vector<ULONG>> columns_;
  size_t cursor_ = 0;
};

HRESULT HandOutTable(std::shared_ptr<const World> world, std::vector<Props> rows, LPMAPITABLE* table) {
  auto* made = new (std::nothrow) Table(std::move(world), std::move(rows));
  if (made == nullptr) return MAPI_E_NOT_ENOUGH_MEMORY;
  *table = made;
  return S_OK;
}

// What the store, the folders and the contacts share: GetProps over the
// object's properties, and the rest of IMAPIProp not served.
template <class Interface>
class PropObject : public Counted<Interface> {
 public:
  using Counted<Interface>::Counted;

  HRESULT STDMETHODCALLTYPE GetProps(LPSPropTagArray tags, ULONG flags, ULONG* count, LPSPropValue* values) override {
    return Guarded([&] {
      if (values != nullptr) *values = nullptr;
      if (count != nullptr) *count = 0;
      std::string line = "GetProps " + this->label() + Flags(flags);
      HRESULT result = S_OK;
      if (count == nullptr || values == nullptr) {
        result = MAPI_E_INVALID_PARAMETER;
      } else {
        Props props = Properties();
        bool unicode = (flags & MAPI_UNICODE) != 0;
        std::vector<ULONG> asked = tags != nullptr ? TagList(tags) : AllTags(props, unicode);
        line += tags != nullptr ? TagText(asked) : " all";
        result = MakeValues(props, asked, unicode, values);
        if (!FAILED(result)) *count = static_cast<ULONG>(asked.size());
      }
      Note(line + Outcome(result));
      return result;
    });
  }

  NOT_SERVED(GetLastError, HRESULT, ULONG, LPMAPIERROR*)
  NOT_SERVED(SaveChanges, ULONG)
  NOT_SERVED(GetPropList, ULONG, LPSPropTagArray*)
  NOT_SERVED(OpenProperty, ULONG, LPCIID, ULONG, ULONG, LPUNKNOWN*)
  NOT_SERVED(SetProps, ULONG, LPSPropValue, LPSPropProblemArray*)
  NOT_SERVED(DeleteProps, LPSPropTagArray, LPSPropProblemArray*)
  NOT_SERVED(CopyTo, ULONG, LPCIID, LPSPropTagArray, ULONG, LPMAPIPROGRESS, LPCIID, LPVOID, ULONG, LPSPropProblemArray*)
  NOT_SERVED(CopyProps, LPSPropTagArray, ULONG, LPMAPIPROGRESS, LPCIID, LPVOID, ULONG, LPSPropProblemArray*)
  NOT_SERVED(GetNamesFromIDs, LPSPropTagArray*, LPGUID, ULONG, ULONG*, LPMAPINAMEID**)
  NOT_SERVED(GetIDsFromNames, ULONG, LPMAPINAMEID*, ULONG, LPSPropTagArray*)

 protected:
  virtual Props Properties() const = 0;
};

std::string DescribeName(const MAPINAMEID* name) {
  if (name == nullptr) return " null";
  if (name->lpguid == nullptr || !IsEqualGUID(*name->lpguid, kAddressProperties)) return " other";
  if (name->ulKind != MNID_ID) return " Address:string";
  return " Address:" + Format("%04lX", static_cast<unsigned long>(name->Kind.lID));
}

std::optional<ULONG> NamedId(const MAPINAMEID* name) {
  if (name == nullptr || name->lpguid == nullptr || !IsEqualGUID(*name->lpguid, kAddressProperties) ||
      name->ulKind != MNID_ID) {
    return std::nullopt;
  }
  for (const NamedProperty& named : kNamed) {
    if (named.lid == name->Kind.lID) return named.id;
  }
  return std::nullopt;
}

class MapiFolder : public PropObject<IMAPIFolder> {
 public:
  MapiFolder(std::shared_ptr<World> world, std::string key, bool dataStore)
      : PropObject("Folder", "folder=" + key), world_(std::move(world)), key_(std::move(key)), dataStore_(dataStore) {}

  HRESULT STDMETHODCALLTYPE GetHierarchyTable(ULONG flags, LPMAPITABLE* table) override {
    return Guarded([&] {
      HRESULT result = world_->fails[kGetHierarchyTable];
      if (table != nullptr) *table = nullptr;
      if (result == S_OK && table == nullptr) result = MAPI_E_INVALID_PARAMETER;
      if (result == S_OK) {
        std::vector<Props> rows;
        for (const Folder& folder : world_->folders) {
          if (dataStore_ && folder.parent == key_) rows.push_back(FolderProps(*world_, true, folder.key));
        }
        result = HandOutTable(world_, std::move(rows), table);
      }
      Note("GetHierarchyTable " + label() + Flags(flags) + Outcome(result));
      return result;
    });
  }

  HRESULT STDMETHODCALLTYPE GetContentsTable(ULONG flags, LPMAPITABLE* table) override {
    return Guarded([&] {
      HRESULT result = world_->fails[kGetContentsTable];
      if (table != nullptr) *table = nullptr;
      if (result == S_OK && table == nullptr) result = MAPI_E_INVALID_PARAMETER;
      if (result == S_OK) {
        std::vector<Props> rows;
        for (const Contact& contact : world_->contacts) {
          if (!dataStore_ || contact.folder != key_) continue;
          Props row = ContactProps(contact);
          row[PROP_ID(kPrLongTermEntryIdFromTable)] = row[PROP_ID(PR_ENTRYID)];
          if (contact.shortId) row[PROP_ID(PR_ENTRYID)] = Binary(EntryId(kContactKind, contact.key, true));
          rows.push_back(std::move(row));
        }
        result = HandOutTable(world_, std::move(rows), table);
      }
      Note("GetContentsTable " + label() + Flags(flags) + Outcome(result));
      return result;
    });
  }

  // The names this store knows get their identifiers (of PT_UNSPECIFIED: the
  // caller puts the type in); any other gets PT_ERROR.
  HRESULT STDMETHODCALLTYPE GetIDsFromNames(ULONG count, LPMAPINAMEID* names, ULONG flags,
                                            LPSPropTagArray* tags) override {
    return Guarded([&] {
      std::string line = "GetIDsFromNames " + label() + Flags(flags);
      for (ULONG i = 0; names != nullptr && i < count; ++i) line += DescribeName(names[i]);
      HRESULT result = S_OK;
      if (tags != nullptr) *tags = nullptr;
      if (tags == nullptr) {
        result = MAPI_E_INVALID_PARAMETER;
      } else if (count == 0 || names == nullptr) {
        result = MAPI_E_NO_SUPPORT;  // every name the store knows: the client never asks
      } else {
        auto* made = static_cast<LPSPropTagArray>(TheBuffers().Allocate(CbNewSPropTagArray(count)));
        if (made == nullptr) {
          result = MAPI_E_NOT_ENOUGH_MEMORY;
        } else {
          made->cValues = count;
          for (ULONG i = 0; i < count; ++i) {
            std::optional<ULONG> id = NamedId(names[i]);
            made->aulPropTag[i] = id ? PROP_TAG(PT_UNSPECIFIED, *id) : PROP_TAG(PT_ERROR, 0);
            if (!id) result = MAPI_W_ERRORS_RETURNED;
          }
          *tags = made;
        }
      }
      Note(line + Outcome(result));
      return result;
    });
  }

  NOT_SERVED(OpenEntry, ULONG, LPENTRYID, LPCIID, ULONG, ULONG*, LPUNKNOWN*)
  NOT_SERVED(SetSearchCriteria, LPSRestriction, LPENTRYLIST, ULONG)
  NOT_SERVED(GetSearchCriteria, ULONG, LPSRestriction*, LPENTRYLIST*, ULONG*)
  NOT_SERVED(CreateMessage, LPCIID, ULONG, LPMESSAGE*)
  NOT_SERVED(CopyMessages, LPENTRYLIST, LPCIID, LPVOID, ULONG, LPMAPIPROGRESS, ULONG)
  NOT_SERVED(DeleteMessages, LPENTRYLIST, ULONG, LPMAPIPROGRESS, ULONG)
  NOT_SERVED(CreateFolder, ULONG, LPTSTR, LPTSTR, LPCIID, ULONG, LPMAPIFOLDER*)
  NOT_SERVED(CopyFolder, ULONG, LPENTRYID, LPCIID, LPVOID, LPTSTR, ULONG, LPMAPIPROGRESS, ULONG)
  NOT_SERVED(DeleteFolder, ULONG, LPENTRYID, ULONG, LPMAPIPROGRESS, ULONG)
  NOT_SERVED(SetReadFlags, LPENTRYLIST, ULONG, LPMAPIPROGRESS, ULONG)
  NOT_SERVED(GetMessageStatus, ULONG, LPENTRYID, ULONG, ULONG*)
  NOT_SERVED(SetMessageStatus, ULONG, LPENTRYID, ULONG, ULONG, ULONG*)
  NOT_SERVED(SaveContentsSort, LPSSortOrderSet, ULONG)
  NOT_SERVED(EmptyFolder, ULONG, LPMAPIPROGRESS, ULONG)

 protected:
  bool Answers(REFIID iid) const override {
    return IsEqualIID(iid, kIMAPIProp) || IsEqualIID(iid, kIMAPIContainer) || IsEqualIID(iid, kIMAPIFolder);
  }
  Props Properties() const override { return FolderProps(*world_, dataStore_, key_); }

 private:
  std::shared_ptr<World> world_;
  std::string key_;
  bool dataStore_;
};

// A contact. Changes wait in the object until SaveChanges writes them into the
// fixture file and the session's copy of it.
class MapiMessage : public PropObject<IMessage> {
 public:
  MapiMessage(std::shared_ptr<World> world, std::string key, bool writable)
      : PropObject("Message", "contact=" + key), world_(std::move(world)), key_(std::move(key)), writable_(writable) {}

  HRESULT STDMETHODCALLTYPE SetProps(ULONG count, LPSPropValue values, LPSPropProblemArray* problems) override {
    return Guarded([&] {
      if (problems != nullptr) *problems = nullptr;
      std::string line = "SetProps " + label();
      std::vector<SPropProblem> refused;
      std::map<ULONG, std::string> changes;
      for (ULONG i = 0; values != nullptr && i < count; ++i) {
        const SPropValue& value = values[i];
        ULONG type = PROP_TYPE(value.ulPropTag), id = PROP_ID(value.ulPropTag);
        std::optional<std::string> text;
        if (type == PT_UNICODE && value.Value.lpszW != nullptr) text = Narrow(value.Value.lpszW);
        if (type == PT_STRING8 && value.Value.lpszA != nullptr) text = FromAnsi(value.Value.lpszA);
        line += " " + Tag(value.ulPropTag) + "=" + (text ? Escape(*text) : "?");
        if (text && IsStorable(id)) {
          changes[id] = *text;
        } else {
          refused.push_back({i, value.ulPropTag, text ? MAPI_E_COMPUTED : MAPI_E_BAD_VALUE});
        }
      }
      HRESULT result = world_->fails[kSetProps];
      if (result == S_OK && !writable_) result = MAPI_E_NO_ACCESS;
      if (result == S_OK && values == nullptr && count > 0) result = MAPI_E_INVALID_PARAMETER;
      if (result == S_OK) {
        for (auto& [id, text] : changes) pending_[id] = std::move(text);
        if (!refused.empty() && problems != nullptr) result = HandOutProblems(refused, problems);
      }
      Note(line + Outcome(result));
      return result;
    });
  }

  HRESULT STDMETHODCALLTYPE SaveChanges(ULONG flags) override {
    return Guarded([&] {
      HRESULT result = world_->fails[kSaveChanges];
      if (result == S_OK && !writable_) result = MAPI_E_NO_ACCESS;
      if (result == S_OK && !pending_.empty()) {
        result = WriteBack(world_->path, key_, pending_);
        if (result == S_OK) {
          if (Contact* contact = world_->FindContact(key_)) {
            for (const auto& [id, text] : pending_) contact->fields[id] = text;
          }
          pending_.clear();
        }
      }
      Note("SaveChanges " + label() + Flags(flags) + Outcome(result));
      return result;
    });
  }

  NOT_SERVED(GetAttachmentTable, ULONG, LPMAPITABLE*)
  NOT_SERVED(OpenAttach, ULONG, LPCIID, ULONG, LPATTACH*)
  NOT_SERVED(CreateAttach, LPCIID, ULONG, ULONG*, LPATTACH*)
  NOT_SERVED(DeleteAttach, ULONG, ULONG, LPMAPIPROGRESS, ULONG)
  NOT_SERVED(GetRecipientTable, ULONG, LPMAPITABLE*)
  NOT_SERVED(ModifyRecipients, ULONG, LPADRLIST)
  NOT_SERVED(SubmitMessage, ULONG)
  NOT_SERVED(SetReadFlag, ULONG)

 protected:
  bool Answers(REFIID iid) const override { return IsEqualIID(iid, kIMAPIProp) || IsEqualIID(iid, kIMessage); }

  // What is saved, with what waits to be saved over it.
  Props Properties() const override {
    Props props;
    if (Contact* contact = world_->FindContact(key_)) props = ContactProps(*contact);
    for (const auto& [id, text] : pending_) props[id] = Text(text);
    return props;
  }

 private:
  static HRESULT HandOutProblems(const std::vector<SPropProblem>& refused, LPSPropProblemArray* problems) {
    auto* made = static_cast<LPSPropProblemArray>(TheBuffers().Allocate(CbNewSPropProblemArray(refused.size())));
    if (made == nullptr) return MAPI_E_NOT_ENOUGH_MEMORY;
    made->cProblem = static_cast<ULONG>(refused.size());
    std::copy(refused.begin(), refused.end(), made->aProblem);
    *problems = made;
    return S_OK;
  }

  std::shared_ptr<World> world_;
  std::string key_;
  bool writable_;
  std::map<ULONG, std::string> pending_;
};

class MsgStore : public PropObject<IMsgStore> {
 public:
  MsgStore(std::shared_ptr<World> world, std::string name, bool data, bool writable)
      : PropObject("Store", "store=" + Escape(name)),
        world_(std::move(world)),
        name_(std::move(name)),
        data_(data),
        writable_(writable) {}

  // Every class goes to the inbox, as a store with one receive folder
  // registered for all of them answers; the explicit class is that empty one.
  HRESULT STDMETHODCALLTYPE GetReceiveFolder(LPTSTR messageClass, ULONG flags, ULONG* size, LPENTRYID* id,
                                             LPTSTR* explicitClass) override {
    return Guarded([&] {
      if (id != nullptr) *id = nullptr;
      if (explicitClass != nullptr) *explicitClass = nullptr;
      std::optional<std::string> asked = TextArgument(messageClass, flags);
      HRESULT result = world_->fails[kGetReceiveFolder];
      if (result == S_OK && (size == nullptr || id == nullptr)) result = MAPI_E_INVALID_PARAMETER;
      if (result == S_OK && (!data_ || world_->inbox.empty())) result = MAPI_E_NOT_FOUND;
      if (result == S_OK) {
        Held empty(TheBuffers().Allocate(sizeof(WCHAR)));
        if (empty.get() == nullptr) {
          result = MAPI_E_NOT_ENOUGH_MEMORY;
        } else {
          result = HandOutId(EntryId(kFolderKind, world_->inbox), size, id);
          if (result == S_OK && explicitClass != nullptr) *explicitClass = static_cast<LPTSTR>(empty.release());
        }
      }
      Note("GetReceiveFolder " + label() + " class=" + (asked ? Escape(*asked) : "(none)") + Flags(flags) +
           Outcome(result));
      return result;
    });
  }

  // The IPM subtree, this store's folders and contacts open. MAPI_MODIFY alone
  // is refused in a store opened read-only; with MAPI_BEST_ACCESS the object
  // opens read-only there, and a contact so opened refuses changes.
  HRESULT STDMETHODCALLTYPE OpenEntry(ULONG size, LPENTRYID id, LPCIID iid, ULONG flags, ULONG* type,
                                      LPUNKNOWN* opened) override {
    return Guarded([&] {
      if (opened != nullptr) *opened = nullptr;
      std::optional<Target> target = ReadEntryId(size, id);
      HRESULT result = S_OK;
      if (type == nullptr || opened == nullptr) {
        result = MAPI_E_INVALID_PARAMETER;
      } else if (!target || target->kind == kStoreKind) {
        result = MAPI_E_INVALID_ENTRYID;
      } else if ((flags & (MAPI_MODIFY | MAPI_BEST_ACCESS)) == MAPI_MODIFY && !writable_) {
        result = MAPI_E_NO_ACCESS;
      } else if (target->kind == kFolderKind) {
        if (target->key != kTop && !(data_ && world_->FindFolder(target->key) != nullptr)) {
          result = MAPI_E_NOT_FOUND;
        } else if (iid != nullptr && !IsEqualIID(*iid, kIMAPIFolder) && !IsEqualIID(*iid, kIMAPIContainer) &&
                   !IsEqualIID(*iid, kIMAPIProp)) {
          result = MAPI_E_INTERFACE_NOT_SUPPORTED;
        } else {
          auto* made = new (std::nothrow) MapiFolder(world_, target->key, data_);
          result = made == nullptr ? MAPI_E_NOT_ENOUGH_MEMORY : S_OK;
          if (made != nullptr) {
            *type = MAPI_FOLDER;
            *opened = static_cast<IMAPIFolder*>(made);
          }
        }
      } else if (!(data_ && world_->FindContact(target->key) != nullptr)) {
        result = MAPI_E_NOT_FOUND;
      } else if (iid != nullptr && !IsEqualIID(*iid, kIMessage) && !IsEqualIID(*iid, kIMAPIProp)) {
        result = MAPI_E_INTERFACE_NOT_SUPPORTED;
      } else {
        bool writable = writable_ && (flags & (MAPI_MODIFY | MAPI_BEST_ACCESS)) != 0;
        auto* made = new (std::nothrow) MapiMessage(world_, target->key, writable);
        result = made == nullptr ? MAPI_E_NOT_ENOUGH_MEMORY : S_OK;
        if (made != nullptr) {
          *type = MAPI_MESSAGE;
          *opened = static_cast<IMessage*>(made);
        }
      }
      Note("OpenEntry " + DescribeId(size, id) + Flags(flags) + Outcome(result));
      return result;
    });
  }

  NOT_SERVED(Advise, ULONG, LPENTRYID, ULONG, LPMAPIADVISESINK, ULONG*)
  NOT_SERVED(Unadvise, ULONG)
  NOT_SERVED(CompareEntryIDs, ULONG, LPENTRYID, ULONG, LPENTRYID, ULONG, ULONG*)
  NOT_SERVED(SetReceiveFolder, LPTSTR, ULONG, ULONG, LPENTRYID)
  NOT_SERVED(GetReceiveFolderTable, ULONG, LPMAPITABLE*)
  NOT_SERVED(StoreLogoff, ULONG*)
  NOT_SERVED(AbortSubmit, ULONG, LPENTRYID, ULONG)
  NOT_SERVED(GetOutgoingQueue, ULONG, LPMAPITABLE*)
  NOT_SERVED(SetLockState, LPMESSAGE, ULONG)
  NOT_SERVED(FinishedMsg, ULONG, ULONG, LPENTRYID)
  NOT_SERVED(NotifyNewMail, LPNOTIFICATION)

 protected:
  bool Answers(REFIID iid) const override { return IsEqualIID(iid, kIMAPIProp) || IsEqualIID(iid, kIMsgStore); }
  Props Properties() const override {
    Props props;
    props[PROP_ID(PR_ENTRYID)] = Binary(EntryId(kStoreKind, name_));
    props[PROP_ID(PR_DISPLAY_NAME)] = Text(name_);
    props[PROP_ID(PR_IPM_SUBTREE_ENTRYID)] = Binary(EntryId(kFolderKind, std::string(kTop)));
    return props;
  }

 private:
  std::shared_ptr<World> world_;
  std::string name_;
  bool data_, writable_;
};

class Session : public Counted<IMAPISession> {
 public:
  explicit Session(std::shared_ptr<World> world) : Counted("Session", std::string()), world_(std::move(world)) {}

  HRESULT STDMETHODCALLTYPE GetMsgStoresTable(ULONG flags, LPMAPITABLE* table) override {
    return Guarded([&] {
      HRESULT result = world_->fails[kGetMsgStoresTable];
      if (table != nullptr) *table = nullptr;
      if (result == S_OK && table == nullptr) result = MAPI_E_INVALID_PARAMETER;
      if (result == S_OK) {
        std::vector<Props> rows;
        for (const Store& store : world_->stores) {
          Props row;
          row[PROP_ID(PR_ENTRYID)] = Binary(EntryId(kStoreKind, store.name));
          row[PROP_ID(PR_DISPLAY_NAME)] = Text(store.name);
          row[PROP_ID(PR_RESOURCE_FLAGS)] = Long(store.isDefault ? STATUS_DEFAULT_STORE : 0);
          row[PROP_ID(PR_DEFAULT_STORE)] = Boolean(store.isDefault);
          rows.push_back(std::move(row));
        }
        result = HandOutTable(world_, std::move(rows), table);
      }
      Note("GetMsgStoresTable" + Flags(flags) + Outcome(result));
      return result;
    });
  }

  // Writing needs MDB_WRITE or MAPI_BEST_ACCESS here, as a store opened
  // read-only refuses changes.
  HRESULT STDMETHODCALLTYPE OpenMsgStore(ULONG_PTR, ULONG size, LPENTRYID id, LPCIID, ULONG flags,
                                         LPMDB* store) override {
    return Guarded([&] {
      if (store != nullptr) *store = nullptr;
      std::optional<Target> target = ReadEntryId(size, id);
      HRESULT result = world_->fails[kOpenMsgStore];
      const Store* found = nullptr;
      if (result == S_OK && store == nullptr) result = MAPI_E_INVALID_PARAMETER;
      if (result == S_OK && (!target || target->kind != kStoreKind)) result = MAPI_E_INVALID_ENTRYID;
      if (result == S_OK) {
        for (const Store& s : world_->stores) {
          if (s.name == target->key) found = &s;
        }
        if (found == nullptr) result = MAPI_E_NOT_FOUND;
      }
      if (result == S_OK) {
        bool writable = (flags & (MDB_WRITE | MAPI_BEST_ACCESS)) != 0;
        auto* made = new (std::nothrow) MsgStore(world_, found->name, found->hasData, writable);
        if (made == nullptr) {
          result = MAPI_E_NOT_ENOUGH_MEMORY;
        } else {
          *store = made;
        }
      }
      Note("OpenMsgStore " + DescribeId(size, id) + Flags(flags) + Outcome(result));
      return result;
    });
  }

  HRESULT STDMETHODCALLTYPE Logoff(ULONG_PTR, ULONG flags, ULONG) override {
    Note("Logoff" + Flags(flags));
    return S_OK;
  }

  NOT_SERVED(GetLastError, HRESULT, ULONG, LPMAPIERROR*)
  NOT_SERVED(OpenAddressBook, ULONG_PTR, LPCIID, ULONG, LPADRBOOK*)
  NOT_SERVED(OpenProfileSection, LPMAPIUID, LPCIID, ULONG, LPPROFSECT*)
  NOT_SERVED(GetStatusTable, ULONG, LPMAPITABLE*)
  NOT_SERVED(OpenEntry, ULONG, LPENTRYID, LPCIID, ULONG, ULONG*, LPUNKNOWN*)
  NOT_SERVED(CompareEntryIDs, ULONG, LPENTRYID, ULONG, LPENTRYID, ULONG, ULONG*)
  NOT_SERVED(Advise, ULONG, LPENTRYID, ULONG, LPMAPIADVISESINK, ULONG*)
  NOT_SERVED(Unadvise, ULONG)
  NOT_SERVED(MessageOptions, ULONG_PTR, ULONG, LPTSTR, LPMESSAGE)
  NOT_SERVED(QueryDefaultMessageOpt, LPTSTR, ULONG, ULONG*, LPSPropValue*)
  NOT_SERVED(EnumAdrTypes, ULONG, ULONG*, LPTSTR**)
  NOT_SERVED(QueryIdentity, ULONG*, LPENTRYID*)
  NOT_SERVED(SetDefaultStore, ULONG, ULONG, LPENTRYID)
  NOT_SERVED(AdminServices, ULONG, LPSERVICEADMIN*)
  NOT_SERVED(ShowForm, ULONG_PTR, LPMDB, LPMAPIFOLDER, LPCIID, ULONG, LPMESSAGE, ULONG, ULONG, ULONG, ULONG, LPSTR)
  NOT_SERVED(PrepareForm, LPCIID, LPMESSAGE, ULONG*)

 protected:
  bool Answers(REFIID iid) const override { return IsEqualIID(iid, kIMAPISession); }

 private:
  std::shared_ptr<World> world_;
};

class ProfAdmin : public Counted<IProfAdmin> {
 public:
  explicit ProfAdmin(std::shared_ptr<const World> world)
      : Counted("ProfAdmin", std::string()), world_(std::move(world)) {}

  HRESULT STDMETHODCALLTYPE GetProfileTable(ULONG flags, LPMAPITABLE* table) override {
    return Guarded([&] {
      HRESULT result = S_OK;
      if (table == nullptr) {
        result = MAPI_E_INVALID_PARAMETER;
      } else {
        *table = nullptr;
        std::vector<Props> rows;
        for (const Profile& profile : world_->profiles) {
          Props row;
          row[PROP_ID(PR_DISPLAY_NAME)] = Text(profile.name);
          row[PROP_ID(PR_DEFAULT_PROFILE)] = Boolean(profile.isDefault);
          rows.push_back(std::move(row));
        }
        result = HandOutTable(world_, std::move(rows), table);
      }
      Note("GetProfileTable" + Flags(flags) + Outcome(result));
      return result;
    });
  }

  NOT_SERVED(GetLastError, HRESULT, ULONG, LPMAPIERROR*)
  NOT_SERVED(CreateProfile, LPTSTR, LPTSTR, ULONG_PTR, ULONG)
  NOT_SERVED(DeleteProfile, LPTSTR, ULONG)
  NOT_SERVED(ChangeProfilePassword, LPTSTR, LPTSTR, LPTSTR, ULONG)
  NOT_SERVED(CopyProfile, LPTSTR, LPTSTR, LPTSTR, ULONG_PTR, ULONG)
  NOT_SERVED(RenameProfile, LPTSTR, LPTSTR, LPTSTR, ULONG_PTR, ULONG)
  NOT_SERVED(SetDefaultProfile, LPTSTR, ULONG)
  NOT_SERVED(AdminServices, LPTSTR, LPTSTR, ULONG_PTR, ULONG, LPSERVICEADMIN*)

 protected:
  bool Answers(REFIID iid) const override { return IsEqualIID(iid, kIProfAdmin); }

 private:
  std::shared_ptr<const World> world_;
};

}  // namespace

// ---- The library's functions ----

extern "C" HRESULT WINAPI MAPIInitialize(LPVOID init) {
  return Guarded([&] {
    std::string line = "MAPIInitialize";
    if (init != nullptr) {
      const auto* settings = static_cast<const MAPIINIT_0*>(init);
      line += " version=" + Format("%lu", settings->ulVersion) + Flags(settings->ulFlags);
    }
    HRESULT result = LoadWorld()->fails[kMAPIInitialize];
    if (result == S_OK) InterlockedIncrement(&g_initialized);
    Note(line + Outcome(result));
    return result;
  });
}

extern "C" void WINAPI MAPIUninitialize() {
  Note("MAPIUninitialize");
  LONG now = g_initialized;
  while (now > 0) {
    LONG seen = InterlockedCompareExchange(&g_initialized, now - 1, now);
    if (seen == now) break;
    now = seen;
  }
}

extern "C" HRESULT WINAPI MAPIAdminProfiles(ULONG flags, LPPROFADMIN* admin) {
  return Guarded([&] {
    if (admin != nullptr) *admin = nullptr;
    HRESULT result = g_initialized > 0 ? S_OK : MAPI_E_NOT_INITIALIZED;
    std::shared_ptr<World> world;
    if (result == S_OK) {
      world = LoadWorld();
      result = world->fails[kMAPIAdminProfiles];
    }
    if (result == S_OK && admin == nullptr) result = MAPI_E_INVALID_PARAMETER;
    if (result == S_OK) {
      auto* made = new (std::nothrow) ProfAdmin(world);
      if (made == nullptr) {
        result = MAPI_E_NOT_ENOUGH_MEMORY;
      } else {
        *admin = made;
      }
    }
    Note("MAPIAdminProfiles" + Flags(flags) + Outcome(result));
    return result;
  });
}

// A session of a profile the fixture lists; the password is not checked.
extern "C" HRESULT WINAPI MAPILogonEx(ULONG_PTR, LPTSTR profileName, LPTSTR password, ULONG flags,
                                      LPMAPISESSION* session) {
  return Guarded([&] {
    if (session != nullptr) *session = nullptr;
    std::optional<std::string> profile = TextArgument(profileName, flags);
    std::optional<std::string> secret = TextArgument(password, flags);
    HRESULT result = g_initialized > 0 ? S_OK : MAPI_E_NOT_INITIALIZED;
    std::shared_ptr<World> world;
    if (result == S_OK) {
      world = LoadWorld();
      result = world->fails[kMAPILogonEx];
    }
    if (result == S_OK && session == nullptr) result = MAPI_E_INVALID_PARAMETER;
    if (result == S_OK && (!profile || std::none_of(world->profiles.begin(), world->profiles.end(),
                                                    [&](const Profile& p) { return p.name == *profile; }))) {
      result = MAPI_E_LOGON_FAILED;
    }
    if (result == S_OK) {
      auto* made = new (std::nothrow) Session(world);
      if (made == nullptr) {
        result = MAPI_E_NOT_ENOUGH_MEMORY;
      } else {
        *session = made;
      }
    }
    Note("MAPILogonEx" + Flags(flags) + " profile=" + (profile ? Escape(*profile) : "(none)") +
         (secret ? " password=" + Escape(*secret) : "") + Outcome(result));
    return result;
  });
}

extern "C" SCODE WINAPI MAPIAllocateBuffer(ULONG size, LPVOID* buffer) {
  Note("MAPIAllocateBuffer size=" + Format("%lu", size));
  if (buffer == nullptr) return MAPI_E_INVALID_PARAMETER;
  *buffer = TheBuffers().Allocate(size);
  return *buffer != nullptr ? S_OK : MAPI_E_NOT_ENOUGH_MEMORY;
}

extern "C" SCODE WINAPI MAPIAllocateMore(ULONG size, LPVOID parent, LPVOID* buffer) {
  Note("MAPIAllocateMore size=" + Format("%lu", size));
  if (buffer == nullptr) return MAPI_E_INVALID_PARAMETER;
  *buffer = TheBuffers().AllocateMore(size, parent);
  return *buffer != nullptr ? S_OK : MAPI_E_INVALID_PARAMETER;
}

// Freeing nothing is allowed, as MAPI's own allows it.
extern "C" ULONG WINAPI MAPIFreeBuffer(LPVOID buffer) {
  if (buffer == nullptr) {
    Note("MAPIFreeBuffer null");
    return S_OK;
  }
  if (!TheBuffers().Free(buffer)) {
    Note("MAPIFreeBuffer unknown");
    return static_cast<ULONG>(MAPI_E_INVALID_PARAMETER);
  }
  Note("MAPIFreeBuffer");
  return S_OK;
}

STDAPI_(HRESULT) RTFSync(LPMESSAGE, ULONG flags, WINBOOL* updated) {
  Note("RTFSync" + Flags(flags));
  if (updated != nullptr) *updated = FALSE;
  return MAPI_E_NO_SUPPORT;
}

STDAPI_(HRESULT) WrapCompressedRTFStream(LPSTREAM, ULONG flags, LPSTREAM* uncompressed) {
  Note("WrapCompressedRTFStream" + Flags(flags));
  if (uncompressed != nullptr) *uncompressed = nullptr;
  return MAPI_E_NO_SUPPORT;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_DETACH) {
    Note("Unload live=" + Format("%lu", static_cast<unsigned long>(TheBuffers().Live() + g_liveObjects)));
  }
  return TRUE;
}
