/*
 * Keeps one ComScope for the thread in a file-level pointer: StartCom creates it on first call and
 * reports its state, StopCom destroys it.
 */
#include <windows.h>

#include <memory>

#include "app/com_start.h"
#include "support/win32_owners.h"

namespace vm {

namespace {
std::unique_ptr<win::ComScope> g_com;
}  // namespace

bool StartCom() {
  if (!g_com) g_com = std::make_unique<win::ComScope>();
  return g_com->ok();
}

void StopCom() { g_com.reset(); }

}  // namespace vm
