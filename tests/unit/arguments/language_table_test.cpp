#include "arguments/language_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(LanguageTableTest, HoldsItsRowsInOrderWithLowerCaseNamesEndingInOneBlank) {
  ASSERT_NE(vm::LanguageRowAt(0), nullptr);
  EXPECT_EQ(vm::LanguageRowAt(0)->id, 0x0000);
  EXPECT_STREQ(vm::LanguageRowAt(0)->name, "language neutral ");
  EXPECT_STREQ(vm::LanguageRowAt(0)->code, "en");
  ASSERT_NE(vm::LanguageRowAt(106), nullptr);
  EXPECT_EQ(vm::LanguageRowAt(106)->id, 0x0438);
  EXPECT_STREQ(vm::LanguageRowAt(106)->name, "faeroese ");
  EXPECT_STREQ(vm::LanguageRowAt(106)->code, "");
  EXPECT_EQ(vm::LanguageRowAt(107), nullptr);
  EXPECT_EQ(vm::LanguageRowAt(-1), nullptr);

  for (int i = 0; i < vm::kLanguageRows; ++i) {
    const vm::LanguageRow* row = vm::LanguageRowAt(i);
    std::string name = row->name;
    SCOPED_TRACE(name);
    ASSERT_GE(name.size(), 2u);
    EXPECT_EQ(name.back(), ' ');
    EXPECT_NE(name[name.size() - 2], ' ');
    for (char c : name) EXPECT_FALSE(c >= 'A' && c <= 'Z');
    EXPECT_LE(std::strlen(row->code), 5u);
    EXPECT_GE(row->id, 0);
    EXPECT_LE(row->id, 0xFFFF);
    // Identifiers are unique, so the lookup by identifier finds every row.
    EXPECT_EQ(vm::LanguageIndexById(row->id), i);
  }
}

struct NameCase {
  const char* name;
  int32_t id;  // of the row found; -1 for none
  const char* code;
};

TEST(LanguageTableTest, NameFindsTheFirstRowContainingIt) {
  const NameCase cases[] = {
      {"english", 0x0409, "en"},     // "english (united states) ", the first English row
      {"chinese", 0x0404, "zh-tw"},  // "chinese (taiwan region) "
      {"swiss", 0x0807, "de"},       // "german (swiss) " comes before the French and Italian ones
      {"FRENCH", 0x040C, "fr"},      // letter case does not count
      {"French (Canadian)", 0x0C0C, "fr"},
      {"russian", 0x0419, "ru"},
      {"russian ", 0x0419, "ru"},  // the trailing blank is part of the name
      {"croatian", 0x041A, ""},    // known, without a code
      {"catalan", 0x0403, "es"},
      {"icelandic", 0x040F, "en"},
      {"arabic", 0x0401, "ar"},
      {"neutral", 0x0000, "en"},
      {"klingon", -1, nullptr},
      {"", -1, nullptr},  // an empty text names no language
      {"english (united states) and more", -1, nullptr},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    int row = vm::LanguageIndexByName(c.name);
    if (c.id < 0) {
      EXPECT_EQ(row, -1);
      EXPECT_EQ(vm::LanguageCode(c.name), nullptr);
    } else {
      ASSERT_GE(row, 0);
      EXPECT_EQ(vm::LanguageRowAt(row)->id, c.id);
      ASSERT_NE(vm::LanguageCode(c.name), nullptr);
      EXPECT_STREQ(vm::LanguageCode(c.name), c.code);
    }
  }
  EXPECT_EQ(vm::LanguageIndexByName(nullptr), -1);
}

TEST(LanguageTableTest, AVeryLongNameIsSearchedWithoutOverrunAndFindsNothing) {
  std::string longName(300, 'e');
  EXPECT_EQ(vm::LanguageIndexByName(longName.c_str()), -1);
}

TEST(LanguageTableTest, IdentifierFindsExactlyItsRow) {
  struct {
    int32_t id;
    const char* name;
  } const cases[] = {
      {0x0419, "russian "},
      {0x0809, "english (united kingdom) "},
      {0x0C04, "chinese (hong kong sar, prc) "},
      {0x500A, "spanish (puerto rico) "},
      {0x0400, "process default language "},
  };
  for (const auto& c : cases) {
    int row = vm::LanguageIndexById(c.id);
    ASSERT_GE(row, 0) << c.name;
    EXPECT_STREQ(vm::LanguageRowAt(row)->name, c.name);
  }
  EXPECT_EQ(vm::LanguageIndexById(0x9999), -1);
  EXPECT_EQ(vm::LanguageIndexById(-1), -1);  // the end mark is no row
  EXPECT_EQ(vm::LanguageIndexById(0x0417), -1);
}

}  // namespace
