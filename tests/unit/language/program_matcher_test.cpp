// The program matcher on its own: how names and queries are folded, which tier
// each kind of match falls into, the slips a near miss allows, and what the
// tables do with duplicates and with the history's counts.
#include "language/program_matcher.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/process_state.h"

namespace {

struct Named {
  Named(const char* n, size_t v = 0) : name(n), vendor(v) {}  // NOLINT: a name alone reads best in the tables
  Named(const char* n, const char* c) : name(n), command(c) {}
  Named(std::string n) : name(std::move(n)) {}  // NOLINT
  static Named History(const char* n, uint32_t starts, int64_t lastUse, const char* command = "") {
    Named h(n, command);
    h.history = true;
    h.starts = starts;
    h.lastUse = lastUse;
    return h;
  }
  std::string name;
  size_t vendor = 0;
  bool history = false;
  uint32_t starts = 0;
  int64_t lastUse = 0;
  std::string command;  // "" for one of the name's own
};

class ProgramMatcherTest : public ::testing::Test {
 protected:
  void SetUp() override { vm::ResetProcessState(); }
  void TearDown() override { vm::FreeProgramNames(); }

  void Build(std::vector<Named> names, int64_t now = 0) {
    names_ = std::move(names);
    commands_.clear();
    commands_.reserve(names_.size());
    for (const Named& n : names_) commands_.push_back(n.command.empty() ? "C:\\P\\" + n.name + ".lnk" : n.command);
    vm::BeginProgramCount();
    for (const Named& n : names_) vm::CountProgramName(n.name.c_str(), n.name.size());
    ASSERT_TRUE(vm::AllocProgramNames());
    vm::EmptyProgramNames();
    for (size_t i = 0; i < names_.size(); ++i) {
      vm::ProgramName p;
      p.name = names_[i].name.c_str();
      p.length = names_[i].name.size();
      p.vendor = names_[i].vendor;
      p.commandLine = commands_[i].c_str();
      p.fromHistory = names_[i].history;
      p.starts = names_[i].starts;
      p.lastUse = names_[i].lastUse;
      vm::AddProgramName(p);
    }
    vm::FinishProgramNames(now);
  }

  // "name:tier" of each match, best first.
  static std::vector<std::string> Match(const char* query, int max = 20) {
    vm::ProgramMatch found[100];
    const int n = vm::MatchPrograms(query, found, max);
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
      out.push_back(std::string(vm::MatchedName(found[i].entry)) + ":" + kTiers[found[i].tier]);
    }
    return out;
  }

  static constexpr const char* kTiers[] = {"exact", "prefix", "word", "initials", "vendor", "inside", "letters", "near"};
  std::vector<Named> names_;
  std::vector<std::string> commands_;
};

TEST_F(ProgramMatcherTest, EachMatchFallsIntoItsTier) {
  Build({{"Notepad"},
         {"Notepad++"},
         {"Mozilla Firefox", 8},
         {"AutoHotkey"},
         {"MSPaint"},
         {"Office365 Hub"},
         {"Caf\xC3\xA9 \xC3\x86sir"},
         {"Don't Starve"}});
  const std::vector<std::pair<const char*, std::vector<std::string>>> cases = {
      {"notepad", {"Notepad:exact", "Notepad++:prefix"}},
      {"Note Pad ++", {"Notepad++:exact"}},
      {"firefox", {"Mozilla Firefox:exact"}},
      {"mozilla firefox", {"Mozilla Firefox:exact"}},
      {"mozillaf", {"Mozilla Firefox:prefix"}},
      {"mozil", {"Mozilla Firefox:vendor"}},
      {"hot", {"AutoHotkey:word"}},
      {"paint", {"MSPaint:word"}},
      {"365", {"Office365 Hub:word"}},
      {"ah", {"AutoHotkey:initials"}},
      {"o3h", {"Office365 Hub:initials"}},
      {"mf", {"Mozilla Firefox:initials"}},
      {"otk", {"AutoHotkey:inside"}},
      {"ahk", {"AutoHotkey:letters"}},
      {"cafe aesir", {"Caf\xC3\xA9 \xC3\x86sir:exact"}},
      {"dont", {"Don't Starve:prefix"}},
      // Two letters make no inside run, three no near miss.
      {"ep", {}},
      {"ntp", {"Notepad:letters", "Notepad++:letters"}},
      {"", {}},
      {"!?", {}},
  };
  for (const auto& [query, expected] : cases) EXPECT_EQ(Match(query), expected) << query;
}

TEST_F(ProgramMatcherTest, ANearMissIsOneSlipFromABeginning) {
  Build({{"Spotify"}, {"Thunderbird"}, {"Media Player"}});
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"spotfiy", "Spotify:near"},      // two swapped
      {"sptify", "Spotify:letters"},    // one dropped: the letters are still in order, a better tier
      {"spootify", "Spotify:near"},     // one added
      {"spatify", "Spotify:near"},      // one changed
      {"xspotify", "Spotify:near"},     // one added in front
      {"thundre", "Thunderbird:near"},  // the beginning of a name
      {"plaeyr", "Media Player:near"},  // the beginning of a word
  };
  for (const auto& [query, expected] : cases) EXPECT_EQ(Match(query), std::vector<std::string>{expected}) << query;
  // A slip in the first letter ranks after one further on: "iexplorer" is
  // rather "iexplore" with a letter too many at the end than "explorer" with one
  // in front.
  Build({{"explorer"}, {"iexplore"}});
  EXPECT_EQ(Match("iexplorer"), (std::vector<std::string>{"iexplore:near", "explorer:near"}));
  Build({{"Spotify"}, {"Thunderbird"}, {"Media Player"}});
  // Two slips, a wrong first letter, or fewer than four letters: no match.
  for (const char* query : {"sptfiy", "apotify", "spx"}) EXPECT_EQ(Match(query), std::vector<std::string>{}) << query;
}

TEST_F(ProgramMatcherTest, CountsOfStartsRankWithinATierOnly) {
  const int64_t day = 24 * 3600;
  const int64_t now = 100 * day;
  Build({{"Paint"},
         {"Paint Shop", "C:\\P\\shop.exe"},
         {"Painter"},
         Named::History("shop.exe", 300, now - day, "c:\\p\\SHOP.EXE"),  // the history of an indexed program
         Named::History("Painting.doc", 100, now - 14 * day)},            // a document of two weeks ago
        now);
  EXPECT_EQ(Match("pain"), (std::vector<std::string>{"Paint Shop:prefix", "Painting.doc:prefix", "Paint:prefix",
                                                     "Painter:prefix"}));
  EXPECT_EQ(Match("paint"), (std::vector<std::string>{"Paint:exact", "Paint Shop:prefix", "Painting.doc:prefix",
                                                      "Painter:prefix"}));
  EXPECT_EQ(vm::ProgramNameCount(), 4);  // the history entry of Paint Shop is not listed
  EXPECT_EQ(Match("pain", 2), (std::vector<std::string>{"Paint Shop:prefix", "Painting.doc:prefix"}));
  // Two starts a week apart: one and a half starts; ten weeks: a thousandth, nothing.
  EXPECT_EQ(vm::FadedStarts(100, 0, 7 * day) + 100, 150u);
  EXPECT_EQ(vm::FadedStarts(100, now - 70 * day, now), 0u);
  for (int i = 0; i < 3; ++i) vm::NoteProgramStarted("C:\\P\\Painter.lnk");
  EXPECT_EQ(Match("pain", 1), (std::vector<std::string>{"Painter:prefix"}));
}

TEST_F(ProgramMatcherTest, EqualNamesListTheLastAddedAndOddNamesAreSafe) {
  const std::string longName(300, 'x');
  Build({{"Writer", "C:\\Old\\writer.exe"},
         {"WRITER", "C:\\New\\writer.exe"},
         {"***"},
         {"\xFF\xFE\xC3"},
         {longName}});
  vm::ProgramMatch found[4];
  ASSERT_EQ(vm::MatchPrograms("writer", found, 4), 1);
  EXPECT_STREQ(vm::MatchedCommandLine(found[0].entry), "C:\\New\\writer.exe");
  EXPECT_EQ(vm::ProgramNameCount(), 2);  // a name without letters is not taken, nor one of stray bytes
  ASSERT_EQ(vm::MatchPrograms(std::string(100, 'x').c_str(), found, 4), 1);
  EXPECT_EQ(vm::MatchedName(found[0].entry).size(), 255u);  // a long name is kept to its first 255 bytes
  EXPECT_EQ(vm::MatchPrograms(std::string(101, 'x').c_str(), found, 4), 0);  // more letters than a query holds
  EXPECT_EQ(vm::MatchedCommandLine(-1), nullptr);
  EXPECT_EQ(vm::MatchedCommandLine(99), nullptr);
}

}  // namespace
