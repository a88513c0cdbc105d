/*
 * Helpers for the HTTP edge's texts: splitting a host text into host and port, and turning an
 * answer body's line ends into single line feeds.
 */
#include "webagent/http_edge.h"

#include <cstdlib>
#include <cstring>

namespace vm {

void SplitHostPort(const char* text, std::string& host, uint16_t& port) {
  port = 80;
  host.clear();
  if (text == nullptr) return;
  const char* scheme = strstr(text, "http://");
  std::string rest = scheme != nullptr ? scheme + 7 : text;
  const size_t slash = rest.find('/');
  if (slash != std::string::npos) rest.resize(slash);
  const size_t colon = rest.rfind(':');
  if (colon != std::string::npos) {
    const std::string digits = rest.substr(colon + 1);
    long value = 0;
    bool number = !digits.empty() && digits.size() <= 5;
    for (char c : digits) {
      if (c < '0' || c > '9') number = false;
    }
    if (number) value = strtol(digits.c_str(), nullptr, 10);
    if (number && value >= 1 && value <= 65535) {
      port = static_cast<uint16_t>(value);
      rest.resize(colon);
    }
  }
  host = rest;
}

std::string LinesOfAnswer(const std::string& raw) {
  std::string out;
  out.reserve(raw.size() + 1);
  size_t pos = 0;
  // For example, "a\r\nb" becomes "a\nb\n", and an empty answer gives an empty text.
  while (pos < raw.size()) {
    size_t lf = raw.find('\n', pos);
    size_t end = lf == std::string::npos ? raw.size() : lf;
    size_t stop = end;
    if (stop > pos && raw[stop - 1] == '\r') --stop;
    out.append(raw, pos, stop - pos);
    out += '\n';
    pos = end + 1;
  }
  return out;
}

}  // namespace vm
