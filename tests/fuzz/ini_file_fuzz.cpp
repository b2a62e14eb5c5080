// Fuzz target: the host's INI reader on arbitrary bytes. It must read nothing
// outside its input (the sanitizers watch) and give, for every setting the
// module reads and for the host's own Debug setting, the same answer as a
// simple model of the rules written the plainest way: the text's lines, then
// for each key the first entry in any block of its section, an empty value
// counting as none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "config/setting_table.h"
#include "simhost/host/ini_file.h"

namespace {

std::string TrimBlanks(const std::string& text) {
  const char* blanks = " \t\r\n\v\f";
  const size_t begin = text.find_first_not_of(blanks);
  if (begin == std::string::npos) return "";
  return text.substr(begin, text.find_last_not_of(blanks) - begin + 1);
}

std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// The text's lines, each trimmed, the byte-order mark left out.
std::vector<std::string> ModelLines(const std::string& contents) {
  std::string body = contents;
  if (body.rfind("\xEF\xBB\xBF", 0) == 0) body = body.substr(3);
  std::istringstream in(body);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(TrimBlanks(line));
  return lines;
}

bool ModelValue(const std::vector<std::string>& lines, const std::string& section,
                const std::string& key, std::string* value) {
  bool inSection = false;
  for (const std::string& text : lines) {
    if (text.empty() || text[0] == ';' || text[0] == '#') continue;
    if (text[0] == '[') {
      const size_t close = text.find(']');
      inSection = close != std::string::npos &&
                  Upper(TrimBlanks(text.substr(1, close - 1))) == Upper(section);
      continue;
    }
    const size_t equals = text.find('=');
    if (!inSection || equals == std::string::npos) continue;
    if (Upper(TrimBlanks(text.substr(0, equals))) != Upper(key)) continue;
    *value = TrimBlanks(text.substr(equals + 1));
    return !value->empty();
  }
  return false;
}

// The reader parses once and looks keys up in the parsed lines, as the
// settings layer does; the model reads the text afresh for every key.
void Compare(const simhost::IniFile& file, const std::vector<std::string>& lines,
             const std::string& section, const std::string& key) {
  const simhost::IniLine* entry = simhost::FindIniEntry(file, section, key);
  const bool has = entry != nullptr && !entry->Value.empty();
  std::string modelled;
  const bool modelHas = ModelValue(lines, section, key, &modelled);
  if (has != modelHas || (has && entry->Value != modelled)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string contents(reinterpret_cast<const char*>(data), size);
  const simhost::IniFile file = simhost::ParseIni(contents);
  const std::vector<std::string> lines = ModelLines(contents);
  for (const ksv::ConfigSetting& setting : ksv::ConfigSettings)
    Compare(file, lines, setting.Section, setting.Key);
  Compare(file, lines, "Kestovan", "Debug");
  // The host's lookup by text is the same lookup.
  std::string value, modelled;
  if (simhost::FindIniValue(contents, "Airframe", "Gmax", &value) !=
          ModelValue(lines, "Airframe", "Gmax", &modelled) ||
      value != modelled)
    std::abort();
  int number = 0;
  for (const simhost::IniLine& line : file.Lines)
    if (line.Number != ++number) std::abort();  // every line, once, in order
  return 0;
}
