// A sentence is read in three steps. A launch verb ("open", "run", ...) in front
// of an indexed program's name starts the program. Otherwise the tree walk reads
// it: greedy, never backtracking; among the children of the current node an
// exact word beats "*"; a "*" node collects every word up to the first one that
// equals one of its own children; argument indexes stop at 3; a node that
// carries an indexed program's command line takes the rest of the sentence as
// that program's argument. Then the ranked readings (reading.cpp) are weighed:
// the walk's reading stands when its arguments fit their types; otherwise, and
// when the walk found nothing, the best ranked reading is taken.
#include "language/parser.h"

#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include "language/program_matcher.h"
#include "language/reading.h"
#include "language/words.h"
#include "support/files_edge.h"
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

// A template read with other argument types than its own (a time found at the
// end of another free part): a copy the command runs with.
CmdTemplate g_readingTemplate;
Readings g_readings;

// Quiet while a launch verb's program is looked for (that walk may fail), and
// while a sentence is read for a look, not for running (QuietReading).
int g_quietWalk = 0;

const ProcessStateReset kReset([] {
  g_ParseSession = ParseSession{};
  g_RebuildLanguageData = false;
  g_builtIns[BUILTIN_SHELL].text[0] = '\0';
  g_workCopy[0] = '\0';
  g_readingTemplate = CmdTemplate{};
  g_readings.count = 0;
  g_readings.plainFound = false;
  g_quietWalk = 0;
});

bool IsStar(const WordNode* node) { return strcmp(node->Word, "*") == 0; }

bool SameWord(const char* word, const WordNode* node) {
  return FoldAscii(word[0]) == FoldAscii(node->Word[0]) && CompareNoCase(word, node->Word) == 0;
}


void NotInLexicon(ParseSession& parse, int level, const char* word) {
  if (g_quietWalk == 0) Log(level, LOG_FILE_AND_DEBUGGER, "ParseCommand:: %s not in Lexicon\n", word);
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
      if (g_quietWalk == 0) Log(1, LOG_FILE_AND_DEBUGGER, "ChopWords: To many words\n");
      return -1;
    }
    words[count++] = p;
    while (*p != '\0' && *p != ' ' && *p != '\t' && *p != '\n') ++p;
  }
  words[count] = nullptr;
  return count;
}

void FillArg(ParseSession& parse, int index, const char* word) {
  if (g_quietWalk == 0) Log(3, LOG_FILE_AND_DEBUGGER, "FillArg in %d\n", index);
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

namespace {

// The tree walk over the session's words.
CmdTemplate* WalkTree(ParseSession& parse) {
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

bool IsProgram(const CmdTemplate* t) { return t == BuiltInTemplateRecord(BUILTIN_SHELL); }

// A Jump word ("microsoft ") is cut from names before they are indexed.
bool IsVendorWord(const char* word) {
  for (int j = 0; const char* w = SectionWord(WORDS_JUMP, j); ++j) {
    size_t n = strlen(w);
    while (n > 0 && w[n - 1] == ' ') --n;
    if (n > 0 && EqualsNoCase(word, std::string_view(w, n))) return true;
  }
  return false;
}

// True when the words begin the name of an indexed program: exact words of the
// tree, from the first level down, reach a node with a command line. Cheap, so
// that the walk below is made only where it can find a program.
bool MayNameProgram(char* const* words, int count) {
  const WordNode* node = count > 0 ? FindFirstWord(words[0]) : nullptr;
  for (int i = 1; node != nullptr; ++i) {
    if (node->Command != nullptr) return true;
    if (i == count) return false;
    const WordNode* next = nullptr;
    for (const WordNode* c = node->pChild; c != nullptr && next == nullptr; c = c->pNeighbor) {
      if (SameWord(words[i], c)) next = c;
    }
    node = next;
  }
  return false;
}

// The built-in shell template set to open path, when path names a file or
// folder that exists; nullptr otherwise.
CmdTemplate* OpenedPath(ParseSession& parse, const std::string& path) {
  if (path.empty() || path.size() >= sizeof BuiltInTemplateRecord(BUILTIN_SHELL)->text || !PathExists(path.c_str())) {
    return nullptr;
  }
  CmdTemplate* shell = BuiltInTemplateRecord(BUILTIN_SHELL);
  CopyBounded(shell->text, sizeof shell->text, path.c_str());
  ClearArgs(parse);
  parse.args[0].type = ARG_USER_CMD;
  return shell;
}

}  // namespace

int ProgramNameAt(const char* const* words, int count, bool* verb) {
  const int start = OpeningWords(words, count);
  const int launch = SectionPhraseAt(WORDS_LAUNCH, words + start, count - start);
  if (verb != nullptr) *verb = launch > 0;
  int at = start + launch;
  if (launch > 0) {
    for (int filler; at < count - 1 && (filler = SectionPhraseAt(WORDS_FILLERS, words + at, count - at)) > 0 &&
                     at + filler < count;) {
      at += filler;
    }
  }
  return at;
}

namespace {

// "open notepad", "please run paint", "start microsoft word": the words after
// the openings and a launch verb walk to an indexed program (a vendor word the
// index cut from its name may stand before it). The program, or nullptr.
CmdTemplate* LaunchedProgram(ParseSession& parse) {
  const int count = parse.wordCount;
  const int start = OpeningWords(parse.words, count);
  const int verb = SectionPhraseAt(WORDS_LAUNCH, parse.words + start, count - start);
  if (verb == 0 && start == 0) return nullptr;
  int rest = start + verb;
  // "launch paint please": a closing (of at most five words) is no argument of
  // the program.
  int end = count;
  for (int c = count - 5 > rest + 1 ? count - 5 : rest + 1; c < count; ++c) {
    if (SectionPhraseAt(WORDS_CLOSINGS, parse.words + c, count - c) == count - c) {
      end = c;
      break;
    }
  }
  if (verb > 0 && rest < end) {
    // "open the document d:\report.docx": a path that exists is opened as it is.
    const int glue = SectionPhraseAt(WORDS_GLUE, parse.words + rest, end - rest);
    const int first = rest + (glue < end - rest ? glue : 0);
    std::string path;
    for (int i = first; i < end; ++i) {
      if (i > first) path += ' ';
      path += parse.words[i];
    }
    if (CmdTemplate* opened = OpenedPath(parse, path)) return opened;
    // "start the notepad": the fillers after the verb are no part of the name.
    const int name = ProgramNameAt(parse.words, end);
    if (name > rest && name < end) rest = name;
  }
  for (int vendor = 0; vendor < 2 && rest < end; ++vendor) {
    if (!MayNameProgram(parse.words + rest, end - rest)) {
      if (vendor == 0 && IsVendorWord(parse.words[rest])) {
        ++rest;
        continue;
      }
      break;
    }
    ParseSession sub;
    memset(&sub, 0, sizeof sub);
    sub.wordCount = end - rest;
    for (int i = 0; i < sub.wordCount; ++i) sub.words[i] = parse.words[rest + i];
    ++g_quietWalk;
    CmdTemplate* t = WalkTree(sub);
    --g_quietWalk;
    if (IsProgram(t)) {
      memcpy(parse.args, sub.args, sizeof parse.args);
      return t;
    }
    if (!IsVendorWord(parse.words[rest])) break;
    ++rest;
  }
  return nullptr;
}

// "open thunder", "start one note", "please run wmp": after the openings and a
// launch verb, the rest names a program the matcher finds in one of the tiers
// that the completion list shows ahead of the sentences, so the program it
// shows first. Asked when no pattern walks the whole sentence ("open link"
// does): with a launch verb before the readings, with openings alone only when
// no reading takes the sentence. The program, or nullptr.
CmdTemplate* MatchedLaunch(ParseSession& parse, bool verbOnly) {
  const int count = parse.wordCount;
  bool verb = false;
  const int rest = ProgramNameAt(parse.words, count, &verb);
  if (rest == 0 || rest >= count || (verbOnly && !verb)) return nullptr;
  std::string name;
  for (int i = rest; i < count; ++i) {
    if (i > rest) name += ' ';
    name += parse.words[i];
  }
  ProgramMatch best{};
  if (MatchPrograms(name.c_str(), &best, 1) != 1 || best.tier > kLastStrongTier) return nullptr;
  const char* commandLine = MatchedCommandLine(best.entry);
  CmdTemplate* shell = BuiltInTemplateRecord(BUILTIN_SHELL);
  if (commandLine == nullptr || strlen(commandLine) >= sizeof shell->text) return nullptr;
  CopyBounded(shell->text, sizeof shell->text, commandLine);
  ClearArgs(parse);
  parse.args[0].type = ARG_USER_CMD;
  return shell;
}

// Puts a reading's arguments into the session; the template to run.
CmdTemplate* ApplyReading(ParseSession& parse, const Reading& r) {
  ClearArgs(parse);
  for (int k = 0; k < r.argCount && k < kMaxArgs; ++k) {
    CopyBounded(parse.args[k].text, sizeof parse.args[k].text, r.texts[k]);
    parse.args[k].filled = 1;
    parse.args[k].type = r.types[k];
  }
  if (r.commandLine != nullptr) {
    CmdTemplate* shell = BuiltInTemplateRecord(BUILTIN_SHELL);
    CopyBounded(shell->text, sizeof shell->text, r.commandLine);
    parse.args[0].type = ARG_USER_CMD;
    return shell;
  }
  bool same = true;
  for (int k = 0; k < kMaxArgs; ++k) {
    const int32_t type = k < r.argCount ? r.types[k] : ARG_NONE;
    if (type != r.tmpl->argTypes[k] && !(k >= r.argCount && r.tmpl->argTypes[k] == ARG_NONE)) same = false;
    if (k >= r.argCount) break;
  }
  if (same) return r.tmpl;
  g_readingTemplate = *r.tmpl;
  for (int k = 0; k < kMaxArgs; ++k) g_readingTemplate.argTypes[k] = k < r.argCount ? r.types[k] : ARG_NONE;
  return &g_readingTemplate;
}

}  // namespace

const Readings& LastReadings() { return g_readings; }

QuietReading::QuietReading() { ++g_quietWalk; }
QuietReading::~QuietReading() { --g_quietWalk; }

CmdTemplate* ParseCommand(ParseSession& parse) {
  g_readings.count = 0;
  g_readings.plainFound = false;
  if (CmdTemplate* program = LaunchedProgram(parse)) return program;
  CmdTemplate* walked = WalkTree(parse);
  if (IsProgram(walked)) return walked;
  if (walked == nullptr) {
    if (CmdTemplate* program = MatchedLaunch(parse, true)) return program;
  }
  RankReadings(parse.words, parse.wordCount, g_readings);
  const Readings& r = g_readings;
  if (walked != nullptr) {
    // The walk's reading stands unless another scores better: its arguments do
    // not fit, or it entered by a leading "*" that swallowed an opening.
    if (!r.plainFound) return walked;
    // Or a launch verb names a program where the walk took the words for what
    // they cannot be ("open thunder" as a web page).
    if (r.plain.refused > 0) {
      if (CmdTemplate* program = MatchedLaunch(parse, true)) return program;
    }
    if (r.count == 0 || r.best[0].score <= r.plain.score) return ApplyReading(parse, r.plain);
  } else if (r.count == 0 || r.best[0].matched == 0) {
    return MatchedLaunch(parse, false);
  }
  if (g_quietWalk == 0) Log(3, LOG_FILE_AND_DEBUGGER, "ParseCommand:: read with score %d\n", r.best[0].score);
  return ApplyReading(parse, r.best[0]);
}

CmdTemplate* ParseCommandStr(ParseSession& parse, const char* sentence) {
  try {
    if (g_quietWalk == 0) Log(3, LOG_FILE_AND_DEBUGGER, "ParseCommandStr in %s\n", sentence);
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
