// The shortcut edge: what a shell shortcut (".lnk") says about its target. The
// decisions made on that answer (which targets are taken, the time) are
// portable (desktop_queries.cpp). Windows reads the file with the shell's link
// object, which needs COM started on the calling thread; the native build's
// default is an in-memory table of shortcuts (shortcut_memory.h) that tests fill.
#pragma once

#include <cstdint>
#include <string>

namespace vm {

// The target as the shortcut records it.
struct ShortcutInfo {
  std::u16string target;    // the path, in its UNC form where it has one; empty when the link names no file
  uint32_t attributes = 0;  // the target's file attributes (the system's FILE_ATTRIBUTE_ bits)
  uint64_t lastWrite = 0;   // the target's last-write time: 100-ns intervals since 1601-01-01 UTC
};

// The steps of reading a shortcut, for the report of the one that failed.
enum class ShortcutStep { Create, QueryInterface, Load, GetPath };

// File attribute bits as the system numbers them.
inline constexpr uint32_t kAttrHidden = 0x2;
inline constexpr uint32_t kAttrSystem = 0x4;
inline constexpr uint32_t kAttrDirectory = 0x10;
inline constexpr uint32_t kAttrTemporary = 0x100;
inline constexpr uint32_t kAttrSparse = 0x200;
inline constexpr uint32_t kAttrReparsePoint = 0x400;
inline constexpr uint32_t kAttrOffline = 0x1000;

class ShortcutEdge {
 public:
  virtual ~ShortcutEdge() = default;
  // Reads the shortcut file at path. 0, or the failing step's error code (a
  // negative COM result) with failed set to that step.
  virtual int32_t Read(const std::u16string& path, ShortcutInfo& info, ShortcutStep& failed) = 0;
  // The shell's link object; an in-memory table in the native build.
  static ShortcutEdge& Default();
};

}  // namespace vm
