// The shipped Lex.xml, enveloped as the build does and compiled into the
// template tree, for the fuzz targets that walk it.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

#include "language/envelope.h"
#include "language/template_tree.h"

// Builds the tree from the plain source; false when it cannot be read or written.
inline bool BuildShippedLexicon(const char* target) {
  FILE* in = fopen(VM_DATA_DIR "/Lex.xml", "rb");
  if (in == nullptr) return false;
  std::string plain;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, in)) > 0) plain.append(buf, n);
  fclose(in);
  std::string file = vm::EnvelopeText(plain, "Velmarin language data");
  std::string path = "/tmp/" + std::string(target) + "_" + std::to_string(getpid()) + ".xml";
  FILE* out = fopen(path.c_str(), "wb");
  if (out == nullptr) return false;
  bool written = fwrite(file.data(), 1, file.size(), out) == file.size();
  fclose(out);
  bool built =
      written && vm::InitParser(path.c_str(), nullptr, true) == 1 && vm::InitParser(path.c_str(), nullptr, false) == 1;
  remove(path.c_str());
  return built;
}
