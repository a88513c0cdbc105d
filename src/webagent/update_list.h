// The update list ("\UpdateVersions.xml"): the sections of data files and of the
// application that the update server offers, and the walk over them.
//
// Layout, one item a line, behind a header line ("#" comments and lines of at
// most 2 bytes passed over; a line holds at most 127 bytes):
//   <SectionNum>n</>
//   n times:  <Section>
//             <Type>Data Files|App Files</>
//             <Version>v</>
//             when the section applies:
//               <Num>m</>
//               m times: <File>  <LocalName>name</>  <WebPath>url</>  [<ShellCmd>cmd</>]  </File>
//             </Section>
// A section that does not apply is passed over up to its "</Section>".
#pragma once

#include <cstddef>
#include <string>

namespace vm {

inline constexpr size_t kUpdateListLine = 128;

// What the walk asks of the updater, in the order the list gives.
class UpdateListSteps {
 public:
  virtual ~UpdateListSteps() = default;
  // Whether the section of this type and version is to be installed.
  virtual bool SectionApplies(bool isApp, const char* version) = 0;
  // The "<Num>" of an applied section: a new, empty file list. 1 or -1.
  virtual int BeginFiles(int count) = 0;
  // One file at its "</File>": shellCmd is nullptr when it had none. 1 or -1.
  virtual int FileListed(const char* localName, const char* webPath, const char* shellCmd) = 0;
  // The "</Section>" of an applied section. 1 or 0, or negative to end the walk.
  virtual int SectionEnded(bool isApp, const char* version) = 0;
  // The walk failed inside a section: what was fetched for it is to go.
  virtual void SectionAbandoned() = 0;
};

// Walks the list text (listPath names it in the log). 1 when every section was
// read (and each applied one handled), -1 at the first line the layout does not
// allow there, at a list that ends inside a section, or when a step fails.
int WalkUpdateList(const std::string& text, const char* listPath, UpdateListSteps& steps);

}  // namespace vm
