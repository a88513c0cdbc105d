// The agent's HTTP on Windows: WinInet. Every internet handle is owned from the
// moment it exists; the texts are the agent's single-byte ones, so the A calls.
#include <windows.h>
// (windows.h first: wininet.h builds on its types)
#include <wininet.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/win32_owners.h"
#include "webagent/http_edge.h"

namespace vm {

namespace {

using win::UniqueInternet;

// The system's text for a WinInet or Windows error, at most 511 bytes.
std::string ErrorText(DWORD error) {
  // Tries WinInet's own messages first, since the system's table does not hold the INTERNET_ERROR
  // range, and then falls back to the system's text.
  char text[512] = "";
  DWORD n = 0;
  if (error >= INTERNET_ERROR_BASE && error <= INTERNET_ERROR_LAST) {
    n = FormatMessageA(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_IGNORE_INSERTS, GetModuleHandleA("wininet.dll"),
                       error, 0, text, sizeof text, nullptr);
  }
  if (n == 0) {
    n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text, sizeof text,
                       nullptr);
  }
  n = static_cast<DWORD>(strnlen(text, n));  // some texts count a terminator of their own
  while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n' || text[n - 1] == ' ')) --n;
  // When neither source has a text for the code, the caller still gets a non-empty message naming
  // the number.
  if (n == 0) return "error " + std::to_string(error);
  return std::string(text, n);
}

// Reads what is left of an answer; false when the transfer fails or grows
// beyond what the agent takes in.
bool ReadAll(HINTERNET request, std::string& raw, DWORD& error) {
  // Reads in 512-byte blocks. A successful read of zero bytes marks the end of the answer.
  char block[512];
  for (;;) {
    DWORD got = 0;
    if (!InternetReadFile(request, block, sizeof block, &got)) {
      error = GetLastError();
      return false;
    }
    if (got == 0) return true;
    // The size is checked before appending, so the text never exceeds kHttpAnswerMax. A block that
    // would push past it fails the whole read, and ERROR_INSUFFICIENT_BUFFER stands in as the
    // system error for ErrorText.
    if (raw.size() + got > kHttpAnswerMax) {
      error = ERROR_INSUFFICIENT_BUFFER;
      return false;
    }
    raw.append(block, got);
  }
}

class WinInetHttp final : public HttpEdge {
 public:
  // Opens a fresh session, connection and request for each call and lets the owners close them in
  // reverse order on every return path. status and body are cleared first, so a failure never
  // leaves the previous call's values.
  bool Send(const HttpExchange& request, std::string& status, std::string& body, HttpStep& failedAt,
            std::string& error) override {
    status.clear();
    body.clear();
    UniqueInternet session(InternetOpenA("Velmarin", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    UniqueInternet connection;
    // With no session, connection stays empty and the failure is reported as a Connect step, using
    // the error InternetOpenA left.
    if (session) {
      connection.reset(InternetConnectA(session.get(), request.host.c_str(), request.port, nullptr, nullptr,
                                        INTERNET_SERVICE_HTTP, 0, 0));
    }
    if (!connection) return Failed(HttpStep::Connect, failedAt, error);
    // RELOAD and DONT_CACHE make every request go to the server rather than to a cached copy.
    // NO_UI keeps WinInet from showing its own dialogs in an agent that has no window.
    UniqueInternet call(HttpOpenRequestA(connection.get(), request.post ? "POST" : "GET", request.object.c_str(),
                                         "HTTP/1.1", nullptr, nullptr,
                                         INTERNET_FLAG_RELOAD | INTERNET_FLAG_DONT_CACHE | INTERNET_FLAG_NO_UI, 0));
    if (!call) return Failed(HttpStep::OpenRequest, failedAt, error);
    // ADD_IF_NEW leaves any header WinInet already set for the request in place instead of
    // replacing it.
    if (!request.headers.empty()) {
      HttpAddRequestHeadersA(call.get(), request.headers.c_str(), static_cast<DWORD>(request.headers.size()),
                             HTTP_ADDREQ_FLAG_ADD_IF_NEW);
    }
    // A POST with a body announces its total length and writes the body in pieces, because
    // InternetWriteFile may take less than asked. A write of zero bytes is treated as a failure so
    // the loop cannot spin forever.
    if (request.post && !request.body.empty()) {
      INTERNET_BUFFERSA buffers = {};
      buffers.dwStructSize = sizeof buffers;
      buffers.dwBufferTotal = static_cast<DWORD>(request.body.size());
      if (!HttpSendRequestExA(call.get(), &buffers, nullptr, 0, 0))
        return Failed(HttpStep::SendOrRead, failedAt, error);
      size_t sent = 0;
      while (sent < request.body.size()) {
        DWORD wrote = 0;
        if (!InternetWriteFile(call.get(), request.body.data() + sent, static_cast<DWORD>(request.body.size() - sent),
                               &wrote) ||
            wrote == 0) {
          return Failed(HttpStep::SendOrRead, failedAt, error);
        }
        sent += wrote;
      }
      if (!HttpEndRequestA(call.get(), nullptr, 0, 0)) return Failed(HttpStep::SendOrRead, failedAt, error);
    } else if (!HttpSendRequestA(call.get(), nullptr, 0, nullptr, 0)) {
      return Failed(HttpStep::SendOrRead, failedAt, error);
    }
    // The status code is taken as text. The length is clamped so it stays below the buffer's size
    // even if the reported size fills it.
    char code[32] = "";
    DWORD size = sizeof code;
    if (!HttpQueryInfoA(call.get(), HTTP_QUERY_STATUS_CODE, code, &size, nullptr)) {
      return Failed(HttpStep::SendOrRead, failedAt, error);
    }
    status.assign(code, size < sizeof code ? size : sizeof code - 1);
    DWORD readError = 0;
    // The read error comes from ReadAll, not from GetLastError, so the size-limit case is reported
    // like a transfer failure.
    if (!ReadAll(call.get(), body, readError)) {
      failedAt = HttpStep::SendOrRead;
      error = ErrorText(readError);
      return false;
    }
    return true;
  }

  // InternetOpenUrlA parses the whole URL itself, so Fetch needs no SplitHostPort. The session
  // uses a different agent name from Send.
  bool Fetch(const char* url, bool binary, int& status, std::vector<unsigned char>& content,
             std::string& error) override {
    status = 0;
    content.clear();
    UniqueInternet session(InternetOpenA("Velmarin Duzovuzadi", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
    if (!session) {
      error = ErrorText(GetLastError());
      return false;
    }
    const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_DONT_CACHE | INTERNET_FLAG_NO_UI |
                        (binary ? INTERNET_FLAG_TRANSFER_BINARY : INTERNET_FLAG_TRANSFER_ASCII);
    UniqueInternet file(InternetOpenUrlA(session.get(), url, nullptr, 0, flags, 0));
    if (!file) {
      error = ErrorText(GetLastError());
      return false;
    }
    DWORD code = 0;
    DWORD size = sizeof code;
    // When the status cannot be queried, status stays 0 and the download still proceeds; the
    // caller decides what a missing status means.
    if (HttpQueryInfoA(file.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &code, &size, nullptr)) {
      status = static_cast<int>(code);
    }
    std::string raw;
    DWORD readError = 0;
    if (!ReadAll(file.get(), raw, readError)) {
      error = ErrorText(readError);
      return false;
    }
    content.assign(raw.begin(), raw.end());
    return true;
  }

 private:
  // Must be called straight after the failing WinInet call, before any other call can overwrite
  // the thread's last error.
  static bool Failed(HttpStep step, HttpStep& failedAt, std::string& error) {
    failedAt = step;
    error = ErrorText(GetLastError());
    return false;
  }
};

}  // namespace

// One edge object shared for the whole run. It holds no state between calls, since each request
// opens its own handles.
HttpEdge& HttpEdge::Default() {
  static WinInetHttp edge;
  return edge;
}

}  // namespace vm
