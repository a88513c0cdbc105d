// The desktop queries. Three readers of data that other programs wrote:
//
// The clipboard. Its formats are walked in the clipboard's own order, so that
// whichever form the copying program put first (a file list from the file
// manager, the text of an editor) is what the user meant. A file list is a
// DROPFILES block: a 20-byte header whose first 32 bits give the offset of the
// names and whose last 32 bits say whether they are UTF-16, then the names, each
// ended by a NUL, the list by an empty name. It is read here, bounded by the
// block, rather than by the shell, which trusts the block to be well formed.
// 8-bit texts are kept byte for byte, as the programs that read them expect.
//
// The recent documents. The shell keeps, under RecentDocs, an order list
// ("MRUList": one letter per entry on older systems; "MRUListEx": 32-bit value
// numbers, ended by -1, on XP and later) and one value per document, which holds
// among other data the 8-bit name of the document's shortcut in the Recent
// folder; the shortcut leads to the document.
//
// Shortcuts. The shell's link object gives the target and the target's
// attributes as recorded in the link; targets the user would not think of as a
// document they opened (hidden, system, temporary files, placeholders) are
// passed over.
#include "execution/desktop_queries.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "execution/clipboard_edge.h"
#include "execution/code_page_edge.h"
#include "execution/os_version_edge.h"
#include "execution/shortcut_edge.h"
#include "language/program_index.h"
#include "support/ascii.h"
#include "support/data_locations.h"
#include "support/log.h"
#include "support/registry_edge.h"
#include "support/seam.h"
#include "support/text.h"

namespace vm {

namespace {

uint32_t ReadLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// ---- The clipboard ----

constexpr size_t kDropFilesHeader = 20;
constexpr size_t kLongTextSpare = 10;  // bytes a long 8-bit text's buffer has beyond the text

enum class Taken { Yes, PassedOver, Failed };

// The names of a DROPFILES block: all of them counted, the first `keep` kept.
// False when the block is no file list at all.
bool ReadDropFiles(std::span<const uint8_t> block, size_t keep, size_t& count, std::vector<std::u16string>& names) {
  count = 0;
  names.clear();
  if (block.size() < kDropFilesHeader) return false;
  const uint32_t offset = ReadLe32(block.data());
  const bool wide = ReadLe32(block.data() + 16) != 0;
  if (offset < kDropFilesHeader || offset > block.size()) return false;
  size_t at = offset;
  const size_t unit = wide ? 2 : 1;
  while (at + unit <= block.size()) {
    // One name: up to its terminator, which must lie inside the block; a name
    // the block cuts short is no name.
    size_t end = at;
    bool ended = false;
    while (end + unit <= block.size()) {
      bool zero = wide ? (block[end] == 0 && block[end + 1] == 0) : block[end] == 0;
      if (zero) {
        ended = true;
        break;
      }
      end += unit;
    }
    if (!ended || end == at) break;  // cut short, or the empty name that ends the list
    ++count;
    if (names.size() < keep) {
      if (wide) {
        std::u16string name;
        name.reserve((end - at) / 2);
        for (size_t i = at; i < end; i += 2) {
          name.push_back(static_cast<char16_t>(block[i] | (block[i + 1] << 8)));
        }
        names.push_back(std::move(name));
      } else {
        std::string_view bytes(reinterpret_cast<const char*>(block.data() + at), end - at);
        names.push_back(Seam<CodePageEdge>::Get().ToUtf16(bytes));
      }
    }
    at = end + unit;
  }
  return true;
}

// A file list: at most kMaxClipFiles paths, each whole or not at all, since a
// path cut to fit its slot would name some other file.
Taken TakeFileList(std::span<const uint8_t> block, ClipData& clip) {
  size_t count = 0;
  std::vector<std::u16string> names;
  if (!ReadDropFiles(block, kMaxClipFiles, count, names)) {
    Log(2, LOG_FILE_AND_DEBUGGER, "GetClipData: the file list is malformed\n");
    return Taken::PassedOver;
  }
  if (count > static_cast<size_t>(kMaxClipFiles)) {
    Log(2, LOG_FILE_AND_DEBUGGER, "Number of droped files %d is more than %d\n", static_cast<int>(count),
        kMaxClipFiles);
  }
  int stored = 0;
  for (const std::u16string& name : names) {
    std::string path = Utf16ToUtf8(name);
    if (path.size() >= kClipPathSize) {
      Log(2, LOG_FILE_AND_DEBUGGER, "GetClipData: path longer than %d bytes left out: %s\n",
          static_cast<int>(kClipPathSize - 1), path.c_str());
      continue;
    }
    CopyBounded(clip.File(stored), kClipPathSize, path.c_str());
    Log(4, LOG_FILE_AND_DEBUGGER, "%d: |%s|\n", stored, clip.File(stored));
    ++stored;
  }
  // A list with no usable path is passed over: a text further on may still
  // say what was copied.
  if (stored == 0) return Taken::PassedOver;
  clip.format = CLIP_HDROP;
  return Taken::Yes;
}

// Places text (length bytes, no terminator inside) inline when it fits with its
// terminator, else in a new heap buffer of bufferSize bytes.
bool PlaceText(ClipData& clip, const char* text, size_t length, size_t bufferSize, int failLevel) {
  if (length < kClipInlineSize) {
    if (length != 0) memcpy(clip.inlineArea, text, length);
    clip.inlineArea[length] = '\0';
    return true;
  }
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[bufferSize]);
  if (!buffer) {
    Log(failLevel, LOG_FILE_AND_DEBUGGER, "GetClipData: Failed to alloc mem\n");
    return false;
  }
  memcpy(buffer.get(), text, length);
  memset(buffer.get() + length, 0, bufferSize - length);
  clip.longText = std::move(buffer);
  clip.longTextSize = bufferSize;
  return true;
}

Taken TakeText8(uint32_t format, std::span<const uint8_t> block, ClipData& clip) {
  // A block may be empty, and then has no memory at all.
  const char* text = block.empty() ? "" : reinterpret_cast<const char*>(block.data());
  const size_t length = strnlen(text, block.size());
  if (!PlaceText(clip, text, length, length + kLongTextSpare, 3)) return Taken::Failed;
  clip.format = static_cast<int32_t>(format);
  Log(4, LOG_FILE_AND_DEBUGGER, " CF_TEXT: %s\n", ClipFirstText(&clip) != nullptr ? ClipFirstText(&clip) : "");
  return Taken::Yes;
}

// Unicode text becomes UTF-8. A character may take up to three bytes for its
// one unit, so the buffers are sized by the converted text, never less than
// two bytes a unit: nothing is cut.
Taken TakeUnicodeText(std::span<const uint8_t> block, ClipData& clip) {
  std::string utf8;
  size_t units = 0;
  try {
    std::u16string text;
    const size_t available = block.size() / 2;
    text.reserve(available);
    for (; units < available; ++units) {
      char16_t u = static_cast<char16_t>(block[2 * units] | (block[2 * units + 1] << 8));
      if (u == 0) break;
      text.push_back(u);
    }
    utf8 = Utf16ToUtf8(text);
  } catch (const std::bad_alloc&) {
    Log(1, LOG_FILE_AND_DEBUGGER, "GetClipData: Failed to alloc mem\n");
    return Taken::Failed;
  }
  const size_t bufferSize = 2 * units > utf8.size() + 1 ? 2 * units : utf8.size() + 1;
  if (!PlaceText(clip, utf8.data(), utf8.size(), bufferSize, 1)) return Taken::Failed;
  clip.format = CLIP_UNICODETEXT;
  return Taken::Yes;
}

Taken TakeFormat(ClipboardSession& session, uint32_t format, ClipData& clip) {
  switch (format) {
    case CLIP_HDROP:
    case CLIP_TEXT:
    case CLIP_OEMTEXT:
    case CLIP_DSPTEXT:
    case CLIP_UNICODETEXT:
      break;
    default:
      return Taken::PassedOver;
  }
  std::span<const uint8_t> block;
  if (!session.Data(format, block)) {
    // Listed but not to be had (its owner failed to render it): another form
    // of the same content may follow.
    Log(2, LOG_FILE_AND_DEBUGGER, "GetClipData: no data for clipboard format %u\n", format);
    return Taken::PassedOver;
  }
  switch (format) {
    case CLIP_HDROP:
      return TakeFileList(block, clip);
    case CLIP_UNICODETEXT:
      return TakeUnicodeText(block, clip);
    default:
      return TakeText8(format, block, clip);
  }
}

// ---- Shortcuts ----

constexpr uint32_t kNotADocument =
    kAttrHidden | kAttrSystem | kAttrTemporary | kAttrSparse | kAttrReparsePoint | kAttrOffline;
constexpr int32_t kUnexpectedFailure = static_cast<int32_t>(0x80004005u);  // E_FAIL
constexpr uint64_t kFileTimeAt1970 = 116444736000000000ull;                // 100-ns intervals from 1601
constexpr uint64_t kFileTimePerSecond = 10000000ull;

const char* StepText(ShortcutStep step) {
  switch (step) {
    case ShortcutStep::Create:
      return "Failed to CoCreateInstance";
    case ShortcutStep::QueryInterface:
      return "Failed to QueryInterface";
    case ShortcutStep::Load:
      return "Failed to Load";
    case ShortcutStep::GetPath:
      return "Failed to GetPath";
  }
  return "Unknown Error";
}

// The file time is UTC; seconds since 1970 are too, so the count converts
// directly (times before 1970 read as 1970).
int64_t SecondsSince1970(uint64_t fileTime) {
  if (fileTime < kFileTimeAt1970) return 0;
  return static_cast<int64_t>((fileTime - kFileTimeAt1970) / kFileTimePerSecond);
}

// ---- Recent documents ----

constexpr const char kRecentDocsKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs";
constexpr size_t kMruListMax = 1024;  // bytes of the order list walked
constexpr int32_t kMruListExEnd = 65535;
constexpr int kMinZeroRun = 8;

// The order list as bytes: one letter a entry, or four bytes a value number.
RegStatus ReadOrderList(bool extended, std::vector<uint8_t>& list) {
  RegistryEdge& registry = Seam<RegistryEdge>::Get();
  if (extended) return registry.QueryBinary(RegRoot::CurrentUser, kRecentDocsKey, "MRUListEx", list);
  // The letters are a string value; its text, not its UTF-16 bytes, is the list.
  std::string letters;
  RegStatus s = registry.QueryString(RegRoot::CurrentUser, kRecentDocsKey, "MRUList", letters);
  if (s.error == kRegInvalidData) return registry.QueryBinary(RegRoot::CurrentUser, kRecentDocsKey, "MRUList", list);
  if (s.ok()) list.assign(letters.begin(), letters.end());
  return s;
}

// ---- The version ----

constexpr const char kProductOptionsKey[] = "SYSTEM\\CurrentControlSet\\Control\\ProductOptions";
constexpr size_t kProductTypeMax = 80;  // bytes of the value, UTF-16 with its terminator

char ServicePackMark(const OsVersionInfo& info) { return info.servicePack.size() > 1 ? info.servicePack[1] : '\0'; }

int32_t Classify(const OsVersionInfo& info) {
  const uint32_t major = info.major;
  const uint32_t minor = info.minor;
  switch (info.platform) {
    case OS_PLATFORM_WIN32S:
      return OS_WIN32S;
    case OS_PLATFORM_WINDOWS: {
      const char mark = ServicePackMark(info);
      if (major == 4 && minor == 0) return (mark == 'B' || mark == 'C') ? OS_WIN95_OSR2 : OS_WIN95;
      if (major == 4 && minor == 10) return mark == 'A' ? OS_WIN98_SE : OS_WIN98;
      if (major == 4 && minor == 90) return OS_WINME;
      return OS_UNKNOWN;
    }
    case OS_PLATFORM_NT:
      // Every NT from 6 on (Vista to 11) keeps its recent documents as Vista does.
      if (major >= 6) return OS_VISTA_AND_LATER;
      if (major == 5 && minor == 2) return OS_WIN2003;
      if (major == 5 && minor == 1) return OS_WINXP;
      if (major == 5 && minor == 0) return OS_WIN2000;
      if (major < 5) return OS_NT4;
      return OS_UNKNOWN;
    default:
      return OS_UNKNOWN;
  }
}

// The NT product type: a workstation, a domain controller, a server.
int32_t Refine(int32_t code, const OsVersionInfo& info, const std::string& productType) {
  const bool before5 = info.major < 5;
  const bool is50 = info.major == 5 && info.minor == 0;
  const bool is52 = info.major == 5 && info.minor == 2;
  if (EqualsNoCase(productType, "WINNT")) {
    if (before5) return OS_NT4_WORKSTATION;
  } else if (EqualsNoCase(productType, "LANMANNT")) {
    if (is52) return OS_WIN2003;
    if (is50) return OS_WIN2000_DOMAIN_CONTROLLER;
    if (before5) return OS_NT4_DOMAIN_CONTROLLER;
  } else if (EqualsNoCase(productType, "SERVERNT")) {
    if (is52) return OS_WIN2003_SERVER;
    if (is50) return OS_WIN2000_SERVER;
    if (before5) return OS_NT4_SERVER;
  }
  return code;
}

}  // namespace

// ---- GetClipData ----

int32_t GetClipData(ClipData& clip) {
  try {
    ClearClipData(clip);
    std::unique_ptr<ClipboardSession> session = Seam<ClipboardEdge>::Get().Open();
    if (!session) {
      Log(1, LOG_FILE_AND_DEBUGGER, "failed to open clipboard\n");
      return -1;
    }
    for (uint32_t format = session->NextFormat(0); format != 0; format = session->NextFormat(format)) {
      switch (TakeFormat(*session, format, clip)) {
        case Taken::Yes:
          return 1;
        case Taken::Failed:
          ClearClipData(clip);
          return -1;
        case Taken::PassedOver:
          // What a passed-over list left in the slots is no text.
          ClearClipData(clip);
          break;
      }
    }
    return 0;
  } catch (...) {
    Log(1, LOG_FILE_AND_DEBUGGER, "GetClipData:: Unknown Exception\n");
    ClearClipData(clip);
    return -1;
  }
}

// ---- Shortcuts ----

int32_t GetShortcutTarget(const char16_t* shortcut, char16_t* target, int allowFolders, int64_t* time) {
  const char* failedStep = "Unknown Error";
  try {
    if (target != nullptr) target[0] = u'\0';
    ShortcutInfo info;
    ShortcutStep step = ShortcutStep::Create;
    int32_t rc = Seam<ShortcutEdge>::Get().Read(shortcut != nullptr ? shortcut : u"", info, step);
    if (rc < 0) {
      failedStep = StepText(step);
      Log(1, LOG_FILE_AND_DEBUGGER, "hres = 0x%X Error %s\n", static_cast<unsigned>(rc), failedStep);
      return rc;
    }
    // A link to something that is no file names no document.
    if (info.target.empty()) return 0;
    if (info.target.size() >= kShortcutTargetSize) {
      Log(3, LOG_FILE_AND_DEBUGGER, "GetShortcutTarget: target longer than %d characters: %s\n",
          static_cast<int>(kShortcutTargetSize - 1), Utf16ToUtf8(info.target).c_str());
      return 0;
    }
    if (target != nullptr) {
      memcpy(target, info.target.data(), info.target.size() * sizeof(char16_t));
      target[info.target.size()] = u'\0';
    }
    if ((info.attributes & kNotADocument) != 0) return 0;
    if ((info.attributes & kAttrDirectory) != 0 && allowFolders == 0) return 0;
    if (time != nullptr) *time = SecondsSince1970(info.lastWrite);
    return 1;
  } catch (...) {
    Log(1, LOG_FILE_AND_DEBUGGER, "hres = 0x%X Error %s\n", static_cast<unsigned>(kUnexpectedFailure), failedStep);
    return kUnexpectedFailure;
  }
}

// ---- Recent documents ----

bool ReadMruShortcutName(std::span<const uint8_t> value, std::string& name) {
  name.clear();
  int zeros = 0;
  size_t start = value.size();
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == 0) {
      ++zeros;
    } else if (zeros >= kMinZeroRun) {
      start = i;
      break;
    } else {
      zeros = 0;
    }
  }
  if (start == value.size()) return false;
  const auto* text = reinterpret_cast<const char*>(value.data() + start);
  const size_t length = strnlen(text, value.size() - start);
  if (start + length == value.size()) return false;  // no terminator: the name may be cut
  name.assign(text, length);
  return true;
}

namespace {

int32_t WalkRecentDocumentsOnce(int allowFolders, const RecentTargetAction& onTarget) {
  char folder[kMaxPath];
  if (GetShellFolder("Recent", folder, sizeof folder) != 1) return -1;
  const int32_t code = OsVersion();
  Log(4, LOG_FILE_AND_DEBUGGER, "Sys Version = %d\n", code);

  const bool extended = code >= OS_WINXP;
  std::vector<uint8_t> list;
  RegStatus status = ReadOrderList(extended, list);
  if (!status.ok()) {
    if (status.atOpen) {
      Log(1, LOG_FILE_AND_DEBUGGER, "failed to open recent key\n");
      return -1;
    }
    Log(1, LOG_FILE_AND_DEBUGGER, "GetLastRecentFile: Failed to get the MRUList\n");
    return 0;
  }
  if (list.size() > kMruListMax) list.resize(kMruListMax);

  const std::u16string folder16 = Utf8ToUtf16(folder);
  const size_t entrySize = extended ? 4 : 1;
  for (size_t at = 0; at + entrySize <= list.size(); at += entrySize) {
    char valueName[16];
    if (extended) {
      const auto number = static_cast<int32_t>(ReadLe32(&list[at]));
      if (number == kMruListExEnd) break;
      if (number < 0) {
        Log(1, LOG_FILE_AND_DEBUGGER, "GetLastRecentFile Got Negative MRU %d\n", number);
        break;
      }
      snprintf(valueName, sizeof valueName, "%d", number);
    } else {
      if (list[at] == 0) break;
      valueName[0] = static_cast<char>(list[at]);
      valueName[1] = '\0';
    }
    Log(4, LOG_FILE_AND_DEBUGGER, "Working on MRU %s\n", valueName);

    std::vector<uint8_t> value;
    if (!Seam<RegistryEdge>::Get().QueryBinary(RegRoot::CurrentUser, kRecentDocsKey, valueName, value).ok()) {
      Log(1, LOG_FILE_AND_DEBUGGER, "GetLastRecentFile:Failed to get the MUR\n");
      break;
    }
    std::string shortcutName;
    const bool named = ReadMruShortcutName(value, shortcutName);
    const std::u16string shortcut = folder16 + u"\\" + Seam<CodePageEdge>::Get().ToUtf16(shortcutName);
    const std::string shortcut8 = Utf16ToUtf8(shortcut);
    Log(4, LOG_FILE_AND_DEBUGGER, "Link fname = %s\n", shortcut8.c_str());

    char16_t target[kShortcutTargetSize];
    int64_t when = 0;
    // A value without a name names the folder itself, which is no shortcut.
    const int32_t r = named ? GetShortcutTarget(shortcut.c_str(), target, allowFolders, &when) : -1;
    if (r < 0) {
      Log(3, LOG_FILE_AND_DEBUGGER, "GetLastRecentFile: Failed to get GetShortcutTarget for MRU %s->%s\n\n", valueName,
          shortcut8.c_str());
      continue;
    }
    if (r == 0) continue;
    const std::string path = Utf16ToUtf8(std::u16string(target));
    if (path.size() >= kRecentFilePathSize) {
      // Cut to fit, the path would name some other file or none.
      Log(3, LOG_FILE_AND_DEBUGGER, "GetLastRecentFile: the target of MRU %s is longer than %d bytes\n", valueName,
          static_cast<int>(kRecentFilePathSize - 1));
      continue;
    }
    Log(4, LOG_FILE_AND_DEBUGGER, "The First |%s| file path is |%s|\n", shortcut8.c_str(), path.c_str());
    if (path.empty()) continue;
    if (onTarget(RecentTarget{valueName, shortcutName, path, when})) break;
  }
  return 1;
}

}  // namespace

int32_t WalkRecentDocuments(int allowFolders, const RecentTargetAction& onTarget) {
  try {
    return WalkRecentDocumentsOnce(allowFolders, onTarget);
  } catch (...) {
    Log(1, LOG_FILE_AND_DEBUGGER, "GetLastRecentFile:: Unknown Exception\n");
    return -1;
  }
}

int32_t GetLastRecentFile(char* out, int collect) {
  if (out != nullptr) out[0] = '\0';
  if (collect != 0) {
    // Every recent target, folders too, joins the shell history under its file
    // name, with its own last-write time.
    return WalkRecentDocuments(1, [](const RecentTarget& found) {
      size_t slash = found.path.find_last_of('\\');
      std::string name = slash == std::string::npos ? found.path : found.path.substr(slash + 1);
      AddShellHistory(name.c_str(), found.path.c_str(), found.time, false);
      return false;
    });
  }
  if (out == nullptr) return -1;
  return WalkRecentDocuments(0, [out](const RecentTarget& found) {
    CopyBounded(out, kRecentFilePathSize, found.path.c_str());
    return true;  // the most recent one is all the caller wants
  });
}

int DesktopRecentFiles::GetLastRecentFile(char* out, int collect) { return vm::GetLastRecentFile(out, collect); }

// ---- The version ----

int32_t OsVersion() {
  try {
    OsVersionInfo info;
    if (!Seam<OsVersionEdge>::Get().Query(info)) return -1;
    const int32_t code = Classify(info);
    if (info.platform != OS_PLATFORM_NT) return code;
    std::string productType;
    RegStatus s =
        Seam<RegistryEdge>::Get().QueryString(RegRoot::LocalMachine, kProductOptionsKey, "ProductType", productType);
    if (!s.ok()) return s.atOpen ? -1 : OS_UNKNOWN;
    if ((Utf8ToUtf16(productType.c_str()).size() + 1) * 2 > kProductTypeMax) return OS_UNKNOWN;
    return Refine(code, info, productType);
  } catch (...) {
    Log(1, LOG_FILE_AND_DEBUGGER, "OsVersion:: Unknown Exception\n");
    return -1;
  }
}

}  // namespace vm
