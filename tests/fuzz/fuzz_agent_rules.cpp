// Bytes as a response rule file and an answer (split at the first "\n====\n"),
// the rules applied after a success and after a failure.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "support/log.h"
#include "webagent/response_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vm::SetDebugLevel(-1);
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find("\n====\n");
  const std::string rules = input.substr(0, split);
  const std::string body = split == std::string::npos ? std::string() : input.substr(split + 6);
  for (const char* status : {"200", "404"}) {
    vm::RuleFileReader reader(rules);
    std::string out;
    vm::ApplyResponseRules(reader, body, status, out);
    // Each line of the result is a name (at most 127 bytes), "=", a value of at most 1023 bytes.
    if (out.size() > (rules.size() / 7 + 1) * (127 + 1 + vm::kRuleValueMax + 1)) abort();
  }
  return 0;
}
