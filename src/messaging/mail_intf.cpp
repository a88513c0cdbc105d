/*
 * Provides the base mail interface that every client derives from. Its client operations answer
 * MAIL_NOT_SUPPORTED. ComposeAndSend shapes the subject line and body and then calls the virtual
 * SendEmail, so a client need only send. Name and identifier lookups run over the shared contact
 * array set by SetEntries, with entryCount bounding the name search. Free helpers build contact
 * cards, store and compare entry identifiers, strip directory prefixes and fill contact fields for
 * the clients.
 */
#include "messaging/mail_intf.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "language/string_table.h"
#include "support/ascii.h"
#include "support/files_edge.h"
#include "support/log.h"
#include "support/text.h"

namespace vm {

namespace {

constexpr int kStrNoSubject = 50077;          // the subject of a message typed without one
constexpr int kStrAttachmentSubject = 50078;  // the subject of a file sent without one
// The card's labels are consecutive string ids starting here, indexed by the card line's position
// 0 to 7.
constexpr int kStrCardLabels = 50037;         // 50037..50044: the card's labels

}  // namespace

int32_t CMailIntf::Init() {
  // Returns 0, which the executor counts as success, since only a negative answer fails; the list
  // comes afterwards through SetEntries.
  entryCount = 0;
  entries.reset();
  return 0;
}

int32_t CMailIntf::Uninit() {
  entries.reset();
  entryCount = 0;
  return 0;
}

// Each operation a client does not override answers MAIL_NOT_SUPPORTED, which Finish reports
// together with the client's name.
int32_t CMailIntf::GetContactsEntries(ContactArray&, int32_t&) { return MAIL_NOT_SUPPORTED; }

int32_t CMailIntf::UpdateContact(const ContactEntry&, const char*, const char*, const char*, const char*, const char*,
                                 const char*, const char*) {
  return MAIL_NOT_SUPPORTED;
}

int32_t CMailIntf::AddContact(const char*, const char*, const char*, const char*, const char*, const char*,
                              const char*) {
  return MAIL_NOT_SUPPORTED;
}

int32_t CMailIntf::AddTask(const char*, const TimeFields*) { return MAIL_NOT_SUPPORTED; }

int32_t CMailIntf::AddAppointment(const char*, const TimeFields&, const char* const*, int) {
  return MAIL_NOT_SUPPORTED;
}

int32_t CMailIntf::SendEmail(const char* const*, int, const char*, const char* const*, int, const char*) {
  return MAIL_NOT_SUPPORTED;
}

int32_t CMailIntf::ComposeAndSend(const char* const* recipients, int recipientCount, const char* subject,
                                  const char* const* attachments, int attachmentCount, const char* text) {
  // The subject line holds at most kMailSubjectMax characters; a longer subject is cut here.
  char line[kMailSubjectMax + 1] = "";
  if (subject != nullptr) CopyBounded(line, sizeof line, subject);
  const bool hasText = text != nullptr;
  std::string body;
  bool hasBody = false;
  const size_t n = (subject != nullptr ? strlen(subject) : 0) + (hasText ? strlen(text) : 0);
  if (subject != nullptr && hasText) {
    body = std::string(subject) + " \n\n " + text + "\n";
    hasBody = true;
  } else if (subject != nullptr) {
    // A subject too long for the subject line goes whole into the body.
    if (n + 32 >= kMailSubjectMax) {
      body = subject;
      hasBody = true;
    } else if (n > 0) {
      // An empty subject leaves no body (nullptr) rather than an empty one.
      hasBody = true;  // an empty body
    }
  } else if (hasText) {
    // Text with no subject takes the catalogue's wording as the subject line and as the body's
    // first line.
    const char* wording = GetStringOrEmpty(kStrNoSubject);
    CopyBounded(line, sizeof line, wording);
    body = std::string(wording) + " \n\n " + text + "\n";
    hasBody = true;
  }
  // Attachments without a subject replace the line, even the no-subject wording set just above.
  if (subject == nullptr && attachmentCount > 0)
    CopyBounded(line, sizeof line, GetStringOrEmpty(kStrAttachmentSubject));
  return SendEmail(recipients, recipientCount, line, attachments, attachmentCount, hasBody ? body.c_str() : nullptr);
}

int CMailIntf::EntriesGetEntryByName(const char* name, const ContactEntry** out, int capacity) {
  // No list answers -1 (logged), which differs from 0 matches.
  if (!entries) {
    Log(1, LOG_FILE_AND_DEBUGGER, "CMailIntf::EntriesGetEntryByName Enries list Empty\n");
    return -1;
  }
  if (name == nullptr || *name == '\0' || out == nullptr || capacity <= 0) return 0;
  int found = 0;
  // The scan stops at the smaller of entryCount and the array size, since SetEntries may have
  // capped the count.
  const int count = entryCount < static_cast<int32_t>(entries->size()) ? entryCount : static_cast<int>(entries->size());
  for (int i = 0; i < count; ++i) {
    const ContactEntry& e = (*entries)[i];
    // One byte larger than the field, so a name filling its field with no terminator still ends.
    char displayName[sizeof e.displayName + 1];
    CopyBoundedN(displayName, sizeof displayName, e.displayName, sizeof e.displayName);
    // A case-insensitive substring match: "ann" matches "Ann Lee" and "Joanne".
    if (FindNoCase(displayName, name) == nullptr) continue;
    out[found++] = &e;
    // Once capacity is reached, the search logs and stops; later matches are not reported.
    if (found >= capacity) {
      Log(1, LOG_FILE_AND_DEBUGGER, "CMailIntf::EntriesGetEntryByName Max entries for %s\n", name);
      break;
    }
  }
  return found;
}

const ContactEntry* CMailIntf::EntriesGetEntryById(const EntryId& id) {
  if (!entries) {
    Log(1, LOG_FILE_AND_DEBUGGER, "CMailIntf::EntriesGetEntryById Enries list Empty\n");
    return nullptr;
  }
  // Searches the whole array, ignoring entryCount; the first equal identifier wins.
  for (const ContactEntry& e : *entries) {
    if (CompareEntryIds(e.entryId, id) == 0) return &e;
  }
  return nullptr;
}

void CMailIntf::SetEntries(int32_t count, ContactArray list) {
  entries = std::move(list);
  entryCount = entries ? static_cast<int32_t>(entries->size()) : 0;
  // A negative count keeps the whole list; a count above the list's size is ignored.
  if (count >= 0 && count < entryCount) entryCount = count;
}

void CMailIntf::SetMailerName(const char* name) { CopyBounded(mailerName, sizeof mailerName, name); }

int FormatContact(const ContactEntry& contact, char* out, size_t capacity) {
  if (out == nullptr || capacity == 0) return 0;
  // Each field is read no further than its own size: records come from outside.
  auto field = [](const char* f, size_t size) { return std::string(f, strnlen(f, size)); };
  // The address's lines, each followed by a line break and two tabs, so that the
  // continuation lines stand under the first.
  std::string address;
  const std::string postal = field(contact.postalAddress, sizeof contact.postalAddress);
  size_t pos = 0;
  // "1 Main St\r\n\r\nTown" gives "1 Main St\r\n\t\tTown\r\n\t\t": empty lines, such as the one
  // between \r and \n, add nothing.
  while (pos < postal.size()) {
    size_t end = postal.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = postal.size();
    if (end > pos) address += postal.substr(pos, end - pos) + "\r\n\t\t";
    pos = end + 1;
  }
  const std::string values[] = {
      field(contact.displayName, sizeof contact.displayName),
      field(contact.email, sizeof contact.email),
      field(contact.altEmail, sizeof contact.altEmail),
      field(contact.businessPhone, sizeof contact.businessPhone),
      field(contact.mobilePhone, sizeof contact.mobilePhone),
      field(contact.homePhone, sizeof contact.homePhone),
      field(contact.businessFax, sizeof contact.businessFax),
      address,
  };
  // Appends after the text already in out, which is read no further than capacity - 1.
  const size_t start = strnlen(out, capacity - 1);
  size_t length = start;
  for (int i = 0; i < 8; ++i) {
    // Fields are dropped once fewer than 100 bytes of room remain.
    if (length + 100 >= capacity) break;
    // The name line starts flush; the rest are indented, and the last ends with a blank line that
    // separates cards.
    const char* format = i == 0 ? "%s = %s\r\n" : (i == 7 ? "\t %s = %s\r\n\r\n" : "\t %s = %s\r\n");
    const int n =
        snprintf(out + length, capacity - length, format, GetStringOrEmpty(kStrCardLabels + i), values[i].c_str());
    if (n < 0) break;
    // snprintf returns the length it wanted; on a cut, length stops at the byte before the
    // terminator, so it stays below capacity.
    length += static_cast<size_t>(n) < capacity - length ? static_cast<size_t>(n) : capacity - length - 1;
  }
  return static_cast<int>(length - start);
}

int SetEntryId(EntryId& target, const uint8_t* bytes, uint32_t length) {
  // Zeroed before the size check, so a rejected identifier is left empty.
  memset(&target, 0, sizeof target);
  if (length > sizeof target.bytes) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Entry Id too big %d\n", static_cast<int>(length));
    return -1;
  }
  target.length = length;
  if (length > 0 && bytes != nullptr) memcpy(target.bytes, bytes, length);
  return 1;
}

int CompareEntryIds(const EntryId& a, const EntryId& b) {
  // Different lengths decide first: 20 against 24 gives -4. The byte comparison is kept within the
  // array.
  if (a.length != b.length) return static_cast<int>(a.length) - static_cast<int>(b.length);
  const uint32_t n = a.length < sizeof a.bytes ? a.length : static_cast<uint32_t>(sizeof a.bytes);
  return memcmp(a.bytes, b.bytes, n);
}

void StripRecipientPrefix(char* field) {
  if (field == nullptr) return;
  static constexpr char kMarker[] = "recipients/cn=";
  const char* at = FindNoCase(field, kMarker);
  if (at == nullptr) return;
  const char* rest = at + strlen(kMarker);
  // Source and destination overlap in one buffer, hence memmove; the + 1 moves the terminator too.
  memmove(field, rest, strlen(rest) + 1);
}

bool FileReadable(const char* path) { return path != nullptr && OpenFileUtf8(path, "rb") != nullptr; }

void SetContactField(char* field, size_t capacity, const char* text) {
  if (field == nullptr || capacity == 0) return;
  // The whole field is zeroed, so every byte behind the text is zero.
  memset(field, 0, capacity);
  if (text != nullptr) CopyBounded(field, capacity, text);
}

}  // namespace vm
