// Shell folders and the two data folders of the system. The data folders are not
// created here: the main program makes the per-user one at start-up and the
// installer makes the all-users one.
#include "support/data_locations.h"

#include <cerrno>
#include <cstring>

#include "support/files_edge.h"
#include "support/log.h"
#include "support/registry.h"
#include "support/text.h"

namespace vm {

namespace {

constexpr const char kShellFoldersKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

struct ShellFolderRoot {
  const char* name;
  RegRoot root;
};

constexpr ShellFolderRoot kShellFolders[] = {
    {"AppData", RegRoot::CurrentUser},          {"Common AppData", RegRoot::LocalMachine},
    {"Personal", RegRoot::CurrentUser},         {"Recent", RegRoot::CurrentUser},
    {"Programs", RegRoot::CurrentUser},         {"Desktop", RegRoot::CurrentUser},
    {"Common Programs", RegRoot::LocalMachine}, {"Common Desktop", RegRoot::LocalMachine},
};

RegRoot RootOf(const char* name) {
  for (const auto& f : kShellFolders) {
    if (strcmp(f.name, name) == 0) return f.root;
  }
  return RegRoot::CurrentUser;  // every other folder of the list is the user's
}

int GenerateDirFname(const char* who, const char* folder, const char* name, char* out) {
  char dir[kMaxPath];
  if (GetShellFolder(folder, dir, sizeof dir) != 1) {
    Log(1, LOG_FILE_AND_DEBUGGER, "%s: Failed to get application data directory for %s", who, name);
    return -1;
  }
  size_t need = strlen(dir) + strlen("\\Velmarin") + strlen(name) + 1;
  if (need > kMaxPath) {
    Log(1, LOG_FILE_AND_DEBUGGER, "%s: path too long for %s\n", who, name);
    return -1;
  }
  CopyBounded(out, kMaxPath, dir);
  AppendBounded(out, kMaxPath, "\\Velmarin");
  AppendBounded(out, kMaxPath, name);
  return 1;
}

}  // namespace

int GetShellFolder(const char* name, char* out, size_t capacity) {
  return ReadRegString(out, capacity, name, RootOf(name), kShellFoldersKey);
}

int GenerateUserDirFname(const char* name, char* out) {
  return GenerateDirFname("GenerateUserDirFname", "AppData", name, out);
}

int GenerateAllUserDirFname(const char* name, char* out) {
  return GenerateDirFname("GenerateAllUserDirFname", "Common AppData", name, out);
}

int MakeDir(const char* path) {
  if (PathExists(path)) return 1;
  int err = CreateOneDir(path);
  if (err == 0) return 1;
  if (err == EEXIST) return -1;
  Log(1, LOG_FILE_AND_DEBUGGER, "Failed to create %s errno = %d\n", path, err);
  return -1;
}

}  // namespace vm
