// A small but complete language (strings, catalogue, templates) loaded from a
// test's own folder, with the log, the UI and the settings redirected there.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/envelope_fixture.h"
#include "common/language_data.h"
#include "common/scripted_ui.h"
#include "common/test_env.h"
#include "execution/calc_exec.h"
#include "execution/executor.h"
#include "execution/input_handler.h"
#include "language/catalogue.h"
#include "language/command_history.h"
#include "language/parser.h"
#include "language/settings.h"
#include "language/string_table.h"
#include "language/init_parser.h"
#include "language/template_tree.h"
#include "language/words.h"
#include "support/text.h"

namespace vmtest {

// SetUp writes and loads the strings, then the command catalogue, then the templates; each loader
// must return 1, and an ASSERT failure ends SetUp before the test body runs.
class LogicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string lang = WriteEnveloped(dir_, "lang.xml",
                                      LangText({{50007, "Please give the %s"},
                                                {50008, "The %s is not valid"},
                                                {50013, "No address for %s"},
                                                {50014, "No browser could be started"},
                                                {50045, "Working..."},
                                                {50059, "Nothing matched."},
                                                {50060, "Report such sentences?"},
                                                {50062, "Sorry, I did not understand that"},
                                                {50089, "no command"},
                                                {50093, "Replace the script %s?"},
                                                {50094, "Name of the script"},
                                                {50095, "The script is saved"}}));
    ASSERT_EQ(vm::LoadStrings(lang.c_str()), 1);
    cmdsPath_ = WriteEnveloped(
        dir_, "Cmds.xml",
        CmdBlock("CM_CALC", 0, "EXE_CALC", {{"Expression", "ARG_CALC_INPUT", "COND_MANDATORY"}}, "Calculator", "%s",
                 "") +
            CmdBlock("CM_BROWSE", 0, "EXE_WEB", {{"Address", "ARG_URL", "COND_MANDATORY"}}, "Open web page", "%s", "") +
            CmdBlock("CM_EMAIL", 0, "EXE_EMAIL",
                     {{"Recipient", "ARG_EMAIL_ADDRESS ARG_CONTACT_PERSON", "COND_MANDATORY"},
                      {"Subject", "ARG_SUBJECT", "COND_POSSIBLE"}},
                     "Send e-mail", "", "Send mail to %s about %s?") +
            CmdBlock("CM_OFF", 1, "EXE_SYS", {}, "Shut down", "", "Shut the computer down?") +
            CmdBlock("CM_LOGOUT", 0, "EXE_SYS", {}, "Log off", "", ""));
    // CM_OFF is the only block loaded with 1 after its name, and it is the one command that asks
    // its question without a test setting ConfirmationRequired.
    ASSERT_EQ(vm::LoadCmds(cmdsPath_.c_str()), 1);
    std::string lex =
        WriteEnveloped(dir_, "Lex.xml",
                       TemplateBlock("CM_EMAIL", "send mail to * about *", "ARG_EMAIL_ADDRESS ARG_SUBJECT") +
                           TemplateBlock("CM_CALC", "calculate *", "ARG_CALC_INPUT") +
                           TemplateBlock("CM_OFF", "shut down", "") + TemplateBlock("CM_LOGOUT", "log off", ""));
    ASSERT_EQ(vm::InitParser(lex.c_str(), nullptr, true), 1);
    ASSERT_EQ(vm::InitParser(lex.c_str(), nullptr, false), 1);
    // Settings start from their defaults, and the path points into the log folder, so any answer a
    // test saves lands there and can be read back.
    vm::DefaultSettings(vm::g_Settings);
    settingsPath_ = log_.folder() + "\\Config.ini";
    vm::SetSettingsPath(settingsPath_.c_str());
  }
  void TearDown() override {
    // Releasing the cached executors means the next test's seam makes fresh ones, which the
    // creation counts depend on.
    vm::ReleaseExecs();
    vm::FreeParser();
  }

  void Type(const char* sentence) {
    std::u16string text = vm::Utf8ToUtf16(sentence);
    // A null preview asks for a full run: execute, post to the UI and enter the history.
    vm::HandleUserInput(text.c_str(), nullptr, 0);
  }

  ScopedLog log_;
  ScopedTempDir dir_;
  ScopedRegValue stat_{vm::RegRoot::CurrentUser, "Software\\Tavik\\Velmarin", "Stat", ""};
  ScriptedUi ui_;
  std::string settingsPath_;
  std::string cmdsPath_;
};

}  // namespace vmtest
