// The browser is started through a batch file with the parameters " %1 %2 ...",
// one for each blank-separated piece of its command line, and the command line
// itself is handed to that batch file as its parameters: so the percent signs of
// an escaped address are never read by the command interpreter as its own.
#include "execution/web_exec.h"

#include <cstring>
#include <string>

#include "arguments/language_table.h"
#include "arguments/verifiers.h"
#include "language/string_table.h"
#include "support/batch_launcher.h"
#include "support/data_locations.h"
#include "support/encoders.h"
#include "support/log.h"
#include "support/registry.h"
#include "support/text.h"

namespace vm {

namespace {

constexpr int kIdNoAddress = 50013;  // "%s": the sentence as typed
constexpr int kIdNoBrowser = 50014;
constexpr size_t kAddressSize = 2000;

bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// The template with its first "%s" replaced by address; the template comes from
// the registry and is never handed to printf.
std::string FillTemplate(const char* tmpl, const std::string& address) {
  std::string text = tmpl;
  size_t mark = text.find("%s");
  if (mark != std::string::npos) text.replace(mark, 2, address);
  return text;
}

// " %1 %2 ...": one batch parameter for each blank-separated piece.
std::string BatchParameters(const std::string& commandLine) {
  std::string parameters;
  int pieces = 0;
  bool inPiece = false;
  for (char c : commandLine) {
    if (c != ' ' && !inPiece) parameters += " %" + std::to_string(++pieces);
    inPiece = c != ' ';
  }
  return parameters;
}

}  // namespace

void ParseBrowserCommand(const char* command, char* program, size_t programSize, char* arguments,
                         size_t argumentsSize) {
  CopyBounded(program, programSize, "");
  CopyBounded(arguments, argumentsSize, "");
  std::string text = command != nullptr ? command : "";
  size_t first = text.find('"');
  if (first == std::string::npos) {
    CopyBounded(program, programSize, text.c_str());
    return;
  }
  size_t second = text.find('"', first + 1);
  if (second == std::string::npos) {
    CopyBounded(program, programSize, text.c_str() + first + 1);
    return;
  }
  CopyBounded(program, programSize, text.substr(first + 1, second - first - 1).c_str());
  std::string tmpl = second + 2 <= text.size() ? text.substr(second + 2) : std::string();
  size_t one = tmpl.find("%1");
  if (one != std::string::npos) {
    tmpl[one + 1] = 's';
  } else {
    tmpl += " \"%s\"";
  }
  CopyBounded(arguments, argumentsSize, tmpl.c_str());
}

std::string EncodeUrlComponent(const char* text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text != nullptr ? text : ""); *p != 0; ++p) {
    if (IsUnreserved(*p)) {
      out.push_back(static_cast<char>(*p));
    } else {
      out.push_back('%');
      out.push_back(kHex[*p >> 4]);
      out.push_back(kHex[*p & 15]);
    }
  }
  return out;
}

int32_t FormatTranslate(CBaseExec& exec, ParseSession& parse, CommandDef& command, char* out, size_t capacity,
                        ExecResult&) {
  const int declared = command.NumOfArgs < 0 ? 0 : (command.NumOfArgs > kMaxArgs ? kMaxArgs : command.NumOfArgs);
  std::string reference;
  for (int i = 0; i < declared && parse.bindings[i] != nullptr; ++i) {
    ArgValue& value = *parse.bindings[i];
    if (value.type != ARG_LANG_SOURCE && value.type != ARG_LANG_DEST) continue;
    const char* text = ValueText(value);
    if (text == nullptr) continue;
    const char* code = nullptr;
    if (strcmp(text, kLanguagePlaceholder) == 0) {
      // The placeholder is no language: the other language is guessed against the
      // one named next to it (the second argument's, for the first).
      if (i == 0) {
        const ArgValue* second = declared > 1 ? parse.bindings[1] : nullptr;
        const char* named = second != nullptr ? ValueText(*second) : nullptr;
        reference = named != nullptr ? named : "";
      }
      code = OtherKeyboardLanguageCode(reference.c_str());
    } else {
      code = LanguageCode(text);
      reference = text;
    }
    if (code != nullptr) CopyBounded(value.text, sizeof value.text, code);
  }
  const char* format = command.ExecutionFormater;
  const ArgValue* page = declared > 2 ? parse.bindings[2] : nullptr;
  const char* pageText = page != nullptr ? ValueText(*page) : nullptr;
  if (pageText != nullptr && IsUrl(pageText) == 1) format = command.ClarificationFormater;
  return exec.FormatArgs(parse, command, format, out, capacity);
}

int32_t CWebExec::Init() {
  char command[kMaxPath * 4];
  int r = ReadRegString(command, sizeof command, "", RegRoot::ClassesRoot, kBrowserKey);
  if (r < 0) return r;
  ParseBrowserCommand(command, program_, sizeof program_, arguments_, sizeof arguments_);
  return 1;
}

std::string CWebExec::FormatValue(const char* text, size_t offset) {
  return offset == 0 ? std::string(text) : EncodeUrlComponent(text);
}

int32_t CWebExec::Execute(CommandDef& command, CmdTemplate& tmpl, ParseSession& parse, ExecResult& result) {
  char address[kAddressSize] = "";
  int32_t r = tmpl.command == CM_TRANSLATE
                  ? FormatTranslate(*this, parse, command, address, sizeof address, result)
                  : FormatArgs(parse, command, command.ExecutionFormater, address, sizeof address);
  if (r <= 0) {
    char text[kResultTextSize];
    FormatString(text, sizeof text, kIdNoAddress, {parse.text});
    SetResult(result, RES_RESULT_LINE, text);
    return r;
  }
  char escaped[kFormEncodeBuffer];
  FormEncode(address, escaped);
  // A registration without arguments would start the browser without the page.
  std::string commandLine = FillTemplate(arguments_[0] != '\0' ? arguments_ : "\"%s\"", escaped);
  char batch[kMaxPath] = "";
  if (CreateBat(batch, program_, BatchParameters(commandLine).c_str(), kBatchDirect) != 1) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Failed to Create batch file %s\n", batch);
    return -1;
  }
  ProcessHandle browser = OpenWithShell(0, "open", batch, commandLine.c_str(), nullptr, kShowHidden);
  if (browser) {
    SetResult(result, RES_HIDE_BAR, "");
  } else {
    SetResult(result, RES_RESULT_LINE, GetStringOrEmpty(kIdNoBrowser));
  }
  return 1;
}

}  // namespace vm
