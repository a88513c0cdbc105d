// The language table and its lookups. Names are matched by substring so that a
// user may type "french" for "french (standard) " or "swiss" for the first Swiss
// row; the row order therefore decides which variant a short name means.
#include "arguments/language_table.h"

#include <cstring>

#include "arguments/keyboard_layout_edge.h"
#include "support/ascii.h"
#include "support/seam.h"

namespace vm {

namespace {

// Row order decides which row a short name finds, because LanguageIndexByName returns the first
// row that contains the text. "swiss" finds "german (swiss) " before the French and Italian Swiss
// rows, and "english" finds the United States row. The array holds kLanguageRows + 1 entries, so
// the end mark with id -1 sits at index kLanguageRows and stops every scan. A row with an empty
// code still counts as found.
constexpr LanguageRow kLanguageTable[kLanguageRows + 1] = {
    {0x0000, "language neutral ", "en"},
    {0x0400, "process default language ", "en"},
    {0x0401, "arabic (saudi arabia) ", "ar"},
    {0x0801, "arabic (iraq) ", "ar"},
    {0x0C01, "arabic (egypt) ", "ar"},
    {0x1001, "arabic (libya) ", "ar"},
    {0x1401, "arabic (algeria) ", "ar"},
    {0x1801, "arabic (morocco) ", "ar"},
    {0x1C01, "arabic (tunisia) ", "ar"},
    {0x2001, "arabic (oman) ", "ar"},
    {0x2401, "arabic (yemen) ", "ar"},
    {0x2801, "arabic (syria) ", "ar"},
    {0x2C01, "arabic (jordan) ", "ar"},
    {0x3001, "arabic (lebanon) ", "ar"},
    {0x3401, "arabic (kuwait) ", "ar"},
    {0x3801, "arabic (u.a.e.) ", "ar"},
    {0x3C01, "arabic (bahrain) ", "ar"},
    {0x4001, "arabic (qatar) ", "ar"},
    {0x0402, "bulgarian ", "bg"},
    {0x0403, "catalan ", "es"},
    {0x0404, "chinese (taiwan region) ", "zh-tw"},
    {0x0804, "chinese (prc) ", "zh-cn"},
    {0x0C04, "chinese (hong kong sar, prc) ", "zh-cn"},
    {0x1004, "chinese (singapore) ", "zh-cn"},
    {0x0405, "czech ", "cs"},
    {0x0406, "danish ", "da"},
    {0x0407, "german (standard) ", "de"},
    {0x0807, "german (swiss) ", "de"},
    {0x0C07, "german (austrian) ", "de"},
    {0x1007, "german (luxembourg) ", "de"},
    {0x1407, "german (liechtenstein) ", "de"},
    {0x0408, "greek ", "el"},
    {0x0409, "english (united states) ", "en"},
    {0x0809, "english (united kingdom) ", "en"},
    {0x0C09, "english (australian) ", "en"},
    {0x1009, "english (canadian) ", "en"},
    {0x1409, "english (new zealand) ", "en"},
    {0x1809, "english (ireland) ", "en"},
    {0x1C09, "english (south africa) ", "en"},
    {0x2009, "english (jamaica) ", "en"},
    {0x2409, "english (caribbean) ", "en"},
    {0x2809, "english (belize) ", "en"},
    {0x2C09, "english (trinidad) ", "en"},
    {0x040A, "spanish (traditional sort) ", "es"},
    {0x080A, "spanish (mexican) ", "es"},
    {0x0C0A, "spanish (modern sort) ", "es"},
    {0x100A, "spanish (guatemala) ", "es"},
    {0x140A, "spanish (costa rica) ", "es"},
    {0x180A, "spanish (panama) ", "es"},
    {0x1C0A, "spanish (dominican republic) ", "es"},
    {0x200A, "spanish (venezuela) ", "es"},
    {0x240A, "spanish (colombia) ", "es"},
    {0x280A, "spanish (peru) ", "es"},
    {0x2C0A, "spanish (argentina) ", "es"},
    {0x300A, "spanish (ecuador) ", "es"},
    {0x340A, "spanish (chile) ", "es"},
    {0x380A, "spanish (uruguay) ", "es"},
    {0x3C0A, "spanish (paraguay) ", "es"},
    {0x400A, "spanish (bolivia) ", "es"},
    {0x440A, "spanish (el salvador) ", "es"},
    {0x480A, "spanish (honduras) ", "es"},
    {0x4C0A, "spanish (nicaragua) ", "es"},
    {0x500A, "spanish (puerto rico) ", "es"},
    {0x040B, "finnish ", "fi"},
    {0x040C, "french (standard) ", "fr"},
    {0x080C, "french (belgian) ", "fr"},
    {0x0C0C, "french (canadian) ", "fr"},
    {0x100C, "french (swiss) ", "fr"},
    {0x140C, "french (luxembourg) ", "fr"},
    {0x040D, "hebrew ", "he"},
    {0x040E, "hungarian ", "hu"},
    {0x040F, "icelandic ", "en"},
    {0x0410, "italian (standard) ", "it"},
    {0x0810, "italian (swiss) ", "it"},
    {0x0411, "japanese ", "ja"},
    {0x0412, "korean ", "ko"},
    {0x0812, "korean (johab) ", "ko"},
    {0x0413, "dutch (standard) ", "nl"},
    {0x0813, "dutch (belgian) ", "nl"},
    {0x0414, "norwegian (bokmal) ", "no"},
    {0x0814, "norwegian (nynorsk) ", "no"},
    {0x0415, "polish ", "pl"},
    {0x0416, "portuguese (brazilian) ", "pt"},
    {0x0816, "portuguese (standard) ", "pt"},
    {0x0418, "romanian ", "ro"},
    {0x0419, "russian ", "ru"},
    {0x041A, "croatian ", ""},
    {0x081A, "serbian (latin) ", ""},
    {0x0C1A, "serbian (cyrillic) ", ""},
    {0x041B, "slovak ", ""},
    {0x041C, "albanian ", ""},
    {0x041D, "swedish ", "sv"},
    {0x081D, "swedish (finland) ", "sv"},
    {0x041E, "thai ", ""},
    {0x041F, "turkish ", ""},
    {0x0421, "indonesian ", ""},
    {0x0422, "ukrainian ", ""},
    {0x0423, "belarusian ", ""},
    {0x0424, "slovenian ", ""},
    {0x0425, "estonian ", ""},
    {0x0426, "latvian ", ""},
    {0x0427, "lithuanian ", ""},
    {0x0429, "farsi ", ""},
    {0x042A, "vietnamese ", ""},
    {0x042D, "basque ", ""},
    {0x0436, "afrikaans ", ""},
    {0x0438, "faeroese ", ""},
    {-1, "", ""},
};

// Longest part of a typed name that takes part in the search.
constexpr size_t kNameSearchMax = 63;

}  // namespace

const LanguageRow* LanguageRowAt(int index) {
  // The end mark, at index kLanguageRows, is never handed out as a row.
  if (index < 0 || index >= kLanguageRows) return nullptr;
  return &kLanguageTable[index];
}

int LanguageIndexByName(const char* name) {
  // An empty text would be found in every row and name the first one: it names
  // no language at all.
  if (name == nullptr || name[0] == '\0') return -1;
  // Only the first 63 bytes of the typed name are searched. They are folded to lower case because
  // every table name is lower case, so "French" finds "french (standard) ".
  char lower[kNameSearchMax + 1];
  size_t n = 0;
  for (; n < kNameSearchMax && name[n] != '\0'; ++n) lower[n] = FoldAscii(name[n]);
  lower[n] = '\0';
  // This is a linear scan in table order, and the first row whose name contains the folded text
  // wins. The trailing blank in each name lets "thai " match only a whole "thai ".
  for (int i = 0; kLanguageTable[i].id != -1; ++i) {
    if (strstr(kLanguageTable[i].name, lower) != nullptr) return i;
  }
  return -1;
}

int LanguageIndexById(int32_t identifier) {
  // The match is exact and also reaches the rows with ids 0x0000 and 0x0400, so a layout reporting
  // either of those is found as well.
  for (int i = 0; kLanguageTable[i].id != -1; ++i) {
    if (kLanguageTable[i].id == identifier) return i;
  }
  return -1;
}

const char* LanguageCode(const char* name) {
  int row = LanguageIndexByName(name);
  // The result can be empty or nullptr. "croatian" gives "" because its row exists without a code,
  // while a name with no row gives nullptr.
  return row < 0 ? nullptr : kLanguageTable[row].code;
}

const char* OtherKeyboardLanguageCode(const char* name) {
  // The named language must have a row; otherwise there is nothing to compare the layouts against.
  int row = LanguageIndexByName(name);
  if (row < 0) return nullptr;
  // Rows are compared, not codes: a British layout is "other" than US English.
  for (uint16_t language : Seam<KeyboardLayoutEdge>::Get().LayoutLanguages()) {
    int other = LanguageIndexById(language);
    // Two English rows count as different languages here, so a United Kingdom layout beside
    // "english" yields "en", the same code as the named language.
    if (other >= 0 && other != row) return kLanguageTable[other].code;
  }
  return nullptr;
}

}  // namespace vm
