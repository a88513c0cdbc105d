// The language data the benchmarks run over: the shipped Lex.xml and Words.xml,
// and a Programs folder of 10,000 shortcuts that the program index scans as it
// would a large Start menu, all in a temporary folder of the benchmark's own.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "language/envelope.h"
#include "language/init_parser.h"
#include "language/template_tree.h"
#include "language/words.h"
#include "support/log.h"
#include "support/registry.h"

namespace vmbench {

inline constexpr int kPrograms = 10000;
inline constexpr char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// The name of synthetic program i: distinct first words, and multi-word names
// that share their first word.
inline std::string ProgramName(int i) {
  static const char* vendors[] = {"Acme",     "Contoso", "Fabrikam", "Northwind",
                                  "Tailspin", "Litware", "Adatum",   "Proseware"};
  static const char* products[] = {"Writer", "Paint", "Studio", "Player", "Viewer", "Manager", "Editor", "Backup"};
  return i % 2 == 0 ? std::string(vendors[i % 8]) + std::to_string(i) + " " + products[(i / 8) % 8]
                    : std::string(products[i % 8]) + std::to_string(i / 2) + " " + vendors[(i / 8) % 8] + " " +
                          std::to_string(i);
}

inline bool WriteFile(const std::string& path, const std::string& bytes) {
  FILE* out = fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  bool ok = fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return fclose(out) == 0 && ok;
}

inline bool ReadFile(const std::string& path, std::string& bytes) {
  FILE* in = fopen(path.c_str(), "rb");
  if (in == nullptr) return false;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, in)) > 0) bytes.append(buf, n);
  fclose(in);
  return true;
}

// Writes the data and runs the sizing pass once; lexPath receives the Lex.xml to
// build from. False when the shipped data cannot be read.
inline bool PrepareLanguage(std::string& lexPath) {
  static std::string prepared;
  if (!prepared.empty()) {
    lexPath = prepared;
    return true;
  }
  vm::SetDebugLevel(0);
  std::string root = "/tmp/vm_bench_" + std::to_string(getpid());
  // The folder goes when the benchmark ends.
  static struct Remove {
    std::string folder;
    ~Remove() {
      std::error_code ignored;
      if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
  } remove;
  remove.folder = root;
  std::string programs = root + "/Programs";
  std::string appData = root + "/AppData";
  if (mkdir(root.c_str(), 0700) != 0 || mkdir(programs.c_str(), 0700) != 0 || mkdir(appData.c_str(), 0700) != 0 ||
      mkdir((appData + "/Velmarin").c_str(), 0700) != 0) {
    return false;
  }
  for (int i = 0; i < kPrograms; ++i) {
    if (!WriteFile(programs + "/" + ProgramName(i) + ".lnk", "")) return false;
  }
  for (const char* name : {"Lex.xml", "Words.xml"}) {
    std::string plain;
    if (!ReadFile(std::string(VM_DATA_DIR) + "/" + name, plain)) return false;
    if (!WriteFile(root + "/" + name, vm::EnvelopeText(plain, "Velmarin language data"))) return false;
  }
  std::string words = root + "/Words.xml";
  if (vm::LoadWords(words.c_str()) != 1) return false;
  vm::WriteRegString(programs.c_str(), programs.size(), "Programs", vm::RegRoot::CurrentUser, kShellFolders);
  vm::WriteRegString(appData.c_str(), appData.size(), "AppData", vm::RegRoot::CurrentUser, kShellFolders);
  prepared = root + "/Lex.xml";
  lexPath = prepared;
  return vm::InitParser(prepared.c_str(), "", true) == 1;
}

// Adds shortcuts of these names to the Programs folder of PrepareLanguage and
// runs both passes again, as at start-up: the build pass indexes what the
// sizing pass listed. False when a file cannot be written or a pass fails.
template <typename Names>
bool AddPrograms(const std::string& lexPath, const Names& names) {
  std::string root = lexPath.substr(0, lexPath.rfind('/'));
  for (const char* name : names) {
    if (!WriteFile(root + "/Programs/" + name + ".lnk", "")) return false;
  }
  return vm::InitParser(lexPath.c_str(), "", true) == 1 && vm::InitParser(lexPath.c_str(), "", false) == 1;
}

// Reports the median and the 99th percentile of the calls' times (nanoseconds,
// sorted here) as the counters median_us and p99_us.
inline void ReportLatency(benchmark::State& state, std::vector<double>& nanoseconds) {
  std::sort(nanoseconds.begin(), nanoseconds.end());
  if (nanoseconds.empty()) return;
  state.counters["median_us"] = nanoseconds[nanoseconds.size() / 2] / 1000.0;
  state.counters["p99_us"] = nanoseconds[nanoseconds.size() * 99 / 100] / 1000.0;
}

}  // namespace vmbench
