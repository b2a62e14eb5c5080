// Channel names, plain decimals, column map entries and map files. Part of
// the simulated host's replay (simhost.exe and the native tests).
#include "simhost/replay/flight_format.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "simhost/host/text.h"

namespace simhost {
namespace {

// TargetOf returns an index into this table as the channel, and ChannelName and TargetName read it
// back by that index. The order must therefore match the Channel numbering, and the count must be
// ChannelCount.
const char* const ChannelNames[ChannelCount] = {
    "g",     "speed", "cht1",  "cht2",  "cht3",  "cht4",  "rad1",  "rad2",
    "rad3",  "rad4",  "oil1",  "oil2",  "oil3",  "oil4",  "oilp1", "oilp2",
    "oilp3", "oilp4", "flaps", "gear",  "brakes", "suspend"};

// SetSkipRows refuses a value above this bound.
constexpr int MaxSkipRows = 1000000;  // rows; more is a typing error, not a units row
const char* const Utf8ByteOrderMark = "\xEF\xBB\xBF";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The end of the plain decimal that starts at `from` in `text` (sign,
// digits, fraction, exponent), or `from` when none starts there.
size_t ScanDecimal(const std::string& text, size_t from) {
  size_t i = from, digits = 0;
  const auto digitRun = [&] {
    size_t run = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++run;
    return run;
  };
  // The digits of the integer and fraction parts are counted together, so "-.5" and "3." scan
  // whole, while "+" or "." alone returns `from`.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  digits += digitRun();
  if (i < text.size() && text[i] == '.') {
    ++i;
    digits += digitRun();
  }
  if (digits == 0) return from;
  const size_t mantissaEnd = i;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    // An 'e' with no digits after it is not part of the number. For "12.5e" the scan ends after
    // "12.5", so ParseDecimal, which needs the scan to reach the end, refuses the text.
    if (digitRun() == 0) return mantissaEnd;
  }
  return i;
}

size_t SkipBlanks(const std::string& text, size_t i) {
  while (i < text.size() && IsBlank(text[i])) ++i;
  return i;
}

bool ParseNumber(const std::string& text, double* value) {
  // The text is trimmed, and a comma is never taken for a decimal point.
  return ParseDecimal(Trim(text), false, value);
}

// Reads "[+-]OFFSET" from `from` to the end of `text`.
bool ParseOffset(const std::string& text, size_t from, double* offset, std::string* problem) {
  // Callers reach this only at a '+' or a '-', so text[from] is the sign. The number after it is
  // trimmed, which lets "+ 3" read as 3.
  const bool negative = text[from] == '-';
  const std::string number = Trim(text.substr(from + 1));
  if (!ParseNumber(number, offset)) {
    *problem = "OFFSET \"" + number + "\" is not a number";
    return false;
  }
  if (negative) *offset = -*offset;
  return true;
}

// Reads "*SCALE[+OFFSET]" or "[+-]OFFSET" from `from` to the end of `text`.
bool ParseConversion(const std::string& text, size_t from, ColumnMapping* entry,
                     std::string* problem) {
  // For "*1.8+32" the scale scan covers "1.8" and stops at '+'. That gives Scale 1.8 and Offset 32
  // through ParseOffset. A scale followed by anything but a sign, as in "*2x", is refused.
  if (text[from] != '*') return ParseOffset(text, from, &entry->Offset, problem);
  const size_t begin = SkipBlanks(text, from + 1);
  const size_t end = ScanDecimal(text, begin);
  const size_t after = SkipBlanks(text, end);
  if (end == begin || (after < text.size() && text[after] != '+' && text[after] != '-')) {
    *problem = "SCALE \"" + Trim(text.substr(from + 1)) + "\" is not a number";
    return false;
  }
  // This second check catches a scale that scans as a decimal but is not finite, such as "1e999".
  if (!ParseNumber(text.substr(begin, end - begin), &entry->Scale)) {
    *problem = "SCALE \"" + text.substr(begin, end - begin) + "\" is not a number";
    return false;
  }
  return after == text.size() || ParseOffset(text, after, &entry->Offset, problem);
}

// A quoted COLUMN at `from` (its opening quote): the name in `column`, the
// index after the closing quote in `end`.
bool ParseQuotedColumn(const std::string& text, size_t from, std::string* column, size_t* end,
                       std::string* problem) {
  // A doubled quote inside the name stands for one quote. Text that ends before a closing quote is
  // an error.
  for (size_t i = from + 1; i < text.size(); ++i) {
    if (text[i] != '"') {
      *column += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '"') {
      *column += '"';
      ++i;
    } else {
      *end = i + 1;
      return true;
    }
  }
  *problem = "the quoted column is not closed";
  return false;
}

// An unquoted COLUMN ends at its first '*', else at the first '+' or '-'
// after which the rest reads as an offset.
size_t PlainColumnEnd(const std::string& text, size_t from) {
  // The search for a sign starts after the first character, so a leading sign stays in the name.
  // For "Oil-Temp+5", "Temp+5" does not read as a number, but "5" does, giving column "Oil-Temp"
  // and offset +5. A name with a '*' in it must be quoted.
  const size_t star = text.find('*', from);
  if (star != std::string::npos) return star;
  for (size_t i = from + 1; i < text.size(); ++i) {
    if (text[i] != '+' && text[i] != '-') continue;
    double offset;
    if (ParseNumber(text.substr(i + 1), &offset)) return i;
  }
  return text.size();
}

bool SetSkipRows(const std::string& value, MapFile* map, std::string* problem) {
  double rows;
  // ParseNumber has already refused non-finite text, so the floor comparison refuses fractions
  // such as 2.5.
  if (!ParseNumber(value, &rows) || rows < 0 || rows > MaxSkipRows || rows != std::floor(rows)) {
    *problem = "skip-rows \"" + value + "\" is not a whole number from 0 to " +
               std::to_string(MaxSkipRows);
    return false;
  }
  map->SkipRows = static_cast<int>(rows);
  return true;
}

// One line of a map file: an entry or a setting. `lines` holds the line of
// each target's entry so far, for messages.
bool ParseMapLine(const std::string& content, int line, std::vector<int>& lines, MapFile* map,
                  std::string* problem) {
  // A line with no '=' takes all of its text as the name with an empty value. An entry line
  // without '=' is then refused by ParseMapEntry.
  const size_t equals = content.find('=');
  const std::string name = Trim(content.substr(0, equals));
  const std::string value = equals == std::string::npos ? "" : Trim(content.substr(equals + 1));
  if (EqualsIgnoringCase(name, "skip-rows") || EqualsIgnoringCase(name, "delimiter")) {
    const bool skipRows = EqualsIgnoringCase(name, "skip-rows");
    // A setting counts as given once SkipRows is non-negative or Delimiter is non-zero;
    // ParseMapFile starts from a fresh MapFile.
    if (skipRows ? map->SkipRows >= 0 : map->Delimiter != 0) {
      *problem = name + " is given twice";
      return false;
    }
    if (skipRows) return SetSkipRows(value, map, problem);
    if (ParseDelimiter(value, &map->Delimiter)) return true;
    *problem = "delimiter \"" + value + "\" is not one of , ; | tab";
    return false;
  }
  ColumnMapping entry;
  if (!ParseMapEntry(content, &entry, problem)) return false;
  // `lines` runs parallel to map->Map: each entry's line number is pushed with it, so lines[i]
  // names the line of Map[i].
  for (size_t i = 0; i < map->Map.size(); ++i) {
    if (map->Map[i].Target != entry.Target) continue;
    *problem = std::string(TargetName(entry.Target)) + " is mapped twice (line " +
               std::to_string(lines[i]) + " and this one)";
    return false;
  }
  map->Map.push_back(entry);
  lines.push_back(line);
  return true;
}

}  // namespace

// There is no range check: `channel` must be below ChannelCount.
const char* ChannelName(Channel channel) { return ChannelNames[channel]; }

std::string KnownNames() {
  std::string known = "time";
  for (const char* channel : ChannelNames) known += std::string(", ") + channel;
  return known;
}

std::string FlightError::Text() const {
  if (Line == 0) return File + ": " + Message;
  return File + ":" + std::to_string(Line) + ": " + Message;
}

int TargetOf(const std::string& name) {
  if (EqualsIgnoringCase(name, "time")) return TimeTarget;
  for (int c = 0; c < ChannelCount; ++c)
    if (EqualsIgnoringCase(name, ChannelNames[c])) return c;
  return NoTarget;
}

// Only TimeTarget or a channel index is expected here; every other value is read as an index into
// ChannelNames.
const char* TargetName(int target) {
  return target == TimeTarget ? "time" : ChannelNames[target];
}

// With decimalComma, the first comma becomes the point only when there is no '.', so "1,5" reads
// 1.5 while "1.000,5" fails the scan. isfinite refuses an overflow such as "1e400".
bool ParseDecimal(const std::string& text, bool decimalComma, double* value) {
  std::string number = text;
  const size_t comma = decimalComma ? number.find(',') : std::string::npos;
  if (comma != std::string::npos && number.find('.') == std::string::npos) number[comma] = '.';
  if (number.empty() || ScanDecimal(number, 0) != number.size()) return false;
  *value = std::strtod(number.c_str(), nullptr);
  return std::isfinite(*value);
}

bool ParseMapEntry(const std::string& text, ColumnMapping* entry, std::string* problem) {
  const size_t equals = text.find('=');
  if (equals == std::string::npos) {
    *problem = "no \"=\": an entry is NAME=COLUMN[*SCALE][+OFFSET]";
    return false;
  }
  *entry = ColumnMapping{};
  const std::string name = Trim(text.substr(0, equals));
  entry->Target = TargetOf(name);
  if (entry->Target == NoTarget) {
    *problem = "unknown name \"" + name + "\" (known: " + KnownNames() + ")";
    return false;
  }
  const size_t begin = SkipBlanks(text, equals + 1);
  size_t end;
  // A quoted name may hold '*', '+' or '-'. After its closing quote only blanks and then a
  // conversion may follow.
  if (begin < text.size() && text[begin] == '"') {
    if (!ParseQuotedColumn(text, begin, &entry->Column, &end, problem)) return false;
    entry->Column = Trim(entry->Column);
    end = SkipBlanks(text, end);
    if (end < text.size() && text[end] != '*' && text[end] != '+' && text[end] != '-') {
      *problem = "\"" + text.substr(end) + "\" after the quoted column is not *SCALE or +OFFSET";
      return false;
    }
  } else {
    end = PlainColumnEnd(text, begin);
    entry->Column = Trim(text.substr(begin, end - begin));
  }
  if (entry->Column.empty()) {
    *problem = "no column after \"" + name + "=\"";
    return false;
  }
  return end == text.size() || ParseConversion(text, end, entry, problem);
}

bool ParseDelimiter(const std::string& text, char* delimiter) {
  // Only the exact single character, with no blanks around it, or "tab" in any case, is accepted.
  if (text == "," || text == ";" || text == "|" || text == "\t") {
    *delimiter = text[0];
    return true;
  }
  if (EqualsIgnoringCase(text, "tab")) {
    *delimiter = '\t';
    return true;
  }
  return false;
}

// An entry replaces the one for the same target in its place; a new target is appended.
void SetMapEntry(std::vector<ColumnMapping>& map, const ColumnMapping& entry) {
  for (ColumnMapping& existing : map) {
    if (existing.Target == entry.Target) {
      existing = entry;
      return;
    }
  }
  map.push_back(entry);
}

// The time column is the only target a map must name.
std::string MapProblem(const std::vector<ColumnMapping>& map) {
  for (const ColumnMapping& entry : map)
    if (entry.Target == TimeTarget) return "";
  return "the column map does not say which column holds the time (time=COLUMN)";
}

// The map file's entries come first, and --map entries then replace those for the same target. A
// target given twice on --map is refused.
bool ComposeFlightFormat(const MapFile& file, const std::vector<std::string>& entries,
                         const std::string& delimiter, int skipRows, FlightFormat* format,
                         std::string* problem) {
  *format = FlightFormat{};
  format->Map = file.Map;
  std::vector<int> given;
  for (const std::string& text : entries) {
    ColumnMapping entry;
    if (!ParseMapEntry(text, &entry, problem)) {
      *problem = "--map \"" + text + "\": " + *problem;
      return false;
    }
    for (int target : given) {
      if (target != entry.Target) continue;
      *problem = std::string("--map gives ") + TargetName(target) + " twice";
      return false;
    }
    given.push_back(entry.Target);
    SetMapEntry(format->Map, entry);
  }
  if (!delimiter.empty() && !ParseDelimiter(delimiter, &format->Delimiter)) {
    *problem = "--delimiter \"" + delimiter + "\" is not one of , ; | tab";
    return false;
  }
  // The delimiter comes from --delimiter, else from the map file, else stays at FlightFormat's
  // default. Skip rows come from the argument when it is 0 or more, else from the file, and become
  // 0 when neither gives one.
  if (delimiter.empty() && file.Delimiter != 0) format->Delimiter = file.Delimiter;
  format->SkipRows = skipRows >= 0 ? skipRows : std::max(file.SkipRows, 0);
  *problem = format->Map.empty() ? "" : MapProblem(format->Map);
  return problem->empty();
}

bool ParseMapFile(const std::string& text, const std::string& file, MapFile* map,
                  FlightError* error) {
  *map = MapFile{};
  *error = FlightError{file, 0, ""};
  // compare is safe on text shorter than three characters: it simply reports no match.
  std::istringstream lines(text.compare(0, 3, Utf8ByteOrderMark) == 0 ? text.substr(3) : text);
  std::vector<int> entryLines;
  std::string line;
  // Line numbers start at 1 and count blank and '#' lines too, so messages point at the file's
  // real lines.
  for (int number = 1; std::getline(lines, line); ++number) {
    const std::string content = Trim(line);
    if (content.empty() || content[0] == '#') continue;
    // The first bad line stops the read; error->Line holds its number, and Message was filled by
    // ParseMapLine.
    if (!ParseMapLine(content, number, entryLines, map, &error->Message)) {
      error->Line = number;
      return false;
    }
  }
  return true;
}

bool ReadMapFile(const std::string& path, MapFile* map, FlightError* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = FlightError{path, 0, "cannot open the map file"};
    return false;
  }
  std::ostringstream text;
  // The whole file is read into memory and then parsed as text.
  text << in.rdbuf();
  return ParseMapFile(text.str(), path, map, error);
}

}  // namespace simhost
