// The host's INI reader: how the simulated host reads a settings file for
// ReadFileSetting, line by line. A line is blank, a comment (its first
// non-blank character is ; or #), a section header ([Name], the name
// trimmed, anything after the closing bracket ignored), an entry (Key = Value,
// split at the first =, both sides trimmed), or none of these. Section and
// key names match ignoring ASCII case; a UTF-8 byte-order mark at the start
// is skipped. A lookup takes the first entry of the key in any block of the
// section, and an empty value counts as no value. Part of the simulated host
// (simhost.exe, kestovan-check and the native tests).
#pragma once

#include <string>
#include <vector>

namespace simhost {

enum class IniLineKind { Blank, Comment, Section, Entry, Other };

struct IniLine {
  int Number = 0;            // 1-based line number in the file
  IniLineKind Kind = IniLineKind::Blank;
  std::string Text;          // the line as written, without its line end
  std::string Section;       // Section: its name; Entry: the section it is in ("" before any)
  bool InSection = false;    // Entry: whether a section header came before it
  std::string Key;           // Entry: the trimmed key
  std::string Value;         // Entry: the trimmed value
};

struct IniFile {
  bool ByteOrderMark = false;  // the text started with a UTF-8 byte-order mark
  std::vector<IniLine> Lines;
};

// Splits `contents` into its lines and says what each one is.
IniFile ParseIni(const std::string& contents);

// The entry the host reads for `key` in `section`: the first one in any
// block of that section; null when there is none. An entry with an empty
// value is returned too: the host then reports no value.
const IniLine* FindIniEntry(const IniFile& file, const std::string& section,
                            const std::string& key);

// The value the host gives for `key` in `section` of `contents`: true with
// the trimmed value when the key is there with a value; false when it is
// absent or empty.
bool FindIniValue(const std::string& contents, const std::string& section,
                  const std::string& key, std::string* value);

}  // namespace simhost
