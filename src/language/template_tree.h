// The template tree: every sentence pattern of "\Lex.xml" ("send mail to * about *")
// compiled into one word tree. First words sit in a table sorted case-insensitively
// for binary search; deeper words are short sibling lists. The node at the end of
// a pattern's path carries its CmdTemplate. All stores are sized once, at start-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// CompareNoCase is the order of the first-level table.
#include "support/ascii.h"

namespace vm {

inline constexpr int kMaxTemplateLevels = 10;
inline constexpr int kMaxNodesPerLevel = 20;
inline constexpr size_t kNodeWordSize = 32;  // 31 bytes and the terminator

struct CmdTemplate {
  int32_t index;        // running number of the block in the file
  int32_t command;      // CM_ value
  int32_t builtIn;      // 1 for the built-in records
  char text[260];       // the pattern (the command line for the built-in shell record)
  int32_t argTypes[4];  // ARG_ types in capture order, ended by ARG_NONE
};

struct WordNode {
  int32_t WordPos;  // level: 0 for first words
  char Word[kNodeWordSize];
  int32_t meaning;  // WOM_ value
  WordNode* pChild;
  WordNode* pNeighbor;
  CmdTemplate* pTmplEntry;  // set where a template's path ends
  const char* Command;      // set where an indexed program's path ends
};

// Counters of the sizing pass.
struct TreeSizes {
  int32_t templates;   // T: templates and programs counted
  int32_t words;       // W: words counted in them
  int32_t blocks;      // F: template blocks of Lex.xml
  int32_t firstWords;  // first words of all patterns (a group gives several)
};

// The stores are sized by a counting pass: ResetTreeSizes, then the counting
// ReadLex and ParseTemplate calls, then AllocTreeStores (nullptr, or the log
// line of the store that could not be had; all are freed then). A build pass
// reads the templates afresh (ReadTemplates) or keeps them and only forgets
// which nodes name programs (ForgetProgramMarks), compiles the program names,
// and ends with FinishTree, which sorts the first level.
void ResetTreeSizes();
const char* AllocTreeStores();
// Empties the tree and reads Lex.xml into it; 1 or -1.
int ReadTemplates(const char* lexPath);
void ForgetProgramMarks();
void FinishTree();
void FreeTree();
// Reads Lex.xml; the number of complete blocks, or -1.
int ReadLex(const char* path, bool sizing);
// Compiles one pattern; 0 when it has too many word positions, else 1.
int ParseTemplate(CmdTemplate* record, const char* text, const char* commandLine, bool sizing);

// First-level lookups: a whole word, case-insensitively, or the range [first,
// last) of first words that begin with prefix.
WordNode* FindFirstWord(const char* word);
bool FindFirstPrefix(const char* prefix, WordNode** first, WordNode** last);

// The tokens of a pattern as written, cut at blanks: words, "*", and the "[",
// "|" and "]" of groups.
std::vector<std::string> PatternTokens(const char* text);

// The templates whose patterns end at node: the one it carries first, then those
// of the same pattern with other argument types. The count written to out.
int TemplatesEndingAt(const WordNode* node, CmdTemplate** out, int capacity);

// A number that changes whenever the templates are read again, for whoever
// keeps something made from them.
int TreeGeneration();

// Views of the stores, for the parser, completion and tests.
const TreeSizes& GetTreeSizes();
int FirstLevelCount();
WordNode* FirstLevelNode(int index);
int PoolUsed();
int TemplateCount();
CmdTemplate* TemplateRecord(int index);

}  // namespace vm
