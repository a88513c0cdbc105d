// Building the language tables: the template tree from "\Lex.xml", and the
// program index, whose names go both into the tree (typing a whole name runs it)
// and into the program matcher (a few letters of any word find it).
#pragma once

namespace vm {

// Sizing pass (sizing true): counts Lex.xml (when lexPath is given) and the
// program index (when programFolder is given: the user's own folder, or "" for
// none) and allocates the stores. Build pass: with lexPath, empties the tree and
// reads Lex.xml into it; with programFolder, refills the command lines and indexes
// the programs into the tree and the matcher; then sorts the first level. 1 or -1.
int InitParser(const char* lexPath, const char* programFolder, bool sizing);
// Releases the tree, the command lines and the matcher's tables.
void FreeParser();

}  // namespace vm
