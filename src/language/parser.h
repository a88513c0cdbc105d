// Sentence parsing: a typed sentence is cut into words and walked down the
// template tree; the free-text parts ("*") become the argument values.
#pragma once

#include "language/parse_session.h"
#include "language/reading.h"
#include "language/template_tree.h"

namespace vm {

// The process-wide session of the sentence being handled.
extern ParseSession g_ParseSession;

// The three templates that exist without Lex.xml.
enum BuiltInTemplate { BUILTIN_SHELL = 0, BUILTIN_CALC = 1, BUILTIN_BROWSE = 2 };
CmdTemplate* BuiltInTemplateRecord(BuiltInTemplate which);

// Set when an unexpected failure was caught while parsing, validating or
// executing; the language data are then rebuilt after the input.
extern bool g_RebuildLanguageData;

// Splits sentence in place at blanks, tabs and line feeds; the word count, or -1
// (logged) for more than 49 words.
int ChopWords(char* words[], char* sentence);
// Appends word (after a blank) to argument index and marks it filled; with no
// word, empties the argument.
void FillArg(ParseSession& parse, int index, const char* word);
void ClearArgs(ParseSession& parse);
// Reads the session's words: a launch verb before a program, the tree walk,
// then the ranked readings, and when none reads them, a launch verb before a
// name the program matcher finds; the template to run, or nullptr. The template may
// be a copy of the one read, with the argument types of the reading.
CmdTemplate* ParseCommand(ParseSession& parse);
// Where a program's name begins in words[0..count): after the openings, a
// launch verb and the fillers that follow the verb ("please open the notepad":
// 3), leaving at least one word. 0 when the words begin with neither an opening
// nor a launch verb; *verb (when given) tells whether a verb was there.
int ProgramNameAt(const char* const* words, int count, bool* verb = nullptr);

// While one lives, the parser logs nothing of its walk: a sentence read for a
// look (the completion list's detail) is no input of the user's.
class QuietReading {
 public:
  QuietReading();
  ~QuietReading();
  QuietReading(const QuietReading&) = delete;
  QuietReading& operator=(const QuietReading&) = delete;
};

// The ranked readings the last ParseCommand weighed (none when a program was
// found by name), for whoever wants to see how a sentence was understood.
const Readings& LastReadings();
// Copies and chops the sentence (UTF-8) into the session, then ParseCommand.
CmdTemplate* ParseCommandStr(ParseSession& parse, const char* sentence);

}  // namespace vm
