// Compiling Lex.xml into the template tree.
//
// Sizing pass: every block is read into one scratch record; each pattern adds one
// to T and its token count to W; the stores are then allocated with spare room
// (T + 100 first-level nodes, W + 100 pool nodes, F + 1 records). Build pass: the
// stores are zeroed and refilled; nothing is allocated per node.
//
// A pattern is a list of blank-separated tokens. "[" opens a group of
// alternatives and "]" closes it; "|" only makes groups readable. Every word
// outside a group takes the next level; the words of a group share one level. A
// word is placed under every node the previous level reached, so
// "[ send | mail ] to *" makes two paths with their own "to" and "*" nodes.
#include "language/template_tree.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "language/envelope.h"
#include "language/vocabulary.h"
#include "support/ascii.h"
#include "support/files_edge.h"
#include "support/log.h"
#include "support/process_state.h"
#include "support/seam.h"
#include "support/tagged_line.h"
#include "support/text.h"

namespace vm {

namespace {

TreeSizes g_sizes;
int g_generation = 0;  // templates read so far; a new number at each reading of Lex.xml
std::vector<WordNode> g_first;  // first-level table, capacity T + 100
int g_firstUsed = 0;
std::vector<WordNode> g_pool;  // levels 1 and deeper, capacity W + 100
int g_poolUsed = 0;
std::vector<CmdTemplate> g_templates;  // F + 1 records
int g_templateCount = 0;
// Folded first word -> index in g_first, so that placing a first word does not
// scan the whole table (the table holds thousands of program names).
std::unordered_map<std::string, int> g_firstIndex;

// Children by word, for a parent with many of them: the program index hangs
// thousands of names under one word ("Microsoft", "Program"), and placing each
// would walk the whole sibling list. Made for a parent once its list grows past
// kIndexedChildren; the words are the children's own (pool nodes never move).
// First-level parents move when the level is sorted, so every index goes then.
constexpr int kIndexedChildren = 32;
struct ChildIndex {
  std::unordered_map<std::string_view, WordNode*> byWord;
  WordNode* last = nullptr;
};
std::unordered_map<const WordNode*, ChildIndex> g_childIndex;

// Templates whose pattern ends where a later one with other argument types
// ends ("what is *" as a search and as a calculation): the node carries the
// later, as with any pattern written twice, and the earlier stays reachable as
// its alternative, so that the parser can choose by what the words are. Kept by
// template, not by node: first-level nodes move when the level is sorted. The
// types are known only once a block's <Args> are read: till then a pair is
// unsettled, and a pair of the same types is a pattern written twice.
struct Alternative {
  const CmdTemplate* primary;
  CmdTemplate* alternative;
  const char* word;  // the end node's word, for the log; valid while Lex.xml is read
  bool settled;
};
std::vector<Alternative> g_alternatives;

void ForgetChildIndex() { std::unordered_map<const WordNode*, ChildIndex>().swap(g_childIndex); }

std::string_view NodeWord(const WordNode* node) {
  return std::string_view(node->Word, strnlen(node->Word, kNodeWordSize - 1));
}

const ProcessStateReset kReset([] {
  FreeTree();
  g_sizes = TreeSizes{};
});

// A rebuild of the program index alone keeps the tree: the marks of the last
// index would point at command lines that the new one overwrites, so they go
// first. A program that is gone leaves an unmarked path, which matches nothing.
void ClearCommandMarks() {
  for (int i = 0; i < g_firstUsed; ++i) g_first[i].Command = nullptr;
  for (int i = 0; i < g_poolUsed; ++i) g_pool[i].Command = nullptr;
}

// The key of g_firstIndex: the word as a node would hold it, folded.
std::string FoldWord(const char* w) { return LowerAscii(std::string_view(w, strnlen(w, kNodeWordSize - 1))); }

void EmptyTree() {
  std::fill(g_first.begin(), g_first.end(), WordNode{});
  std::fill(g_pool.begin(), g_pool.end(), WordNode{});
  g_firstUsed = 0;
  g_poolUsed = 0;
  g_firstIndex.clear();
  ForgetChildIndex();
  g_alternatives.clear();
}

bool SameTypes(const CmdTemplate& a, const CmdTemplate& b) {
  return memcmp(a.argTypes, b.argTypes, sizeof a.argTypes) == 0;
}

// record takes node's place as the template its path ends with; the earlier
// one (with its own alternatives) waits to be settled as record's alternative.
void MarkEnd(WordNode* node, CmdTemplate* record) {
  CmdTemplate* earlier = node->pTmplEntry;
  node->pTmplEntry = record;
  if (earlier == nullptr) return;
  if (earlier == record) {
    Log(2, LOG_FILE_AND_DEBUGGER, "Entry %s template already in use\n", node->Word);
    return;
  }
  for (Alternative& a : g_alternatives) {
    if (a.primary == earlier) a.primary = record;
  }
  g_alternatives.push_back(Alternative{record, earlier, node->Word, false});
}

// record's argument types are read: what it took the place of either stays as
// its alternative or, of the same types, was written twice.
void SettleAlternatives(const CmdTemplate* record) {
  for (size_t i = 0; i < g_alternatives.size();) {
    Alternative& a = g_alternatives[i];
    if (a.primary != record || a.settled) {
      ++i;
      continue;
    }
    if (SameTypes(*a.alternative, *record)) {
      Log(2, LOG_FILE_AND_DEBUGGER, "Entry %s template already in use\n", a.word);
      g_alternatives.erase(g_alternatives.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    Log(3, LOG_FILE_AND_DEBUGGER, "Entry %s also read by a template of other types\n", a.word);
    a.word = nullptr;
    a.settled = true;
    ++i;
  }
}

void SortFirstLevel() {
  // Children hang off first-level nodes by pointer and move with them; nothing
  // points at a first-level node itself.
  std::stable_sort(g_first.begin(), g_first.begin() + g_firstUsed,
                   [](const WordNode& a, const WordNode& b) { return CompareNoCase(a.Word, b.Word) < 0; });
  g_firstIndex.clear();
  for (int i = 0; i < g_firstUsed; ++i) g_firstIndex.emplace(FoldWord(g_first[i].Word), i);
  ForgetChildIndex();
}

int CountTokens(const char* text) {
  int n = 0;
  bool inToken = false;
  for (const char* p = text; *p != '\0'; ++p) {
    bool sep = *p == ' ' || *p == '\t' || *p == '\n';
    if (!sep && !inToken) ++n;
    inToken = !sep;
  }
  return n;
}

// The words a pattern puts at level 0: one, or each alternative of a leading group.
int CountFirstWords(const char* text) {
  std::string copy(text);
  char* save = nullptr;
  int count = 0;
  bool group = false;
  for (char* token = strtok_r(copy.data(), " ", &save); token != nullptr; token = strtok_r(nullptr, " ", &save)) {
    if (token[0] == '[') {
      group = true;
      continue;
    }
    if (token[0] == ']') break;
    if (token[0] != '|') ++count;
    if (!group) break;
  }
  return count;
}

// Places word w at level 0; nullptr when the table is full. The table is sized
// for every first word counted at start-up, alternatives of a leading group
// included, plus spare room for what is added later.
WordNode* PlaceFirst(const char* w) {
  auto it = g_firstIndex.find(FoldWord(w));
  if (it != g_firstIndex.end()) return &g_first[it->second];
  if (g_firstUsed >= static_cast<int>(g_first.size())) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Num of first entries is more than %d\n", static_cast<int>(g_first.size()));
    return nullptr;
  }
  WordNode& node = g_first[g_firstUsed];
  node = WordNode{};
  CopyBounded(node.Word, sizeof node.Word, w);
  g_firstIndex.emplace(FoldWord(w), g_firstUsed);
  ++g_firstUsed;
  return &node;
}

// The child of parent named w (case-sensitive), created when missing; nullptr
// when the pool is full.
WordNode* PlaceChild(WordNode* parent, const char* w, int level) {
  const std::string_view word(w, strnlen(w, kNodeWordSize - 1));
  WordNode* last = nullptr;
  auto indexed = g_childIndex.find(parent);
  if (indexed != g_childIndex.end()) {
    auto found = indexed->second.byWord.find(word);
    if (found != indexed->second.byWord.end()) return found->second;
    last = indexed->second.last;
  } else {
    int count = 0;
    for (WordNode* c = parent->pChild; c != nullptr; c = c->pNeighbor) {
      if (NodeWord(c) == word) return c;
      last = c;
      ++count;
    }
    if (count >= kIndexedChildren) {
      ChildIndex& index = g_childIndex[parent];
      // The first child of a word wins, as the walk above finds it.
      for (WordNode* c = parent->pChild; c != nullptr; c = c->pNeighbor) index.byWord.emplace(NodeWord(c), c);
      index.last = last;
      indexed = g_childIndex.find(parent);
    }
  }
  if (g_poolUsed >= g_sizes.words || g_poolUsed >= static_cast<int>(g_pool.size())) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Num Of pool Entries is more than %d\n", g_sizes.words);
    return nullptr;
  }
  WordNode* node = &g_pool[g_poolUsed++];
  *node = WordNode{};
  node->WordPos = level;
  CopyBounded(node->Word, sizeof node->Word, w);
  if (last == nullptr) {
    parent->pChild = node;
  } else {
    last->pNeighbor = node;
  }
  if (indexed != g_childIndex.end()) {
    indexed->second.byWord.emplace(NodeWord(node), node);
    indexed->second.last = node;
  }
  return node;
}

struct LevelList {
  WordNode* nodes[kMaxNodesPerLevel];
  int count = 0;
};

// Adds node to a level's list; false (logged) when the list is full.
bool AddToLevel(LevelList& list, WordNode* node, int level) {
  for (int i = 0; i < list.count; ++i) {
    if (list.nodes[i] == node) return true;  // two alternatives may reach one first word
  }
  if (list.count >= kMaxNodesPerLevel) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Error to %d many entries in Level %d\n", kMaxNodesPerLevel, level);
    return false;
  }
  list.nodes[list.count++] = node;
  return true;
}

bool HasChild(const WordNode* parent, const char* w) {
  for (const WordNode* c = parent->pChild; c != nullptr; c = c->pNeighbor) {
    if (strncmp(c->Word, w, kNodeWordSize - 1) == 0) return true;
  }
  return false;
}

enum class LexState { Block, Command, Template, Args, End, Recovery };

}  // namespace

int ParseTemplate(CmdTemplate* record, const char* text, const char* commandLine, bool sizing) {
  if (text == nullptr) return 1;
  if (sizing) {
    ++g_sizes.templates;
    g_sizes.words += CountTokens(text);
    g_sizes.firstWords += CountFirstWords(text);
    return 1;
  }
  LevelList levels[kMaxTemplateLevels + 1];
  int level = 0;
  bool group = false;
  std::string copy(text);
  char* save = nullptr;
  for (char* token = strtok_r(copy.data(), " ", &save); token != nullptr; token = strtok_r(nullptr, " ", &save)) {
    if (token[0] == '[') {
      group = true;
    } else if (token[0] == ']') {
      group = false;
    } else if (token[0] != '|') {
      if (level == kMaxTemplateLevels) {
        Log(1, LOG_FILE_AND_DEBUGGER, "The Command have more than %d words\n", kMaxTemplateLevels);
        return 0;
      }
      if (level == 0) {
        if (levels[0].count >= kMaxNodesPerLevel) {
          Log(1, LOG_FILE_AND_DEBUGGER, "Error to %d many entries in Level %d\n", kMaxNodesPerLevel, 0);
        } else {
          WordNode* node = PlaceFirst(token);
          if (node == nullptr) return 1;  // the table is full: the pattern is dropped
          AddToLevel(levels[0], node, 0);
        }
      } else {
        const LevelList& parents = levels[level - 1];
        for (int i = 0; i < parents.count; ++i) {
          // A full level list refuses the node before it is linked anywhere.
          if (levels[level].count >= kMaxNodesPerLevel && !HasChild(parents.nodes[i], token)) {
            Log(1, LOG_FILE_AND_DEBUGGER, "Error to %d many entries in Level %d\n", kMaxNodesPerLevel, level);
            continue;
          }
          WordNode* node = PlaceChild(parents.nodes[i], token, level);
          if (node != nullptr) AddToLevel(levels[level], node, level);
        }
      }
    }
    if (!group && level < kMaxTemplateLevels) {
      ++level;
      levels[level].count = 0;
    }
  }
  if (level == 0) return 1;
  const LevelList& last = levels[level - 1];
  for (int i = 0; i < last.count; ++i) {
    WordNode* node = last.nodes[i];
    if (record != nullptr) {
      if (node->Command != nullptr) Log(2, LOG_FILE_AND_DEBUGGER, "Entry %s template already in use\n", node->Word);
      MarkEnd(node, record);
    }
    if (commandLine != nullptr) {
      if (node->pTmplEntry != nullptr || node->Command != nullptr) {
        Log(2, LOG_FILE_AND_DEBUGGER, "Entry %s template already in use\n", node->Word);
      }
      node->Command = commandLine;
    }
  }
  return 1;
}

int ReadLex(const char* path, bool sizing) {
  FilePtr file = OpenFileUtf8(path, "rb");
  if (!file) {
    Log(1, LOG_FILE_AND_DEBUGGER, "error openning %s for reading\n", path);
    return -1;
  }
  CmdTemplate scratch{};
  if (!sizing) {
    std::fill(g_templates.begin(), g_templates.end(), CmdTemplate{});
    g_templateCount = 0;
  }
  int blockIndex = 0;
  LexState state = LexState::Block;
  CmdTemplate* record = nullptr;
  EnvelopeFileReader lines(file.get());
  char* line;
  int lineNumber;
  while (lines.Next(line, lineNumber)) {
    if (state == LexState::Recovery) {
      if (strstr(line, "<CmdTemplate>") != nullptr) state = LexState::Command;
      continue;
    }
    bool ok = false;
    switch (state) {
      case LexState::Block:
        ok = strstr(line, "<CmdTemplate>") != nullptr;
        state = LexState::Command;
        break;
      case LexState::Command: {
        const char* value = GetTagValue("<Command>", line);
        if (value == nullptr) break;
        int32_t command = GetKeyByStr(value, kCommandTypes);
        if (command < 0) break;
        if (sizing) {
          record = &scratch;
        } else if (blockIndex < static_cast<int>(g_templates.size())) {
          record = &g_templates[blockIndex];
        } else {
          break;  // more blocks than counted at start-up
        }
        *record = CmdTemplate{};
        record->index = blockIndex;
        record->command = command;
        ok = true;
        state = LexState::Template;
        break;
      }
      case LexState::Template: {
        const char* value = GetTagValue("<Template>", line);
        if (value == nullptr) break;
        CopyBounded(record->text, sizeof record->text, value);
        ParseTemplate(record, record->text, nullptr, sizing);
        ok = true;
        state = LexState::Args;
        break;
      }
      case LexState::Args: {
        char* value = GetTagValue("<Args>", line);
        if (value == nullptr) break;
        int count = 0;
        ok = true;
        char* save = nullptr;
        for (char* name = strtok_r(value, " ", &save); name != nullptr; name = strtok_r(nullptr, " ", &save)) {
          if (count == 4) {
            Log(1, LOG_FILE_AND_DEBUGGER, "Error %d to many tokens\n", count + 1);
            ok = false;
            break;
          }
          int32_t type = GetKeyByStr(name, kArgTypes);
          if (type < 0) {
            ok = false;
            break;
          }
          record->argTypes[count++] = type;
        }
        if (ok && !sizing) SettleAlternatives(record);
        state = LexState::End;
        break;
      }
      case LexState::End:
        if (strstr(line, "</CmdTemplate>") != nullptr) {
          ok = true;
          ++blockIndex;
          state = LexState::Block;
        } else {
          Log(1, LOG_FILE_AND_DEBUGGER, "Error cant find Template %d end \n", blockIndex);
        }
        break;
      case LexState::Recovery:
        break;
    }
    if (!ok) {
      Log(1, LOG_FILE_AND_DEBUGGER, "Error in %s Line %d\n", path, lineNumber);
      state = LexState::Recovery;
    }
  }
  if (sizing) {
    g_sizes.blocks = blockIndex;
  } else {
    g_templateCount = blockIndex;
    SortFirstLevel();
  }
  return blockIndex;
}

void ResetTreeSizes() { g_sizes = TreeSizes{}; }

const char* AllocTreeStores() {
  FreeTree();
  const char* failed = nullptr;
  try {
    failed = "Failed to alloc pool\n";
    g_pool.assign(static_cast<size_t>(g_sizes.words) + 100, WordNode{});
    failed = "Failed to alloc Lex entries\n";
    g_first.assign(static_cast<size_t>(std::max(g_sizes.templates, g_sizes.firstWords)) + 100, WordNode{});
    failed = "Failed to alloc Templates\n";
    g_templates.assign(static_cast<size_t>(g_sizes.blocks) + 1, CmdTemplate{});
  } catch (const std::bad_alloc&) {
    FreeTree();
    return failed;
  }
  return nullptr;
}

int ReadTemplates(const char* lexPath) {
  EmptyTree();
  ++g_generation;
  return ReadLex(lexPath, false) < 0 ? -1 : 1;
}

void ForgetProgramMarks() { ClearCommandMarks(); }

void FinishTree() { SortFirstLevel(); }

void FreeTree() {
  ++g_generation;  // what was made from the templates is stale
  std::vector<WordNode>().swap(g_first);
  std::vector<WordNode>().swap(g_pool);
  std::vector<CmdTemplate>().swap(g_templates);
  g_firstIndex.clear();
  ForgetChildIndex();
  g_alternatives.clear();
  g_firstUsed = 0;
  g_poolUsed = 0;
  g_templateCount = 0;
}

int TreeGeneration() { return g_generation; }

std::vector<std::string> PatternTokens(const char* text) {
  std::vector<std::string> tokens;
  for (const char* p = text != nullptr ? text : "";;) {
    while (*p == ' ') ++p;
    if (*p == '\0') return tokens;
    const char* end = p;
    while (*end != '\0' && *end != ' ') ++end;
    tokens.emplace_back(p, static_cast<size_t>(end - p));
    p = end;
  }
}

int TemplatesEndingAt(const WordNode* node, CmdTemplate** out, int capacity) {
  if (node == nullptr || node->pTmplEntry == nullptr || capacity < 1) return 0;
  int n = 0;
  out[n++] = node->pTmplEntry;
  for (const Alternative& a : g_alternatives) {
    if (a.settled && a.primary == node->pTmplEntry && n < capacity) out[n++] = a.alternative;
  }
  return n;
}

WordNode* FindFirstWord(const char* word) {
  if (word == nullptr) return nullptr;
  char key[kNodeWordSize];
  CopyBounded(key, sizeof key, word);
  int lo = 0;
  int hi = g_firstUsed - 1;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    int c = CompareNoCase(g_first[mid].Word, key);
    if (c == 0) return &g_first[mid];
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  return nullptr;
}

bool FindFirstPrefix(const char* prefix, WordNode** first, WordNode** last) {
  if (prefix == nullptr || g_firstUsed == 0) return false;
  char key[kNodeWordSize];
  CopyBounded(key, sizeof key, prefix);
  size_t n = strlen(key);
  auto prefixCompare = [&](const WordNode& node) { return CompareNoCase(node.Word, key, n); };
  int lo = 0;
  int hi = g_firstUsed - 1;
  int found = -1;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    int c = prefixCompare(g_first[mid]);
    if (c == 0) {
      found = mid;
      break;
    }
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
    }
  }
  if (found < 0) return false;
  int a = found;
  int b = found;
  while (a > 0 && prefixCompare(g_first[a - 1]) == 0) --a;
  while (b + 1 < g_firstUsed && prefixCompare(g_first[b + 1]) == 0) ++b;
  *first = &g_first[a];
  *last = &g_first[b] + 1;
  return true;
}

const TreeSizes& GetTreeSizes() { return g_sizes; }
int FirstLevelCount() { return g_firstUsed; }
WordNode* FirstLevelNode(int index) { return index >= 0 && index < g_firstUsed ? &g_first[index] : nullptr; }
int PoolUsed() { return g_poolUsed; }
int TemplateCount() { return g_templateCount; }
CmdTemplate* TemplateRecord(int index) {
  return index >= 0 && index < static_cast<int>(g_templates.size()) ? &g_templates[index] : nullptr;
}

}  // namespace vm
