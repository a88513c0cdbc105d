// check_mail_standins.exe: drives the two mail stand-in libraries the way the
// mail client does and compares what they record with what has to be there. It
// finds wab_standin.dll beside itself and MAPI32.dll in mapi-standin\ below
// that, loads each by its full path afresh for every run in the tables below,
// and points the libraries' files into a temporary folder of its own. Each run
// ends by unloading the library, which is when the address book counts what
// was never given back. Exit code 0 when every record matched; otherwise each
// difference is printed and the code is 1.
#include <windows.h>
// (windows.h first: the MAPI headers build on its types)
#include <mapitags.h>
#include <mapix.h>
// (mapi.h last: it repeats some of mapix.h's names)
#include <mapi.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "check_support.h"
#include "messaging/wab_object_win32.h"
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
using vm::win::Narrow;
using vm::win::UniqueFile;
using vm::win::UniqueFind;
using vm::win::UniqueModule;
using vm::win::Wide;

// ---- Files ----

void ExpectRecord(const char* run, const std::wstring& path, const std::vector<std::string>& expected) {
  std::vector<std::string> got = ReadLines(path);
  if (got == expected) return;
  Fail(std::string(run) + ": the record differs");
  std::printf("  expected:\n");
  for (const std::string& line : expected) std::printf("    |%s|\n", line.c_str());
  std::printf("  recorded (%s):\n", Narrow(path).c_str());
  for (const std::string& line : got) std::printf("    |%s|\n", line.c_str());
}

// True when the module in memory is the image of the file at `path`. Wine
// loads its own MAPI32.dll in place of another one, even one named by its full
// path, unless WINEDLLOVERRIDES says mapi32=n,b, and still reports the path it
// was asked for: only the headers tell the two apart.
bool IsImageOf(HMODULE module, const std::wstring& path) {
  UniqueFile file(
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  BYTE head[4096];
  DWORD got = 0;
  if (!file || !ReadFile(file.get(), head, sizeof head, &got, nullptr)) return false;
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(head);
  if (got < sizeof *dos || dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew < 0 ||
      static_cast<DWORD>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS) > got) {
    return false;
  }
  const auto* onDisk = reinterpret_cast<const IMAGE_NT_HEADERS*>(head + dos->e_lfanew);
  const auto* base = reinterpret_cast<const BYTE*>(module);
  const auto* inMemory =
      reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
  return onDisk->FileHeader.TimeDateStamp == inMemory->FileHeader.TimeDateStamp &&
         onDisk->OptionalHeader.SizeOfImage == inMemory->OptionalHeader.SizeOfImage &&
         onDisk->OptionalHeader.AddressOfEntryPoint == inMemory->OptionalHeader.AddressOfEntryPoint;
}

template <class F>
F Entry(HMODULE library, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

// ---- The address book ----

// One row as TTTTTTTT=VALUE items, the fixture's own form: texts as UTF-8,
// 8-bit texts as their bytes, binaries in hex digits.
using Row = std::vector<std::string>;

std::string Describe(const SPropValue& value) {
  char tag[16];
  std::snprintf(tag, sizeof tag, "%08lX=", value.ulPropTag);
  switch (PROP_TYPE(value.ulPropTag)) {
    case PT_UNICODE:
      return tag + Narrow(value.Value.lpszW);
    case PT_STRING8:
      return tag + std::string(value.Value.lpszA != nullptr ? value.Value.lpszA : "(null)");
    case PT_BINARY: {
      std::string text = tag;
      for (ULONG i = 0; i < value.Value.bin.cb; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%02X", value.Value.bin.lpb[i]);
        text += hex;
      }
      return text;
    }
    default:
      return tag + std::string("?");
  }
}

// A buffer of the address book library's, given back to it when done.
class WabBuffer {
 public:
  explicit WabBuffer(IWABObject* owner) : owner_(owner) {}
  ~WabBuffer() {
    if (buffer_ != nullptr) owner_->FreeBuffer(buffer_);
  }
  WabBuffer(const WabBuffer&) = delete;
  WabBuffer& operator=(const WabBuffer&) = delete;
  template <class T>
  T** put() {
    return reinterpret_cast<T**>(&buffer_);
  }
  void* get() const { return buffer_; }

 private:
  IWABObject* owner_;
  void* buffer_ = nullptr;
};

// The rows of a table: each row's properties, then the set, given back.
class WabRows {
 public:
  explicit WabRows(IWABObject* owner) : owner_(owner) {}
  ~WabRows() {
    if (rows_ == nullptr) return;
    for (ULONG i = 0; i < rows_->cRows; ++i) owner_->FreeBuffer(rows_->aRow[i].lpProps);
    owner_->FreeBuffer(rows_);
  }
  WabRows(const WabRows&) = delete;
  WabRows& operator=(const WabRows&) = delete;
  LPSRowSet* put() { return &rows_; }
  LPSRowSet get() const { return rows_; }

 private:
  IWABObject* owner_;
  LPSRowSet rows_ = nullptr;
};

// The mail client's walk to its contacts: the personal address book's
// container, its contents table with the columns the client asks for, and all
// its rows. Whatever was handed out goes back: the rows first, then the table,
// the container, the library's object and the address book (the owners below
// are declared in the reverse order). Nothing when a step failed.
std::optional<std::vector<Row>> ReadContacts(LPWABOPEN open) {
  ComPtr<IAddrBook> book;
  ComPtr<IWABObject> wab;
  if (FAILED(open(book.put(), wab.put(), nullptr, 0))) return std::nullopt;
  ComPtr<IUnknown> opened;
  ULONG type = 0;
  {
    WabBuffer pab(wab.get());
    ULONG size = 0;
    if (FAILED(book->GetPAB(&size, pab.put<ENTRYID>()))) return std::nullopt;
    if (FAILED(book->OpenEntry(size, static_cast<LPENTRYID>(pab.get()), nullptr, 0, &type, opened.put()))) {
      return std::nullopt;
    }
  }
  if (type != MAPI_ABCONT) return std::nullopt;
  auto* container = static_cast<IABContainer*>(opened.get());
  ComPtr<IMAPITable> table;
  if (FAILED(container->GetContentsTable(0, table.put()))) return std::nullopt;
  SizedSPropTagArray(3, columns) = {3, {PR_ENTRYID, PR_DISPLAY_NAME_W, PR_EMAIL_ADDRESS_W}};
  ULONG count = 0;
  if (FAILED(table->SetColumns(reinterpret_cast<LPSPropTagArray>(&columns), 0))) return std::nullopt;
  if (FAILED(table->GetRowCount(0, &count))) return std::nullopt;
  WabRows rows(wab.get());
  if (FAILED(table->QueryRows(static_cast<LONG>(count), 0, rows.put()))) {
    Expect(rows.get() == nullptr, "a failed QueryRows hands out no rows");
    return std::nullopt;
  }
  std::vector<Row> contacts;
  for (ULONG i = 0; i < rows.get()->cRows; ++i) {
    const SRow& row = rows.get()->aRow[i];
    contacts.emplace_back();
    for (ULONG p = 0; p < row.cValues; ++p) contacts.back().push_back(Describe(row.lpProps[p]));
  }
  return contacts;
}

// A client that leaves things behind: the entry identifier is never freed and
// the address book never released, so two things are left when the library is
// unloaded. Also asks for something the library does not serve.
std::optional<std::vector<Row>> LeaveThingsBehind(LPWABOPEN open) {
  IAddrBook* book = nullptr;
  IWABObject* wab = nullptr;
  if (FAILED(open(&book, &wab, nullptr, 0))) return std::nullopt;
  ULONG size = 0;
  LPENTRYID pab = nullptr;
  Expect(SUCCEEDED(book->GetPAB(&size, &pab)) && size > 0 && pab != nullptr, "GetPAB hands out an identifier");
  Expect(wab->Find(book, nullptr) == MAPI_E_NO_SUPPORT, "Find is not served");
  wab->Release();
  return std::nullopt;
}

// Two contacts; the second offers the 8-bit and the Unicode name (as bytes that
// are not UTF-8, and as UTF-8 text) among items that are none of the forms.
constexpr char kContacts[] =
    "# two contacts\n"
    "3001001F=Ann Lee\t3003001F=ann@example.com\t0FFF0102=0A0B0C\r\n"
    "\n"
    "3001001E=Bj\xF6rn\tnot an item\t3001001F=Bj\xC3\xB6rn\t0FFF0102=ABC\t300300=x\t00030003=7\t"
    "3003001E=bjorn@example.com\n";

const std::vector<Row> kContactRows = {
    {"3001001F=Ann Lee", "3003001F=ann@example.com", "0FFF0102=0A0B0C"},
    {"3001001E=Bj\xF6rn", "3001001F=Bj\xC3\xB6rn", "3003001E=bjorn@example.com"},
};

struct WabRun {
  const char* name;
  std::string fixture;
  std::optional<std::vector<Row>> (*client)(LPWABOPEN);
  std::optional<std::vector<Row>> rows;  // what the client reads; nothing when a step fails
  std::vector<std::string> record;
};

const WabRun kWabRuns[] = {
    {"address book: the contacts",
     kContacts,
     ReadContacts,
     kContactRows,
     {"WABOpen", "GetPAB", "OpenEntry", "FreeBuffer", "GetContentsTable", "SetColumns 0FFF0102 3001001F 3003001F",
      "GetRowCount", "QueryRows 2", "FreeBuffer", "FreeBuffer", "FreeBuffer", "Release Table", "Release Container",
      "Release WABObject", "Release AddrBook", "Unload live=0"}},
    {"address book: QueryRows fails",
     std::string(kContacts) + "fail QueryRows\n",
     ReadContacts,
     std::nullopt,
     {"WABOpen", "GetPAB", "OpenEntry", "FreeBuffer", "GetContentsTable", "SetColumns 0FFF0102 3001001F 3003001F",
      "GetRowCount", "QueryRows 0", "Release Table", "Release Container", "Release WABObject", "Release AddrBook",
      "Unload live=0"}},
    {"address book: a buffer and the address book left behind",
     kContacts,
     LeaveThingsBehind,
     std::nullopt,
     {"WABOpen", "GetPAB", "Find", "Release WABObject", "Unload live=2"}},
};

void CheckAddressBook(const std::wstring& library, const std::wstring& folder) {
  for (const WabRun& run : kWabRuns) {
    std::wstring fixture = folder + L"wab_contacts.txt", record = folder + L"wab_calls.txt";
    DeleteFileW(record.c_str());
    Expect(WriteWhole(fixture, run.fixture), "the fixture is written");
    SetEnvironmentVariableW(L"VM_WAB_FIXTURE", fixture.c_str());
    SetEnvironmentVariableW(L"VM_WAB_RECORD", record.c_str());
    {
      UniqueModule module(LoadLibraryW(library.c_str()));
      if (!module) {
        Fail(std::string(run.name) + ": cannot load " + Narrow(library));
        return;
      }
      auto open = Entry<LPWABOPEN>(module.get(), "WABOpen");
      if (open == nullptr) {
        Fail(std::string(run.name) + ": no WABOpen");
        return;
      }
      std::optional<std::vector<Row>> rows = run.client(open);
      if (rows != run.rows) {
        Fail(std::string(run.name) + ": the contacts read differ");
        for (const Row& row : rows.value_or(std::vector<Row>())) {
          for (const std::string& item : row) std::printf("    %s\n", item.c_str());
          std::printf("    --\n");
        }
      }
    }
    ExpectRecord(run.name, record, run.record);
  }
}

// ---- Simple MAPI ----

const char* const kMapiExports[] = {"MAPILogon",      "MAPILogoff",   "MAPISendMail", "MAPISendDocuments",
                                    "MAPIFindNext",   "MAPIReadMail", "MAPISaveMail", "MAPIDeleteMail",
                                    "MAPIFreeBuffer", "MAPIAddress",  "MAPIDetails",  "MAPIResolveName"};

// The subject in the ANSI code page, as the client passes it, and what the
// record should say for it: "café" wherever the code page has an é.
struct Subject {
  std::string ansi;
  std::string utf8;
};
Subject LunchSubject() {
  char ansi[32];
  BOOL lost = FALSE;
  int n = WideCharToMultiByte(CP_ACP, 0, L"Lunch caf\u00e9", -1, ansi, sizeof ansi, nullptr, &lost);
  if (n <= 0 || lost) return {"Lunch cafe", "Lunch cafe"};
  return {ansi, "Lunch caf\xC3\xA9"};
}

// One message as the mail client sends it: logon, send, logoff. Then a second
// session with a profile, and a function that is not served.
void SendAsClient(HMODULE library, ULONG expectedSend) {
  auto logon = Entry<LPMAPILOGON>(library, "MAPILogon");
  auto send = Entry<LPMAPISENDMAIL>(library, "MAPISendMail");
  auto logoff = Entry<LPMAPILOGOFF>(library, "MAPILogoff");
  auto resolve = Entry<LPMAPIRESOLVENAME>(library, "MAPIResolveName");
  if (!logon || !send || !logoff || !resolve) return Fail("MAPI32.dll lacks an entry point");

  LHANDLE session = 0;
  Expect(logon(0, nullptr, nullptr, MAPI_LOGON_UI, 0, &session) == SUCCESS_SUCCESS && session == 1,
         "the first logon gives session 1");
  Subject subject = LunchSubject();
  char text[] = "Hi Ann,\r\nsee \\\\server\\share\n";
  char ann[] = "Ann Lee", annAddress[] = "SMTP:ann@example.com", bob[] = "Bob", path[] = "C:\\tmp\\plan.txt";
  BYTE bobId[] = {1, 2, 3};
  MapiRecipDesc recipients[] = {{0, MAPI_TO, ann, annAddress, 0, nullptr}, {0, MAPI_CC, bob, nullptr, 3, bobId}};
  MapiFileDesc files[] = {{0, 0, static_cast<ULONG>(-1), path, nullptr, nullptr}};
  MapiMessage message = {};
  message.lpszSubject = subject.ansi.data();
  message.lpszNoteText = text;
  message.nRecipCount = 2;
  message.lpRecips = recipients;
  message.nFileCount = 1;
  message.lpFiles = files;
  Expect(send(session, 0, &message, 0, 0) == expectedSend, "MAPISendMail answers as the control file says");
  Expect(logoff(session, 0, 0, 0) == SUCCESS_SUCCESS, "logoff succeeds");

  char profile[] = "Work", password[] = "secret", name[] = "Ann";
  Expect(logon(0, profile, password, 0, 0, &session) == SUCCESS_SUCCESS && session == 2,
         "the second logon gives session 2");
  lpMapiRecipDesc found = nullptr;
  Expect(resolve(session, 0, name, 0, 0, &found) == MAPI_E_NOT_SUPPORTED, "MAPIResolveName is not served");
  Expect(logoff(session, 0, 0, 0) == SUCCESS_SUCCESS, "the second logoff succeeds");
}

std::vector<std::string> SentBlock() {
  return {"send session=1 flags=0x0",
          "subject: " + LunchSubject().utf8,
          "text: Hi Ann,\\r\\nsee \\\\\\\\server\\\\share\\n",
          "to: class=1 name=Ann Lee address=SMTP:ann@example.com eid=0",
          "to: class=2 name=Bob address=(none) eid=3",
          "file: path=C:\\tmp\\plan.txt name=(none) position=-1 flags=0x0",
          "end"};
}

struct MapiRun {
  const char* name;
  const char* control;  // null: no control file
  ULONG sendResult;
  std::vector<std::string> afterSend;  // the record between the sent block and the last logoff
};

const MapiRun kMapiRuns[] = {
    {"simple MAPI: a message sent", nullptr, SUCCESS_SUCCESS, {}},
    {"simple MAPI: sending fails", "fail send\n", MAPI_E_FAILURE, {"send failed"}},
};

void CheckSimpleMapi(const std::wstring& library, const std::wstring& folder) {
  for (const MapiRun& run : kMapiRuns) {
    std::wstring control = folder + L"mapi_control.txt", record = folder + L"mapi_messages.txt";
    DeleteFileW(record.c_str());
    DeleteFileW(control.c_str());
    if (run.control != nullptr) Expect(WriteWhole(control, run.control), "the control file is written");
    SetEnvironmentVariableW(L"VM_MAPI_CONTROL", control.c_str());
    SetEnvironmentVariableW(L"VM_MAPI_RECORD", record.c_str());
    {
      UniqueModule module(LoadLibraryW(library.c_str()));
      if (!module) return Fail(std::string(run.name) + ": cannot load " + Narrow(library));
      if (!IsImageOf(module.get(), library)) {
        return Fail(std::string(run.name) + ": the system's MAPI32.dll was loaded in place of " + Narrow(library) +
                    " (under Wine, WINEDLLOVERRIDES needs mapi32=n,b)");
      }
      for (const char* name : kMapiExports) {
        Expect(GetProcAddress(module.get(), name) != nullptr, std::string("MAPI32.dll exports ") + name);
      }
      SendAsClient(module.get(), run.sendResult);
    }
    std::vector<std::string> expected = {"logon flags=0x1 session=1"};
    for (const std::string& line : SentBlock()) expected.push_back(line);
    for (const std::string& line : run.afterSend) expected.push_back(line);
    for (const char* line : {"logoff session=1", "logon flags=0x0 session=2 profile=Work password=secret",
                             "MAPIResolveName", "logoff session=2"}) {
      expected.push_back(line);
    }
    ExpectRecord(run.name, record, expected);
  }
}

}  // namespace

int wmain() {
  std::wstring folder = ProgramFolder();
  TempFolder temp(L"vm-mail-standins-");
  if (folder.empty() || temp.path().empty()) {
    std::printf("FAILED: no program folder or temporary folder\n");
    return 1;
  }
  CheckAddressBook(folder + L"wab_standin.dll", temp.path());
  CheckSimpleMapi(folder + L"mapi-standin\\MAPI32.dll", temp.path());
  if (g_failures == 0) std::printf("the mail stand-ins recorded what they were given\n");
  return g_failures == 0 ? 0 : 1;
}
