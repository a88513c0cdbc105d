// Arbitrary bytes as the shell history: the first byte splits the rest into the
// pending file and the merged file; both passes of the tree's start-up then merge
// them and index the names.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "language/program_index.h"
#include "language/init_parser.h"
#include "language/template_tree.h"
#include "support/log.h"
#include "support/registry.h"

namespace {
// The Velmarin folder under a per-process root; both history files for each input are written
// here.
std::string g_folder;

void Write(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  fwrite(data, 1, size, f);
  fclose(f);
}

// Counts newline bytes only, so a last line without a newline is not counted, and a missing file
// counts as 0.
int Lines(const std::string& path) {
  FILE* f = fopen(path.c_str(), "rb");
  if (f == nullptr) return 0;
  int n = 0;
  for (int c; (c = fgetc(f)) != EOF;) n += c == '\n';
  fclose(f);
  return n;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vm::SetDebugLevel(-1);
  std::string root = "/tmp/fuzz_shell_history_" + std::to_string(getpid());
  mkdir(root.c_str(), 0700);
  g_folder = root + "/Velmarin";
  mkdir(g_folder.c_str(), 0700);
  // Points the AppData shell folder at the root, and g_folder is its Velmarin subfolder.
  vm::WriteRegString(root.c_str(), root.size(), "AppData", vm::RegRoot::CurrentUser,
                     "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders");
  // Removes the two history files and the log, then the folder, then the root; the root's path is
  // g_folder with its 9-character "/Velmarin" suffix dropped.
  atexit([] {
    remove((g_folder + "/TempShellCmd.txt").c_str());
    remove((g_folder + "/RecentShellCmd.txt").c_str());
    remove((g_folder + "/Velmarin.log").c_str());
    rmdir(g_folder.c_str());
    rmdir(g_folder.substr(0, g_folder.size() - 9).c_str());
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte scales the rest of the input: 0 gives every byte to the merged file, and 255
  // gives every byte to the pending file. With size 11 and a first byte of 128, 128*10/255 is 5,
  // so each file gets 5 bytes.
  size_t split = data[0] * (size - 1) / 255;
  Write(g_folder + "/TempShellCmd.txt", data + 1, split);
  Write(g_folder + "/RecentShellCmd.txt", data + 1 + split, size - 1 - split);
  if (vm::InitParser(nullptr, "", true) == 1) vm::InitParser(nullptr, "", false);
  // After the merge, the merged file may hold at most kHistoryWriteMax lines, however many lines
  // the two input files held.
  if (Lines(g_folder + "/RecentShellCmd.txt") > vm::kHistoryWriteMax) __builtin_trap();
  vm::FreeParser();
  return 0;
}
