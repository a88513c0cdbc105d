// The agent's edge to HTTP: one request on a connection to a host, and the
// download of a whole URL. Windows uses WinInet; the native build has no network,
// so its stand-in fails every request the way an unreachable server does. Tests
// put their own in place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vm {

struct HttpExchange {
  std::string host;
  uint16_t port = 80;
  bool post = false;
  std::string object;   // path and query
  std::string headers;  // "Name: value\r\n" lines and the closing "\r\n"
  std::string body;     // sent only with a POST, and only when not empty
};

// Where a request failed.
enum class HttpStep { Connect, OpenRequest, SendOrRead };

// The longest answer or download taken in; a larger one fails as a transfer error.
inline constexpr size_t kHttpAnswerMax = 64u * 1024 * 1024;

class HttpEdge {
 public:
  virtual ~HttpEdge() = default;
  // Sends the request and reads the answer: its status code as text and its
  // body as received. False when the connection, the request or the transfer
  // failed: failedAt and error (the system's text) say where and why.
  virtual bool Send(const HttpExchange& request, std::string& status, std::string& body, HttpStep& failedAt,
                    std::string& error) = 0;
  // Downloads url, fresh (never from a cache), binary or as text. status is the
  // server's answer (0 when it gave none); false with error when the transfer failed.
  virtual bool Fetch(const char* url, bool binary, int& status, std::vector<unsigned char>& content,
                     std::string& error) = 0;
  static HttpEdge& Default();
};

// The host and port of a host text: a leading "http://" is passed over, an
// explicit ":port" is taken, and anything from the first "/" on is dropped.
// Without a port (or with one that is not a number from 1 to 65535) the port is 80.
void SplitHostPort(const char* text, std::string& host, uint16_t& port);

// A body as the agent hands it on: every line of the answer followed by a line
// feed (a carriage return before it dropped), the last line too.
std::string LinesOfAnswer(const std::string& raw);

}  // namespace vm
