// The argument verifiers, their factory, and the tests the rest of the program
// shares with them: is a text a web address, a phone number, a known contact.
// Verifiers keep no state; everything they learn goes into the ArgValue they are
// handed (a rewritten text) or the ExecResult (a reason for refusing).
#include "arguments/verifiers.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "arguments/contacts.h"
#include "arguments/language_table.h"
#include "arguments/split_list.h"
#include "arguments/time_parser.h"
#include "language/recent_file.h"
#include "language/settings.h"
#include "language/string_table.h"
#include "language/vocabulary.h"
#include "support/ascii.h"
#include "support/files_edge.h"
#include "support/log.h"
#include "support/process_state.h"
#include "support/seam.h"
#include "support/tagged_line.h"
#include "support/text.h"

namespace vm {

namespace {

// String ids of the messages and recognised words.
constexpr int kStrNotInContacts = 50003;  // "%s" the name
constexpr int kStrSeveralMatch = 50004;   // "%d" the count, "%s" the name
constexpr int kStrChooseContact = 50005;  // title of the choice
constexpr int kStrUnknownLang = 50006;    // "%s" the text
constexpr int kStrNoContact = 50066;      // "%s" the name
constexpr int kOfficeWords = 60010;
constexpr int kHomeWords = 60020;
constexpr int kLastFileWords = 60030;
constexpr int kWordsPerMeaning = 10;

constexpr int kMaxChoiceEntries = 32;
constexpr size_t kTextLongEnough = 40;  // a predicted text this long reads as a body of text
constexpr const char kLangPlaceholder[] = "PREDICT LANG";
constexpr const char kRecipientMarker[] = "recipients/cn=";

constexpr const char* kDomainSuffixes[] = {
    ".co",  ".edu", ".gov",  ".int",  ".mil",    ".net",  ".org",
    ".pro", ".biz", ".info", ".aero", ".museum", ".coop", ".name",
};

// Which meaning of a recognised word (office, home, last file) text is: walks the
// ids first .. first+9 and stops at the first id the language file lacks.
bool IsWordFor(int firstId, const char* text) {
  for (int id = firstId; id < firstId + kWordsPerMeaning; ++id) {
    const char* word = GetString(id);
    if (word == nullptr) return false;
    if (EqualsNoCase(text, word)) return true;
  }
  return false;
}

void SetStringResult(ExecResult& result, int id, const char* text) {
  FormatString(result.text, sizeof result.text, id, {text});
  result.kind = RES_RESULT_LINE;
}

// ---- Dotted IPv4 addresses, read the way the Winsock resolver reads them ----

bool IsDigitIn(char c, int base, uint32_t& digit) {
  if (c >= '0' && c <= '9') {
    digit = static_cast<uint32_t>(c - '0');
  } else if (base == 16 && c >= 'a' && c <= 'f') {
    digit = static_cast<uint32_t>(c - 'a' + 10);
  } else if (base == 16 && c >= 'A' && c <= 'F') {
    digit = static_cast<uint32_t>(c - 'A' + 10);
  } else {
    return false;
  }
  return digit < static_cast<uint32_t>(base);
}

// One part: decimal, octal behind a leading "0", hexadecimal behind "0x". Values
// beyond 32 bits are kept as one more than the largest, which no part may be.
bool ReadAddressPart(const char*& p, uint64_t& value) {
  if (*p < '0' || *p > '9') return false;
  int base = 10;
  if (*p == '0') {
    if (p[1] == 'x' || p[1] == 'X') {
      base = 16;
      p += 2;
      uint32_t d;
      if (!IsDigitIn(*p, 16, d)) return false;
    } else {
      base = 8;
    }
  }
  value = 0;
  uint32_t digit;
  for (; IsDigitIn(*p, base, digit); ++p) {
    value = value * static_cast<uint64_t>(base) + digit;
    if (value > 0xFFFFFFFFull) value = 0x100000000ull;
  }
  // "09": a decimal digit that octal does not have ends the part where no
  // separator stands, which the caller refuses.
  return true;
}

// The whole text as an address of 1 to 4 parts, the last part filling the bytes
// the others leave.
bool ReadDottedAddress(const char* text, uint32_t& address) {
  uint64_t parts[4];
  int count = 0;
  const char* p = text;
  for (;;) {
    if (count == 4) return false;
    if (!ReadAddressPart(p, parts[count])) return false;
    ++count;
    if (*p == '\0') break;
    if (*p != '.') return false;
    ++p;
  }
  uint64_t result = 0;
  for (int i = 0; i < count - 1; ++i) {
    if (parts[i] > 0xFF) return false;
    result |= parts[i] << (24 - 8 * i);
  }
  uint64_t lastMax = 0xFFFFFFFFull >> (8 * (count - 1));
  if (parts[count - 1] > lastMax) return false;
  address = static_cast<uint32_t>(result | parts[count - 1]);
  return true;
}

// ---- Contacts ----

enum class ContactFound { Yes, No, Cancelled };

// Records come from outside (a mail client, Contacts.bin); a text that fills its
// field must not run into the next one.
void TerminateFields(ContactEntry& c) {
  c.displayName[sizeof c.displayName - 1] = '\0';
  c.email[sizeof c.email - 1] = '\0';
  c.altEmail[sizeof c.altEmail - 1] = '\0';
  c.businessPhone[sizeof c.businessPhone - 1] = '\0';
  c.mobilePhone[sizeof c.mobilePhone - 1] = '\0';
  c.homePhone[sizeof c.homePhone - 1] = '\0';
  c.businessFax[sizeof c.businessFax - 1] = '\0';
  c.postalAddress[sizeof c.postalAddress - 1] = '\0';
}

// The length of name without its possessive ending, or its whole length.
size_t WithoutPossessive(const char* name) {
  const size_t n = strlen(name);
  auto endsWith = [&](const char* tail) {
    const size_t t = strlen(tail);
    return n > t && EqualsNoCase(name + n - t, tail);
  };
  if (endsWith("'s")) return n - 2;
  if (endsWith("\xE2\x80\x99s")) return n - 4;  // with the typographic apostrophe
  if (endsWith("s'")) return n - 1;
  return n;
}

ContactFound LookUpContact(const char* name, ContactEntry& contact, ExecResult& result) {
  ContactLookup* lookup = Seam<ContactLookup>::Current();
  if (lookup == nullptr || name == nullptr) return ContactFound::No;
  const ContactEntry* found[kContactMatchMax] = {};
  int count = FindContactsByName(*lookup, name, found, kContactMatchMax);
  if (count > kContactMatchMax) count = kContactMatchMax;
  for (int i = 0; i < count; ++i) {
    if (found[i] == nullptr) count = i;
  }
  if (count <= 0) {
    SetStringResult(result, kStrNoContact, name);
    return ContactFound::No;
  }
  int chosen = 0;
  if (count > 1) {
    std::vector<std::string> names;
    for (int i = 0; i < count && i < kMaxChoiceEntries; ++i) {
      names.emplace_back(found[i]->displayName, strnlen(found[i]->displayName, sizeof found[i]->displayName));
    }
    const char* title = GetString(kStrChooseContact);
    chosen = SelectFromList(title != nullptr ? title : "", names);
    if (chosen < 0 || chosen >= static_cast<int>(names.size())) {
      FormatString(result.text, sizeof result.text, kStrSeveralMatch, {count, name});
      result.kind = RES_RESULT_LINE;
      return ContactFound::Cancelled;
    }
  }
  contact = *found[chosen];
  TerminateFields(contact);
  return ContactFound::Yes;
}

// ---- The factory's table ----

constexpr int kVerifierClasses = 9;
std::unique_ptr<CBaseArg> g_verifiers[kVerifierClasses];

const ProcessStateReset kReset([] { ReleaseArgVerifiers(); });

int VerifierIndex(int32_t type) {
  switch (type) {
    case ARG_FREE:
    case ARG_SUBJECT:
    case ARG_USER_CMD:
      return 0;
    case ARG_TEXT:
      return 1;
    case ARG_LOCATION:
    case ARG_SOURCE:
    case ARG_DEST:
    case ARG_MY_ADDRESS:
      return 2;
    case ARG_EMAIL_ADDRESS:
    case ARG_PHONE:
    case ARG_CONTACT_PERSON:
      return 3;
    case ARG_FILE:
    case ARG_IMAGE:
      return 4;
    case ARG_URL:
      return 5;
    case ARG_TIME:
      return 6;
    case ARG_CALC_INPUT:
      return 7;
    case ARG_LANG_SOURCE:
    case ARG_LANG_DEST:
      return 8;
    default:
      return -1;
  }
}

CBaseArg* CreateVerifier(int index) {
  switch (index) {
    case 0:
      return new (std::nothrow) CBaseArg;
    case 1:
      return new (std::nothrow) CTextArg;
    case 2:
      return new (std::nothrow) CLocationArg;
    case 3:
      return new (std::nothrow) CContactArg;
    case 4:
      return new (std::nothrow) CFileArg;
    case 5:
      return new (std::nothrow) CUrlArg;
    case 6:
      return new (std::nothrow) CTimeArg;
    case 7:
      return new (std::nothrow) CCalcArg;
    case 8:
      return new (std::nothrow) CLangArg;
    default:
      return nullptr;
  }
}

}  // namespace

// ---- Shared tests ----

int IsUrl(const char* text) {
  if (text == nullptr) return 0;
  if (strstr(text, "://") != nullptr) return 1;
  if (strchr(text, '@') != nullptr) return 0;  // an e-mail address is no URL
  if (strchr(text, '.') != nullptr) {
    uint32_t address = 0;
    if (ReadDottedAddress(text, address) && address != 0xFFFFFFFFu && address != 0) return 1;
  }
  for (const char* suffix : kDomainSuffixes) {
    if (strstr(text, suffix) != nullptr) return 1;
  }
  return 0;
}

int IsPhoneNumber(const char* text) {
  if (text == nullptr || text[0] == '\0') return 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (strchr("0123456789- +.()", *p) == nullptr) return 0;
  }
  return 1;
}

int FindContactsByName(ContactLookup& lookup, const char* name, const ContactEntry** out, int capacity) {
  const int count = lookup.EntriesGetEntryByName(name, out, capacity);
  if (count != 0 || name == nullptr) return count;
  const size_t stem = WithoutPossessive(name);
  if (stem == strlen(name)) return 0;
  return lookup.EntriesGetEntryByName(std::string(name, stem).c_str(), out, capacity);
}

int FindContact(const char* name, ContactEntry& contact, ExecResult& result) {
  return LookUpContact(name, contact, result) == ContactFound::Yes ? 1 : 0;
}

// ---- Verifiers ----

int32_t CBaseArg::Verify(int32_t, ArgValue&, ExecResult&) { return 1; }

int32_t CTextArg::Verify(int32_t, ArgValue& value, ExecResult&) {
  if (value.filled != 0) return 1;  // the user typed it
  const char* text = ValueText(value);
  if (text == nullptr) return 0;
  // A predicted text has to look like a body of text, not a stray word.
  return (strlen(text) >= kTextLongEnough || strchr(text, '\n') != nullptr) ? 1 : 0;
}

int32_t CLocationArg::Verify(int32_t, ArgValue& value, ExecResult&) {
  if (IsWordFor(kOfficeWords, value.text)) {
    CopyBounded(value.text, sizeof value.text, g_Settings.Office);
  } else if (IsWordFor(kHomeWords, value.text)) {
    CopyBounded(value.text, sizeof value.text, g_Settings.Home);
  }
  return 1;
}

int32_t CContactArg::Verify(int32_t type, ArgValue& value, ExecResult& result) {
  switch (type) {
    case ARG_EMAIL_ADDRESS: {
      const char* text = ValueText(value);
      if (text == nullptr) return 0;
      char work[kArgTextSize];
      CopyBounded(work, sizeof work, text);
      char* pieces[kMaxListPieces];
      int count = SplitList(work, pieces);
      // Built aside, so that a refused value keeps what the user gave.
      char rebuilt[kArgTextSize] = "";
      int written = 0;
      for (int i = 0; i < count; ++i) {
        ContactEntry contact;
        const char* recipient = pieces[i];
        if (strchr(recipient, '@') != nullptr) {
          // an address as it stands
        } else if (const char* marker = FindNoCase(recipient, kRecipientMarker); marker != nullptr) {
          recipient = marker + sizeof kRecipientMarker - 1;
        } else {
          ContactFound found = LookUpContact(recipient, contact, result);
          if (found == ContactFound::Cancelled) return 0;
          if (found == ContactFound::No) {
            SetStringResult(result, kStrNotInContacts, pieces[i]);
            return 0;
          }
          recipient = contact.email;
        }
        // A contact without an address, or a list longer than the value can
        // hold, would reach the mail client as a wrong recipient.
        if (recipient[0] == '\0') return 0;
        size_t used = strlen(rebuilt);
        if (used + strlen(recipient) + 1 >= sizeof rebuilt) return 0;
        AppendBounded(rebuilt, sizeof rebuilt, recipient);
        AppendBounded(rebuilt, sizeof rebuilt, ";");
        ++written;
      }
      if (written == 0) return 0;
      CopyBounded(value.text, sizeof value.text, rebuilt);
      return written;
    }
    case ARG_PHONE: {
      const char* text = ValueText(value);
      if (text == nullptr) return 0;
      if (IsPhoneNumber(text) != 0) return 1;
      ContactEntry contact;
      ContactFound found = LookUpContact(text, contact, result);
      if (found == ContactFound::Cancelled) return 0;
      if (found == ContactFound::No) {
        SetStringResult(result, kStrNotInContacts, text);
        return 0;
      }
      if (IsPhoneNumber(contact.mobilePhone) == 0) return 0;
      CopyBounded(value.text, sizeof value.text, contact.mobilePhone);
      return 1;
    }
    case ARG_CONTACT_PERSON:
      return 1;
    default:
      return 0;
  }
}

int32_t CFileArg::Verify(int32_t, ArgValue& value, ExecResult&) {
  if (IsWordFor(kLastFileWords, value.text)) {
    char path[kRecentFilePathSize] = "";
    int r = Seam<RecentFileReader>::Get().GetLastRecentFile(path, 0);
    path[sizeof path - 1] = '\0';
    // No document, or a path the value cannot hold whole: a cut path could name
    // some other file or folder that happens to exist.
    if (r < 1 || path[0] == '\0' || strlen(path) >= sizeof value.text) return 0;
    CopyBounded(value.text, sizeof value.text, path);
  }
  if (value.text[0] != '\0') return PathExists(value.text) ? 1 : 0;
  if (value.clip == nullptr) return 0;
  ClipData& clip = *value.clip;
  int kept = 0;
  while (kept < kMaxClipFiles && clip.File(kept)[0] != '\0') {
    if (PathExists(clip.File(kept))) {
      ++kept;
      continue;
    }
    for (int j = kept; j + 1 < kMaxClipFiles; ++j) CopyBounded(clip.File(j), kClipPathSize, clip.File(j + 1));
    clip.File(kMaxClipFiles - 1)[0] = '\0';
  }
  return kept;
}

int32_t CUrlArg::Verify(int32_t, ArgValue& value, ExecResult&) {
  const char* text = ValueText(value);
  return text != nullptr ? IsUrl(text) : 0;
}

int32_t CTimeArg::Verify(int32_t, ArgValue& value, ExecResult&) {
  const char* text = ValueText(value);
  if (text == nullptr) return 0;
  TimeFields parsed{};
  return ParseTime(text, &parsed, 1) > 0 ? 1 : 0;
}

int32_t CCalcArg::Verify(int32_t, ArgValue&, ExecResult&) { return 1; }

int32_t CLangArg::Verify(int32_t, ArgValue& value, ExecResult& result) {
  if (value.text[0] == '\0') return 0;
  if (strcmp(value.text, kLangPlaceholder) == 0) return 1;
  if (LanguageIndexByName(value.text) < 0) {
    SetStringResult(result, kStrUnknownLang, value.text);
    return -1;
  }
  return 1;
}

// ---- Factory ----

CBaseArg* ArgVerifyFactory(int32_t type) {
  int index = VerifierIndex(type);
  if (index < 0) {
    Log(1, LOG_FILE_AND_DEBUGGER, "ArgVerifyFactory: No supported exec for arg %d\n", static_cast<int>(type));
    return nullptr;
  }
  std::unique_ptr<CBaseArg>& slot = g_verifiers[index];
  if (!slot) {
    std::unique_ptr<CBaseArg> created(CreateVerifier(index));
    if (!created) {
      Log(1, LOG_FILE_AND_DEBUGGER, "ArgVerifyFactory: Failed to create argVerify type  %d\n", index);
      return nullptr;
    }
    // A verifier that could not start is never handed out; the next request
    // tries again.
    if (created->Init() < 0) {
      Log(1, LOG_FILE_AND_DEBUGGER, "ArgVerifyFactory: Failed to init ArgVerify type  %d\n", index);
      return nullptr;
    }
    slot = std::move(created);
  }
  return slot.get();
}

void ReleaseArgVerifiers() {
  for (std::unique_ptr<CBaseArg>& slot : g_verifiers) {
    if (slot) {
      slot->Uninit();
      slot.reset();
    }
  }
}

}  // namespace vm
