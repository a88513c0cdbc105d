/*
 * Runs the agent in one of two modes. ReadCommandLine fills in the window, the debug level, the
 * force flag and an optional request task, and Run then carries out that task or a maintenance
 * run. A task is either an HTTP request, whose answer is printed, written or passed through a rule
 * file, or a file download. A maintenance run undoes a half-done commit, reads the installation
 * facts, uploads reports and statistics, and checks a signed update list. ListSteps fetches each
 * signed file to a .tmp beside its target, and CommitFileList swaps the files in through .org
 * backups.
 */
#include "webagent/duzovuzadi_app.h"

#include <cstdlib>
#include <cstring>
#include <random>

#include "support/ascii.h"
#include "support/batch_launcher.h"
#include "support/data_locations.h"
#include "support/encoders.h"
#include "support/files_edge.h"
#include "support/log.h"
#include "support/profile_edge.h"
#include "support/registry.h"
#include "support/registry_edge.h"
#include "support/seam.h"
#include "support/text.h"
#include "support/ui.h"
#include "webagent/agent_system_edge.h"
#include "webagent/http_edge.h"
#include "webagent/response_rules.h"
#include "webagent/signature.h"
#include "webagent/text_lines.h"
#include "webagent/update_list.h"
#include "webagent/version_compare.h"

namespace vm {

namespace {

constexpr const char kCaption[] = "Velmarin Duzovuzadi";
// These log flags reach the log file and the debugger and also show a message box, so they are
// used only where Interactive() holds.
constexpr int kShowAll = LOG_FILE_AND_DEBUGGER | LOG_TO_MSGBOX;
// The installer's packed form of the product's upgrade code.
constexpr const char kUpgradeCodeKey[] =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\UpgradeCodes\\4C1E07A2B95D3F6081CA2E47D9B0536F";
// Files the agent reads whole: rule files and update lists are a few kilobytes.
constexpr size_t kSmallFileMax = 1024 * 1024;
// A signature file is 64 bytes; anything much larger is no signature.
constexpr size_t kSignatureFetchMax = 4096;

// Writes bytes to path so that path appears (or changes) only once they are all
// written: under path + ".part" first, then renamed over path. The bar takes a
// result file's mere existence for completion.
bool WriteFileWhole(const char* path, const void* bytes, size_t size, bool binary, std::string& error) {
  // The open of a .part file left from an earlier run empties it, because both "w" and "wb" create
  // or truncate the file.
  const std::string part = std::string(path) + ".part";
  {
    FilePtr f = OpenFileUtf8(part.c_str(), binary ? "wb" : "w");
    if (!f) {
      error = "cannot create " + part;
      return false;
    }
    // With zero bytes fwrite is skipped, so an empty answer still gives an empty file even when
    // bytes is null (an empty vector's data()).
    const bool written = size == 0 || fwrite(bytes, 1, size, f.get()) == size;
    // The stream is taken out of f so that fclose's result can be checked, because buffered data
    // may fail to reach the disk only at the close.
    const bool closed = fclose(f.release()) == 0;
    if (!written || !closed) {
      DeleteFileUtf8(part.c_str());
      error = "cannot write " + part;
      return false;
    }
  }
  // MoveFileUtf8 returns nonzero on failure and fills error. The true flag is the one passed
  // wherever the destination may already exist, as an earlier result file does here.
  if (MoveFileUtf8(part.c_str(), path, true, &error) != 0) {
    DeleteFileUtf8(part.c_str());
    return false;
  }
  return true;
}

// The command of an update section with its "%s" filled: only the first "%s" is
// replaced, and nothing else of the text is read as a format.
std::string FillCommand(const char* command, const char* localPath) {
  std::string text = command != nullptr ? command : "";
  const size_t at = text.find("%s");
  // For example, "msiexec /i %s /qb" with C:\D\a.msi gives "msiexec /i C:\D\a.msi /qb". A second
  // "%s" stays as it is, and text without "%s" comes back unchanged.
  if (at != std::string::npos) text.replace(at, 2, localPath != nullptr ? localPath : "");
  return text;
}

// A local name from the update list names a file of the data folder itself.
bool IsPlainFileName(const char* name) {
  // Null, empty, "." and ".." are refused, and so is any slash, backslash or colon. As a result
  // "..\x", "a/b" and "C:x" cannot reach outside the data folder once a backslash is put in front.
  if (name == nullptr || *name == '\0' || strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return false;
  return strpbrk(name, "\\/:") == nullptr;
}

bool EndsWith(const std::string& text, const char* suffix) {
  const size_t n = strlen(suffix);
  // Case is ignored, so "X.ORG" ends with ".org". A suffix longer than the text gives false.
  return text.size() >= n && EqualsNoCase(std::string_view(text).substr(text.size() - n), suffix);
}

// A new installation's identifier: 128 random bits as 32 hexadecimal digits.
std::string NewUserId() {
  std::random_device random;
  std::string id;
  for (int i = 0; i < 4; ++i) {
    char part[9];
    // Each draw prints as eight zero-padded uppercase hex digits, because the nine-byte buffer
    // keeps eight characters and the NUL. Four draws give the 32 digits.
    snprintf(part, sizeof part, "%08X", static_cast<unsigned>(random()));
    id += part;
  }
  return id;
}

}  // namespace

// ---- The command line ----

void CDuzoVuzadiApp::ReadCommandLine(const std::vector<std::string>& args) {
  // With too few arguments every field is set to zero and the debug level is reset. The task is
  // left untouched.
  if (args.size() < 3) {
    Log(0, LOG_FILE_AND_DEBUGGER, "Usage: Zivizoviro window DebugLevel ForceUpdate\n");
    window = 0;
    debugLevel = 0;
    forceUpdate = 0;
    SetDebugLevel(0);
    return;
  }
  // The bar writes its window as a signed 32-bit number: all of a handle that
  // Windows uses, sign-extended back.
  window = static_cast<uintptr_t>(static_cast<intptr_t>(static_cast<int32_t>(strtol(args[0].c_str(), nullptr, 10))));
  // strtol stops at the first non-digit and gives 0 when there is no number at all, so a malformed
  // argument reads as 0 rather than failing.
  debugLevel = static_cast<int>(strtol(args[1].c_str(), nullptr, 10));
  forceUpdate = static_cast<int>(strtol(args[2].c_str(), nullptr, 10));
  SetDebugLevel(debugLevel);
  // A fourth argument names a request task file. Without it the task stays as it was, and Run
  // decides from it.
  if (args.size() < 4) return;
  std::string path = args[3];
  // One pair of surrounding quotes is removed, so "\"C:\t.ini\"" becomes C:\t.ini. A quote at only
  // one end stays.
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
  // A parse failure is only logged, and Run still acts on whatever task now holds.
  if (ReadRequestTask(path.c_str(), task) != 1) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Failed to parse args from %s \n", path.c_str());
  }
}

int CDuzoVuzadiApp::Run() {
  if (task.kind != TASK_NONE) return Execute(task);
  return MaintenanceRun();
}

// ---- Request tasks ----

int CDuzoVuzadiApp::Execute(const RequestTask& request) {
  // A download posts its own reload, because it does not pass through HandleResponse as the other
  // kinds do.
  if (request.kind == TASK_GET_FILE) {
    const int r = GetFile(request.host, request.resultPath, true);
    if (r == 1 && window != 0) Seam<AgentSystemEdge>::Get().PostReload(window);
    return r;
  }
  return Request(request.host, request.objectPath, request.body, request.kind, request.isPost, request.authorization);
}

int CDuzoVuzadiApp::Request(const char* host, const char* objectPath, const char* body, int32_t kind, int32_t isPost,
                            const char* authorization) {
  HttpExchange exchange;
  SplitHostPort(host, exchange.host, exchange.port);
  // The Host header names the server as the host text does, port included.
  const char* scheme = host != nullptr ? strstr(host, "http://") : nullptr;
  std::string hostText = scheme != nullptr ? scheme + 7 : (host != nullptr ? host : "");
  hostText = hostText.substr(0, hostText.find('/'));

  exchange.post = isPost == 1;
  exchange.object = objectPath != nullptr ? objectPath : "";
  // A GET appends body to the object path as it stands, so any '?' has to be part of body. A POST
  // sends body as the request body.
  if (!exchange.post && body != nullptr) exchange.object += body;
  if (exchange.post && body != nullptr) exchange.body = body;
  exchange.headers = "Content-Type: application/x-www-form-urlencoded\r\nHost: " + hostText + "\r\n";
  // An authorization shorter than five characters adds no header; this includes the empty one the
  // uploads pass.
  if (authorization != nullptr && strlen(authorization) >= 5) {
    exchange.headers += std::string("Authorization: ") + authorization + "\r\n";
  }
  // The blank line ends the header block.
  exchange.headers += "\r\n";

  std::string status, raw, error;
  HttpStep failedAt = HttpStep::Connect;
  if (!Seam<HttpEdge>::Get().Send(exchange, status, raw, failedAt, error)) {
    // The error text is cut to 511 bytes before it goes into the log and message lines.
    if (error.size() > 511) error.resize(511);
    static constexpr struct {
      HttpStep step;
      const char* log;
      const char* shown;
    } kTexts[] = {
        {HttpStep::Connect, "CDuzoVuzadiApp::UpdateAction iSession.GetHttpConnection Error %s\n",
         "Velmarin Duzovuzadi session error: %s\n"},
        {HttpStep::OpenRequest, "CDuzoVuzadiApp::UpdateAction OpenRequest Error %s\n",
         "Velmarin Duzovuzadi OpenRequest error: %s\n"},
        {HttpStep::SendOrRead, "CDuzoVuzadiApp::UpdateAction Post File Error %s\n",
         "Velmarin Duzovuzadi Post File error: %s\n"},
    };
    // Only the entry matching the failing step is logged. A step with no entry logs nothing, yet
    // -1 is still returned.
    for (const auto& t : kTexts) {
      if (t.step != failedAt) continue;
      Log(1, LOG_FILE_AND_DEBUGGER, t.log, error.c_str());
      if (Interactive()) Log(0, kShowAll, t.shown, error.c_str());
    }
    return -1;
  }
  Log(4, LOG_TO_DEBUGGER, "%s\n", status.c_str());
  const std::string answer = LinesOfAnswer(raw);
  Log(4, LOG_TO_DEBUGGER, "%s\n", answer.c_str());
  // The answer is handled whatever its status, so result and rule files see error pages too. Only
  // the return value depends on the status being "200".
  HandleResponse(answer, kind, status.c_str());
  return status == "200" ? 1 : -1;
}

// No task and unknown kinds return 0 without posting a reload, and the silent and print kinds
// return 1 before it. The file kinds post a reload when a window was given, and the parsed kind
// posts it even after ParseRes has failed.
int CDuzoVuzadiApp::HandleResponse(const std::string& body, int32_t kind, const char* status) {
  int result = 1;
  switch (kind) {
    case TASK_NONE:
      return 0;
    case TASK_SILENT:
      return 1;
    case TASK_PRINT:
      fprintf(output, "%s\n%s\n", status, body.c_str());
      // The flush lets a reader of the stream see the status and the answer without waiting for
      // the process to end.
      fflush(output);
      return 1;
    case TASK_DIRECT_RES: {
      // The status goes on the first line and the answer follows. The file is written in binary,
      // so line ends are kept as they were received.
      const std::string text = std::string(status) + "\n" + body + "\n";
      std::string error;
      if (!WriteFileWhole(task.resultPath, text.data(), text.size(), true, error)) {
        Log(1, LOG_FILE_AND_DEBUGGER, "CDuzoVuzadiApp::HandleResponse failed to open  %s \n", task.resultPath);
        return -1;
      }
      break;
    }
    case TASK_PARSE_RES:
      if (ParseRes(body, status) != 1) result = -1;
      break;
    default:
      return 0;
  }
  if (window != 0) Seam<AgentSystemEdge>::Get().PostReload(window);
  return result;
}

int CDuzoVuzadiApp::ParseRes(const std::string& body, const char* status) {
  std::string rules;
  // The rule file is read whole, up to kSmallFileMax bytes. A larger or missing file fails the
  // task.
  if (!ReadSmallFile(task.rulePath, kSmallFileMax, rules)) {
    Log(1, LOG_FILE_AND_DEBUGGER, "CDuzoVuzadiApp::ParseRes failed to open  %s \n", task.rulePath);
    return -1;
  }
  RuleFileReader reader(rules);
  std::string result;
  ApplyResponseRules(reader, body, status, result);
  std::string error;
  // This file is written in text mode, unlike the direct result, so the platform's line-end
  // translation applies.
  if (!WriteFileWhole(task.resultPath, result.data(), result.size(), false, error)) {
    Log(1, LOG_FILE_AND_DEBUGGER, "CDuzoVuzadiApp::ParseRes failed to open  %s \n", task.resultPath);
    return -1;
  }
  return 1;
}

bool CDuzoVuzadiApp::FetchWhole(const char* url, bool binary, std::vector<unsigned char>& content, std::string& error) {
  int status = 0;
  // On a transport failure the edge has already filled error.
  if (!Seam<HttpEdge>::Get().Fetch(url, binary, status, content, error)) return false;
  if (status != 200) {
    // An error page is not the file that was asked for.
    error = "the server answered " + std::to_string(status);
    content.clear();
    return false;
  }
  return true;
}

int CDuzoVuzadiApp::GetFile(const char* url, const char* targetPath, bool binary) {
  Log(3, LOG_FILE_AND_DEBUGGER, "GetFile: downloading %s to %s\n", url, targetPath);
  std::vector<unsigned char> content;
  std::string error;
  if (!FetchWhole(url, binary, content, error) ||
      !WriteFileWhole(targetPath, content.data(), content.size(), true, error)) {
    return DownloadFailed(error);
  }
  return 1;
}

int CDuzoVuzadiApp::DownloadFailed(std::string error) {
  // The error is cut to 253 bytes before it is formatted into the log and message lines.
  if (error.size() > 253) error.resize(253);
  Log(1, LOG_FILE_AND_DEBUGGER, "CDuzoVuzadiApp:GetFile Error %s. Please try again later.\n", error.c_str());
  if (Interactive())
    Log(0, kShowAll, "Velmarin Duzovuzadi GetFile error: %s. Please try again later.\n", error.c_str());
  return -1;
}

// The updater's downloads: the file and its signature are fetched, and only a
// file whose signature holds is written to the target.
int CDuzoVuzadiApp::GetSignedFile(const char* url, const char* targetPath) {
  Log(3, LOG_FILE_AND_DEBUGGER, "GetFile: downloading %s to %s\n", url, targetPath);
  std::vector<unsigned char> content, signature;
  std::string error;
  // The signature sits beside the file at the same URL with ".sig" appended, for example
  // ".../updateversions.xml.sig".
  const std::string signatureUrl = std::string(url) + ".sig";
  bool ok = FetchWhole(url, true, content, error);
  if (ok && !FetchWhole(signatureUrl.c_str(), true, signature, error)) {
    error = "no signature at " + signatureUrl + " (" + error + ")";
    ok = false;
  }
  // An oversized signature is cut to kSignatureFetchMax bytes rather than refused, and
  // verification then decides.
  if (ok && signature.size() > kSignatureFetchMax) signature.resize(kSignatureFetchMax);
  std::string reason;
  // Only a verifier result of 1 is accepted. The reason goes to the log, while the error shown
  // stays general.
  if (ok && VerifyUpdateSignature(content, signature, reason) != 1) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Refusing %s: %s\n", url, reason.c_str());
    error = "the signature of " + std::string(url) + " does not hold";
    ok = false;
  }
  // targetPath is touched only after both fetches have succeeded and the signature has held.
  if (ok) ok = WriteFileWhole(targetPath, content.data(), content.size(), true, error);
  if (!ok) {
    return DownloadFailed(error);
  }
  return 1;
}

// ---- The maintenance run ----

int CDuzoVuzadiApp::MaintenanceRun() {
  char config[kMaxPath] = "";
  // Config.ini is in the per-user folder. The update list, the data files and their backups are in
  // the all-users folder.
  if (GenerateUserDirFname("\\Config.ini", config) != 1) return -1;
  // A commit cut short (the agent killed between two renames) is undone before
  // anything else reads or replaces the data files.
  RestoreInterruptedCommit();
  if (ReadRegData() != 1) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Failed to Read Registry Data\n");
    return -1;
  }
  // Each setting reads as 0 when it is absent, so without these keys only a forced update runs.
  const int reportErrors = ProfileReadInt(config, "General", "ReportParserError", 0);
  const int sendStatistics = ProfileReadInt(config, "General", "SendStatistics", 0);
  const int autoUpdate = ProfileReadInt(config, "General", "AutoUpdate", 0);
  Log(3, LOG_FILE_AND_DEBUGGER, "%s: ReportParserError=%d SendStatistics=%d AutoUpdate=%d\n", config, reportErrors,
      sendStatistics, autoUpdate);
  int result = 1;
  // The upload results are ignored; only the update check sets the run's result.
  if (reportErrors != 0) UploadReports();
  if (sendStatistics != 0) UploadStat();
  // A nonzero forceUpdate runs the check even when AutoUpdate is off.
  if (autoUpdate != 0 || forceUpdate != 0) result = CheckAndUpdate();
  return result;
}

int CDuzoVuzadiApp::RestoreInterruptedCommit() {
  char folder[kMaxPath] = "";
  if (GenerateAllUserDirFname("", folder) != 1) return -1;
  std::vector<DirEntry> entries;
  // Folders are skipped, and each name is checked again for the suffix the pattern asked for.
  if (ListFolder(folder, "*.org", entries) != 1) return -1;
  int restored = 0;
  for (const DirEntry& e : entries) {
    if (e.folder || !EndsWith(e.name, ".org")) continue;
    const std::string backup = std::string(folder) + "\\" + e.name;
    // Dropping the four characters of ".org" gives the file that was backed up, so "x.dat.org"
    // restores "x.dat".
    const std::string target = backup.substr(0, backup.size() - 4);
    // The target may be a download committed halfway, so it is deleted to make room for the
    // backup.
    if (PathExists(target.c_str())) DeleteFileUtf8(target.c_str());
    std::string error;
    if (MoveFileUtf8(backup.c_str(), target.c_str(), false, &error) != 0) {
      Log(1, LOG_FILE_AND_DEBUGGER, "CDuzoVuzadiApp::RoleBack Failed to move %s to %s errno = %s\n", backup.c_str(),
          target.c_str(), error.c_str());
      continue;
    }
    Log(1, LOG_FILE_AND_DEBUGGER, "Restored %s from an interrupted update\n", target.c_str());
    ++restored;
  }
  // Downloads of a run that never got to its commit.
  if (ListFolder(folder, "*.tmp", entries) == 1) {
    for (const DirEntry& e : entries) {
      if (!e.folder && EndsWith(e.name, ".tmp")) DeleteFileUtf8((std::string(folder) + "\\" + e.name).c_str());
    }
  }
  return restored;
}

int CDuzoVuzadiApp::ReadRegData() {
  struct Fact {
    const char* name;
    int (*read)(char*, size_t);
    char* out;
    size_t capacity;
  };
  // Each fact reads into a fixed member buffer with that buffer's capacity. UserId alone has no
  // reader and is made when it is missing.
  const Fact facts[] = {
      {"AppVersion", ReadAppVersion, appVersion, sizeof appVersion},
      {"DataVersion", ReadDataVersion, dataVersion, sizeof dataVersion},
      {"InstallDir", ReadInstallDir, installDir, sizeof installDir},
      {"Lang", ReadLang, lang, sizeof lang},
      {"UserId", nullptr, userId, sizeof userId},
      {"WebUpdatePath", ReadWebUpdatePath, webUpdatePath, sizeof webUpdatePath},
  };
  for (const Fact& f : facts) {
    int r;
    if (f.read != nullptr) {
      r = f.read(f.out, f.capacity);
    } else {
      // The installation's identifier is made by its first maintenance run and
      // kept for the user.
      r = ReadRegString(f.out, f.capacity, f.name, RegRoot::CurrentUser, kProductKey);
      // A missing or empty UserId is replaced by a new one written under the current user's key.
      // The member is filled only when that write succeeds; otherwise r fails the run below.
      if (r != 1 || f.out[0] == '\0') {
        const std::string id = NewUserId();
        r = WriteRegString(id.c_str(), id.size(), f.name, RegRoot::CurrentUser, kProductKey);
        if (r == 1) CopyBounded(f.out, f.capacity, id.c_str());
      }
    }
    // The first fact that fails stops the read, and the facts after it stay unread.
    if (r != 1) {
      Log(1, LOG_FILE_AND_DEBUGGER, "CDuzoVuzadiApp::ReadRegData Failed to Read Registry key %s\n", f.name);
      return -1;
    }
  }
  return 1;
}

int CDuzoVuzadiApp::CheckAndUpdate() {
  const std::string url = std::string(webUpdatePath) + "/" + lang + "/updates/updateversions.xml";
  char listPath[kMaxPath] = "";
  // The list itself goes through the same signature check as every file it names.
  if (GenerateAllUserDirFname("\\UpdateVersions.xml", listPath) != 1 || GetSignedFile(url.c_str(), listPath) != 1) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Failed to download Update File %s to %s \n", url.c_str(), listPath);
    return -1;
  }
  // Later runs under other users replace it too.
  if (!Seam<AgentSystemEdge>::Get().GrantEveryoneFullAccess(listPath)) {
    Log(2, LOG_FILE_AND_DEBUGGER, "Failed to open %s to everyone\n", listPath);
  }
  if (VerParseAndUpdate(listPath) != 1) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Failed to Check the Versions and Update\n");
    if (Interactive()) Log(0, kShowAll, "Failed Update\n");
    return -1;
  }
  // The done message is not shown once an installer has been started.
  if (Interactive() && !installerStarted) Seam<UiPort>::Get().ShowMessage("Update Done", kCaption);
  return 1;
}

// The updater's side of the walk over the list.
class CDuzoVuzadiApp::ListSteps final : public UpdateListSteps {
 public:
  explicit ListSteps(CDuzoVuzadiApp& app) : app_(app) {}

  bool SectionApplies(bool isApp, const char* version) override {
    // Either bit of 0x30 in forceUpdate makes every section apply, whatever its version. A force
    // value of 16 does this, while 1 only turns the check on.
    if ((app_.forceUpdate & 0x30) != 0) return true;
    // Otherwise a section applies only when its version is newer than the installed application or
    // data version.
    return CompareVersions(version, isApp ? app_.appVersion : app_.dataVersion) > 0;
  }

  // Each section starts with an empty file list and no command. A count above kUpdateFilesMax is
  // refused before anything is fetched.
  int BeginFiles(int count) override {
    app_.fileList.clear();
    lastPath_.clear();
    lastCommand_.clear();
    hasCommand_ = false;
    if (count > static_cast<int>(kUpdateFilesMax)) {
      // Refused before anything is fetched for it.
      Log(1, LOG_FILE_AND_DEBUGGER, "To many Files to handle\n");
      return -1;
    }
    return 1;
  }

  int FileListed(const char* localName, const char* webPath, const char* shellCmd) override {
    // The limit is checked again for each file, in case the list holds more entries than its count
    // said.
    if (app_.fileList.size() >= kUpdateFilesMax) {
      Log(1, LOG_FILE_AND_DEBUGGER, "To many Files to handle\n");
      app_.DeleteListFiles(".tmp");
      return -1;
    }
    std::string name = localName;
    // The name "UseOrgPkgName" is replaced by the package name the installed product was set up
    // from, which is read from the installer's registry data.
    if (name == "UseOrgPkgName") {
      if (!app_.OriginalPackageName(name)) {
        Log(1, LOG_FILE_AND_DEBUGGER, "Failed to find the Original Installation Name\n");
        return -1;
      }
    }
    // The check comes after that replacement, so a package name read from the registry that
    // contains a path is refused as well.
    if (!IsPlainFileName(name.c_str())) {
      Log(1, LOG_FILE_AND_DEBUGGER, "Refusing the local name %s: not a file of the data folder\n", name.c_str());
      return -1;
    }
    char path[kMaxPath] = "";
    const std::string relative = "\\" + name;
    if (GenerateAllUserDirFname(relative.c_str(), path) != 1) return -1;
    // The target joins fileList before its download, so a failed fetch's .tmp is among the files
    // DeleteListFiles removes.
    app_.fileList.push_back(path);
    const std::string temporary = std::string(path) + ".tmp";
    if (app_.GetSignedFile(webPath, temporary.c_str()) != 1) {
      app_.DeleteListFiles(".tmp");
      Log(1, LOG_FILE_AND_DEBUGGER, "Failed to download  File %s type %s\n", webPath, path);
      return -1;
    }
    // Only the last file's path and command are kept, so a section's command is the one listed
    // with its last file.
    lastPath_ = path;
    hasCommand_ = shellCmd != nullptr;
    lastCommand_ = shellCmd != nullptr ? shellCmd : "";
    return 1;
  }

  int SectionEnded(bool isApp, const char* version) override {
    // A nullptr, not an empty string, tells UpdateAction that no command was listed.
    return app_.UpdateAction(isApp, version, lastPath_.c_str(), hasCommand_ ? lastCommand_.c_str() : nullptr);
  }

  void SectionAbandoned() override { app_.DeleteListFiles(".tmp"); }

 private:
  CDuzoVuzadiApp& app_;
  std::string lastPath_, lastCommand_;
  bool hasCommand_ = false;
};

int CDuzoVuzadiApp::VerParseAndUpdate(const char* listPath) {
  std::string text;
  if (!ReadSmallFile(listPath, kSmallFileMax, text)) {
    Log(1, LOG_FILE_AND_DEBUGGER, "error opeingin %s for reading\n", listPath);
    return -1;
  }
  ListSteps steps(*this);
  return WalkUpdateList(text, listPath, steps);
}

int CDuzoVuzadiApp::UpdateAction(bool isApp, const char* version, const char* localPath, const char* shellCmd) {
  // Once the user has declined the application update, data sections are skipped for the rest of
  // the run.
  if (!isApp && userDeclined) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Not Updating Data - User Request\n");
    DeleteListFiles(".tmp");  // fetched for nothing; the next run fetches again
    return 0;
  }
  // The files are committed before any command runs, so a command finds its file at localPath.
  if (CommitFileList() != 1) {
    Log(1, LOG_FILE_AND_DEBUGGER, "CDuzoVuzadiApp::UpdateAction Commit Failed\n");
    return -1;
  }
  if (!isApp) {
    // The data version goes under the machine-wide key. A failed write is only logged and keeps
    // the old dataVersion, so a later run applies the section again.
    if (WriteRegString(version, strlen(version), "DataVersion", RegRoot::LocalMachine, kProductKey) != 1) {
      Log(1, LOG_FILE_AND_DEBUGGER, "Failed to set data version %s\n", version);
    } else {
      CopyBounded(dataVersion, sizeof dataVersion, version);
    }
    // The bar is told to reload before any data command starts.
    if (window != 0) Seam<AgentSystemEdge>::Get().PostReload(window);
    if (shellCmd == nullptr) return 1;
    const std::string command = FillCommand(shellCmd, localPath);
    return StartBatch(command.c_str(), "", localPath) < 0 ? -1 : 1;
  }
  if (!Interactive()) {
    // Any answer other than ANSWER_YES counts as a refusal and sets userDeclined, which later data
    // sections check.
    if (Seam<UiPort>::Get().Ask("A new version of Velmarin is available, Update Now ?", kCaption, false) !=
        ANSWER_YES) {
      userDeclined = true;
      return 0;
    }
  }
  if (shellCmd == nullptr) {
    Log(1, LOG_FILE_AND_DEBUGGER, "UpdateAction: the application section names no command for %s\n", localPath);
    return -1;
  }
  const std::string command = FillCommand(shellCmd, localPath);
  // A command starting with "msiexec", in any case, is split in two. msiexec becomes the target
  // and the text after its seven characters becomes the arguments, so "msiexec /i a.msi" passes "
  // /i a.msi".
  if (StartsWithNoCase(command, "msiexec")) {
    const int r = StartBatch("msiexec", command.c_str() + 7, localPath);
    // installerStarted keeps CheckAndUpdate from showing its done message.
    if (r == 1) installerStarted = true;
    return r < 0 ? -1 : 1;
  }
  return StartBatch(command.c_str(), "", localPath) < 0 ? -1 : 1;
}

// Runs target with arguments through a hidden batch file. 1 when started, 0 when
// the start failed (logged), -1 when the batch file could not be written.
int CDuzoVuzadiApp::StartBatch(const char* target, const char* arguments, const char* localPath) {
  char batch[kMaxPath] = "";
  // CreateBat fills batch with the batch file's path, which is logged even when the write fails.
  if (CreateBat(batch, target, arguments, kBatchDirect) != 1) {
    Log(0, LOG_FILE_AND_DEBUGGER, "Faild To create batch file %s\n", batch);
    return -1;
  }
  ProcessHandle process = OpenWithShell(0, "open", batch, nullptr, nullptr, kShowHidden);
  if (!process) {
    Log(1, LOG_FILE_AND_DEBUGGER, "UpdateAction Failed to execute %s\n", localPath);
    return 0;
  }
  return 1;  // the handle closes here: the agent never waits for what it started
}

int CDuzoVuzadiApp::CommitFileList() {
  AgentSystemEdge& system = Seam<AgentSystemEdge>::Get();
  // Backups left from an earlier commit are deleted first. Any that remain stop the commit before
  // a single file is moved.
  DeleteListFiles(".org");
  // A backup that would not go away is not ours to restore later: nothing is
  // touched while one stands in the way.
  for (const std::string& target : fileList) {
    const std::string backup = target + ".org";
    if (PathExists(backup.c_str())) {
      Log(1, LOG_FILE_AND_DEBUGGER, "CDuzoVuzadiApp::CommitFileList Failed to remove %s\n", backup.c_str());
      DeleteListFiles(".tmp");
      return -1;
    }
  }
  for (const std::string& target : fileList) {
    const std::string backup = target + ".org";
    const std::string download = target + ".tmp";
    std::vector<unsigned char> access;
    // The access list is read before the move, because the backup takes the file away. A file that
    // is new here, or whose list cannot be read, gets the Everyone grant instead.
    const bool existed = PathExists(target.c_str());
    bool keptAccess = false;
    std::string error;
    if (existed) {
      keptAccess = system.ReadAccessList(target.c_str(), access);
      // The old file is moved to .org rather than deleted, so that RoleBack can put it back.
      if (MoveFileUtf8(target.c_str(), backup.c_str(), true, &error) != 0) {
        Log(1, LOG_FILE_AND_DEBUGGER, "CDuzoVuzadiApp::CommitFileList Failed to move %s to %s errno = %s\n",
            target.c_str(), backup.c_str(), error.c_str());
        return RoleBack();
      }
    }
    // If this move fails, earlier files are already committed and this one is backed up. RoleBack
    // then restores every file that has a .org.
    if (MoveFileUtf8(download.c_str(), target.c_str(), false, &error) != 0) {
      Log(1, LOG_FILE_AND_DEBUGGER, "CDuzoVuzadiApp::CommitFileList Failed to move %s to %s errno = %s\n",
          download.c_str(), target.c_str(), error.c_str());
      return RoleBack();
    }
    const bool secured =
        keptAccess ? system.ApplyAccessList(target.c_str(), access) : system.GrantEveryoneFullAccess(target.c_str());
    // A failed access list is only logged, because the file is already in place and the commit
    // goes on.
    if (!secured) Log(2, LOG_FILE_AND_DEBUGGER, "Failed to set the access list of %s\n", target.c_str());
  }
  DeleteListFiles(".org");
  DeleteListFiles(".tmp");
  return 1;
}

int CDuzoVuzadiApp::RoleBack() {
  for (const std::string& target : fileList) {
    const std::string backup = target + ".org";
    // Only files that were backed up are restored. A file new to this commit keeps its committed
    // content.
    if (!PathExists(backup.c_str())) continue;
    if (PathExists(target.c_str())) DeleteFileUtf8(target.c_str());
    std::string error;
    if (MoveFileUtf8(backup.c_str(), target.c_str(), false, &error) != 0) {
      Log(1, LOG_FILE_AND_DEBUGGER, "CDuzoVuzadiApp::RoleBack Failed to move %s to %s errno = %s\n", backup.c_str(),
          target.c_str(), error.c_str());
    }
  }
  DeleteListFiles(".org");
  DeleteListFiles(".tmp");
  // The result is always -1, so CommitFileList can return it as its own failure.
  return -1;
}

void CDuzoVuzadiApp::DeleteListFiles(const char* suffix) {
  for (const std::string& target : fileList) {
    const std::string path = target + suffix;
    if (PathExists(path.c_str())) DeleteFileUtf8(path.c_str());
  }
}

bool CDuzoVuzadiApp::OriginalPackageName(std::string& name) {
  // The first value name longer than 14 characters (of the first ten) under
  // the upgrade code names the installed product's packed code.
  std::vector<RegValueInfo> values;
  RegistryEdge& registry = Seam<RegistryEdge>::Get();
  // The values are listed under the upgrade-code key in the machine root. A failed read means that
  // no package name is known.
  if (!registry.ListValues(RegRoot::LocalMachine, kUpgradeCodeKey, values).ok()) return false;
  std::string product;
  // Only the first ten value names are examined, and the first one of 15 or more characters is
  // taken as the product's packed code.
  for (size_t i = 0; i < values.size() && i < 10; ++i) {
    if (values[i].name.size() > 14) {
      product = values[i].name;
      break;
    }
  }
  if (product.empty()) return false;
  // The product's SourceList key holds PackageName, the name of the package file.
  const std::string sourceList = "SOFTWARE\\Classes\\Installer\\Products\\" + product + "\\SourceList";
  std::string package;
  if (!registry.QueryString(RegRoot::LocalMachine, sourceList.c_str(), "PackageName", package).ok()) return false;
  if (package.empty()) return false;
  name = package;
  return true;
}

// ---- Uploads ----

int CDuzoVuzadiApp::UploadReports() {
  char reports[kMaxPath] = "";
  if (GenerateUserDirFname("\\ReportCmds.log", reports) != 1) return -1;
  const std::string temporary = std::string(reports) + ".temp";
  // A .temp file left by a failed upload is sent first, before the live file is moved onto its
  // name.
  if (PathExists(temporary.c_str())) {
    if (SendReportFile(temporary.c_str()) != 1) return -1;
    DeleteFileUtf8(temporary.c_str());
  }
  if (PathExists(reports)) {
    // Sentences the bar reports meanwhile go to a new file.
    std::string error;
    // The live file is moved away before it is sent, so that new reports go to a fresh file
    // meanwhile.
    if (MoveFileUtf8(reports, temporary.c_str(), false, &error) != 0) {
      Log(1, LOG_FILE_AND_DEBUGGER, "Failed to move %s to %s: %s\n", reports, temporary.c_str(), error.c_str());
      return -1;
    }
    if (SendReportFile(temporary.c_str()) != 1) return -1;
    // The file is deleted only after every line has been sent. After a failure the next run sends
    // the whole file again, from its first line.
    DeleteFileUtf8(temporary.c_str());
  }
  return 1;
}

int CDuzoVuzadiApp::SendReportFile(const char* path) {
  FilePtr f = OpenFileUtf8(path, "rb");
  if (!f) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Failed to open %s\n", path);
    return -1;
  }
  // Lines are read up to 209 bytes at a time, so a longer line is sent as several requests.
  char line[210];
  while (fgets(line, sizeof line, f.get()) != nullptr) {
    // The line end is cut off so that CR and LF are not form-encoded into the request.
    line[strcspn(line, "\r\n")] = '\0';
    if (line[0] == '\0') continue;  // nothing to report
    const std::string body = "user_id=" + FormEncodeComponent(userId) + "&request=" + FormEncodeComponent(line);
    // Each line is its own POST of kind TASK_NONE, so the answer is ignored and only a "200"
    // status counts. The first failure stops the file.
    if (Request(webUpdatePath, "/stat/addunmatched.php", body.c_str(), TASK_NONE, 1, "") != 1) return -1;
  }
  return 1;
}

int CDuzoVuzadiApp::UploadStat() {
  char stat[260] = "";
  // The statistics are read into 260 bytes and sent as a single form field, together with the user
  // identifier.
  if (ReadStat(stat, sizeof stat) != 1) return -1;
  const std::string body = "user_id=" + FormEncodeComponent(userId) + "&stat=" + FormEncodeComponent(stat);
  return Request(webUpdatePath, "/stat/addstat.php", body.c_str(), TASK_NONE, 1, "");
}

}  // namespace vm
