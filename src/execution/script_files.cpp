// Playing and recording scripts. Lines are read as UTF-16 code units in pieces
// of at most 199 characters, the way the bar's input holds a sentence; a longer
// line is played piece by piece. The recording file is opened and closed for
// every line, so a crash loses nothing that was typed.
#include "execution/script_files.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "execution/data_loader.h"
#include "execution/input_handler.h"
#include "language/string_table.h"
#include "support/data_locations.h"
#include "support/files_edge.h"
#include "support/log.h"
#include "support/process_state.h"
#include "support/seam.h"
#include "support/text.h"
#include "support/ui.h"

namespace vm {

namespace {

constexpr size_t kLinePiece = 199;  // UTF-16 units of one read
constexpr int kLinePauseMs = 200;
constexpr int kIdRecordTitle = 50094;
constexpr int kIdReplaceScript = 50093;
constexpr int kIdRecordingSaved = 50095;

bool g_recording = false;
char g_recordPath[kMaxPath] = "";

const ProcessStateReset kReset([] {
  g_recording = false;
  g_recordPath[0] = '\0';
});

// Reads up to kLinePiece units, ending after a line feed; false at the end of the file.
bool ReadPiece(FILE* f, std::u16string& piece) {
  piece.clear();
  unsigned char pair[2];
  while (piece.size() < kLinePiece && fread(pair, 1, 2, f) == 2) {
    char16_t unit = static_cast<char16_t>(pair[0] | (pair[1] << 8));
    piece.push_back(unit);
    if (unit == u'\n') break;
  }
  return !piece.empty();
}

// The piece without its line feed and whatever follows it, as the bar holds a sentence.
std::u16string Sentence(const std::u16string& piece) {
  size_t lf = piece.find(u'\n');
  std::u16string s = lf == std::u16string::npos ? piece : piece.substr(0, lf);
  size_t nul = s.find(u'\0');
  if (nul != std::u16string::npos) s.resize(nul);
  return s;
}

bool AppendUnits(const char* path, const std::u16string& text) {
  FilePtr f = OpenFileUtf8(path, "ab");
  if (!f) return false;
  std::string bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
}

}  // namespace

int ScriptPath(const char* name, char* out, size_t capacity) {
  if (out == nullptr || capacity == 0) return -1;
  out[0] = '\0';
  std::string trimmed = name != nullptr ? name : "";
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
  char documents[kMaxPath];
  if (GetShellFolder("Personal", documents, sizeof documents) != 1) return -1;
  std::string path = std::string(documents) + "\\Velmarin\\" + trimmed;
  if (trimmed.find(".scr") == std::string::npos) path += ".scr";
  // A cut path would name another file.
  if (path.size() + 1 > capacity) return -1;
  CopyBounded(out, capacity, path.c_str());
  return 1;
}

int PlayScript(const char* name, int depth) {
  if (depth > kMaxScriptDepth) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Passing the maximum nested scripts\n");
    return 0;
  }
  char path[kMaxPath];
  if (ScriptPath(name, path, sizeof path) != 1 || !PathExists(path)) return 0;
  FilePtr f = OpenFileUtf8(path, "rb");
  if (!f) {
    Log(1, LOG_FILE_AND_DEBUGGER, "Failed to open %s", path);
    return 0;
  }
  std::u16string piece;
  // An empty file is a script without sentences.
  if (!ReadPiece(f.get(), piece)) return 1;
  if (Utf16ToUtf8(Sentence(piece)).find(kScriptHeader) == std::string::npos) return 0;
  // The rest of an overlong header line is no sentence.
  while (piece.back() != u'\n' && ReadPiece(f.get(), piece)) {
  }
  if (depth == 0) return 1;
  while (ReadPiece(f.get(), piece)) {
    std::u16string sentence = Sentence(piece);
    HandleUserInput(sentence.c_str(), nullptr, depth);
    // The bar carries out what the line posted before the next line overwrites it.
    Seam<UiPort>::Get().Pause(kLinePauseMs);
  }
  return 1;
}

int RecordLine(const char* text) {
  if (!g_recording) return 0;
  if (!AppendUnits(g_recordPath, Utf8ToUtf16(text) + u"\n")) {
    ShowMessage("Fail to open batch file");
    return -1;
  }
  return 1;
}

bool IsRecording() { return g_recording; }

void ToggleRecording() {
  if (g_recording) {
    StopRecording();
  } else {
    StartRecording();
  }
}

void StartRecording() {
  std::string name;
  // The text-input window stays open, with the name as typed, until a name is
  // confirmed or it is cancelled.
  if (!AskText(GetStringOrEmpty(kIdRecordTitle), name, [](const char* typed) { return ConfirmScriptName(typed); })) {
    return;
  }
  char path[kMaxPath];
  if (ScriptPath(name.c_str(), path, sizeof path) != 1) {
    Log(1, LOG_FILE_AND_DEBUGGER, "StartRecording: no path for %s\n", name.c_str());
    return;
  }
  CopyBounded(g_recordPath, sizeof g_recordPath, path);
  g_recording = true;
  RecordLine(kScriptHeader);
}

void StopRecording() {
  g_recording = false;
  LoadLanguageData(LOAD_EVERYTHING);
  ShowMessage(GetStringOrEmpty(kIdRecordingSaved));
}

int ConfirmScriptName(const char* name) {
  if (PlayScript(name, 0) != 1) return 0;
  char question[kResultTextSize];
  FormatString(question, sizeof question, kIdReplaceScript, {name});
  if (AskYesNo(question) != ANSWER_YES) return 1;
  char path[kMaxPath];
  if (ScriptPath(name, path, sizeof path) == 1) DeleteFileUtf8(path);
  return 0;
}

}  // namespace vm
