// The status text is sent as one form value: it is encoded whole, so "&", "+"
// and "%" in it arrive as typed instead of cutting or changing the post.
#include "messaging/twit_exec.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "execution/request_task_writer.h"
#include "language/settings.h"
#include "language/string_table.h"
#include "support/data_locations.h"
#include "support/encoders.h"
#include "support/files_edge.h"
#include "support/log.h"
#include "support/seam.h"
#include "support/text.h"
#include "support/ui.h"

namespace vm {

namespace {

// Identifiers of texts in the language's string table; the post's host, path and request type are
// read from it as well, not fixed in the code.
constexpr int kStrNoText = 50070;
constexpr int kStrRequestType = 50074;
constexpr int kStrNoAccount = 50081;
constexpr int kStrHost = 50082;
constexpr int kStrPath = 50083;
constexpr int kStrPosted = 50084;
constexpr int kStrNoAnswer = 50085;
constexpr int kStrRefused = 50086;  // the status, the reason
constexpr int kStrTooLong = 50087;
constexpr int kAnswerSeconds = 30;
constexpr size_t kAccountMin = 4;

// Both the user and the password need at least kAccountMin bytes; strnlen stops at the field's
// size, so an unterminated field counts as full length.
bool HasAccount() {
  return strnlen(g_Settings.TwitterUser, sizeof g_Settings.TwitterUser) >= kAccountMin &&
         strnlen(g_Settings.TwitterPass, sizeof g_Settings.TwitterPass) >= kAccountMin;
}

void Refuse(ExecResult& result, int id, int kind) { SetResult(result, kind, GetStringOrEmpty(id)); }

}  // namespace

// Returns 0 when the user is told why nothing was sent, -1 when the request or its answer failed,
// and 1 when the answer was understood.
int32_t CTwitExec::Execute(CommandDef& command, CmdTemplate&, ParseSession& parse, ExecResult& result) {
  if (!HasAccount()) {
    ShowMessage(GetStringOrEmpty(kStrNoAccount));
    // The settings window gets one chance to supply the account; the check is repeated afterwards,
    // and without an account the post is refused.
    Seam<UiPort>::Get().OpenSettingsWindow();
    if (!HasAccount()) {
      Refuse(result, kStrNoAccount, RES_RESULT_LINE);
      return 0;
    }
  }
  const char* text = nullptr;
  if (command.NumOfArgs > 0 && parse.bindings[0] != nullptr) text = ValueText(*parse.bindings[0]);
  if (text == nullptr || *text == '\0') {
    Refuse(result, kStrNoText, RES_RESULT_LINE);
    return 0;
  }
  // The limit is checked on the encoded body too: "status=" takes 7 of kStatusBodyMax's 146 bytes,
  // so a 139-byte text passes only if no character grows when encoded.
  const std::string body = "status=" + FormEncodeComponent(text);
  if (strlen(text) > kStatusMax || body.size() > kStatusBodyMax) {
    ShowMessage(GetStringOrEmpty(kStrTooLong));
    SetResult(result, RES_HIDE_BAR, "");
    return 0;
  }
  const std::string account = std::string(g_Settings.TwitterUser) + ":" + g_Settings.TwitterPass;
  // Sized for the longest user, the colon and the longest password together, so the encoding of
  // any account fits.
  char encoded[Base64EncodedSize(sizeof g_Settings.TwitterUser + sizeof g_Settings.TwitterPass + 1)];
  if (Base64Encode(reinterpret_cast<const unsigned char*>(account.data()), account.size(), encoded, sizeof encoded) <
      0) {
    Refuse(result, kStrNoAnswer, RES_MESSAGE_BOX);
    return -1;
  }
  const std::string authorization = std::string("Basic ") + encoded;
  if (WriteRequestTask("\\Twitter.txt", "\\TwitResp.txt", "\\ParseTwit.xml", body.c_str(), GetStringOrEmpty(kStrHost),
                       GetStringOrEmpty(kStrPath), GetStringOrEmpty(kStrRequestType), authorization.c_str(),
                       kAnswerSeconds) < 1) {
    Refuse(result, kStrNoAnswer, RES_MESSAGE_BOX);
    return -1;
  }
  if (ReadTwitterResponse("\\TwitResp.txt", result) < 1) {
    Refuse(result, kStrNoAnswer, RES_MESSAGE_BOX);
    return -1;
  }
  return 1;
}

// Only the first 127 bytes of each line are seen; the first "200 OK" line means posted, before any
// later refusal lines.
int ReadTwitterResponse(const char* resultName, ExecResult& result) {
  char path[kMaxPath] = "";
  FilePtr f;
  if (GenerateUserDirFname(resultName, path) == 1) f = OpenFileUtf8(path, "r");
  if (!f) {
    Log(1, LOG_FILE_AND_DEBUGGER, "error opening %s for reading\n", path);
    return -1;
  }
  char line[128];
  while (fgets(line, sizeof line, f.get()) != nullptr) {
    if (strstr(line, "200 OK") != nullptr) {
      SetResult(result, RES_RESULT_LINE, GetStringOrEmpty(kStrPosted));
      return 1;
    }
    const char* marker = strstr(line, "HttpStatus=");
    if (marker == nullptr) continue;
    char status[32];
    CopyBounded(status, sizeof status, marker + strlen("HttpStatus="));
    status[strcspn(status, "\r\n")] = '\0';
    // The refusal's reason must be on the line right after "HttpStatus="; a file ending there
    // gives -1, and a following line without "Error=" lets the scan go on.
    if (fgets(line, sizeof line, f.get()) == nullptr) return -1;
    const char* error = strstr(line, "Error=");
    if (error == nullptr) continue;
    std::string reason = error + strlen("Error=");
    reason.resize(strcspn(reason.c_str(), "\r\n"));
    char text[kResultTextSize];
    const char* format = GetStringOrEmpty(kStrRefused);
    // The format comes from the language file: only its two "%s" are filled.
    std::string message = format;
    for (const std::string& value : {std::string(status), reason}) {
      const size_t at = message.find("%s");
      if (at == std::string::npos) break;
      message.replace(at, 2, value);
    }
    CopyBounded(text, sizeof text, message.c_str());
    SetResult(result, RES_MESSAGE_BOX, text);
    return 1;
  }
  // A file holding neither marker gives -1, which Execute reports as no answer.
  return -1;
}

}  // namespace vm
