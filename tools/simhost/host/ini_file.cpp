// ParseIni, FindIniEntry and FindIniValue. Part of the simulated host.
#include "ini_file.h"

#include "text.h"

namespace simhost {
namespace {

constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";  // UTF-8, as editors save it
constexpr size_t ByteOrderMarkBytes = 3;

// Fills in what one line is; `section` is the section the line stands in
// and becomes the new one after a header.
void Classify(IniLine& line, std::string& section, bool& inSection) {
  const std::string text = Trim(line.Text);
  if (text.empty()) {
    line.Kind = IniLineKind::Blank;
  } else if (text[0] == ';' || text[0] == '#') {
    line.Kind = IniLineKind::Comment;
  } else if (text[0] == '[') {
    const size_t close = text.find(']');
    // An unclosed header names no section: the keys after it belong to none.
    section = close == std::string::npos ? "" : Trim(text.substr(1, close - 1));
    inSection = close != std::string::npos;
    line.Kind = inSection ? IniLineKind::Section : IniLineKind::Other;
    line.Section = section;
  } else if (const size_t equals = text.find('='); equals != std::string::npos) {
    line.Kind = IniLineKind::Entry;
    line.Section = section;
    line.InSection = inSection;
    line.Key = Trim(text.substr(0, equals));
    line.Value = Trim(text.substr(equals + 1));
  } else {
    line.Kind = IniLineKind::Other;
  }
}

}  // namespace

IniFile ParseIni(const std::string& contents) {
  IniFile file;
  file.ByteOrderMark = contents.compare(0, ByteOrderMarkBytes, ByteOrderMark) == 0;
  std::string section;
  bool inSection = false;
  size_t start = file.ByteOrderMark ? ByteOrderMarkBytes : 0;
  int number = 0;
  while (start < contents.size()) {
    size_t end = contents.find('\n', start);
    if (end == std::string::npos) end = contents.size();
    IniLine line;
    line.Number = ++number;
    line.Text = contents.substr(start, end - start);
    if (!line.Text.empty() && line.Text.back() == '\r') line.Text.pop_back();
    Classify(line, section, inSection);
    file.Lines.push_back(std::move(line));
    start = end + 1;
  }
  return file;
}

const IniLine* FindIniEntry(const IniFile& file, const std::string& section,
                            const std::string& key) {
  for (const IniLine& line : file.Lines) {
    if (line.Kind == IniLineKind::Entry && line.InSection &&
        EqualsIgnoringCase(line.Section, section) && EqualsIgnoringCase(line.Key, key))
      return &line;
  }
  return nullptr;
}

bool FindIniValue(const std::string& contents, const std::string& section,
                  const std::string& key, std::string* value) {
  const IniFile file = ParseIni(contents);
  const IniLine* entry = FindIniEntry(file, section, key);
  if (entry == nullptr) return false;
  *value = entry->Value;
  return !value->empty();
}

}  // namespace simhost
