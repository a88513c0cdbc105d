// The program's composition: InitLogic over a complete set of data files in a
// test's own all-users and per-user folders, and LoadData's failures.
#include "app/startup.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "arguments/contacts.h"
#include "common/envelope_fixture.h"
#include "common/language_data.h"
#include "common/scripted_ui.h"
#include "common/test_env.h"
#include "execution/input_handler.h"
#include "language/settings.h"
#include "language/usage_stats.h"
#include "messaging/contact_cache.h"
#include "support/data_locations.h"
#include "support/files_edge.h"
#include "support/profile_edge.h"
#include "support/log.h"
#include "support/ui.h"

namespace {

using vmtest::PostedRequest;
using vmtest::ScopedRegValue;
using vmtest::ScopedTempDir;

// Under this key the fixture points Common AppData and Personal at temporary folders, and one test
// also points Programs at one. The data folder and the user's folder are then taken from them.
constexpr char kShellFolders[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

class StartupTest : public ::testing::Test {
 protected:
  // SetUp fills the data folder with strings for the ids the tests check, a one-word Jump section,
  // one template and one command, enough for "calculate" to run.
  void SetUp() override {
    ASSERT_EQ(vm::MakeDir(dataFolder().c_str()), 1);
    Write("lang.xml", vmtest::LangText({{50001, "Velmarin Test"},
                                        {50028, "The word lists cannot be read"},
                                        {50029, "The templates cannot be read"},
                                        {50030, "The commands cannot be read"},
                                        {50034, "Velmarin cannot start"},
                                        {50045, "Working..."}}));
    // The single Jump word is what is dropped from shortcut names later, so "paint" alone matches
    // the shortcut.
    Write("Words.xml", "<Section>\n<SectionName>Jump</>\n<WordNum>1</>\n<Word>Microsoft </>\n</Section>\n");
    Write("Lex.xml", vmtest::TemplateBlock("CM_CALC", "calculate *", "ARG_CALC_INPUT"));
    // CM_CALC runs EXE_CALC with Expression as a mandatory argument, which the template's
    // "calculate *" fills from ARG_CALC_INPUT.
    Write("Cmds.xml", vmtest::CmdBlock("CM_CALC", 0, "EXE_CALC", {{"Expression", "ARG_CALC_INPUT", "COND_MANDATORY"}},
                                       "Calculator", "%s", ""));
  }

  std::string dataFolder() const { return common_.path() + "\\Velmarin"; }
  // Files go through WriteEnveloped, so they are in the wrapped form the loader reads.
  void Write(const char* name, const std::string& plain) {
    vmtest::WriteEnveloped(common_, std::string("Velmarin\\") + name, plain);
  }

  ScopedTempDir common_;
  ScopedTempDir documents_;
  ScopedRegValue commonAppData_{vm::RegRoot::LocalMachine, kShellFolders, "Common AppData", common_.path()};
  ScopedRegValue personal_{vm::RegRoot::CurrentUser, kShellFolders, "Personal", documents_.path()};
  // Stat is set empty for the fixture's life, so the start counting begins from nothing.
  ScopedRegValue stat_{vm::RegRoot::CurrentUser, "Software\\Tavik\\Velmarin", "Stat", ""};
  // A default mail client is named so the first start tries to read its contacts, which shows up
  // as the log line checked below.
  ScopedRegValue mailer_{vm::RegRoot::LocalMachine, "SOFTWARE\\Clients\\Mail", "", "Thunderbird"};
  vmtest::ScopedLog log_;
  vmtest::ScriptedUi ui_;
};

TEST_F(StartupTest, FirstStartLoadsEverythingAndSentencesRun) {
  vm::ProgramParts parts;
  ASSERT_EQ(vm::InitLogic(), 1);

  EXPECT_STREQ(vm::ProgramTitle(), "Velmarin Test");
  // A first run: the defaults are saved with FirstTime cleared, the user's own
  // folder is made in the documents folder, and the start is counted.
  vm::DefaultSettings(vm::g_Settings);
  ASSERT_EQ(vm::ReadSettings((log_.folder() + "\\Config.ini").c_str()), 1);
  EXPECT_EQ(vm::g_Settings.FirstTime, 0);
  EXPECT_TRUE(vm::PathExists((documents_.path() + "\\Velmarin").c_str()));
  EXPECT_EQ(vm::g_StatWords[1], 1u);
  // The first start asks the default mail client for its contacts.
  EXPECT_TRUE(log_.Contains("Mailer: Thunderbird is currently not supported"));

  std::u16string sentence = u"calculate 6*7";
  // The sentence first posts the working string as the result line, then replaces the input line
  // with the answer 42.
  vm::HandleUserInput(sentence.c_str(), nullptr, 0);
  EXPECT_EQ(ui_.Posts(), (std::vector<PostedRequest>{{vm::RES_RESULT_LINE, "Working..."}, {vm::RES_INPUT_LINE, "42"}}));
}

TEST_F(StartupTest, LaterStartsResolveNamesFromTheContactCache) {
  {
    vm::ProgramParts parts;
    ASSERT_EQ(vm::InitLogic(), 1);  // the first start
    // The first start runs to completion and shuts down, leaving its files for the later starts.
    vm::ShutdownLogic();
  }
  const std::string cache = log_.folder() + "\\Contacts.bin";
  vm::ContactEntry ann = {};
  vm::SetContactField(ann.displayName, sizeof ann.displayName, "Ann Lee");
  vm::SetContactField(ann.email, sizeof ann.email, "ann@example.com");
  // The cache holds one entry, written before the second start, which must read it.
  ASSERT_EQ(vm::WriteContactCache(cache.c_str(), {ann}, 1), 1);
  vm::ContactEntry found;
  vm::ExecResult result;
  {
    vm::ProgramParts parts;
    ASSERT_EQ(vm::InitLogic(), 1);
    EXPECT_EQ(vm::FindContact("ann", found, result), 1);
    EXPECT_STREQ(found.email, "ann@example.com");
    vm::ShutdownLogic();
  }
  // A damaged cache is logged and the start goes on without contacts.
  vmtest::WriteFileBytes(cache, std::string(835, 'x'));
  // Clearing the cached contacts makes the third start read the damaged file instead of keeping
  // the entry from the second start.
  vm::CachedContacts().reset();
  // DebugLevel 1 makes the failures below reach the log.
  vm::ProfileWriteString((log_.folder() + "\\Config.ini").c_str(), "Logger", "DebugLevel", "1");
  vm::ProgramParts parts;
  ASSERT_EQ(vm::InitLogic(), 1);
  EXPECT_TRUE(log_.Contains("Failed File size Corapted 835"));
  EXPECT_TRUE(log_.Contains("error Intiating Mail Contacts"));
  EXPECT_EQ(vm::FindContact("ann", found, result), 0);
}

TEST_F(StartupTest, ProgramsOfTheStartMenuAndTheUsersOwnFolderAreKnownByName) {
  ScopedTempDir programs;
  ScopedRegValue programsFolder{vm::RegRoot::CurrentUser, kShellFolders, "Programs", programs.path()};
  vm::MakeDir(programs.File("Accessories").c_str());
  vmtest::WriteFileBytes(programs.File("Accessories\\Microsoft Paint.lnk"), "");
  vm::ProgramParts parts;
  ASSERT_EQ(vm::InitLogic(), 1);

  // Passing a CompletionResult makes HandleUserInput only report the match. A null detail becomes
  // "".
  auto preview = [](const char16_t* sentence) {
    vm::CompletionResult result{};
    vm::HandleUserInput(sentence, &result, 0);
    return std::make_pair(result.kind, std::string(result.detail != nullptr ? result.detail : ""));
  };
  // The shortcut is found in a sub-folder and named without the Jump word.
  EXPECT_EQ(preview(u"paint"),
            std::make_pair(int{vm::KIND_PROGRAM}, programs.File("Accessories\\Microsoft Paint.lnk")));

  // What appears in the user's own folder is known after the hourly re-read,
  // without a restart; what has gone is no longer offered.
  std::string tool = documents_.path() + "\\Velmarin\\backup.bat";
  vmtest::WriteFileBytes(tool, "@echo off\r\n");
  // A file added after the start is unknown until the user folder is read again.
  EXPECT_EQ(preview(u"backup").first, vm::KIND_NO_MATCH);
  ASSERT_EQ(vm::LoadData(vm::LOAD_USER_FOLDER), 1);
  EXPECT_EQ(preview(u"backup"), std::make_pair(int{vm::KIND_PROGRAM}, tool));
  ASSERT_TRUE(vm::DeleteFileUtf8(tool.c_str()));
  ASSERT_EQ(vm::LoadData(vm::LOAD_USER_FOLDER), 1);
  EXPECT_EQ(preview(u"backup").first, vm::KIND_NO_MATCH);
  // Re-reading the user folder keeps the Start-menu programs known.
  EXPECT_EQ(preview(u"paint").first, vm::KIND_PROGRAM);
}

TEST_F(StartupTest, EachMissingFileIsShownByItsString) {
  struct Case {
    const char* missing;
    int flags;
    const char* shown;
  };
  // Words.xml is checked under both LOAD_LEXICON and LOAD_USER_FOLDER. Each case expects exactly
  // one message.
  const Case cases[] = {
      {"Words.xml", vm::LOAD_LEXICON, "The word lists cannot be read"},
      {"Words.xml", vm::LOAD_USER_FOLDER, "The word lists cannot be read"},
      {"Lex.xml", vm::LOAD_LEXICON, "The templates cannot be read"},
      {"Cmds.xml", vm::LOAD_CATALOGUE, "The commands cannot be read"},
  };
  vm::ProgramParts parts;
  ASSERT_EQ(vm::InitLogic(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    std::string path = dataFolder() + "\\" + c.missing;
    // The bytes are kept and restored, so every case starts from a complete set, and LoadData must
    // succeed again once the file is back.
    std::string kept = vmtest::ReadFileBytes(path);
    ASSERT_TRUE(vm::DeleteFileUtf8(path.c_str()));
    ui_.messages.clear();
    EXPECT_EQ(vm::LoadData(c.flags), -1);
    EXPECT_EQ(ui_.messages, std::vector<std::string>{c.shown});
    vmtest::WriteFileBytes(path, kept);
    EXPECT_EQ(vm::LoadData(c.flags), 1);
  }
}

TEST_F(StartupTest, MissingLanguageStringsStopTheStart) {
  // Without lang.xml, InitLogic returns -1 and logs its failure.
  ASSERT_TRUE(vm::DeleteFileUtf8((dataFolder() + "\\lang.xml").c_str()));
  vm::ProgramParts parts;
  EXPECT_EQ(vm::InitLogic(), -1);
  EXPECT_TRUE(log_.Contains("Failed to Init Mutli-Lang Data\n"));
}

}  // namespace
