// The web agent's application object: the whole state of one run of
// DuzoVuzadi.exe, and everything that run does. Started with a request task it
// performs that one HTTP request; started without one it does the maintenance
// run: restore what an interrupted update left, upload the unrecognised
// sentences and the usage counts, and install newer data files and application
// versions from the update server.
//
// Every file the updater takes from the network (the update list and each file
// of a section) must come with a detached signature at its own address followed
// by ".sig", made with the update key this build carries; a file without a
// valid one is a failed download, and nothing is replaced or run for it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "webagent/request_task.h"

namespace vm {

// The files one update section may replace.
inline constexpr size_t kUpdateFilesMax = 10;

class CDuzoVuzadiApp {
 public:
  // The command line's words behind the program's name: window, DebugLevel,
  // ForceUpdate and an optional task file.
  void ReadCommandLine(const std::vector<std::string>& args);
  // The request of the task, or the maintenance run when there is none.
  int Run();

  // Request tasks.
  int Execute(const RequestTask& request);
  int Request(const char* host, const char* objectPath, const char* body, int32_t kind, int32_t isPost,
              const char* authorization);
  int HandleResponse(const std::string& body, int32_t kind, const char* status);
  int ParseRes(const std::string& body, const char* status);
  int GetFile(const char* url, const char* targetPath, bool binary);

  // The maintenance run.
  int MaintenanceRun();
  int RestoreInterruptedCommit();
  int ReadRegData();
  int CheckAndUpdate();
  int VerParseAndUpdate(const char* listPath);
  int UpdateAction(bool isApp, const char* version, const char* localPath, const char* shellCmd);
  int CommitFileList();
  int RoleBack();
  int UploadReports();
  int UploadStat();

  // The command line.
  uintptr_t window = 0;
  int debugLevel = 0;
  int forceUpdate = 0;
  RequestTask task;

  // The installation facts.
  char appVersion[128] = "";
  char dataVersion[128] = "";
  char installDir[260] = "";
  char lang[128] = "";
  char userId[128] = "";
  char webUpdatePath[260] = "";

  // The updater: the current section's local paths and the run's two facts.
  std::vector<std::string> fileList;
  bool userDeclined = false;
  bool installerStarted = false;

  // Where PRINT requests write.
  FILE* output = stdout;

 private:
  class ListSteps;
  bool Interactive() const { return forceUpdate != 0; }
  int GetSignedFile(const char* url, const char* targetPath);
  // Logs a failed download (and shows it to a user who asked for the run); -1.
  int DownloadFailed(std::string error);
  bool FetchWhole(const char* url, bool binary, std::vector<unsigned char>& content, std::string& error);
  int SendReportFile(const char* path);
  void DeleteListFiles(const char* suffix);
  bool OriginalPackageName(std::string& name);
  int StartBatch(const char* target, const char* arguments, const char* localPath);
};

}  // namespace vm
