// The native build has no network: every request fails as an unreachable server
// would. Tests put their own HTTP edge in place.
#include "webagent/http_edge.h"

namespace vm {

namespace {

class NoNetwork final : public HttpEdge {
 public:
  bool Send(const HttpExchange&, std::string&, std::string&, HttpStep& failedAt, std::string& error) override {
    failedAt = HttpStep::Connect;
    error = "no network in this build";
    return false;
  }
  bool Fetch(const char*, bool, int& status, std::vector<unsigned char>& content, std::string& error) override {
    status = 0;
    content.clear();
    error = "no network in this build";
    return false;
  }
};

}  // namespace

HttpEdge& HttpEdge::Default() {
  static NoNetwork edge;
  return edge;
}

}  // namespace vm
