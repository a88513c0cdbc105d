// The loader of the language data, as the lower layers ask for it: a rebuild
// after an unexpected failure, a reload after a script was recorded. The
// program's start-up puts its loader in place; without one, nothing is loaded.
#pragma once

namespace vm {

// Data-load flags.
enum LoadFlags : int {
  LOAD_CONTACTS = 1,
  LOAD_LEXICON = 2,
  LOAD_CATALOGUE = 4,
  LOAD_USER_FOLDER = 8,
  LOAD_COUNTING = 16,
  LOAD_EVERYTHING = LOAD_CONTACTS | LOAD_LEXICON | LOAD_CATALOGUE | LOAD_USER_FOLDER,
};

class DataLoader {
 public:
  virtual ~DataLoader() = default;
  // Loads the parts the flags name. 1 or -1 (the user was told).
  virtual int LoadData(int flags) = 0;
};

// The loader in place, with flags; -1 (logged) when there is none.
int LoadLanguageData(int flags);

// Rebuilds the templates and the catalogue after an unexpected failure.
void RebuildLanguageData();

}  // namespace vm
