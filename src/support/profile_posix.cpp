// Settings-file edge of the native build: a small reader and writer of the INI
// form the Windows profile functions keep. Sections "[name]" hold lines
// "key=value"; names compare without case; blanks around names and values do not
// count, and neither does one pair of quotes enclosing a value. A file that begins
// with the UTF-16 byte-order mark is UTF-16LE, any other file UTF-8 (this build's
// stand-in for the ANSI code page). A rewrite keeps every other line and the
// file's encoding; a new file is UTF-16LE with the mark, as the Windows edge makes it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/ascii.h"
#include "support/files_edge.h"
#include "support/profile_edge.h"
#include "support/text.h"

namespace vm {

namespace {

enum class Encoding { Utf8, Utf8Bom, Utf16Le };

struct IniFile {
  bool exists = false;
  Encoding encoding = Encoding::Utf16Le;
  std::vector<std::string> lines;  // UTF-8, without their line ends
};

std::string ReadAll(const char* path, bool& exists) {
  std::string bytes;
  FilePtr f = OpenFileUtf8(path, "rb");
  exists = static_cast<bool>(f);
  if (!f) return bytes;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f.get())) > 0) bytes.append(buf, n);
  return bytes;
}

IniFile Load(const char* path) {
  IniFile ini;
  std::string bytes = ReadAll(path, ini.exists);
  if (!ini.exists) return ini;
  std::string text;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    ini.encoding = Encoding::Utf16Le;
    std::u16string units;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
      units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                            (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    }
    text = Utf16ToUtf8(units);
  } else if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    ini.encoding = Encoding::Utf8Bom;
    text = bytes.substr(3);
  } else {
    ini.encoding = Encoding::Utf8;
    text = bytes;
  }
  size_t pos = 0;
  while (pos < text.size()) {
    size_t lf = text.find('\n', pos);
    if (lf == std::string::npos) lf = text.size();
    std::string line = text.substr(pos, lf - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ini.lines.push_back(line);
    pos = lf + 1;
  }
  return ini;
}

bool Save(const char* path, const IniFile& ini) {
  std::string text;
  for (const std::string& line : ini.lines) text += line + "\r\n";
  std::string bytes;
  switch (ini.encoding) {
    case Encoding::Utf16Le: {
      bytes = "\xFF\xFE";
      for (char16_t unit : Utf8ToUtf16(text.c_str())) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
      }
      break;
    }
    case Encoding::Utf8Bom:
      bytes = "\xEF\xBB\xBF" + text;
      break;
    case Encoding::Utf8:
      bytes = text;
      break;
  }
  FilePtr f = OpenFileUtf8(path, "wb");
  if (!f) return false;
  bool ok = fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
  return fflush(f.get()) == 0 && ok;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string Trim(const std::string& s) {
  size_t b = 0;
  size_t e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

bool SameName(const std::string& a, const char* b) { return EqualsNoCase(a, b != nullptr ? b : ""); }

// The section name of a "[name]" line; false for any other line.
bool SectionOf(const std::string& line, std::string& name) {
  std::string t = Trim(line);
  if (t.empty() || t[0] != '[') return false;
  size_t close = t.find(']');
  name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
  return true;
}

// The key of a "key=value" line (a line without "=" is a key without value);
// false for blank and comment lines.
bool KeyOf(const std::string& line, std::string& key, std::string* value) {
  std::string t = Trim(line);
  if (t.empty() || t[0] == ';') return false;
  size_t eq = t.find('=');
  key = Trim(t.substr(0, eq));
  if (value != nullptr) *value = eq == std::string::npos ? std::string() : Trim(t.substr(eq + 1));
  return true;
}

// Lines [first, end) of the first section called section; false when there is none.
bool FindSection(const IniFile& ini, const char* section, size_t& first, size_t& end) {
  std::string name;
  for (size_t i = 0; i < ini.lines.size(); ++i) {
    if (!SectionOf(ini.lines[i], name) || !SameName(name, section)) continue;
    first = i + 1;
    end = first;
    while (end < ini.lines.size() && !SectionOf(ini.lines[end], name)) ++end;
    return true;
  }
  return false;
}

bool FindValue(const char* path, const char* section, const char* key, std::string& value) {
  IniFile ini = Load(path);
  size_t first;
  size_t end;
  if (!FindSection(ini, section, first, end)) return false;
  std::string name;
  for (size_t i = first; i < end; ++i) {
    if (KeyOf(ini.lines[i], name, &value) && SameName(name, key)) {
      if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) {
        value = value.substr(1, value.size() - 2);
      }
      return true;
    }
  }
  return false;
}

// "0x" hexadecimal, "0o" octal, "0b" binary, else decimal, behind an optional sign;
// the digits end at the first character that is not one.
int ParseProfileInt(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  unsigned base = 10;
  if (i + 1 < text.size() && text[i] == '0') {
    char p = text[i + 1];
    if (p == 'x' || p == 'X') base = 16;
    if (p == 'o' || p == 'O') base = 8;
    if (p == 'b' || p == 'B') base = 2;
    if (base != 10) i += 2;
  }
  uint32_t value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      break;
    }
    if (digit >= base) break;
    value = value * base + digit;  // wraps as the system's conversion does
  }
  if (negative) value = 0u - value;
  return static_cast<int>(value);
}

}  // namespace

int ProfileReadInt(const char* path, const char* section, const char* key, int def) {
  std::string value;
  if (!FindValue(path, section, key, value) || value.empty()) return def;
  return ParseProfileInt(value);
}

std::string ProfileReadString(const char* path, const char* section, const char* key, const char* def,
                              size_t capacity) {
  if (capacity == 0) return std::string();
  std::string value;
  if (!FindValue(path, section, key, value)) value = def != nullptr ? def : "";
  std::u16string units = Utf8ToUtf16(value.c_str());
  if (units.size() > capacity - 1) units.resize(capacity - 1);
  return Utf16ToUtf8(units);
}

bool ProfileWriteString(const char* path, const char* section, const char* key, const char* value) {
  if (path == nullptr || section == nullptr || key == nullptr) return false;
  IniFile ini = Load(path);
  std::string line = std::string(key) + "=" + (value != nullptr ? value : "");
  size_t first;
  size_t end;
  if (!FindSection(ini, section, first, end)) {
    ini.lines.push_back("[" + std::string(section) + "]");
    ini.lines.push_back(line);
    return Save(path, ini);
  }
  std::string name;
  size_t last = first;  // behind the section's last non-blank line
  for (size_t i = first; i < end; ++i) {
    if (KeyOf(ini.lines[i], name, nullptr) && SameName(name, key)) {
      ini.lines[i] = line;
      return Save(path, ini);
    }
    if (!Trim(ini.lines[i]).empty()) last = i + 1;
  }
  ini.lines.insert(ini.lines.begin() + static_cast<std::ptrdiff_t>(last), line);
  return Save(path, ini);
}

}  // namespace vm
