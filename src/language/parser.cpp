// The parser's walk is greedy and never backtracks: among the children of the
// current node an exact word beats "*"; a "*" node collects every word up to the
// first one that equals one of its own children; argument indexes stop at 3. A
// node that carries an indexed program's command line takes the rest of the
// sentence as that program's argument.
#include "language/parser.h"

#include <cstring>
#include <exception>

#include "support/log.h"
#include "support/process_state.h"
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

const ProcessStateReset kReset([] {
  g_ParseSession = ParseSession{};
  g_RebuildLanguageData = false;
  g_builtIns[BUILTIN_SHELL].text[0] = '\0';
  g_workCopy[0] = '\0';
});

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

namespace {

// Where the walk stands after the words handled so far.
enum class WalkState {
  Start,     // no word yet
  Pattern,   // the last word was a word of the pattern, or a "*" that took none
  FreeText,  // the last word went into the current argument through a "*"
};

// What a word does to the walk.
enum class WordStep {
  Place,     // a node was found or a "*" takes the word: step 4 follows
  Absorbed,  // the word went into the argument of a finished pattern
  Stop,      // the words after a completed indexed program are its argument
  Fail,      // no pattern goes on with this word
};

struct Walk {
  explicit Walk(ParseSession& p) : parse(p) {}

  ParseSession& parse;
  WalkState state = WalkState::Start;
  WordNode* current = nullptr;
  WordNode* collecting = nullptr;  // the "*" that takes words nothing else takes
  WordNode* tookRest = nullptr;    // the indexed program that took the rest
  int arg = 0;

  void NextArg() {
    if (arg < kMaxArgs - 1) ++arg;
  }

  // The first word: a first-level node, else a leading "*".
  WordStep First(const char* w) {
    current = FindFirstWord(w);
    if (current != nullptr) return WordStep::Place;
    WordNode* star = FindFirstWord("*");
    if (star == nullptr) {
      NotInLexicon(parse, 1, parse.words[0]);
      return WordStep::Fail;
    }
    collecting = star;
    state = WalkState::FreeText;
    return WordStep::Place;
  }

  // A later word: a child of the current node, else the collecting "*".
  WordStep Later(const char* w) {
    if (current == nullptr) return WordStep::Stop;
    if (current->pChild == nullptr) {
      if (state != WalkState::FreeText) {
        if (tookRest != nullptr) return WordStep::Stop;
        NotInLexicon(parse, 1, w);
        return WordStep::Fail;
      }
      if (current->pTmplEntry != nullptr || current->Command != nullptr) {
        FillArg(parse, arg, w);
        return WordStep::Absorbed;
      }
    }
    if (state != WalkState::FreeText) collecting = nullptr;
    WordNode* parent = current;
    current = nullptr;
    for (WordNode* c = parent->pChild; c != nullptr; c = c->pNeighbor) {
      if (SameWord(w, c)) {
        current = c;
        if (state == WalkState::FreeText && !IsStar(c)) {
          state = WalkState::Pattern;
          NextArg();
          collecting = nullptr;
        }
        break;
      }
      // A "*" waits for the word unless an exact sibling, even a later one, takes it.
      if (state != WalkState::FreeText && IsStar(c)) {
        FillArg(parse, arg, nullptr);
        collecting = c;
      }
    }
    return WordStep::Place;
  }

  // Step 4: the node found goes on, or the collecting "*" takes word i.
  void Place(int i) {
    const char* w = parse.words[i];
    if (current == nullptr && collecting != nullptr) {
      current = collecting;
      state = WalkState::FreeText;
      FillArg(parse, arg, w);
      return;
    }
    if (current == nullptr) return;
    if (state == WalkState::FreeText) NextArg();
    state = WalkState::Pattern;
    if (current->Command != nullptr) {
      FillArg(parse, arg, nullptr);
      for (int j = i + 1; j < parse.wordCount; ++j) FillArg(parse, arg, parse.words[j]);
      tookRest = current;
    }
  }
};

}  // namespace

CmdTemplate* ParseCommand(ParseSession& parse) {
  Walk walk(parse);
  for (int i = 0; i < parse.wordCount; ++i) {
    const char* w = parse.words[i];
    WordStep step = walk.state == WalkState::Start ? walk.First(w) : walk.Later(w);
    if (step == WordStep::Fail) return nullptr;
    if (step == WordStep::Stop) break;
    if (step == WordStep::Place) walk.Place(i);
  }

  WordNode* end = walk.current;
  if (end == nullptr) {
    if (walk.tookRest == nullptr) {
      NotInLexicon(parse, 3, parse.wordCount > 0 ? parse.words[parse.wordCount - 1] : "");
      return nullptr;
    }
    end = walk.tookRest;
  }
  if (end->pTmplEntry != nullptr) {
    CmdTemplate* t = end->pTmplEntry;
    for (int j = 0; j < kMaxArgs && t->argTypes[j] != ARG_NONE; ++j) parse.args[j].type = t->argTypes[j];
    return t;
  }
  if (end->Command != nullptr) {
    CmdTemplate* shell = BuiltInTemplateRecord(BUILTIN_SHELL);
    CopyBounded(shell->text, sizeof shell->text, end->Command);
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
