#include "execution/web_exec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "arguments/keyboard_layout_edge.h"
#include "common/recording_shell.h"
#include "execution/arg_sources.h"
#include "execution/clipboard_memory.h"
#include "execution/logic_fixture.h"
#include "support/batch_launcher.h"
#include "support/seam.h"
#include "support/shell_edge.h"

namespace {

using vmtest::CmdBlock;
using vmtest::TemplateBlock;

TEST(WebExec, BrowserRegistrations) {
  struct Case {
    const char* command;
    const char* program;
    const char* arguments;
  };
  const Case cases[] = {
      {"\"C:\\Program Files\\Browser\\browser.exe\" -nohome", "C:\\Program Files\\Browser\\browser.exe",
       "-nohome \"%s\""},
      {"\"C:\\b.exe\" -osint -url \"%1\"", "C:\\b.exe", "-osint -url \"%s\""},
      {"\"C:\\windows\\system32\\winebrowser.exe\" \"%1\"", "C:\\windows\\system32\\winebrowser.exe", "\"%s\""},
      {"\"C:\\b.exe\"", "C:\\b.exe", " \"%s\""},
      {"C:\\browser.exe", "C:\\browser.exe", ""},
      {"\"C:\\unclosed.exe", "C:\\unclosed.exe", ""},
  };
  for (const Case& c : cases) {
    char program[260];
    char arguments[260];
    vm::ParseBrowserCommand(c.command, program, sizeof program, arguments, sizeof arguments);
    EXPECT_STREQ(program, c.program) << c.command;
    EXPECT_STREQ(arguments, c.arguments) << c.command;
  }
}

TEST(WebExec, ValuesArePercentEncodedAsComponents) {
  const std::pair<const char*, const char*> cases[] = {
      {"c++ & more", "c%2B%2B%20%26%20more"}, {"caf\xC3\xA9 100% = yes", "caf%C3%A9%20100%25%20%3D%20yes"},
      {"a#b?c/d:e", "a%23b%3Fc%2Fd%3Ae"},     {"Safe-._~09az", "Safe-._~09az"},
      {"line\r\nbreak", "line%0D%0Abreak"},   {"", ""},
  };
  for (const auto& [text, encoded] : cases) EXPECT_EQ(vm::EncodeUrlComponent(text), encoded) << text;
}

// Installed keyboard layouts as the test sets them.
struct Layouts : vm::KeyboardLayoutEdge {
  std::vector<uint16_t> LayoutLanguages() override { return languages; }
  std::vector<uint16_t> languages = {0x0409};
};

class WebTest : public vmtest::LogicTest {
 protected:
  void SetUp() override {
    LogicTest::SetUp();
    std::string cmds = vmtest::WriteEnveloped(
        dir_, "WebCmds.xml",
        CmdBlock("CM_SEARCH", 0, "EXE_WEB", {{"Query", "ARG_FREE", "COND_MANDATORY"}}, "Search the web",
                 "https://www.google.com/search?q=%s", "") +
            CmdBlock("CM_BROWSE", 0, "EXE_WEB", {{"Address", "ARG_URL", "COND_MANDATORY"}}, "Open web page", "%s", "") +
            CmdBlock("CM_TRANSLATE", 0, "EXE_WEB",
                     {{"source language", "ARG_LANG_SOURCE", "COND_MANDATORY COND_PREDICT"},
                      {"target language", "ARG_LANG_DEST", "COND_MANDATORY COND_PREDICT"},
                      {"text", "ARG_TEXT ARG_URL ARG_FREE", "COND_MANDATORY COND_PREDICT"}},
                     "Translate", "https://t.example/?sl=%s&tl=%s&text=%s", "") +
            "");
    ASSERT_EQ(vm::LoadCmds(cmds.c_str()), 1);
    // The page form of a translation is the command's second format.
    vm::CopyBounded(vm::g_Commands[vm::CM_TRANSLATE].ClarificationFormater,
                    sizeof vm::g_Commands[vm::CM_TRANSLATE].ClarificationFormater,
                    "https://t.example/translate?sl=%s&tl=%s&u=%s");
    std::string lex = vmtest::WriteEnveloped(
        dir_, "WebLex.xml",
        TemplateBlock("CM_SEARCH", "search *", "ARG_FREE") +
            TemplateBlock("CM_TRANSLATE", "translate * from * to *", "ARG_FREE ARG_LANG_SOURCE ARG_LANG_DEST") +
            TemplateBlock("CM_TRANSLATE", "translate * to *", "ARG_FREE ARG_LANG_DEST"));
    ASSERT_EQ(vm::InitParser(lex.c_str(), nullptr, true), 1);
    ASSERT_EQ(vm::InitParser(lex.c_str(), nullptr, false), 1);
  }

  // The address the browser was given, as the batch file's parameters carry it.
  std::string Parameters() const { return shell_.requests.empty() ? "(none)" : shell_.requests.back().parameters; }

  vmtest::ScopedRegValue browser_{vm::RegRoot::ClassesRoot, vm::kBrowserKey, "",
                                  "\"C:\\Browser\\browser.exe\" -nohome"};
  vmtest::RecordingShell shell_;
  vm::ScopedSeam<vm::ShellEdge> useShell_{shell_};
  Layouts layouts_;
  vm::ScopedSeam<vm::KeyboardLayoutEdge> useLayouts_{layouts_};
};

TEST_F(WebTest, ASearchReachesTheBrowserThroughABatchFile) {
  Type("search c++ & more");
  ASSERT_EQ(shell_.requests.size(), 1u);
  const vm::ShellRequest& r = shell_.requests[0];
  EXPECT_EQ(r.verb, "open");
  EXPECT_EQ(r.showCommand, vm::kShowHidden);
  EXPECT_EQ(r.parameters, "-nohome \"https://www.google.com/search?q=c%2B%2B%20%26%20more\"");
  // The batch file passes the pieces of the command line on as its parameters.
  std::string line = vmtest::ReadFileBytes(r.file);
  line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
  EXPECT_EQ(line, "\"C:\\Browser\\browser.exe\"  %1 %2\n");
  EXPECT_EQ(shell_.closed, std::vector<uintptr_t>{77});
  EXPECT_EQ(ui_.Posts().back(), (vmtest::PostedRequest{vm::RES_HIDE_BAR, ""}));

  // A typed address is the whole address: it goes in as it is.
  Type("www.example.com/a?b=c");
  EXPECT_EQ(Parameters(), "-nohome \"www.example.com/a?b=c\"");
}

TEST_F(WebTest, FailuresAreShownInTheResultLine) {
  shell_.otherwise = {false, vm::kShellFileNotFound, 0};
  Type("search cats");
  EXPECT_EQ(ui_.Posts().back(), (vmtest::PostedRequest{vm::RES_RESULT_LINE, "No browser could be started"}));
  EXPECT_TRUE(shell_.closed.empty());

  // Without a browser registration there is no web executor at all.
  vm::ReleaseExecs();
  vmtest::DeleteRegValue(vm::RegRoot::ClassesRoot, vm::kBrowserKey, "");
  EXPECT_EQ(vm::ExecFactory(vm::EXE_WEB), nullptr);
  EXPECT_TRUE(log_.Contains("ExecFactory: Failed to init exec type  2\n"));
}

TEST_F(WebTest, TranslationsTakeLanguageCodes) {
  struct Case {
    const char* sentence;
    std::vector<uint16_t> layouts;
    const char* address;  // nullptr: the result line says there is no address
  };
  const Case cases[] = {
      {"translate good morning from english to french", {0x0409}, "https://t.example/?sl=en&tl=fr&text=good%20morning"},
      {"translate hola from PREDICT LANG to french", {0x040C, 0x0407}, "https://t.example/?sl=de&tl=fr&text=hola"},
      {"translate www.example.com from german to english",
       {0x0409},
       "https://t.example/translate?sl=de&tl=en&u=www.example.com"},
      {"translate dobro from croatian to english", {0x0409}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sentence);
    layouts_.languages = c.layouts;
    shell_.requests.clear();
    ui_.ClearPosts();
    Type(c.sentence);
    if (c.address != nullptr) {
      EXPECT_EQ(Parameters(), std::string("-nohome \"") + c.address + "\"");
    } else {
      EXPECT_TRUE(shell_.requests.empty());
      EXPECT_EQ(ui_.Posts().back(),
                (vmtest::PostedRequest{vm::RES_RESULT_LINE, std::string("No address for ") + c.sentence}));
    }
  }
}

// The source language nobody typed is predicted as the placeholder, and the
// translator takes the keyboard's other language for it.
TEST_F(WebTest, AnUntypedSourceLanguageComesFromTheKeyboard) {
  vm::MemoryClipboard clipboard;
  vm::ScopedSeam<vm::ClipboardEdge> useClipboard(clipboard);
  vm::ProgramArgSources sources;
  vm::ScopedSeam<vm::ArgPredictor> useSources(sources);
  Type("translate good morning to french");
  EXPECT_EQ(Parameters(), "-nohome \"https://t.example/?sl=en&tl=fr&text=good%20morning\"");
}

TEST_F(WebTest, NamesWithoutACodeAndTwoPlaceholders) {
  struct Case {
    const char* source;
    const char* target;
    const char* address;
  };
  // Names the table lacks go in as typed; the placeholder is no name, so two of
  // them give no code and go in themselves.
  const Case cases[] = {
      {"klingon", "french", "https://t.example/?sl=klingon&tl=fr&text=qapla"},
      {"PREDICT LANG", "PREDICT LANG", "https://t.example/?sl=PREDICT%20LANG&tl=PREDICT%20LANG&text=qapla"},
  };
  vm::CWebExec exec;
  for (const Case& c : cases) {
    vm::ParseSession parse{};
    const char* texts[] = {c.source, c.target, "qapla"};
    const int32_t types[] = {vm::ARG_LANG_SOURCE, vm::ARG_LANG_DEST, vm::ARG_FREE};
    for (int i = 0; i < 3; ++i) {
      parse.args[i].type = types[i];
      parse.args[i].filled = 1;
      vm::CopyBounded(parse.args[i].text, sizeof parse.args[i].text, texts[i]);
      parse.bindings[i] = &parse.args[i];
    }
    char out[2000];
    vm::ExecResult result{};
    ASSERT_EQ(vm::FormatTranslate(exec, parse, vm::g_Commands[vm::CM_TRANSLATE], out, sizeof out, result), 1);
    EXPECT_STREQ(out, c.address) << c.source;
  }
}

#if defined(_WIN32)
// Percent escapes of a URL query value read back.
std::string DecodeQuery(const std::string& value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '%' && i + 2 < value.size()) {
      out.push_back(static_cast<char>(std::stoi(value.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(value[i]);
    }
  }
  return out;
}

// The real shell, the real command interpreter and a browser of the test's own.
// Wine's command interpreter expands "%2", "%20" ... once more inside the text a
// batch parameter brings (Windows' does not), so under Wine only a query without
// escapes can arrive whole; the escaped forms are checked at the shell above.
TEST_F(WebTest, SearchesReachARealBrowser) {
  vm::ScopedSeam<vm::ShellEdge> windows(vm::ShellEdge::Default());
  vmtest::ScopedRegValue browser(vm::RegRoot::ClassesRoot, vm::kBrowserKey, "",
                                 "\"" + vmtest::StandinPath("fake_browser.exe") + "\" \"%1\"");
  std::string log = dir_.File("browser.log");
  vmtest::SetEnv("VM_FAKE_BROWSER_LOG", log);
  const char* typed[] = {"cats", "dogs"};
  std::vector<std::string> lines;
  for (const char* text : typed) {
    size_t before = lines.size();
    Type((std::string("search ") + text).c_str());
    // The browser starts on its own; give it time, within bounds.
    for (int i = 0; i < 200 && lines.size() == before; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      std::string all = vmtest::ReadFileBytes(log);
      lines.clear();
      for (size_t pos = 0, lf; (lf = all.find('\n', pos)) != std::string::npos; pos = lf + 1) {
        lines.push_back(all.substr(pos, lf - pos));
      }
    }
    ASSERT_EQ(lines.size(), before + 1) << "the browser was not started for " << text;
    const std::string& line = lines.back();
    size_t q = line.find("search?q=");
    ASSERT_NE(q, std::string::npos) << line;
    size_t end = line.find('"', q);
    EXPECT_EQ(DecodeQuery(line.substr(q + 9, end - q - 9)), text) << line;
  }
  vmtest::SetEnv("VM_FAKE_BROWSER_LOG", "");
}
#endif

}  // namespace
