// The registry edge's operations, run against the registry of the build (the
// system's under Wine, the in-memory one natively) and against the in-memory one
// put in place explicitly: the stand-in the tests rely on must behave as the
// system does.
#include "support/registry_edge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/test_env.h"
#include "support/registry_memory.h"

namespace {

using vm::RegRoot;
using vm::RegStatus;
using vmtest::kTestKey;

// Each test runs twice: with false against the edge that RegistryEdge::Default() returns, and with
// true against a MemoryRegistry owned by the fixture. Both must give the same results.
class RegistryEdgeTest : public ::testing::TestWithParam<bool> {
 protected:
  vm::RegistryEdge& Edge() {
    // The cast gives both branches of the conditional the same reference type.
    return GetParam() ? static_cast<vm::RegistryEdge&>(memory_) : vm::RegistryEdge::Default();
  }
  // The test key is cleared before and after each test so values do not leak between tests; the
  // result is ignored because the key is often absent.
  void SetUp() override { Edge().DeleteTree(RegRoot::CurrentUser, kTestKey); }
  void TearDown() override { Edge().DeleteTree(RegRoot::CurrentUser, kTestKey); }

  std::string Key(const std::string& below = "") {
    // Key() is the test key itself, and Key("a\\b") is a key nested below it.
    return below.empty() ? kTestKey : std::string(kTestKey) + "\\" + below;
  }

  vm::MemoryRegistry memory_;
};

TEST_P(RegistryEdgeTest, TypedValuesReadBackAsWritten) {
  vm::RegistryEdge& r = Edge();
  const std::vector<uint8_t> bytes = {0x00, 0xFF, 0x10, 0x00, 0x7F};
  // Writing to a\b creates the missing intermediate keys, as the read through A\B below shows.
  ASSERT_TRUE(r.SetString(RegRoot::CurrentUser, Key("a\\b").c_str(), "Text", "caf\xC3\xA9").ok());
  ASSERT_TRUE(r.SetDword(RegRoot::CurrentUser, Key().c_str(), "Count", 0xDEADBEEF).ok());
  ASSERT_TRUE(r.SetBinary(RegRoot::CurrentUser, Key().c_str(), "MRUListEx", bytes).ok());

  std::string text;
  EXPECT_TRUE(r.QueryString(RegRoot::CurrentUser, Key("A\\B").c_str(), "TEXT", text).ok());  // names without case
  EXPECT_EQ(text, "caf\xC3\xA9");
  uint32_t count = 0;
  EXPECT_TRUE(r.QueryDword(RegRoot::CurrentUser, Key().c_str(), "Count", count).ok());
  EXPECT_EQ(count, 0xDEADBEEFu);
  std::vector<uint8_t> read;
  EXPECT_TRUE(r.QueryBinary(RegRoot::CurrentUser, Key().c_str(), "MRUListEx", read).ok());
  EXPECT_EQ(read, bytes);
  // Reading a DWORD as binary gives its four bytes, lowest first.
  EXPECT_TRUE(r.QueryBinary(RegRoot::CurrentUser, Key().c_str(), "Count", read).ok());
  EXPECT_EQ(read, (std::vector<uint8_t>{0xEF, 0xBE, 0xAD, 0xDE}));
}

TEST_P(RegistryEdgeTest, FailuresSayWhetherTheKeyOrTheValueIsMissing) {
  vm::RegistryEdge& r = Edge();
  ASSERT_TRUE(r.SetDword(RegRoot::CurrentUser, Key().c_str(), "Count", 7).ok());
  std::string text;
  uint32_t number = 0;
  struct Case {
    const char* what;
    RegStatus status;
    int error;
    bool atOpen;
  };
  // Each status carries an error code and atOpen: atOpen is true when opening the key failed, and
  // false when the key opened but the value was missing or of another type. The calls run while
  // the table is built, in the listed order, before any check.
  const Case cases[] = {
      {"missing key", r.QueryString(RegRoot::CurrentUser, Key("nope").c_str(), "x", text), vm::kRegNotFound, true},
      {"missing value", r.QueryString(RegRoot::CurrentUser, Key().c_str(), "x", text), vm::kRegNotFound, false},
      {"number read as text", r.QueryString(RegRoot::CurrentUser, Key().c_str(), "Count", text), vm::kRegInvalidData,
       false},
      {"delete a missing value", r.DeleteValue(RegRoot::CurrentUser, Key().c_str(), "x"), vm::kRegNotFound, false},
      {"delete a missing tree", r.DeleteTree(RegRoot::CurrentUser, Key("nope").c_str()), vm::kRegNotFound, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.status.error, c.error) << c.what;
    EXPECT_EQ(c.status.atOpen, c.atOpen) << c.what;
  }
  ASSERT_TRUE(r.SetString(RegRoot::CurrentUser, Key().c_str(), "Text", "t").ok());
  // Reading text as a number fails with the same invalid-data code as reading a number as text.
  EXPECT_EQ(r.QueryDword(RegRoot::CurrentUser, Key().c_str(), "Text", number).error, vm::kRegInvalidData);
}

TEST_P(RegistryEdgeTest, ListsAndDeletes) {
  vm::RegistryEdge& r = Edge();
  ASSERT_TRUE(r.SetString(RegRoot::CurrentUser, Key("One").c_str(), "v", "1").ok());
  ASSERT_TRUE(r.SetString(RegRoot::CurrentUser, Key("Two\\Deeper").c_str(), "v", "2").ok());
  ASSERT_TRUE(r.SetString(RegRoot::CurrentUser, Key().c_str(), "Name", "n").ok());
  ASSERT_TRUE(r.SetDword(RegRoot::CurrentUser, Key().c_str(), "Flags", 1).ok());

  std::vector<std::string> keys;
  ASSERT_TRUE(r.ListSubKeys(RegRoot::CurrentUser, Key().c_str(), keys).ok());
  std::sort(keys.begin(), keys.end());
  // Two\Deeper is not listed, because only direct subkeys are returned.
  EXPECT_EQ(keys, (std::vector<std::string>{"One", "Two"}));  // direct subkeys only
  std::vector<vm::RegValueInfo> values;
  ASSERT_TRUE(r.ListValues(RegRoot::CurrentUser, Key().c_str(), values).ok());
  std::vector<std::string> names;
  // Any type other than DWORD is labelled text here, which is enough to tell the two values apart.
  for (const auto& v : values) names.push_back(v.name + (v.type == vm::RegType::Dword ? ":dword" : ":text"));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Flags:dword", "Name:text"}));

  // The value name is given in another case, and afterwards only Flags remains.
  EXPECT_TRUE(r.DeleteValue(RegRoot::CurrentUser, Key().c_str(), "name").ok());
  ASSERT_TRUE(r.ListValues(RegRoot::CurrentUser, Key().c_str(), values).ok());
  EXPECT_EQ(values.size(), 1u);

  // DeleteTree removes the key together with its subkeys, so reading Two\Deeper and listing Two
  // both fail at open, while the sibling One is untouched.
  EXPECT_TRUE(r.DeleteTree(RegRoot::CurrentUser, Key("Two").c_str()).ok());
  std::string text;
  EXPECT_TRUE(r.QueryString(RegRoot::CurrentUser, Key("Two\\Deeper").c_str(), "v", text).atOpen);
  EXPECT_TRUE(r.QueryString(RegRoot::CurrentUser, Key("One").c_str(), "v", text).ok());
  EXPECT_TRUE(r.ListSubKeys(RegRoot::CurrentUser, Key("Two").c_str(), keys).atOpen);
}

INSTANTIATE_TEST_SUITE_P(Edges, RegistryEdgeTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           // The parameter names make the test names end in OfTheBuild or
                           // InMemory.
                           return info.param ? std::string("InMemory") : std::string("OfTheBuild");
                         });

}  // namespace
