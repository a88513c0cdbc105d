// What the file system says of a target the shell executor is about to start:
// a folder (explorer opens it), something else, or nothing it can tell about
// (explorer is asked as well: it knows the shell's own names, which are no files).
// Windows reads the attributes (GetFileAttributesW); the native build the host's.
#pragma once

namespace vm {

enum class TargetKind {
  Unreadable,  // no attributes: missing, no access, or not a path at all
  Folder,
  Other,  // a file of any kind
};

// path is UTF-8.
TargetKind ReadTargetKind(const char* path);

}  // namespace vm
