/*
 * Sends a text message as e-mail to a carrier's gateway address (the digits followed by the
 * carrier's suffix), and lets the user change which carrier a number belongs to. Init loads the
 * carrier table and required digit count from CarrierList.txt before the mail executor starts.
 * Send turns a phone or contact argument into a digit string. The number's carrier comes from
 * SmsPhoneList.txt, then a lookup request task and its Carrier.txt reply, then a pick from a list.
 * Any carrier found without SmsPhoneList.txt is appended to that file. ChooseCarrier picks a
 * number and a carrier and rewrites that number's lines in the list.
 */
#include "messaging/sms_exec.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "arguments/contacts.h"
#include "execution/request_task_writer.h"
#include "language/catalogue.h"
#include "language/settings.h"
#include "language/string_table.h"
#include "language/vocabulary.h"
#include "messaging/contact_cache.h"
#include "support/ascii.h"
#include "support/data_locations.h"
#include "support/files_edge.h"
#include "support/log.h"
#include "support/seam.h"
#include "support/tagged_line.h"
#include "support/text.h"
#include "support/ui.h"

namespace vm {

namespace {

constexpr int kStrNotUnderstood = 50012;  // %s: the sentence
constexpr int kStrNotSupported = 50061;   // %s: the mail client's name
constexpr int kStrOtherCommand = 50062;
constexpr int kStrNoContact = 50066;  // %s: the name
constexpr int kStrBadNumber = 50068;  // %s: the digits
constexpr int kStrChooseCarrier = 50069;
constexpr int kStrNothingSent = 50070;
constexpr int kStrLookupHost = 50071;
constexpr int kStrLookupPath = 50072;
constexpr int kStrLookupQuery = 50073;
constexpr int kStrRequestType = 50074;
constexpr int kStrSubject = 50075;  // %s: the user's own number
constexpr int kStrNoOwnNumber = 50076;
constexpr int kStrChooseNumber = 50080;
constexpr int kLookupSeconds = 30;
constexpr size_t kLine = 128;

// Only the first %s is replaced, and a null value counts as empty. A string id with no %s comes
// back unchanged.
std::string Filled(int id, const char* value) {
  std::string text = GetStringOrEmpty(id);
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, value != nullptr ? value : "");
  return text;
}

void SetFilled(ExecResult& result, int id, const char* value) {
  SetResult(result, RES_RESULT_LINE, Filled(id, value).c_str());
}

std::string UserFile(const char* name) {
  char path[kMaxPath] = "";
  GenerateUserDirFname(name, path);
  return path;
}

// Accepts only digits, spaces and - + . ( ). For example, "+1 (555) 123-4567" passes and "555x12"
// fails. Empty or null text is not a phone number.
bool LooksLikePhone(const char* text) {
  if (text == nullptr || *text == '\0') return false;
  for (const char* p = text; *p != '\0'; ++p) {
    if (!((*p >= '0' && *p <= '9') || strchr("- +.()", *p) != nullptr)) return false;
  }
  return true;
}

// The lines of a small text file, each at most 127 characters as read, their
// line ends as the file has them (a list copied line by line keeps its own).
bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  FilePtr f = OpenFileUtf8(path.c_str(), "rb");
  if (!f) return false;
  char line[kLine];
  while (fgets(line, sizeof line, f.get()) != nullptr) lines.push_back(line);
  return true;
}

}  // namespace

// A missing or unreadable carrier list stops Init before the mail executor is set up.
int32_t CSmsExec::Init() {
  if (LoadCarrierList() < 0) return -1;
  return CMailExec::Init();
}

// The first line is the digit count. Each later line is name;maxLength;suffix, and any further
// fields are cut off. A line without its second ';' stops loading and returns 0 with the table
// left empty, because the carriers read so far are not kept.
int CSmsExec::LoadCarrierList() {
  char path[kMaxPath] = "";
  std::vector<std::string> lines;
  if (GenerateAllUserDirFname("\\CarrierList.txt", path) != 1 || !ReadLines(path, lines)) {
    Log(1, LOG_FILE_AND_DEBUGGER, "error opening %s for reading\n", path);
    return -1;
  }
  carriers.clear();
  if (lines.empty()) return 0;
  // strtol gives 0 when the first line is not a number. phoneDigits is the exact number of digits
  // GetSmsPhone requires.
  phoneDigits = static_cast<int32_t>(strtol(lines[0].c_str(), nullptr, 10));
  std::vector<Carrier> loaded;
  for (size_t i = 1; i < lines.size(); ++i) {
    std::vector<char> line(lines[i].begin(), lines[i].end());
    line.push_back('\0');
    // "x\n" and "x\r\n" are both lines of two characters, line end included.
    size_t length = lines[i].size();
    if (length >= 2 && lines[i][length - 2] == '\r' && lines[i][length - 1] == '\n') --length;
    // Comments and short lines are skipped after counting a \r\n as one character. For example,
    // "a\r\n" counts 2 and is skipped, while "ab\r\n" counts 3 and is kept.
    if (line[0] == '#' || length <= 2) continue;
    TrimLineEnd(line.data());
    const char* name = line.data();
    char* first = strchr(line.data(), ';');
    char* second = first != nullptr ? strchr(first + 1, ';') : nullptr;
    if (second == nullptr) {
      Log(1, LOG_FILE_AND_DEBUGGER, "error in %s line %d\n", path, static_cast<int>(i + 1));
      return 0;
    }
    *first = '\0';
    *second = '\0';
    char* third = strchr(second + 1, ';');  // further fields are not read
    if (third != nullptr) *third = '\0';
    Carrier c;
    // index is the position among the carriers kept, so skipped lines leave no gaps.
    c.index = static_cast<int32_t>(loaded.size());
    c.maxLength = static_cast<int32_t>(strtol(first + 1, nullptr, 10));
    CopyBounded(c.name, sizeof c.name, name);
    CopyBounded(c.suffix, sizeof c.suffix, second + 1);
    loaded.push_back(c);
  }
  carriers = std::move(loaded);
  return 1;
}

int CSmsExec::GetCarrierByName(const char* text, Carrier& carrier) const {
  if (text == nullptr) return -1;
  for (const Carrier& c : carriers) {
    // Matches when a carrier's name appears anywhere in text, ignoring case. The first carrier in
    // file order wins, so a short name listed early can shadow a longer one.
    if (c.name[0] != '\0' && FindNoCase(text, c.name) != nullptr) {
      carrier = c;
      return 1;
    }
  }
  return -1;
}

// Every non-digit is dropped, and the count must equal phoneDigits exactly. With phoneDigits 10,
// "(555) 123-4567" gives "5551234567" and is accepted. Text that is not phone-like gives no digits
// and is rejected as a bad number.
int CSmsExec::GetSmsPhone(const char* value, int32_t type, std::string& digits, ExecResult& result) {
  const char* taken = nullptr;
  ContactEntry contact;
  if (type == ARG_PHONE) {
    if (LooksLikePhone(value)) taken = value;
  } else if (type == ARG_CONTACT_PERSON) {
    char name[kArgTextSize];
    CopyBounded(name, sizeof name, value);
    if (FindContact(name, contact, result) != 1) {
      SetFilled(result, kStrNoContact, name);
      return -1;
    }
    // The contact's mobile field is forced to end within its buffer before it is scanned.
    contact.mobilePhone[sizeof contact.mobilePhone - 1] = '\0';
    if (LooksLikePhone(contact.mobilePhone)) taken = contact.mobilePhone;
  }
  digits.clear();
  for (const char* p = taken != nullptr ? taken : ""; *p != '\0'; ++p) {
    if (*p >= '0' && *p <= '9') digits.push_back(*p);
  }
  if (static_cast<int32_t>(digits.size()) != phoneDigits) {
    SetFilled(result, kStrBadNumber, digits.c_str());
    return -1;
  }
  return 1;
}

// Returns -1 if the list cannot be read and 0 if no line fits. Otherwise it returns what
// GetCarrierByName gives for the text after the first ';' of the first line containing the digits
// anywhere, not only at its start.
int CSmsExec::GetCarrierByPhone(const std::string& digits, Carrier& carrier) const {
  const std::string path = UserFile("\\SmsPhoneList.txt");
  std::vector<std::string> lines;
  if (!ReadLines(path, lines)) {
    Log(1, LOG_FILE_AND_DEBUGGER, "error opening %s for reading\n", path.c_str());
    return -1;
  }
  for (const std::string& line : lines) {
    if (digits.empty() || line.find(digits) == std::string::npos) continue;
    const size_t semicolon = line.find(';');
    if (semicolon == std::string::npos) {
      Log(1, LOG_FILE_AND_DEBUGGER, "GetCarrierByPhone: error in line %s phone %s\n", line.c_str(), digits.c_str());
      continue;
    }
    return GetCarrierByName(line.c_str() + semicolon + 1, carrier);
  }
  return 0;
}

// Text outside the % fields is copied as it is. Each %N, up to the next & or the end, copies the
// next N digits of the number. For example, "a=%3&b=%3&c=%4" with 5551234567 gives
// "a=555&b=123&c=4567". A field past the end of the number copies nothing.
std::string CSmsExec::FormatCarrierQuery(const std::string& digits) const {
  const std::string format = GetStringOrEmpty(kStrLookupQuery);
  std::string out;
  size_t next = 0;  // the next digit of the number to copy
  for (size_t i = 0; i < format.size() && out.size() < kMaxPath - 1; ++i) {
    if (format[i] != '%') {
      out.push_back(format[i]);
      continue;
    }
    size_t end = format.find('&', i + 1);
    if (end == std::string::npos) end = format.size();
    const long count = strtol(format.substr(i + 1, end - i - 1).c_str(), nullptr, 10);
    for (long k = 0; k < count && next < digits.size(); ++k) out.push_back(digits[next++]);
    if (end < format.size()) out.push_back('&');
    // i lands on the & (or the end), and the loop's ++i steps past it. The & itself was already
    // copied above.
    i = end;
  }
  if (out.size() > kMaxPath - 1) out.resize(kMaxPath - 1);
  return out;
}

int CSmsExec::QueryCarrier(const std::string& digits, Carrier& carrier) const {
  const std::string query = FormatCarrierQuery(digits);
  // The reply is read from the user's Carrier.txt, the response file named in this request.
  WriteRequestTask("\\Args.txt", "\\Carrier.txt", "\\ParseCarrier.xml", query.c_str(), GetStringOrEmpty(kStrLookupHost),
                   GetStringOrEmpty(kStrLookupPath), GetStringOrEmpty(kStrRequestType), "no", kLookupSeconds);
  return ReadCarrierResponse(UserFile("\\Carrier.txt").c_str(), carrier);
}

int CSmsExec::ReadCarrierResponse(const char* path, Carrier& carrier) const {
  FilePtr f = OpenFileUtf8(path, "r");
  if (!f) {
    Log(1, LOG_FILE_AND_DEBUGGER, "error opening %s for reading\n", path);
    return -1;
  }
  char line[kLine];
  const char* marker = nullptr;
  // Only the first line is checked. The name runs from after "Carrier=" to the end of that line,
  // and is then matched against the carrier table.
  if (fgets(line, sizeof line, f.get()) != nullptr) marker = strstr(line, "Carrier=");
  if (marker == nullptr) {
    Log(1, LOG_FILE_AND_DEBUGGER, "No Carrier info in  %s \n", path);
    return -1;
  }
  char name[kLine];
  CopyBounded(name, sizeof name, marker + strlen("Carrier="));
  TrimLineEnd(name);
  return GetCarrierByName(name, carrier);
}

int CSmsExec::ManualCarrierSelect(Carrier& carrier) const {
  std::vector<std::string> names;
  for (const Carrier& c : carriers) names.push_back(c.name);
  if (names.empty()) return 0;
  const int chosen = SelectFromList(GetStringOrEmpty(kStrChooseCarrier), names);
  // The list was built in the same order as carriers, so the chosen index maps straight back to a
  // carrier.
  if (chosen < 0 || chosen >= static_cast<int>(carriers.size())) return 0;
  carrier = carriers[static_cast<size_t>(chosen)];
  return 1;
}

int CSmsExec::GetSmsPhoneFromList(std::string& digits) const {
  const std::string path = UserFile("\\SmsPhoneList.txt");
  std::vector<std::string> lines;
  if (!ReadLines(path, lines)) {
    Log(1, LOG_FILE_AND_DEBUGGER, "GetSmsPhoneFromList: error opening %s for reading\n", path.c_str());
    return 0;
  }
  std::vector<std::string> numbers;
  for (const std::string& line : lines) {
    // Lines of two characters or fewer, line end included, are skipped. The number offered is the
    // text before the first ';'.
    if (line.size() <= 2) continue;
    const size_t semicolon = line.find(';');
    if (semicolon == std::string::npos) {
      Log(1, LOG_FILE_AND_DEBUGGER, "GetCarrierByPhone: error in line %s phone %s\n", line.c_str(), "");
      continue;
    }
    numbers.push_back(line.substr(0, semicolon));
  }
  if (numbers.empty()) return 0;
  const int chosen = SelectFromList(GetStringOrEmpty(kStrChooseNumber), numbers);
  if (chosen < 0 || chosen >= static_cast<int>(numbers.size())) return 0;
  digits = numbers[static_cast<size_t>(chosen)];
  return 1;
}

void CSmsExec::AddSmsPhone(const std::string& digits, const Carrier& carrier) const {
  const std::string path = UserFile("\\SmsPhoneList.txt");
  FilePtr f = OpenFileUtf8(path.c_str(), "ab");
  if (!f) {
    Log(1, LOG_FILE_AND_DEBUGGER, "error opening %s for reading\n", path.c_str());
    return;
  }
  // Written in the same number;carrier-name form that GetCarrierByPhone and GetSmsPhoneFromList
  // read back.
  fprintf(f.get(), "%s;%s\r\n", digits.c_str(), carrier.name);
}

void CSmsExec::UpdateSmsPhone(const std::string& digits, const char* carrierName) const {
  const std::string path = UserFile("\\SmsPhoneList.txt");
  const std::string temporary = UserFile("\\TempSmsPhoneList.txt");
  // A leftover temporary file is removed first, so the rewrite below starts empty.
  if (PathExists(temporary.c_str())) DeleteFileUtf8(temporary.c_str());
  std::vector<std::string> lines;
  if (!ReadLines(path, lines)) {
    Log(1, LOG_FILE_AND_DEBUGGER, "error opening %s for reading\n", path.c_str());
    return;
  }
  {
    FilePtr out = OpenFileUtf8(temporary.c_str(), "wb");
    if (!out) {
      Log(1, LOG_FILE_AND_DEBUGGER, "error opening %s for writing\n", temporary.c_str());
      return;
    }
    for (const std::string& line : lines) {
      // Every line that contains the digits is rewritten with the new carrier. Other lines keep
      // their own line ends.
      if (!digits.empty() && line.find(digits) != std::string::npos) {
        fprintf(out.get(), "%s;%s\r\n", digits.c_str(), carrierName);
      } else {
        fputs(line.c_str(), out.get());
      }
    }
  }
  // The list is replaced in one step: a failed rename leaves it as it was.
  std::string error;
  if (MoveFileUtf8(temporary.c_str(), path.c_str(), true, &error) != 0) {
    Log(1, LOG_FILE_AND_DEBUGGER, "error opening %s for writing\n", path.c_str());
    DeleteFileUtf8(temporary.c_str());
  }
}

int32_t CSmsExec::Execute(CommandDef& command, CmdTemplate&, ParseSession& parse, ExecResult& result) {
  if (command.CommandType == CM_SMS) return Send(command, parse, result);
  if (command.CommandType == CM_SMS_CARRIER) return ChooseCarrier(command, parse, result);
  SetResult(result, RES_RESULT_LINE, GetStringOrEmpty(kStrOtherCommand));
  return 0;
}

int32_t CSmsExec::Send(CommandDef& command, ParseSession& parse, ExecResult& result) {
  // The own number must have at least phoneDigits characters, counting non-digits too. It is
  // checked again after the settings window, so the user can supply it there.
  auto ownNumberOk = [this] {
    return static_cast<int32_t>(strnlen(g_Settings.Mobile, sizeof g_Settings.Mobile)) >= phoneDigits &&
           g_Settings.Mobile[0] != '\0';
  };
  if (!ownNumberOk()) {
    ShowMessage(GetStringOrEmpty(kStrNoOwnNumber));
    Seam<UiPort>::Get().OpenSettingsWindow();
    if (!ownNumberOk()) {
      SetResult(result, RES_RESULT_LINE, GetStringOrEmpty(kStrNoOwnNumber));
      return 0;
    }
  }
  std::string digits;
  const char* text = nullptr;
  const int declared = command.NumOfArgs < kMaxArgs ? command.NumOfArgs : kMaxArgs;
  // Each phone or contact argument replaces the digits found so far, and the last non-empty text
  // argument is the message. Any failure to resolve a number ends the send with -1.
  for (int i = 0; i < declared; ++i) {
    const ArgValue* v = parse.bindings[i];
    const char* value = v != nullptr ? ValueText(*v) : nullptr;
    if (value == nullptr || *value == '\0') continue;
    if (v->type == ARG_PHONE || v->type == ARG_CONTACT_PERSON) {
      if (GetSmsPhone(value, v->type, digits, result) != 1) return -1;
    } else if (v->type == ARG_TEXT) {
      text = value;
    }
  }
  Carrier carrier;
  // Without digits, the lookups are skipped and nothing is sent. With digits, the list is tried,
  // then the lookup request, then a manual pick. A carrier found by either of the last two is
  // appended to the list.
  if (digits.empty() || GetCarrierByPhone(digits, carrier) != 1) {
    bool learnt = !digits.empty() && QueryCarrier(digits, carrier) >= 1;
    if (!learnt && (digits.empty() || ManualCarrierSelect(carrier) != 1)) {
      SetResult(result, RES_RESULT_LINE, GetStringOrEmpty(kStrNothingSent));
      return 0;
    }
    AddSmsPhone(digits, carrier);
  }
  char address[32];
  // The gateway address is the digits followed by the carrier's suffix, cut to fit 31 characters.
  snprintf(address, sizeof address, "%s%s", digits.c_str(), carrier.suffix);
  const std::string subject = Filled(kStrSubject, g_Settings.Mobile);
  std::string message = text != nullptr ? text : "";
  // Only a message longer than maxLength is shortened, and then to maxLength - 1. For example,
  // with maxLength 160, a 200-character text keeps 159 characters.
  if (carrier.maxLength > 0 && message.size() > static_cast<size_t>(carrier.maxLength)) {
    message.resize(static_cast<size_t>(carrier.maxLength - 1));
  }
  CMailIntf* mail = MailInterface();
  const char* to[] = {address};
  const int32_t r =
      mail != nullptr ? mail->SendEmail(to, 1, subject.c_str(), nullptr, 0, message.c_str()) : MAIL_NOT_SUPPORTED;
  // The mailer's return code goes back to the caller unchanged. Only MAIL_NOT_SUPPORTED produces a
  // result line.
  if (r == MAIL_NOT_SUPPORTED) {
    SetFilled(result, kStrNotSupported, mail != nullptr ? mail->GetMailerName() : "");
  } else {
    SetResult(result, RES_HIDE_BAR, "");
  }
  return r;
}

int32_t CSmsExec::ChooseCarrier(CommandDef& command, ParseSession& parse, ExecResult& result) {
  std::string digits;
  // Only the first argument is used. Without one, the number is picked from the list. If nothing
  // is picked, digits stay empty and the sentence is reported as not understood.
  const ArgValue* v = command.NumOfArgs > 0 ? parse.bindings[0] : nullptr;
  const char* value = v != nullptr ? ValueText(*v) : nullptr;
  if (value == nullptr || *value == '\0') {
    GetSmsPhoneFromList(digits);
  } else if (GetSmsPhone(value, v->type, digits, result) != 1) {
    return -1;
  }
  Carrier carrier;
  if (digits.empty() || ManualCarrierSelect(carrier) != 1) {
    SetFilled(result, kStrNotUnderstood, parse.text);
    return 0;
  }
  UpdateSmsPhone(digits, carrier.name);
  SetResult(result, RES_HIDE_BAR, "");
  return 1;
}

}  // namespace vm
