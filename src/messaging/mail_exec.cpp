/*
 * Carries out the mail commands on the program's mail interface. Execute makes the interface on
 * first use through Init, collects the command's bound arguments that carry a value, and
 * dispatches on the command type to a handler. Each handler sorts those arguments by type into
 * recipients, subject, text, times or contact fields, then makes one client call. Finish turns the
 * client's answer into the result the user sees. Init builds the interface with CreateMailIntf,
 * runs its Init and hands it the cached contacts before storing it; Uninit drops it.
 */
#include "messaging/mail_exec.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "arguments/contacts.h"
#include "arguments/time_parser.h"
#include "language/catalogue.h"
#include "language/string_table.h"
#include "language/vocabulary.h"
#include "messaging/contact_cache.h"
#include "messaging/mail_factory.h"
#include "support/files_edge.h"
#include "support/log.h"
#include "support/text.h"

namespace vm {

namespace {

constexpr int kStrNotInContacts = 50003;  // %s: the typed name
constexpr int kStrMeetingTime = 50009;
constexpr int kStrDueTime = 50011;
constexpr int kStrNotSupported = 50061;  // %s: the mail client's name
// Limit for a generated meeting subject: names stop being added before the subject plus a name and
// a blank would reach it.
constexpr size_t kMeetingSubjectSize = 156;

// The value of an argument: its text, else the first file of its clipboard
// list; nullptr when it has none.
const char* ValueOf(const ArgValue& value) {
  // Typed text wins over a clipboard; a clipboard counts only as a file-drop list whose first file
  // is non-empty.
  if (value.text[0] != '\0') return value.text;
  if (value.clip != nullptr && value.clip->format == CLIP_HDROP && value.clip->File(0)[0] != '\0') {
    return value.clip->File(0);
  }
  return nullptr;
}

// A message with one "%s" from the language data, filled without reading
// anything else of it as a format.
void SetFilledResult(ExecResult& result, int kind, int id, const char* value) {
  // A missing string gives empty text. Only the first "%s" is replaced, and a null value fills it
  // with nothing.
  std::string text = GetStringOrEmpty(id);
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, value != nullptr ? value : "");
  SetResult(result, kind, text.c_str());
}

// The common end of every client call.
int32_t Finish(int32_t r, CMailIntf& mail, ExecResult& result) {
  // Any other code, failures included, hides the bar and is passed back unchanged.
  if (r == MAIL_NOT_SUPPORTED) {
    SetFilledResult(result, RES_RESULT_LINE, kStrNotSupported, mail.GetMailerName());
  } else {
    SetResult(result, RES_HIDE_BAR, "");
  }
  return r;
}

struct Args {
  std::vector<const ArgValue*> values;  // the arguments that have a value
};

Args Collect(CommandDef& command, ParseSession& parse) {
  Args a;
  // Clamped to kMaxArgs so that the bindings index stays in range.
  const int declared = command.NumOfArgs < kMaxArgs ? command.NumOfArgs : kMaxArgs;
  for (int i = 0; i < declared; ++i) {
    const ArgValue* v = parse.bindings[i];
    // Arguments with neither text nor a file drop are skipped, so every handler can rely on
    // ValueOf giving a non-null value.
    if (v != nullptr && ValueOf(*v) != nullptr) a.values.push_back(v);
  }
  return a;
}

// The pointers point into the caller's array, so they are valid only while that array lives.
std::vector<const char*> Pointers(char (*parts)[kSplitPartSize], int count) {
  std::vector<const char*> out;
  for (int i = 0; i < count; ++i) out.push_back(parts[i]);
  return out;
}

int32_t Email(CMailIntf& mail, const Args& args, ExecResult& result) {
  char recipients[kMailRecipientsMax][kSplitPartSize] = {};
  int recipientCount = 0;
  std::vector<std::string> attachments;
  const char* subject = nullptr;
  const char* text = nullptr;
  for (const ArgValue* v : args.values) {
    const char* value = ValueOf(*v);
    // A file or image argument, or any value naming an existing path, becomes an attachment. For
    // example, typed text naming a file that exists is attached rather than used as the subject.
    if (v->type == ARG_FILE || v->type == ARG_IMAGE || PathExists(value)) {
      if (v->text[0] != '\0') {
        // Beyond kMailAttachmentsMax, further files are dropped.
        if (attachments.size() < kMailAttachmentsMax) attachments.push_back(v->text);
      } else if (v->clip != nullptr) {
        for (int i = 0; i < kMaxClipFiles && v->clip->File(i)[0] != '\0'; ++i) {
          if (attachments.size() < kMailAttachmentsMax) attachments.push_back(v->clip->File(i));
        }
      }
    } else if (v->type == ARG_EMAIL_ADDRESS || v->type == ARG_CONTACT_PERSON) {
      // A later address argument replaces the recipients of an earlier one. Text and subject
      // likewise keep the last value given.
      recipientCount = SplitRecipients(value, recipients, kMailRecipientsMax);
    } else if (v->type == ARG_URL) {
      text = value;
    } else {
      subject = value;
    }
  }
  // Both pointer lists are built only after the loop, when attachments no longer grows, so the
  // c_str pointers stay valid.
  std::vector<const char*> to = Pointers(recipients, recipientCount);
  std::vector<const char*> files;
  for (const std::string& f : attachments) files.push_back(f.c_str());
  // Subject and text stay nullptr when absent; ComposeAndSend chooses the fallback wording.
  return Finish(
      mail.ComposeAndSend(to.data(), recipientCount, subject, files.data(), static_cast<int>(files.size()), text), mail,
      result);
}

int32_t Appointment(CMailIntf& mail, const Args& args, ExecResult& result) {
  char attendees[kMailRecipientsMax][kSplitPartSize] = {};
  int attendeeCount = 0;
  std::string subject;
  TimeFields start = {};
  for (const ArgValue* v : args.values) {
    const char* value = ValueOf(*v);
    if (v->type == ARG_TIME) {
      // Anything but 1 from ParseTime reports the meeting-time message and returns -1 without
      // calling the client. With no time argument, start stays zeroed.
      if (ParseTime(value, &start, 0) != 1) {
        SetResult(result, RES_RESULT_LINE, GetStringOrEmpty(kStrMeetingTime));
        return -1;
      }
    } else if (v->type == ARG_EMAIL_ADDRESS || v->type == ARG_CONTACT_PERSON) {
      attendeeCount = SplitRecipients(value, attendees, kMailRecipientsMax);
    } else if (v->type != ARG_NONE) {
      subject = value;
    }
  }
  if (subject.empty() && attendeeCount > 0) {
    // "Meeting with john mary ", kept within the subject's buffer.
    subject = "Meeting with ";
    for (int i = 0; i < attendeeCount; ++i) {
      // The first name that does not fit ends the loop, and later names are not tried. With 150
      // characters so far and a 6-character name: 150 + 6 + 1 = 157 ≥ 156, so it stops.
      if (subject.size() + strlen(attendees[i]) + 1 >= kMeetingSubjectSize) break;
      subject += std::string(attendees[i]) + " ";
    }
  }
  std::vector<const char*> who = Pointers(attendees, attendeeCount);
  return Finish(mail.AddAppointment(subject.c_str(), start, who.data(), attendeeCount), mail, result);
}

int32_t Task(CMailIntf& mail, const Args& args, ExecResult& result) {
  const char* text = nullptr;
  TimeFields due = {};
  bool hasDue = false;
  for (const ArgValue* v : args.values) {
    const char* value = ValueOf(*v);
    if (v->type == ARG_TIME) {
      // Every non-time argument becomes the text (the last one wins). The due time is passed only
      // after a successful parse.
      if (ParseTime(value, &due, 0) != 1) {
        SetResult(result, RES_RESULT_LINE, GetStringOrEmpty(kStrDueTime));
        return -1;
      }
      hasDue = true;
    } else {
      text = value;
    }
  }
  return Finish(mail.AddTask(text, hasDue ? &due : nullptr), mail, result);
}

struct ContactArgs {
  const char* name = nullptr;
  const char* phone = nullptr;
  bool hasEmail = false;
  std::string email;
  // nullptr when no address argument came. An address made only of ";" and blanks gives an empty,
  // non-null string.
  const char* Email() const { return hasEmail ? email.c_str() : nullptr; }
};

ContactArgs CollectContact(const Args& args) {
  ContactArgs c;
  for (const ArgValue* v : args.values) {
    // The name comes from the free argument and the phone from the phone argument; the last of
    // each wins.
    if (v->type == ARG_FREE) c.name = ValueOf(*v);
    if (v->type == ARG_PHONE) c.phone = ValueOf(*v);
    if (v->type == ARG_EMAIL_ADDRESS) {
      // The address check ends every address with ";" to make a recipient
      // list; a contact keeps its address as typed.
      c.hasEmail = true;
      c.email = ValueOf(*v);
      const size_t end = c.email.find_last_not_of("; ");
      c.email.erase(end == std::string::npos ? 0 : end + 1);
    }
  }
  return c;
}

int32_t AddContact(CMailIntf& mail, const Args& args, ExecResult& result) {
  const ContactArgs c = CollectContact(args);
  // The phone is given to the client as the business phone; the other fields are left absent.
  const int32_t r = mail.AddContact(c.name, c.Email(), c.phone, nullptr, nullptr, nullptr, nullptr);
  // The contacts are refreshed after any answer but not-supported, failures included.
  if (r != MAIL_NOT_SUPPORTED) RefreshContacts();  // the new contact is found at once
  return Finish(r, mail, result);
}

int32_t ModifyContact(CMailIntf& mail, const Args& args, ExecResult& result) {
  const ContactArgs c = CollectContact(args);
  ContactEntry contact;
  // With no name, or any answer but 1 from FindContact, the name is reported as not in the
  // contacts and 0 is returned with no client call.
  if (c.name == nullptr || FindContact(c.name, contact, result) != 1) {
    SetFilledResult(result, RES_RESULT_LINE, kStrNotInContacts, c.name);
    return 0;
  }
  // The typed name only finds the contact ("ann" for Ann Lee): the contact keeps
  // its own name.
  const int32_t r = mail.UpdateContact(contact, nullptr, c.Email(), c.phone, nullptr, nullptr, nullptr, nullptr);
  if (r != MAIL_NOT_SUPPORTED) RefreshContacts();
  return Finish(r, mail, result);
}

int32_t Cards(CMailIntf& mail, const Args& args, ExecResult& result) {
  // The result is a text window even when empty, and 1 is returned in every case.
  result.kind = RES_TEXT_WINDOW;
  result.text[0] = '\0';
  if (args.values.empty()) return 1;
  const ContactEntry* found[kContactMatchMax] = {};
  // Only the first argument's value is searched, for at most kContactMatchMax matches.
  const int count = FindContactsByName(mail, ValueOf(*args.values[0]), found, kContactMatchMax);
  for (int i = 0; i < count; ++i) {
    // Cards stop once fewer than 100 bytes of room remain.
    if (strlen(result.text) + 100 > sizeof result.text) break;
    FormatContact(*found[i], result.text, sizeof result.text);
  }
  return 1;
}

}  // namespace

int SplitRecipients(const char* text, char (*parts)[kSplitPartSize], int max) {
  // Null text, a null array or a non-positive max gives 0.
  if (text == nullptr || parts == nullptr || max <= 0) return 0;
  char copy[kSplitPartSize];
  // The copy holds at most kSplitPartSize - 1 bytes, so text beyond that is dropped before
  // splitting.
  CopyBounded(copy, sizeof copy, text);
  int count = 0;
  const char* p = copy;
  while (*p != '\0' && count < max) {
    // " ann ; ;bob," gives "ann" and "bob": the blank middle part and the empty tail are skipped,
    // and the count is 2.
    const size_t len = strcspn(p, ";,");
    std::string part(p, len);
    const size_t first = part.find_first_not_of(' ');
    const size_t last = part.find_last_not_of(' ');
    part = first == std::string::npos ? std::string() : part.substr(first, last - first + 1);
    if (!part.empty()) CopyBounded(parts[count++], kSplitPartSize, part.c_str());
    p += len;
    // Steps past the separator but never past the terminator.
    if (*p != '\0') ++p;
  }
  return count;
}

int32_t CMailExec::Init() {
  // An interface that already exists is kept, not rebuilt.
  if (MailInterface() != nullptr) return 1;
  std::unique_ptr<CMailIntf> made = CreateMailIntf();
  if (!made) {
    Log(1, LOG_FILE_AND_DEBUGGER, "error Intiating Mail Interface\n");
    return 0;
  }
  // A negative Init is undone with Uninit and the interface discarded, so the next Execute tries
  // again.
  if (made->Init() < 0) {
    Log(1, LOG_FILE_AND_DEBUGGER, "error Intiating Mail Intrerface\n");
    made->Uninit();
    return -1;
  }
  // A count of -1 takes the whole cached list.
  made->SetEntries(-1, CachedContacts());
  SetMailInterface(std::move(made));
  return 1;
}

int32_t CMailExec::Uninit() {
  SetMailInterface(nullptr);
  return 1;
}

int32_t CMailExec::Execute(CommandDef& command, CmdTemplate&, ParseSession& parse, ExecResult& result) {
  // Init's return value is not used; the interface is checked right after instead.
  if (MailInterface() == nullptr) Init();  // a failure is logged there
  CMailIntf* mail = MailInterface();
  if (mail == nullptr) {
    // No interface could be made for the default client: it can do nothing here.
    char name[64] = "";
    // Without a registered client, the fallback wording names none.
    if (GetDefaultMailerName(name, sizeof name) != 0) CopyBounded(name, sizeof name, "No Default Mailer");
    SetFilledResult(result, RES_RESULT_LINE, kStrNotSupported, name);
    return MAIL_NOT_SUPPORTED;
  }
  const Args args = Collect(command, parse);
  switch (command.CommandType) {
    case CM_EMAIL:
      return Email(*mail, args, result);
    case CM_MEETING:
    case CM_REMAINDER:
      return Appointment(*mail, args, result);
    case CM_ADD_CONTACT:
      return AddContact(*mail, args, result);
    case CM_MODIFY_CONTACT:
      return ModifyContact(*mail, args, result);
    case CM_GETPHONE:
    case CM_GETEMAIL:
      return Cards(*mail, args, result);
    case CM_LAUNCH_EMAIL:
      // Opens the client with nothing filled in; its answer is ignored and 0 is returned.
      mail->ComposeAndSend(nullptr, 0, nullptr, nullptr, 0, nullptr);
      SetResult(result, RES_HIDE_BAR, "");
      return 0;
    case CM_ADD_TASK:
      return Task(*mail, args, result);
    case CM_GET_MEETING_BY_DATE:
      // No client offers a day's meetings; the user hears so.
      return Finish(MAIL_NOT_SUPPORTED, *mail, result);
    default:
      // Unknown command types return 0 and leave the result untouched.
      return 0;
  }
}

}  // namespace vm
