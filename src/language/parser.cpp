// The parser's walk is greedy and never backtracks: among the children of the
// current node an exact word beats "*"; a "*" node collects every word up to the
// first one that equals one of its own children; argument indexes stop at 3. A
// node that carries an indexed program's command line takes the rest of the
// sentence as that program's argument.
#include "language/parser.h"

#include <cstring>
#include <exception>

#include "support/log.h"
#include "support/text.h"

namespace vm {

ParseSession g_ParseSession;
bool g_RebuildLanguageData = false;

namespace {

CmdTemplate g_builtIns[3] = {
    {0, CM_SHELL, 1, "", {ARG_FREE, ARG_NONE, ARG_NONE, ARG_NONE}},
    {0, CM_CALC, 1, "EmptyCalc", {ARG_CALC_INPUT, ARG_NONE, ARG_NONE, ARG_NONE}},
    {0, CM_BROWSE, 1, "EmptyBroser", {ARG_URL, ARG_NONE, ARG_NONE, ARG_NONE}},
};

// The words of the sentence point into this working copy.
char g_workCopy[260];

bool IsStar(const WordNode* node) { return strcmp(node->Word, "*") == 0; }

bool SameWord(const char* word, const WordNode* node) { return CompareNoCase(word, node->Word) == 0; }

void NotInLexicon(ParseSession& parse, int level, const char* word) {
  Log(level, LOG_FILE_AND_DEBUGGER, "ParseCommand:: %s not in Lexicon\n", word);
  ClearArgs(parse);
}

}  // namespace

CmdTemplate* BuiltInTemplateRecord(BuiltInTemplate which) { return &g_builtIns[which]; }

int ChopWords(char* words[], char* sentence) {
  int count = 0;
  char* p = sentence;
  while (*p != '\0') {
    while (*p == ' ' || *p == '\t' || *p == '\n') *p++ = '\0';
    if (*p == '\0') break;
    if (count == kMaxWords) {
      Log(1, LOG_FILE_AND_DEBUGGER, "ChopWords: To many words\n");
      return -1;
    }
    words[count++] = p;
    while (*p != '\0' && *p != ' ' && *p != '\t' && *p != '\n') ++p;
  }
  words[count] = nullptr;
  return count;
}

void FillArg(ParseSession& parse, int index, const char* word) {
  Log(3, LOG_FILE_AND_DEBUGGER, "FillArg in %d\n", index);
  if (index < 0 || index >= kMaxArgs) return;
  ArgValue& arg = parse.args[index];
  if (word == nullptr) {
    arg.text[0] = '\0';
    arg.filled = 0;
    return;
  }
  // A value longer than its field keeps what fits.
  if (arg.text[0] != '\0') AppendBounded(arg.text, sizeof arg.text, " ");
  AppendBounded(arg.text, sizeof arg.text, word);
  arg.filled = 1;
}

void ClearArgs(ParseSession& parse) { memset(parse.args, 0, sizeof parse.args); }

CmdTemplate* ParseCommand(ParseSession& parse) {
  WordNode* current = nullptr;
  WordNode* collecting = nullptr;
  WordNode* tookRest = nullptr;
  bool freeText = false;
  int a = 0;
  int level = 0;
  const int count = parse.wordCount;
  for (int i = 0; i < count; ++i) {
    const char* w = parse.words[i];
    if (level == 0) {
      current = FindFirstWord(w);
      if (current == nullptr) {
        WordNode* star = FindFirstWord("*");
        if (star == nullptr) {
          NotInLexicon(parse, 1, parse.words[0]);
          return nullptr;
        }
        collecting = star;
        freeText = true;
      }
    } else {
      if (current == nullptr) break;
      bool scan = true;
      if (current->pChild == nullptr) {
        if (!freeText) {
          if (tookRest == nullptr) {
            NotInLexicon(parse, 1, w);
            return nullptr;
          }
          break;
        }
        if (current->pTmplEntry != nullptr || current->Command != nullptr) {
          FillArg(parse, a, w);
          continue;
        }
        scan = true;  // it finds nothing below
      }
      if (scan) {
        if (!freeText) collecting = nullptr;
        WordNode* parent = current;
        current = nullptr;
        for (WordNode* c = parent->pChild; c != nullptr; c = c->pNeighbor) {
          if (SameWord(w, c)) {
            current = c;
            if (freeText && !IsStar(c)) {
              freeText = false;
              if (a < kMaxArgs - 1) ++a;
              collecting = nullptr;
            }
            break;
          }
          if (!freeText && IsStar(c)) {
            FillArg(parse, a, nullptr);
            collecting = c;
          }
        }
      }
    }
    // Step 4: the collecting node takes the word, or the node found goes on.
    if (current == nullptr && collecting != nullptr) {
      current = collecting;
      freeText = true;
      FillArg(parse, a, w);
    } else if (current != nullptr) {
      if (freeText) {
        if (a < kMaxArgs - 1) ++a;
        freeText = false;
      }
      if (current->Command != nullptr) {
        FillArg(parse, a, nullptr);
        for (int j = i + 1; j < count; ++j) FillArg(parse, a, parse.words[j]);
        tookRest = current;
      }
    }
    if (!freeText || i == 0) ++level;
  }

  if (current == nullptr) {
    if (tookRest == nullptr) {
      NotInLexicon(parse, 3, count > 0 ? parse.words[count - 1] : "");
      return nullptr;
    }
    current = tookRest;
  }
  if (current->pTmplEntry != nullptr) {
    CmdTemplate* t = current->pTmplEntry;
    for (int j = 0; j < kMaxArgs && t->argTypes[j] != ARG_NONE; ++j) parse.args[j].type = t->argTypes[j];
    return t;
  }
  if (current->Command != nullptr) {
    CmdTemplate* shell = BuiltInTemplateRecord(BUILTIN_SHELL);
    CopyBounded(shell->text, sizeof shell->text, current->Command);
    parse.args[0].type = ARG_USER_CMD;
    return shell;
  }
  ClearArgs(parse);
  return nullptr;
}

CmdTemplate* ParseCommandStr(ParseSession& parse, const char* sentence) {
  try {
    Log(3, LOG_FILE_AND_DEBUGGER, "ParseCommandStr in %s\n", sentence);
    CopyBounded(parse.text, sizeof parse.text, sentence);
    CopyBounded(g_workCopy, sizeof g_workCopy, sentence);
    int count = ChopWords(parse.words, g_workCopy);
    if (count < 0) {
      parse.wordCount = 0;
      return nullptr;
    }
    parse.wordCount = count;
    return ParseCommand(parse);
  } catch (...) {
    Log(1, LOG_FILE_AND_DEBUGGER, "ParseCommandStr:: Unknown Exception\n");
    g_RebuildLanguageData = true;
    return nullptr;
  }
}

}  // namespace vm
