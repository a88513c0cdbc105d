// MAPI32.dll: Simple MAPI as the mail client sends through it, for the tests
// under Wine, where no mail client is installed. A logon hands out sessions 1,
// 2, 3… in this process; every message sent is written to a record file the
// tests read, and nothing is delivered anywhere. The other Simple MAPI
// functions are there so that a client finds them, answer MAPI_E_NOT_SUPPORTED,
// and are recorded by name.
//
// The record (VM_MAPI_RECORD, else mapi_messages.txt beside this library), UTF-8:
//
//   logon flags=0x1 session=1 [profile=NAME] [password=TEXT]   (or: logon failed)
//   send session=1 flags=0x0
//   subject: TEXT                    (none) when there is none
//   text: TEXT                       CR, LF and a backslash written as \r, \n, \\ (two)
//   to: class=1 name=NAME address=ADDRESS eid=BYTES     one line per recipient
//   file: path=PATH name=NAME position=-1 flags=0x0     one line per attachment
//   end                              followed by "send failed" when it failed
//   logoff session=1                 (or: logoff failed)
//
// The texts arrive in the ANSI code page, as Simple MAPI's are, and are written
// as UTF-8. The control file (VM_MAPI_CONTROL, else mapi_control.txt beside this
// library; none means everything succeeds) is read at each call: a line "fail
// logon", "fail send" or "fail logoff" makes that call fail.
#include <windows.h>
// (windows.h first: mapi.h builds on its types)
#include <mapi.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "standin_files.h"
#include "support/win32_owners.h"

namespace {

using mail_standin::FilePath;

LONG g_sessions = 0;

void Note(const std::string& text) noexcept {
  try {
    mail_standin::Append(FilePath(L"VM_MAPI_RECORD", L"mapi_messages.txt"), text);
  } catch (...) {
    // Out of memory for one entry: the record misses it, which its reader sees.
  }
}

// True when the control file has the line "fail WHAT".
bool Fails(std::string_view what) {
  std::optional<std::string> control = mail_standin::ReadWhole(FilePath(L"VM_MAPI_CONTROL", L"mapi_control.txt"));
  if (!control) return false;
  bool fails = false;
  mail_standin::ForEachLine(*control, [&](std::string_view line) {
    if (line.size() == 5 + what.size() && line.substr(0, 5) == "fail " && line.substr(5) == what) fails = true;
  });
  return fails;
}

// A text of the ANSI code page as UTF-8; `none` when there is no text.
std::string FromAnsi(LPCSTR text, const char* none = "(none)") {
  if (text == nullptr) return none;
  int units = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (units <= 1) return std::string();
  std::wstring wide(static_cast<size_t>(units), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), units);
  return vm::win::Narrow(wide.c_str());
}

// The message's text on one line of the record.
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

__attribute__((format(printf, 1, 2))) std::string Printf(const char* format, ...) {
  char text[128];
  va_list values;
  va_start(values, format);
  int n = std::vsnprintf(text, sizeof text, format, values);
  va_end(values);
  if (n <= 0) return std::string();
  return std::string(text, std::min(static_cast<size_t>(n), sizeof text - 1));
}

std::string DescribeMessage(LHANDLE session, const MapiMessage* message, FLAGS flags) {
  std::string text = Printf("send session=%llu flags=0x%lX\n", static_cast<unsigned long long>(session), flags);
  if (message == nullptr) return text + "message: (none)\nend\n";
  text += "subject: " + FromAnsi(message->lpszSubject) + "\n";
  text += "text: " + (message->lpszNoteText != nullptr ? Escaped(FromAnsi(message->lpszNoteText)) : "(none)") + "\n";
  for (ULONG i = 0; message->lpRecips != nullptr && i < message->nRecipCount; ++i) {
    const MapiRecipDesc& to = message->lpRecips[i];
    text += Printf("to: class=%lu", to.ulRecipClass);
    text += " name=" + FromAnsi(to.lpszName) + " address=" + FromAnsi(to.lpszAddress);
    text += Printf(" eid=%lu\n", to.ulEIDSize);
  }
  for (ULONG i = 0; message->lpFiles != nullptr && i < message->nFileCount; ++i) {
    const MapiFileDesc& file = message->lpFiles[i];
    text += "file: path=" + FromAnsi(file.lpszPathName) + " name=" + FromAnsi(file.lpszFileName);
    text += Printf(" position=%ld flags=0x%lX\n", static_cast<long>(file.nPosition), file.flFlags);
  }
  return text + "end\n";
}

ULONG NotSupported(const char* function) {
  Note(std::string(function) + "\n");
  return MAPI_E_NOT_SUPPORTED;
}

}  // namespace

extern "C" {

ULONG WINAPI MAPILogon(ULONG_PTR, LPSTR profile, LPSTR password, FLAGS flags, ULONG, LPLHANDLE session) {
  try {
    if (Fails("logon") || session == nullptr) {
      Note("logon failed\n");
      return MAPI_E_LOGIN_FAILURE;
    }
    *session = static_cast<LHANDLE>(InterlockedIncrement(&g_sessions));
    std::string line = Printf("logon flags=0x%lX session=%llu", flags, static_cast<unsigned long long>(*session));
    if (profile != nullptr) line += " profile=" + FromAnsi(profile);
    if (password != nullptr) line += " password=" + FromAnsi(password);
    Note(line + "\n");
    return SUCCESS_SUCCESS;
  } catch (...) {
    return MAPI_E_INSUFFICIENT_MEMORY;
  }
}

ULONG WINAPI MAPISendMail(LHANDLE session, ULONG_PTR, lpMapiMessage message, FLAGS flags, ULONG) {
  try {
    std::string text = DescribeMessage(session, message, flags);
    // Without a message there is nothing to send.
    bool fails = message == nullptr || Fails("send");
    Note(fails ? text + "send failed\n" : text);
    return fails ? MAPI_E_FAILURE : SUCCESS_SUCCESS;
  } catch (...) {
    return MAPI_E_INSUFFICIENT_MEMORY;
  }
}

ULONG WINAPI MAPILogoff(LHANDLE session, ULONG_PTR, FLAGS, ULONG) {
  try {
    if (Fails("logoff")) {
      Note("logoff failed\n");
      return MAPI_E_FAILURE;
    }
    Note(Printf("logoff session=%llu\n", static_cast<unsigned long long>(session)));
    return SUCCESS_SUCCESS;
  } catch (...) {
    return MAPI_E_INSUFFICIENT_MEMORY;
  }
}

ULONG WINAPI MAPISendDocuments(ULONG_PTR, LPSTR, LPSTR, LPSTR, ULONG) { return NotSupported("MAPISendDocuments"); }
ULONG WINAPI MAPIFindNext(LHANDLE, ULONG_PTR, LPSTR, LPSTR, FLAGS, ULONG, LPSTR) {
  return NotSupported("MAPIFindNext");
}
ULONG WINAPI MAPIReadMail(LHANDLE, ULONG_PTR, LPSTR, FLAGS, ULONG, lpMapiMessage*) {
  return NotSupported("MAPIReadMail");
}
ULONG WINAPI MAPISaveMail(LHANDLE, ULONG_PTR, lpMapiMessage, FLAGS, ULONG, LPSTR) {
  return NotSupported("MAPISaveMail");
}
ULONG WINAPI MAPIDeleteMail(LHANDLE, ULONG_PTR, LPSTR, FLAGS, ULONG) { return NotSupported("MAPIDeleteMail"); }
ULONG WINAPI MAPIFreeBuffer(LPVOID) { return NotSupported("MAPIFreeBuffer"); }
ULONG WINAPI MAPIAddress(LHANDLE, ULONG_PTR, LPSTR, ULONG, LPSTR, ULONG, lpMapiRecipDesc, FLAGS, ULONG, LPULONG,
                         lpMapiRecipDesc*) {
  return NotSupported("MAPIAddress");
}
ULONG WINAPI MAPIDetails(LHANDLE, ULONG_PTR, lpMapiRecipDesc, FLAGS, ULONG) { return NotSupported("MAPIDetails"); }
ULONG WINAPI MAPIResolveName(LHANDLE, ULONG_PTR, LPSTR, FLAGS, ULONG, lpMapiRecipDesc*) {
  return NotSupported("MAPIResolveName");
}

}  // extern "C"
