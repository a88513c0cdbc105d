// The web executor: fills a command's address format with the argument values,
// and opens the address in the user's default browser through a batch file whose
// parameters carry the browser's command line.
#pragma once

#include <cstddef>
#include <string>

#include "execution/executor.h"

namespace vm {

inline constexpr const char kBrowserKey[] = "http\\shell\\open\\command";
inline constexpr const char kLanguagePlaceholder[] = "PREDICT LANG";

class CWebExec : public CBaseExec {
 public:
  // Reads the browser's command from the registry; its negative result when
  // there is none (the factory then refuses the executor).
  int32_t Init() override;
  int32_t Execute(CommandDef& command, CmdTemplate& tmpl, ParseSession& parse, ExecResult& result) override;
  // A value that makes up the whole address (its placeholder starts the format)
  // goes in as it is; any other is one component of the address and is
  // percent-encoded, so that "&", "+", "#", "%" or "=" in it reach the site as typed.
  std::string FormatValue(const char* text, size_t offset) override;

  const char* BrowserProgram() const { return program_; }
  const char* BrowserArguments() const { return arguments_; }

 private:
  char program_[260] = "";
  char arguments_[260] = "";
};

// Splits a browser registration into the program and an argument template with
// one "%s" where the address goes: the program lies between the first two double
// quotes (or is the whole text without them); the template is the text two
// characters behind the second quote, its first "%1" made "%s", or ' "%s"'
// appended when it has none. Without a second quote the template stays empty.
void ParseBrowserCommand(const char* command, char* program, size_t programSize, char* arguments, size_t argumentsSize);

// Percent-encodes every byte of text outside the unreserved characters of a URL
// (letters, digits, "-", ".", "_", "~") as "%XX" of its UTF-8 bytes.
std::string EncodeUrlComponent(const char* text);

// The address of a translation: language names become their codes (the
// placeholder "PREDICT LANG" the other language of the keyboard layouts), and a
// web address to translate takes the command's second format. FormatArgs' result.
int32_t FormatTranslate(CBaseExec& exec, ParseSession& parse, CommandDef& command, char* out, size_t capacity,
                        ExecResult& result);

}  // namespace vm
