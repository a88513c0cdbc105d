// Enveloping of plain test data, the way the build envelopes data/: the header
// line as it is, then every plain line encoded with the keystream the header
// seeds. Header-only on purpose: every test program links tests/unit/common, and
// the support tests have no envelope to link against.
#pragma once

#include <string>

#include "common/test_env.h"
#include "language/envelope.h"

namespace vmtest {

inline constexpr const char kEnvelopeTestHeader[] = "Velmarin test data";

// The enveloped form of plain (lines separated by "\n") under header.
inline std::string EnvelopeText(const std::string& plain, const std::string& header = kEnvelopeTestHeader) {
  return vm::EnvelopeText(plain, header);
}

// Writes the enveloped form of plain into dir as name; returns the file's path.
inline std::string WriteEnveloped(const ScopedTempDir& dir, const std::string& name, const std::string& plain,
                                  const std::string& header = kEnvelopeTestHeader) {
  std::string path = dir.File(name);
  WriteFileBytes(path, EnvelopeText(plain, header));
  return path;
}

// Envelopes the plain fixture file tests/fixtures/<fixture> into dir as name.
inline std::string EnvelopeFixture(const ScopedTempDir& dir, const std::string& fixture, const std::string& name,
                                   const std::string& header = kEnvelopeTestHeader) {
  return WriteEnveloped(dir, name, ReadFileBytes(FixturePath(fixture)), header);
}

}  // namespace vmtest
