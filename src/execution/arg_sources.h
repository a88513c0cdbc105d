// The argument sources: what predicts an argument the sentence left out (the
// clipboard, the configured addresses, the translator's language placeholder).
// Seven classes keep their places in the order they are asked; three predict.
// They live with the executors because the clipboard is read through the
// desktop queries; the program's start-up puts ProgramArgSources in place of the
// ArgPredictor that argument validation asks.
#pragma once

#include <cstdint>
#include <memory>

#include "arguments/arg_sources.h"

namespace vm {

inline constexpr int kArgSourceCount = 7;

class CBaseArgSource {
 public:
  virtual ~CBaseArgSource() = default;
  virtual int32_t Init() { return 0; }
  virtual int32_t Uninit() { return 0; }
  // Above 0 when value was filled (its type set to the ARG_ type chosen).
  virtual int32_t Predict(const ArgSlot& declared, ArgValue& value, ExecResult& result);
};

// The clipboard's text, verified as each accepted type in turn, or its files.
class CClipSource : public CBaseArgSource {
 public:
  int32_t Predict(const ArgSlot& declared, ArgValue& value, ExecResult& result) override;
};
class CLastFileSource : public CBaseArgSource {
 public:
  int32_t Predict(const ArgSlot& declared, ArgValue& value, ExecResult& result) override;
};
class CContactSource : public CBaseArgSource {};
// The configured office address during working hours, else the home address.
class CConfigSource : public CBaseArgSource {
 public:
  int32_t Predict(const ArgSlot& declared, ArgValue& value, ExecResult& result) override;
};
class CLastResultSource : public CBaseArgSource {
 public:
  int32_t Predict(const ArgSlot& declared, ArgValue& value, ExecResult& result) override;
};
class CTimeSource : public CBaseArgSource {};
// "PREDICT LANG" for a language argument: the translator finds the language.
class CLangSource : public CBaseArgSource {
 public:
  int32_t Predict(const ArgSlot& declared, ArgValue& value, ExecResult& result) override;
};

// The source of an index (0 to 6), created and initialised on first use; nullptr
// (logged) for another index or a source that could not start.
CBaseArgSource* ArgSourceFactory(int index);
// Uninitialises and deletes every source, in index order.
void ReleaseArgSources();

// The sources asked in index order; the first that predicts wins.
class ProgramArgSources final : public ArgPredictor {
 public:
  int32_t Predict(const ArgSlot& slot, ArgValue& value, ExecResult& result) override;
};

}  // namespace vm
