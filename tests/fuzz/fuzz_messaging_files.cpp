// The messaging readers of files the program does not write alone: Contacts.bin
// (searched by name and shown as cards), the carrier list, the phone list the
// user may edit, and the agent's result files of the carrier lookup and the
// status post.
//
// Input: the five files' bytes, separated by "\n====\n", in that order.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "messaging/contact_cache.h"
#include "messaging/sms_exec.h"
#include "messaging/twit_exec.h"
#include "support/files_edge.h"
#include "support/log.h"
#include "support/registry_memory.h"
#include "support/seam.h"

namespace {

constexpr const char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
std::string g_root;

void Write(const std::string& path, const std::string& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_root = "/tmp/fuzz_messaging_" + std::to_string(getpid());
  vm::CreateOneDir(g_root.c_str());
  vm::CreateOneDir((g_root + "/Velmarin").c_str());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vm::SetDebugLevel(-1);
  vm::MemoryRegistry registry;
  vm::ScopedSeam<vm::RegistryEdge> useRegistry(registry);
  registry.SetString(vm::RegRoot::CurrentUser, kShellFolders, "AppData", g_root);
  registry.SetString(vm::RegRoot::LocalMachine, kShellFolders, "Common AppData", g_root);

  std::vector<std::string> parts;
  const std::string input(reinterpret_cast<const char*>(data), size);
  size_t pos = 0;
  while (parts.size() < 4) {
    const size_t at = input.find("\n====\n", pos);
    if (at == std::string::npos) break;
    parts.push_back(input.substr(pos, at - pos));
    pos = at + 6;
  }
  parts.push_back(input.substr(pos));
  parts.resize(5);
  const std::string dir = g_root + "/Velmarin/";
  Write(dir + "Contacts.bin", parts[0]);
  Write(dir + "CarrierList.txt", parts[1]);
  Write(dir + "SmsPhoneList.txt", parts[2]);
  Write(dir + "Carrier.txt", parts[3]);
  Write(dir + "TwitResp.txt", parts[4]);

  vm::ContactArray contacts;
  if (vm::ReadContactCache((dir + "Contacts.bin").c_str(), contacts) > 0) {
    vm::CMailIntf mail;
    mail.SetEntries(-1, contacts);
    const vm::ContactEntry* found[5] = {};
    const int n = mail.EntriesGetEntryByName("a", found, 5);
    char card[2048] = "";
    for (int i = 0; i < n; ++i) vm::FormatContact(*found[i], card, sizeof card);
    for (vm::ContactEntry& e : *contacts) {
      e.email[sizeof e.email - 1] = '\0';  // the clients store terminated texts; a file may not
      vm::StripRecipientPrefix(e.email);
    }
  }

  vm::CSmsExec sms;
  sms.LoadCarrierList();
  vm::Carrier carrier;
  sms.GetCarrierByPhone("5551234567", carrier);
  sms.ReadCarrierResponse((dir + "Carrier.txt").c_str(), carrier);
  sms.FormatCarrierQuery("5551234567");
  vm::ExecResult result = {};
  vm::ReadTwitterResponse("\\TwitResp.txt", result);
  return 0;
}
