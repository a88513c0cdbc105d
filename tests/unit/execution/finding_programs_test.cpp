// Finding programs the way launcher users type them, over a Start menu of
// ordinary program names and the shipped language data, through the code the
// bar uses: the completion list under the input, and what Enter (the preview of
// HandleUserInput) would start.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "common/envelope_fixture.h"
#include "common/scripted_ui.h"
#include "common/test_env.h"
#include "execution/completion.h"
#include "execution/input_handler.h"
#include "execution/sentence_judge.h"
#include "language/index_folders.h"
#include "language/init_parser.h"
#include "language/lex_builder.h"
#include "language/program_matcher.h"
#include "support/clock.h"
#include "support/seam.h"
#include "support/text.h"

namespace {

const char* const kStartMenu[] = {
    "Notepad",           "Notepad++",          "Registry Editor",         "Android Studio",
    "Windows Media Player", "VLC media player", "AutoHotkey",             "Microsoft OneNote",
    "Mozilla Firefox",   "Mozilla Thunderbird", "Google Chrome",          "Spotify",
    "Visual Studio Code", "Microsoft Word",     "Microsoft Excel",         "Paint",
    "Paint.NET",         "Calculator",         "Command Prompt",          "Windows PowerShell",
    "7-Zip File Manager", "Adobe Acrobat Reader DC", "Steam",             "Slack",
    "Skype",             "Snipping Tool",      "Task Manager",            "Control Panel",
    "File Explorer",     "GIMP 2.10",          "Inkscape",                "LibreOffice Writer",
    "Zoom",              "Discord",            "Blender",                 "Audacity",
    "Sticky Notes",      "Remote Desktop Connection", "Caf\xC3\xA9 Manager", "Microsoft Outlook",
    "iTunes",
};

class FindingProgramsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kStartMenu) vmtest::WriteFileBytes(programs_.File(std::string(name) + ".lnk"), "");
    Load();
  }
  void TearDown() override { vm::FreeParser(); }

  void Load() { ASSERT_TRUE(vmtest::LoadShippedLanguage(dir_)); }

  static std::string Shortcut(const std::string& name, const vmtest::ScopedTempDir& dir) {
    return dir.File(name + ".lnk");
  }
  std::string Path(const char* name) const { return Shortcut(name, programs_); }

  // The programs the list under the input shows for text, in order.
  static std::vector<std::string> ListedPrograms(const char* text) {
    vm::CompletionResult results[vm::kMaxCompletions] = {};
    const int n = vm::GetNextAutoComplit(text, results, vm::kMaxCompletions);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
      if (results[i].kind == vm::KIND_PROGRAM) out.push_back(results[i].detail);
    }
    return out;
  }
  // The first entry of the list: its kind and detail.
  static std::pair<int, std::string> FirstListed(const char* text) {
    vm::CompletionResult results[vm::kMaxCompletions] = {};
    const int n = vm::GetNextAutoComplit(text, results, vm::kMaxCompletions);
    if (n <= 0) return {0, ""};
    return {results[0].kind, results[0].detail != nullptr ? results[0].detail : ""};
  }
  // What Enter would do with text: the preview's kind and detail.
  static std::pair<int, std::string> Enter(const char* text) {
    vm::CompletionResult preview{};
    vm::HandleUserInput(vm::Utf8ToUtf16(text).c_str(), &preview, 0);
    return {preview.kind, preview.detail != nullptr ? preview.detail : ""};
  }

  vmtest::ScopedLog log_;
  vmtest::ScopedTempDir dir_;
  vmtest::OwnIndexFolders folders_;
  vmtest::ScopedTempDir programs_;
  vmtest::ScopedRegValue useProgramsFolder_{vm::RegRoot::CurrentUser, vmtest::kShellFolders, "Programs",
                                            programs_.path()};
  vmtest::FixedClock clock_{2026, 12, 1, 9, 0};
  vm::ScopedSeam<vm::Clock> useClock_{clock_};
  vmtest::ScriptedUi ui_;
  vm::SentenceJudge judge_;
  vm::ScopedSeam<vm::ArgumentJudge> useJudge_{judge_};
};

// Every kind of query, with the program that must be listed first.
TEST_F(FindingProgramsTest, EachKindOfQueryListsTheMeantProgramFirst) {
  const struct {
    const char* query;
    const char* first;
  } cases[] = {
      // The whole name, whatever the case, the blanks and the marks.
      {"notepad", "Notepad"},
      {"NOTEPAD", "Notepad"},
      {"notepadpp", "Notepad++"},
      {"notepad++", "Notepad++"},
      {"one note", "Microsoft OneNote"},
      {"onenote", "Microsoft OneNote"},
      {"paint", "Paint"},
      {"paintnet", "Paint.NET"},
      {"paint.net", "Paint.NET"},
      {"7zip", "7-Zip File Manager"},
      {"7 zip", "7-Zip File Manager"},
      {"itunes", "iTunes"},
      {"windows media player", "Windows Media Player"},
      // Accents do not count.
      {"cafe", "Caf\xC3\xA9 Manager"},
      {"CAF\xC3\x89", "Caf\xC3\xA9 Manager"},
      // The name's beginning; the shorter name first.
      {"thunder", "Mozilla Thunderbird"},
      {"calc", "Calculator"},
      {"spot", "Spotify"},
      {"n", "Notepad"},
      {"fire", "Mozilla Firefox"},
      // The beginning of a later word.
      {"editor", "Registry Editor"},
      {"studio", "Android Studio"},
      {"player", "Windows Media Player"},
      {"explorer", "File Explorer"},
      {"reader", "Adobe Acrobat Reader DC"},
      {"shell", "Windows PowerShell"},
      {"hotkey", "AutoHotkey"},
      // Initials, also of the capitals inside a word.
      {"wmp", "Windows Media Player"},
      {"np", "Notepad++"},
      {"ah", "AutoHotkey"},
      {"vsc", "Visual Studio Code"},
      {"rdc", "Remote Desktop Connection"},
      {"fe", "File Explorer"},
      {"tm", "Task Manager"},
      // Only a vendor word.
      {"mozilla", "Mozilla Firefox"},
      {"microsoft", "Microsoft Word"},
      // A run inside a word.
      {"pad", "Notepad"},
      {"scape", "Inkscape"},
      {"tify", "Spotify"},
      // Letters in order.
      {"ahk", "AutoHotkey"},
      {"vscode", "Visual Studio Code"},
      {"sntl", "Snipping Tool"},
      // A slip of the finger.
      {"chrmoe", "Google Chrome"},
      {"spotfiy", "Spotify"},
      {"firfox", "Mozilla Firefox"},
      {"thundrbird", "Mozilla Thunderbird"},
      {"calculater", "Calculator"},
      {"notpad", "Notepad"},
      {"discrod", "Discord"},
      {"blendr", "Blender"},
      {"xspotify", "Spotify"},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> listed = ListedPrograms(c.query);
    ASSERT_FALSE(listed.empty()) << c.query;
    EXPECT_EQ(listed[0], Path(c.first)) << c.query;
  }
}

// When no sentence reads the text, Enter starts the program the list shows
// first; a launch verb in front changes nothing.
TEST_F(FindingProgramsTest, EnterStartsTheProgramTheListShowsFirst) {
  const struct {
    const char* text;
    const char* program;
  } cases[] = {
      {"thunder", "Mozilla Thunderbird"}, {"chrmoe", "Google Chrome"},       {"wmp", "Windows Media Player"},
      {"editor", "Registry Editor"},      {"notepadpp", "Notepad++"},        {"ahk", "AutoHotkey"},
      {"one note", "Microsoft OneNote"},  {"open thunder", "Mozilla Thunderbird"}, {"start chrmoe", "Google Chrome"},
      {"please launch wmp", "Windows Media Player"}, {"run one note", "Microsoft OneNote"},
      {"open the thunder", "Mozilla Thunderbird"},   {"start the notepad", "Notepad"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FirstListed(c.text), std::make_pair(static_cast<int>(vm::KIND_PROGRAM), Path(c.program))) << c.text;
    EXPECT_EQ(Enter(c.text), std::make_pair(static_cast<int>(vm::KIND_PROGRAM), Path(c.program))) << c.text;
  }
  // Sentences keep their meaning: a calculation, a template after a launch verb,
  // and words that name nothing.
  EXPECT_NE(Enter("2*(3+4)").first, vm::KIND_PROGRAM);
  EXPECT_NE(Enter("open link").first, vm::KIND_PROGRAM);
  EXPECT_EQ(Enter("blorp quux zyzzy").first, vm::KIND_NO_MATCH);
}

// A sentence that the typed words begin comes before a program that is only a
// near miss, and then Enter starts nothing.
TEST_F(FindingProgramsTest, ASentenceBegunComesBeforeANearMiss) {
  vmtest::WriteFileBytes(programs_.File("Remix Studio.lnk"), "");
  Load();
  const std::vector<std::string> listed = ListedPrograms("remin");
  EXPECT_NE(std::find(listed.begin(), listed.end(), Path("Remix Studio")), listed.end());
  EXPECT_NE(FirstListed("remin").first, vm::KIND_PROGRAM);
  EXPECT_EQ(vm::ProgramOnEnter("remin"), nullptr);
}

// What the user starts comes first among matches of one tier, never before a
// better tier.
TEST_F(FindingProgramsTest, ProgramsStartedOftenComeFirstWithinTheirTier) {
  // Without use, the shorter name comes first.
  EXPECT_EQ(ListedPrograms("note")[0], Path("Notepad"));
  EXPECT_EQ(ListedPrograms("s")[0], Path("Skype"));
  // Notepad++ started five times in the last days, Spotify once a month ago.
  const std::string now = std::to_string(static_cast<int>(clock_.Now()));
  const std::string monthAgo = std::to_string(static_cast<int>(clock_.Now()) - 30 * 24 * 3600);
  vmtest::WriteFileBytes(log_.folder() + "\\RecentShellCmd.txt",
                         "Notepad++.lnk;" + Path("Notepad++") + ";" + now + ";500\r\n" + "Spotify.lnk;" +
                             Path("Spotify") + ";" + monthAgo + ";100\r\n");
  Load();
  // The prefix tier: the started one first, then by length.
  std::vector<std::string> note = ListedPrograms("note");
  ASSERT_GE(note.size(), 2u);
  EXPECT_EQ(note[0], Path("Notepad++"));
  EXPECT_EQ(note[1], Path("Notepad"));
  EXPECT_EQ(ListedPrograms("s")[0], Path("Spotify"));
  // The whole name is a better tier than any count.
  EXPECT_EQ(ListedPrograms("notepad")[0], Path("Notepad"));
  EXPECT_EQ(ListedPrograms("paint")[0], Path("Paint"));
  // The history entry of an indexed program is not listed a second time.
  note = ListedPrograms("notepad");
  EXPECT_EQ(std::count(note.begin(), note.end(), Path("Notepad++")), 1);
  // A start counts at once, before the history is merged again.
  EXPECT_EQ(ListedPrograms("ste")[0], Path("Steam"));
  EXPECT_EQ(ListedPrograms("sticky")[0], Path("Sticky Notes"));
  vm::NoteProgramStarted(Path("Sticky Notes").c_str());
  EXPECT_EQ(ListedPrograms("st")[0], Path("Sticky Notes"));
}

}  // namespace
