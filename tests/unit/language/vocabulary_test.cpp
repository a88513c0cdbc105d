/*
 * Checks the name tables that map the data files' enumerator names to their numbers. Each family's
 * table ends with a " " entry. Every real entry in it carries the family prefix, and both lookup
 * directions agree on it. The tables list exactly the enumerators produced by the VM_* X-macro
 * lists. Unknown names or numbers give -1 or null, and each miss logs one line.
 */
#include "language/vocabulary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "common/test_env.h"
#include "support/tagged_line.h"

namespace {

struct Named {
  int32_t number;
  const char* name;
};

// Turns each X-macro item into a {number, name text} pair, so the expected list comes from the
// same macro lists as the enums.
#define VM_TEST_NAMED(name, number) {vm::name, #name},

// One table's prefix, the enumerators it must cover, how many real entries it has, and the key of
// its " " sentinel.
struct Family {
  const char* prefix;
  const vm::NameEntry* table;
  std::vector<Named> enumerators;
  int count;            // real entries of the table
  int32_t sentinelKey;  // key of the closing " " entry
};

std::vector<Family> Families() {
  return {
      {"CM_", vm::kCommandTypes, {VM_COMMAND_TYPES(VM_TEST_NAMED)}, vm::kNumCommands, 67},
      {"EXE_", vm::kExecutorTypes, {VM_EXECUTOR_TYPES(VM_TEST_NAMED)}, 7, 7},
      {"ARG_", vm::kArgTypes, {VM_ARG_TYPES(VM_TEST_NAMED)}, vm::kNumArgTypes, 19},
      {"COND_", vm::kArgConditions, {VM_ARG_CONDITIONS(VM_TEST_NAMED)}, 5, 9},
      {"WOM_", vm::kWordMeanings, {VM_WORD_MEANINGS(VM_TEST_NAMED)}, 28, 28},
      {"WP_", vm::kWordPositions, {VM_WORD_POSITIONS(VM_TEST_NAMED)}, 4, 4},
  };
}

#undef VM_TEST_NAMED

TEST(Vocabulary, EveryNameAndNumberMapBothWays) {
  vmtest::ScopedLog log;
  for (const Family& f : Families()) {
    SCOPED_TRACE(f.prefix);
    std::set<std::string> names;
    std::set<int32_t> numbers;
    int count = 0;
    const vm::NameEntry* e = f.table;
    // Walks the table until the " " sentinel, counting the real entries.
    for (; strcmp(e->name, " ") != 0; ++e, ++count) {
      EXPECT_EQ(strncmp(e->name, f.prefix, strlen(f.prefix)), 0) << e->name;
      EXPECT_TRUE(names.insert(e->name).second) << e->name << " twice";
      EXPECT_TRUE(numbers.insert(e->key).second) << e->key << " twice";
      EXPECT_EQ(vm::GetKeyByStr(e->name, f.table), e->key) << e->name;
      // KeyToName gives the name without the family prefix.
      const char* shortName = vm::KeyToName(e->key, f.table);
      ASSERT_NE(shortName, nullptr) << e->name;
      EXPECT_STREQ(shortName, e->name + strlen(f.prefix));
    }
    EXPECT_EQ(count, f.count);
    EXPECT_EQ(e->key, f.sentinelKey);
    EXPECT_EQ(f.enumerators.size(), static_cast<size_t>(f.count));
    for (const Named& n : f.enumerators) EXPECT_EQ(vm::GetKeyByStr(n.name, f.table), n.number) << n.name;
  }
  EXPECT_EQ(log.Lines(), std::vector<std::string>{});
}

// Name lookup is exact and case-sensitive, and it only searches the table it is given. Each miss
// logs the name followed by a space.
TEST(Vocabulary, UnknownNamesAndNumbers) {
  vmtest::ScopedLog log;
  struct Case {
    const char* name;
    const vm::NameEntry* table;
  };
  const Case cases[] = {
      {"CM_REMINDER", vm::kCommandTypes},  // the tables keep the data files' spelling
      {"cm_email", vm::kCommandTypes},    {"CM_EMAIL ", vm::kCommandTypes}, {"EMAIL", vm::kCommandTypes},
      {"CM_EMAIL", vm::kArgTypes},        {" ", vm::kWordMeanings},         {"", vm::kWordPositions},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    EXPECT_EQ(vm::GetKeyByStr(c.name, c.table), -1) << c.name;
    expected.push_back(std::string("GetKeyByStr:: Error can't find ") + c.name + " \n");
  }
  // A number with no entry, including the sentinel's key in the conditions table, gives null. It
  // logs the same GetKeyByStr line with the number in place of a name.
  EXPECT_EQ(vm::KeyToName(vm::kNumCommands, vm::kCommandTypes), nullptr);
  EXPECT_EQ(vm::KeyToName(3, vm::kArgConditions), nullptr);
  EXPECT_EQ(vm::KeyToName(-1, vm::kExecutorTypes), nullptr);
  for (const char* number : {"67", "3", "-1"})
    expected.push_back(std::string("GetKeyByStr:: Error can't find ") + number + " \n");
  EXPECT_EQ(log.Lines(), expected);
}

}  // namespace
