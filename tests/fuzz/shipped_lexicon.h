// The shipped Lex.xml, enveloped as the build does and compiled into the
// template tree, for the fuzz targets that walk it; and the other language
// files the parser's readings consult (the word sections, the catalogue, the
// strings of the time words).
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

#include "language/catalogue.h"
#include "language/envelope.h"
#include "language/string_table.h"
#include "language/init_parser.h"
#include "language/template_tree.h"
#include "language/words.h"

// Envelopes the shipped data file name into a file of its own and hands its path
// to load; false when it cannot be read or written, or load does not answer 1.
template <class Load>
inline bool LoadShipped(const char* name, const char* target, Load load) {
  FILE* in = fopen((std::string(VM_DATA_DIR "/") + name).c_str(), "rb");
  if (in == nullptr) return false;
  std::string plain;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, in)) > 0) plain.append(buf, n);
  fclose(in);
  std::string file = vm::EnvelopeText(plain, "Velmarin language data");
  std::string path = "/tmp/" + std::string(target) + "_" + std::to_string(getpid()) + "_" + name;
  FILE* out = fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  bool written = fwrite(file.data(), 1, file.size(), out) == file.size();
  fclose(out);
  bool loaded = written && load(path.c_str()) == 1;
  remove(path.c_str());
  return loaded;
}

// The word sections, the catalogue and the strings, as the program loads them.
inline bool LoadShippedLanguage(const char* target) {
  return LoadShipped("Words.xml", target, [](const char* p) { return vm::LoadWords(p); }) &&
         LoadShipped("Cmds.xml", target, [](const char* p) { return vm::LoadCmds(p); }) &&
         LoadShipped("lang.xml", target, [](const char* p) { return vm::LoadStrings(p); });
}

// Builds the tree from the plain source; false when it cannot be read or written.
inline bool BuildShippedLexicon(const char* target) {
  return LoadShipped("Lex.xml", target, [](const char* p) {
    return vm::InitParser(p, nullptr, true) == 1 && vm::InitParser(p, nullptr, false) == 1 ? 1 : -1;
  });
}
