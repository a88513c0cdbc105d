/*
 * Checks that LoadCmds turns an enveloped command file into the global g_Commands table, indexed
 * by command type, and logs each line it rejects. It also checks that a rejected block keeps the
 * fields stored before the fault, and that a second load starts from an empty table. CmdsParser is
 * fed plain lines directly where an enveloped line could not hold them. The name tables and
 * GetKeyByStr, which turn the file's words into keys, are checked as well. g_Commands outlives
 * each test, so tests that bypass LoadCmds zero it first.
 */
#include "language/catalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/envelope_fixture.h"
#include "common/test_env.h"
#include "language/envelope.h"

namespace {

// Envelopes a plain fixture file into dir, the way the build envelopes data/.
std::string EnvelopeFixture(const vmtest::ScopedTempDir& dir, const std::string& fixture) {
  // Writes the named fixture as an enveloped "Cmds.xml" in dir and returns that file's path, which
  // the logged error lines quote.
  return vmtest::EnvelopeFixture(dir, fixture, "Cmds.xml", "Catalogue test data");
}

// Lists a slot's argument types in order, stopping at the first ARG_NONE or after kNumArgTypes
// entries. For Type = {ARG_SUBJECT, ARG_NONE, ...} it gives one entry.
std::vector<int32_t> Types(const vm::ArgSlot& slot) {
  std::vector<int32_t> types;
  for (int i = 0; i < vm::kNumArgTypes && slot.Type[i] != vm::ARG_NONE; ++i) types.push_back(slot.Type[i]);
  return types;
}

class CatalogueTest : public ::testing::Test {
 protected:
  vmtest::ScopedLog log_;
  vmtest::ScopedTempDir dir_;
};

TEST_F(CatalogueTest, LoadsGoodBlocksAndRejectsBrokenLines) {
  std::string path = EnvelopeFixture(dir_, "catalogue_cases.txt");
  ASSERT_EQ(vm::LoadCmds(path.c_str()), 1);

  // The log is compared as an exact sequence, so both the order of the messages and the fixture
  // line numbers they quote matter.
  std::vector<std::string> expected = {
      "Error in " + path + " Line 38\n", "To many Args 5\n",
      "Error in " + path + " Line 43\n", "GetKeyByStr:: Error can't find CM_UNKNOWN_THING \n",
      "Error in " + path + " Line 47\n", "GetKeyByStr:: Error can't find arg_location \n",
      "Error in " + path + " Line 57\n", "Error reading <Confirmatin>\n",
      "Error in " + path + " Line 70\n",
  };
  EXPECT_EQ(log_.Lines(), expected);

  const vm::CommandDef& mail = vm::g_Commands[vm::CM_EMAIL];
  EXPECT_EQ(mail.CommandType, vm::CM_EMAIL);
  EXPECT_EQ(mail.ConfirmationRequired, 1);
  EXPECT_EQ(mail.ExecutionType, vm::EXE_EMAIL);
  EXPECT_EQ(mail.NumOfArgs, 2);
  EXPECT_STREQ(mail.Args[0].Name, "Recipient");
  EXPECT_EQ(Types(mail.Args[0]), (std::vector<int32_t>{vm::ARG_EMAIL_ADDRESS, vm::ARG_CONTACT_PERSON}));
  // 5 is COND_PREDICT, whose key is 4 (checked at the end of this file), ORed with
  // COND_MANDATORY's bit 1; conditions is a bit set, not a single key.
  EXPECT_EQ(mail.Args[0].conditions, 5u);  // COND_MANDATORY with COND_PREDICT
  EXPECT_EQ(Types(mail.Args[1]), (std::vector<int32_t>{vm::ARG_SUBJECT}));
  EXPECT_EQ(mail.Args[1].conditions, static_cast<uint32_t>(vm::COND_POSSIBLE));
  EXPECT_STREQ(mail.CommandName, "Send e-mail");
  EXPECT_STREQ(mail.ExecutionFormater, "mailto:%1?subject=%2");
  EXPECT_STREQ(mail.ClarificationFormater, "");
  EXPECT_STREQ(mail.ConfirmationFormater, "Send mail to %1 about %2?");

  // Rejected before anything of the block was stored, or cut short.
  EXPECT_STREQ(vm::g_Commands[vm::CM_SEARCH].CommandName, "");
  EXPECT_EQ(vm::g_Commands[vm::CM_SEARCH].NumOfArgs, 0);
  // Fields are stored in file order as each line is read, so a block rejected at its argument
  // count keeps the ExecutionType read before it.
  EXPECT_EQ(vm::g_Commands[vm::CM_SEARCH].ExecutionType, vm::EXE_WEB);  // stored before the bad count
  // CM_MAP was cut short after its first argument's name, so the command name that comes later
  // stays empty.
  EXPECT_STREQ(vm::g_Commands[vm::CM_MAP].Args[0].Name, "Where");
  EXPECT_STREQ(vm::g_Commands[vm::CM_MAP].CommandName, "");

  // The block without "<Confirmatin>" keeps what it read.
  const vm::CommandDef& weather = vm::g_Commands[vm::CM_WEATHER];
  EXPECT_STREQ(weather.CommandName, "Weather");
  EXPECT_STREQ(weather.ExecutionFormater, "https://wttr.in/%1");
  EXPECT_STREQ(weather.ConfirmationFormater, "");

  // CM_CALC, declared twice, sits at its own index; the second block overwrites
  // field by field, rewrites the type list and adds to the conditions.
  const vm::CommandDef& calc = vm::g_Commands[25];
  // The second block's type and confirmation values replace the first block's.
  EXPECT_EQ(calc.CommandType, vm::CM_CALC);
  EXPECT_EQ(calc.ConfirmationRequired, 1);
  EXPECT_STREQ(calc.CommandName, "Calculate");
  EXPECT_STREQ(calc.Args[0].Name, "An expression longer than thir");  // 30 bytes and the terminator
  EXPECT_EQ(Types(calc.Args[0]), (std::vector<int32_t>{vm::ARG_FREE}));
  EXPECT_EQ(calc.Args[0].conditions, static_cast<uint32_t>(vm::COND_MANDATORY | vm::COND_PREDICT));

  // None of these command types ends up with a stored name after this fixture is loaded.
  for (int c : {vm::CM_SHELL, vm::CM_TRANSLATE, vm::CM_SHELL_4}) EXPECT_STREQ(vm::g_Commands[c].CommandName, "");
}

TEST_F(CatalogueTest, HeaderOnlyFileDeclaresNothing) {
  // The mark shows that LoadCmds clears the whole table before reading, even when the file holds
  // no blocks.
  vm::g_Commands[vm::CM_EMAIL].CommandName[0] = 'x';
  std::string path = dir_.File("Cmds.xml");
  vmtest::WriteFileBytes(path, "Velmarin data header\n");
  ASSERT_EQ(vm::LoadCmds(path.c_str()), 1);
  for (const vm::CommandDef& c : vm::g_Commands) EXPECT_STREQ(c.CommandName, "");
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(CatalogueTest, MissingFileLeavesTheCatalogueEmpty) {
  std::string path = EnvelopeFixture(dir_, "catalogue_cases.txt");
  ASSERT_EQ(vm::LoadCmds(path.c_str()), 1);
  log_.Clear();
  std::string missing = dir_.File("NoSuch.xml");
  // After a good load, a failed open returns -1 and still leaves every entry empty, so no old
  // catalogue survives.
  EXPECT_EQ(vm::LoadCmds(missing.c_str()), -1);
  EXPECT_EQ(log_.Lines(), (std::vector<std::string>{"error openning " + missing + " for reading\n"}));
  for (const vm::CommandDef& c : vm::g_Commands) EXPECT_STREQ(c.CommandName, "");
}

// Lines fed straight to the parser: a list of 19 type names does not fit into one
// enveloped line, so it can only be shown this way.
void Feed(vm::CmdsParser& parser, const std::vector<std::string>& lines) {
  int number = 2;
  for (const std::string& l : lines) {
    char line[512];
    // Feed takes a writable char*, so each line is copied into a local buffer; the size check
    // keeps strcpy inside it.
    ASSERT_LT(l.size(), sizeof line);
    strcpy(line, l.c_str());
    parser.Feed(line, number++);
  }
}

std::vector<std::string> OneArgBlock(const std::string& typeLine) {
  return {"<Command>",
          "<Type>CM_STOCK</>",
          "<Confirmation>0</>",
          "<ExecType>EXE_WEB</>",
          "<ArgsNum>1</>",
          "<Arg>",
          "<Name>Ticker</>",
          typeLine,
          "<Conditions>COND_MANDATORY</>",
          "</Arg>",
          "<CmdName>Stock</>",
          "<ExecFormat>x</>",
          "<Clerfication></>",
          "<Confirmatin></>",
          "</Command>"};
}

TEST_F(CatalogueTest, TypeListsAcceptBlanksAndBars) {
  // The same two types, separated by bars, by blanks, and by a mix with empty items between bars,
  // must all give {ARG_FREE, ARG_URL}.
  const char* lists[] = {"<Type>ARG_FREE|ARG_URL</>", "<Type>ARG_FREE ARG_URL</>", "<Type> |ARG_FREE || ARG_URL| </>"};
  for (const char* list : lists) {
    // The table is global and CmdsParser is used without LoadCmds, so each round zeroes it;
    // otherwise an earlier round's values could satisfy the checks.
    memset(vm::g_Commands, 0, sizeof vm::g_Commands);
    vm::CmdsParser parser("Cmds.xml");
    Feed(parser, OneArgBlock(list));
    EXPECT_EQ(Types(vm::g_Commands[vm::CM_STOCK].Args[0]), (std::vector<int32_t>{vm::ARG_FREE, vm::ARG_URL})) << list;
    EXPECT_STREQ(vm::g_Commands[vm::CM_STOCK].CommandName, "Stock");
  }
  EXPECT_TRUE(log_.Lines().empty());
}

TEST_F(CatalogueTest, NineteenthTypeIsRejectedAndTheFirstEighteenKept) {
  memset(vm::g_Commands, 0, sizeof vm::g_Commands);
  std::string list = "<Type>";
  // Even i adds ARG_TEXT and odd i adds ARG_URL, so the nineteenth name (i = 18) is ARG_TEXT.
  for (int i = 0; i < 19; ++i) list += (i % 2 != 0 ? "ARG_URL " : "ARG_TEXT ");
  list += "</>";
  vm::CmdsParser parser("Cmds.xml");
  Feed(parser, OneArgBlock(list));
  const vm::ArgSlot& slot = vm::g_Commands[vm::CM_STOCK].Args[0];
  EXPECT_EQ(Types(slot).size(), 18u);
  EXPECT_EQ(slot.Type[18], vm::ARG_NONE);
  EXPECT_STREQ(vm::g_Commands[vm::CM_STOCK].CommandName, "");  // the rest of the block was skipped
  EXPECT_EQ(log_.Lines(), (std::vector<std::string>{"Error 19 to many args\n", "Error in Cmds.xml Line 9\n"}));
}

// Each name table ends in an entry named " " whose key is one past the last real key. The loop
// walks to the entry just before it.
TEST_F(CatalogueTest, VocabularyTablesEndWithTheirSentinels) {
  struct Case {
    const vm::NameEntry* table;
    const char* last;
    int32_t lastKey;
    int32_t sentinelKey;
  };
  const Case cases[] = {
      {vm::kCommandTypes, "CM_SHELL_4", 66, 67}, {vm::kExecutorTypes, "EXE_TWIT", 6, 7},
      {vm::kArgTypes, "ARG_USER_CMD", 18, 19},   {vm::kArgConditions, "COND_ARG_USER_INPUT_MANDATORY", 8, 9},
      {vm::kWordMeanings, "WOM_WITH", 27, 28},   {vm::kWordPositions, "WP_NOT_FIRST", 3, 4},
  };
  for (const Case& c : cases) {
    const vm::NameEntry* e = c.table;
    while (strcmp(e[1].name, " ") != 0) ++e;
    EXPECT_STREQ(e->name, c.last);
    EXPECT_EQ(e->key, c.lastKey);
    EXPECT_EQ(e[1].key, c.sentinelKey);
  }
  // Keys are looked up by the table's exact spellings, so these names must be passed as they
  // stand.
  EXPECT_EQ(vm::GetKeyByStr("CM_REMAINDER", vm::kCommandTypes), 4);
  EXPECT_EQ(vm::GetKeyByStr("CM_RECEPIES", vm::kCommandTypes), 42);
  EXPECT_EQ(vm::GetKeyByStr("WOM_WHEATHER", vm::kWordMeanings), 13);
  EXPECT_EQ(vm::GetKeyByStr("COND_PREDICT", vm::kArgConditions), 4);
}

}  // namespace
