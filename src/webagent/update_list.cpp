/*
 * Walks the text of an update list (a header line, then a counted list of sections) and reports
 * what it finds to an UpdateListSteps. WalkUpdateList hands each line after the first to Walk, a
 * state machine whose expect_ names the one line allowed next. Walk asks steps whether each
 * section applies and passes over sections that do not, up to their </Section>. For the others it
 * reports the file count, each file and the section's end, in that order. Once a section's version
 * is read, a failure calls SectionAbandoned before -1 is returned.
 */
#include "webagent/update_list.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "support/log.h"
#include "support/tagged_line.h"
#include "webagent/text_lines.h"

namespace vm {

namespace {

enum class Expect { SectionNum, Section, Type, Version, Num, File, LocalName, WebPath, CmdOrEnd, SectionEnd, Passing };

// A count of the list: digits only, within reason; false otherwise.
bool ReadCount(const char* text, int& count) {
  // Only digits are accepted, with nothing in front or behind, up to 100000. "12" reads; "12 ",
  // "-1" and a missing tag (null) fail.
  if (text == nullptr || *text < '0' || *text > '9') return false;
  char* end = nullptr;
  long v = strtol(text, &end, 10);
  if (*end != '\0' || v > 100000) return false;
  count = static_cast<int>(v);
  return true;
}

class Walk {
 public:
  Walk(const char* listPath, UpdateListSteps& steps) : listPath_(listPath), steps_(steps) {}

  // One line the readers do not pass over. 1 to go on, 0 when the list is done,
  // -1 on failure.
  int Line(char* line, int number) {
    switch (expect_) {
      case Expect::SectionNum:
        if (!ReadCount(GetTagValue("<SectionNum>", line), sections_)) return Error(number);
        return NextSection();
      case Expect::Section:
        if (strstr(line, "<Section>") == nullptr) return Error(number);
        expect_ = Expect::Type;
        return 1;
      case Expect::Type: {
        const char* type = GetTagValue("<Type>", line);
        if (type == nullptr) return Error(number);
        if (strcmp(type, "Data Files") == 0) {
          isApp_ = false;
        } else if (strcmp(type, "App Files") == 0) {
          isApp_ = true;
        } else {
          return Error(number);
        }
        expect_ = Expect::Version;
        return 1;
      }
      case Expect::Version: {
        const char* version = GetTagValue("<Version>", line);
        if (version == nullptr) return Error(number);
        version_ = version;
        // From here on, a failure abandons the section.
        inSection_ = true;
        expect_ = steps_.SectionApplies(isApp_, version_.c_str()) ? Expect::Num : Expect::Passing;
        return 1;
      }
      case Expect::Passing:
        if (strstr(line, "</Section>") != nullptr) return NextSection();
        return 1;
      case Expect::Num:
        if (!ReadCount(GetTagValue("<Num>", line), files_)) return Error(number);
        if (steps_.BeginFiles(files_) != 1) return Fail();
        // A section of 0 files goes straight to its </Section>.
        expect_ = files_ > 0 ? Expect::File : Expect::SectionEnd;
        return 1;
      case Expect::File:
        if (strstr(line, "<File>") == nullptr) return Error(number);
        expect_ = Expect::LocalName;
        return 1;
      case Expect::LocalName: {
        const char* name = GetTagValue("<LocalName>", line);
        if (name == nullptr) return Error(number);
        localName_ = name;
        expect_ = Expect::WebPath;
        return 1;
      }
      case Expect::WebPath: {
        const char* url = GetTagValue("<WebPath>", line);
        if (url == nullptr) return Error(number);
        webPath_ = url;
        // Reset for each file, so a command never carries over to the next file.
        hasCmd_ = false;
        expect_ = Expect::CmdOrEnd;
        return 1;
      }
      case Expect::CmdOrEnd:
        if (strstr(line, "</File>") != nullptr) {
          if (steps_.FileListed(localName_.c_str(), webPath_.c_str(), hasCmd_ ? shellCmd_.c_str() : nullptr) != 1) {
            return Fail();
          }
          expect_ = --files_ > 0 ? Expect::File : Expect::SectionEnd;
          return 1;
        }
        // A file takes at most one ShellCmd; a second one falls through to the error.
        if (!hasCmd_ && strstr(line, "<ShellCmd>") != nullptr) {
          const char* cmd = GetTagValue("<ShellCmd>", line);
          if (cmd == nullptr) return Error(number);
          shellCmd_ = cmd;
          hasCmd_ = true;
          return 1;
        }
        return Error(number);
      case Expect::SectionEnd:
        if (strstr(line, "</Section>") == nullptr) return Error(number);
        if (steps_.SectionEnded(isApp_, version_.c_str()) < 0) {
          Log(1, LOG_FILE_AND_DEBUGGER, "Failed to UpdateAction type %d\n", isApp_ ? 1 : 0);
          // The section has already ended, so it is cleared here rather than abandoned.
          inSection_ = false;
          return -1;
        }
        return NextSection();
    }
    return Error(number);
  }

  // The end of the text.
  int End(int number) {
    // The text may end before any counts line or between sections, even if fewer sections came
    // than were counted. An end inside a section is an error.
    if (expect_ == Expect::SectionNum || expect_ == Expect::Section || done_) return 1;
    // Files fetched for a section cut off here would never be installed.
    return Error(number);
  }

 private:
  int NextSection() {
    inSection_ = false;
    // The count is tested before it goes down. SectionNum 2 admits exactly two sections, and
    // SectionNum 0 ends the list at once with 0.
    if (sections_-- <= 0) {
      done_ = true;
      return 0;
    }
    expect_ = Expect::Section;
    return 1;
  }

  int Error(int number) {
    Log(1, LOG_FILE_AND_DEBUGGER, "VerParseAndUpdate: Error in %s Line %d\n", listPath_, number);
    return Fail();
  }

  int Fail() {
    if (inSection_) steps_.SectionAbandoned();
    return -1;
  }

  const char* listPath_;
  UpdateListSteps& steps_;
  Expect expect_ = Expect::SectionNum;
  int sections_ = 0;
  int files_ = 0;
  bool isApp_ = false;
  bool inSection_ = false;
  bool done_ = false;
  bool hasCmd_ = false;
  std::string version_, localName_, webPath_, shellCmd_;
};

}  // namespace

int WalkUpdateList(const std::string& text, const char* listPath, UpdateListSteps& steps) {
  TextLines lines(text, kUpdateListLine);
  Walk walk(listPath, steps);
  std::string line;
  while (lines.Next(line)) {
    // The first piece is the header and is passed over whatever it holds. The numbers in the log
    // count pieces, which match physical lines while no line outgrows the line buffer.
    if (lines.count() == 1 || IsSkippedLine(line.c_str())) continue;
    Log(4, LOG_FILE_AND_DEBUGGER, "line %d: %s\n", lines.count(), line.c_str());
    std::vector<char> buffer(line.c_str(), line.c_str() + line.size() + 1);
    const int r = walk.Line(buffer.data(), lines.count());
    if (r < 0) return -1;
    // 0 means every counted section has been read; the text after them is not looked at.
    if (r == 0) return 1;
  }
  return walk.End(lines.count()) == 1 ? 1 : -1;
}

}  // namespace vm
