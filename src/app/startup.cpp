// The start-up sequence and the loader of the language data. Both run on the
// one user-interface thread; the loader refills the process-wide stores in place,
// so anything that may arrive while a command waits in a question asks for it
// through RequestDataLoad.
#include "app/startup.h"

#include <cstring>
#include <string>

#include "app/com_start.h"
#include "arguments/time_parser.h"
#include "execution/executor.h"
#include "execution/input_handler.h"
#include "execution/working_dirs.h"
#include "language/catalogue.h"
#include "language/parser.h"
#include "language/program_index.h"
#include "language/settings.h"
#include "language/string_table.h"
#include "language/init_parser.h"
#include "language/template_tree.h"
#include "language/usage_stats.h"
#include "language/words.h"
#include "messaging/contact_cache.h"
#include "support/current_folder_edge.h"
#include "support/data_locations.h"
#include "support/log.h"
#include "support/process_memory.h"
#include "support/seam.h"
#include "support/ui.h"

namespace vm {

namespace {

constexpr int kIdProgramTitle = 50001;
constexpr int kIdWordsFailed = 50028;
constexpr int kIdLexFailed = 50029;
constexpr int kIdCmdsFailed = 50030;
constexpr int kIdPathFailed = 50031;
constexpr int kIdStartFailed = 50034;

// The user's own folder: the documents folder's "\Velmarin" ("" without a
// documents folder; the programs are still indexed).
std::string OwnProgramFolder() {
  char path[kMaxPath];
  return GetShellFolder("Personal", path, sizeof path) == 1 ? std::string(path) + "\\Velmarin" : std::string();
}

// A level-0 message: logged and shown to the user.
void ShowFailure(int id) { Log(0, LOG_TO_FILE | LOG_TO_MSGBOX, "%s", GetStringOrEmpty(id)); }

}  // namespace

int LoadData(int flags) {
  // The loaders open their files by full path, but the folder the program works
  // in is the user's: whatever happens, it is the same afterwards.
  std::string working;
  const bool haveWorking = Seam<CurrentFolderEdge>::Get().Get(working);
  struct BackToWorking {
    const std::string& folder;
    bool have;
    ~BackToWorking() {
      if (have) Seam<CurrentFolderEdge>::Get().Set(folder);
    }
  } back{working, haveWorking};
  const bool counting = (flags & LOAD_COUNTING) != 0;
  char path[kMaxPath];
  // The contact cache lives in the per-user folder; without that folder nothing
  // of the user's can be loaded.
  if (GenerateUserDirFname("\\Contacts.bin", path) != 1) {
    ShowFailure(kIdPathFailed);
    return -1;
  }
  if ((flags & LOAD_CONTACTS) && !counting) RefreshContacts();
  const std::string ownFolder = OwnProgramFolder();
  if (flags & (LOAD_LEXICON | LOAD_USER_FOLDER)) {
    if (GenerateAllUserDirFname("\\Words.xml", path) != 1 || LoadWords(path) != 1) {
      ShowFailure(kIdWordsFailed);
      return -1;
    }
    char lex[kMaxPath];
    bool haveLex = (flags & LOAD_LEXICON) && GenerateAllUserDirFname("\\Lex.xml", lex) == 1;
    if ((flags & LOAD_LEXICON) && !haveLex) {
      ShowFailure(kIdLexFailed);
      return -1;
    }
    const char* programFolder = (flags & LOAD_USER_FOLDER) ? ownFolder.c_str() : nullptr;
    if (InitParser(haveLex ? lex : nullptr, programFolder, counting) != 1) {
      ShowFailure(kIdLexFailed);
      return -1;
    }
  }
  if (flags & LOAD_CATALOGUE) {
    if (GenerateAllUserDirFname("\\Cmds.xml", path) != 1 || LoadCmds(path) < 0) {
      ShowFailure(kIdCmdsFailed);
      return -1;
    }
  }
  TrimWorkingSet();
  return 1;
}

std::unique_ptr<ProgramListingPrefetch> PrefetchProgramListings() {
  return std::make_unique<ProgramListingPrefetch>(OwnProgramFolder().c_str());
}

void RequestDataLoad(int flags) {
  WhenNoSentenceInHand([flags] { LoadData(flags); });
}

int InitLogic() {
  try {
    g_ParseSession = ParseSession{};
    if (!StartCom()) Log(1, LOG_FILE_AND_DEBUGGER, "Failed to initiate com lib");
    char path[kMaxPath];
    if (GenerateAllUserDirFname("\\lang.xml", path) != 1 || LoadStrings(path) != 1) {
      Log(1, LOG_FILE_AND_DEBUGGER, "Failed to Init Mutli-Lang Data\n");
      return -1;
    }
    if (const char* title = GetString(kIdProgramTitle)) SetProgramTitle(title);
    InitTimePars();
    if (LoadSettings(false) != 1) {
      Log(1, LOG_FILE_AND_DEBUGGER, "Failed to load config\n");
      return -1;
    }
    LoadStat();
    CountStart(true);
    if (!g_Settings.FirstTime) {
      // Names resolve from the cache at once, without opening the mail client.
      char contacts[kMaxPath];
      if (GenerateUserDirFname("\\Contacts.bin", contacts) != 1 || ReadContactCache(contacts, CachedContacts()) < 0) {
        Log(1, LOG_FILE_AND_DEBUGGER, "error Intiating Mail Contacts\n");
      }
    }
    int flags = LOAD_LEXICON | LOAD_CATALOGUE | LOAD_USER_FOLDER;
    if (g_Settings.FirstTime) {
      flags |= LOAD_CONTACTS;
      g_Settings.FirstTime = 0;
      SaveSettings(SettingsPath());
      char documents[kMaxPath];
      if (GetShellFolder("Personal", documents, sizeof documents) != 1 ||
          MakeDir((std::string(documents) + "\\Velmarin").c_str()) != 1) {
        Log(1, LOG_FILE_AND_DEBUGGER, "error MakeDir\n");
        return -1;
      }
    }
    LoadData(flags | LOAD_COUNTING);
    if (LoadData(flags) != 1) {
      ShowFailure(kIdStartFailed);
      return -1;
    }
    WorkingDirsInit();
    return 1;
  } catch (...) {
    Log(1, LOG_FILE_AND_DEBUGGER, "InitLogig:: Unknown Exception\n");
    return -1;
  }
}

void ShutdownLogic() {
  WorkingDirsSave();
  ReleaseExecs();
  SetMailInterface(nullptr);
  FreeParser();
  StopCom();
}

}  // namespace vm
