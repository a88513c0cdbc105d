// Typed and pasted text as the argument layer first sees it: the web-address and
// phone-number tests, and the splitting of recipient lists in place.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "arguments/language_table.h"
#include "arguments/split_list.h"
#include "arguments/verifiers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.c_str();  // the C-string view every caller has

  int url = vm::IsUrl(text.c_str());
  if (url != 0 && url != 1) abort();
  int phone = vm::IsPhoneNumber(text.c_str());
  if (phone != 0 && phone != 1) abort();
  if (vm::LanguageIndexByName(text.c_str()) >= vm::kLanguageRows) abort();

  std::string buffer = text;
  char* pieces[vm::kMaxListPieces];
  int n = vm::SplitList(buffer.data(), pieces);
  if (n < 0 || n > vm::kMaxListPieces) abort();
  const char* begin = buffer.data();
  const char* end = begin + buffer.size();
  for (int i = 0; i < n; ++i) {
    if (pieces[i] < begin || pieces[i] >= end) abort();
    size_t len = strlen(pieces[i]);
    if (len == 0) abort();
    if (pieces[i][0] == ' ' || pieces[i][0] == '\t' || pieces[i][len - 1] == ' ') abort();
    if (i > 0 && pieces[i] <= pieces[i - 1]) abort();
    if (i < vm::kMaxListPieces - 1 && (strchr(pieces[i], ';') != nullptr || strchr(pieces[i], ',') != nullptr)) abort();
  }
  return 0;
}
