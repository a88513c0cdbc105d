/*
 * Keeps the program's contacts in two places: a list held in memory and a file of fixed-size
 * records read at start-up and rewritten after each successful refresh. RefreshContacts makes and
 * starts the mail interface on first use and asks it for the client's contacts. It strips
 * recipient prefixes from both addresses, then hands the same shared list to the cache, the
 * interface and the file. ProgramContacts resolves names through the interface when there is one,
 * and otherwise through a temporary interface that views the cache. A process-state reset drops
 * both the interface and the cache.
 */
#include "messaging/contact_cache.h"

#include <cstdio>
#include <cstring>

#include "language/string_table.h"
#include "messaging/mail_factory.h"
#include "support/data_locations.h"
#include "support/files_edge.h"
#include "support/log.h"
#include "support/process_state.h"

namespace vm {

namespace {

constexpr int kStrContactsFailed = 50026;  // the mail client's contacts cannot be read

std::unique_ptr<CMailIntf> g_mail;
ContactArray g_cached;

const ProcessStateReset kReset([] {
  g_mail.reset();
  g_cached.reset();
});

}  // namespace

int ReadContactCache(const char* path, ContactArray& out) {
  // out gets a fresh empty list first, so a missing file still yields a usable empty list; every
  // failure path below resets it to null instead.
  out = std::make_shared<std::vector<ContactEntry>>();
  if (!PathExists(path)) return 0;
  FilePtr f = OpenFileUtf8(path, "rb");
  if (!f) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Failed to open %s for reading\n", path);
    out.reset();
    return -1;
  }
  long size = -1;
  if (fseek(f.get(), 0, SEEK_END) == 0) size = ftell(f.get());
  // The file must hold whole records only: two records fill exactly 2 × sizeof(ContactEntry)
  // bytes, and one byte more fails this test.
  if (size < 0 || size % static_cast<long>(sizeof(ContactEntry)) != 0) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Failed File size Corapted %d \n", static_cast<int>(size));
    out.reset();
    return -1;
  }
  rewind(f.get());
  const size_t count = static_cast<size_t>(size) / sizeof(ContactEntry);
  out->resize(count);
  // A count of 0 skips fread, so an empty file reads as an empty list without touching the empty
  // vector's data pointer.
  if (count > 0 && fread(out->data(), sizeof(ContactEntry), count, f.get()) != count) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Error reading %s \n", path);
    out.reset();
    return -1;
  }
  return static_cast<int>(count);
}

int WriteContactCache(const char* path, const std::vector<ContactEntry>& list, int32_t count) {
  // A negative count, or one past the list's end, is clamped to the list's size; for example,
  // count 10 with 4 entries writes 4 records and returns 4.
  if (count < 0 || static_cast<size_t>(count) > list.size()) count = static_cast<int32_t>(list.size());
  FilePtr f = OpenFileUtf8(path, "wb");
  if (!f) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Failed to open %s for writing\n", path);
    return -1;
  }
  const size_t n = static_cast<size_t>(count);
  const bool written = n == 0 || fwrite(list.data(), sizeof(ContactEntry), n, f.get()) == n;
  // fclose is checked because buffered data can fail to reach the file only when it is closed;
  // release() keeps FilePtr from closing the stream a second time.
  const bool closed = fclose(f.release()) == 0;
  if (!written || !closed) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Error writing %s \n", path);
    return -1;
  }
  return count;
}

CMailIntf* MailInterface() { return g_mail.get(); }
void SetMailInterface(std::unique_ptr<CMailIntf> intf) {
  // The old interface is uninitialised before it is replaced, so the libraries it holds are freed.
  if (g_mail) g_mail->Uninit();
  g_mail = std::move(intf);
}
ContactArray& CachedContacts() { return g_cached; }

int ProgramContacts::EntriesGetEntryByName(const char* name, const ContactEntry** out, int capacity) {
  if (g_mail) return g_mail->EntriesGetEntryByName(name, out, capacity);
  CMailIntf view;  // the cached list seen through the interface's lookup
  view.SetEntries(-1, g_cached);
  return view.EntriesGetEntryByName(name, out, capacity);
}

CMailIntf* RefreshContacts() {
  if (!g_mail) {
    std::unique_ptr<CMailIntf> made = CreateMailIntf();
    // An interface whose Init fails is uninitialised and dropped, so it counts as one that could
    // not be made; g_mail stays empty and a later call tries again.
    if (made && made->Init() < 0) {
      made->Uninit();
      made.reset();
    }
    if (!made) {
      Log(0, LOG_FILE_AND_DEBUGGER | LOG_TO_MSGBOX, "%s", GetStringOrEmpty(kStrContactsFailed));
      return nullptr;
    }
    g_mail = std::move(made);
  }
  ContactArray fresh;
  int32_t count = 0;
  // Only a positive result replaces anything; a failed or empty read keeps the old cache, the
  // interface's list and the file as they were.
  if (g_mail->GetContactsEntries(fresh, count) > 0) {
    if (!fresh) fresh = std::make_shared<std::vector<ContactEntry>>();
    // The count is clamped to the list as in WriteContactCache, and the list is then cut to it, so
    // the cache, the interface and the file all hold the same number of entries.
    if (count < 0 || static_cast<size_t>(count) > fresh->size()) count = static_cast<int32_t>(fresh->size());
    fresh->resize(static_cast<size_t>(count));
    for (ContactEntry& e : *fresh) {
      StripRecipientPrefix(e.email);
      StripRecipientPrefix(e.altEmail);
    }
    g_cached = fresh;
    g_mail->SetEntries(count, fresh);
    char path[kMaxPath] = "";
    // The file is written only when the user-directory path can be built; a failed write is logged
    // inside WriteContactCache and does not change the return value.
    if (GenerateUserDirFname("\\Contacts.bin", path) == 1) WriteContactCache(path, *fresh, count);
  }
  return g_mail.get();
}

}  // namespace vm
