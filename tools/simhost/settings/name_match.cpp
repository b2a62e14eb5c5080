// SectionNames, KeysOf, FindSetting, EditDistance, NearestName and JoinNames.
// Part of the simulated host's settings layer.
#include "name_match.h"

#include <algorithm>

#include "simhost/host/text.h"

namespace simhost {
namespace {

// Only the prefix fallback in NearestName uses this, and it is measured on the shorter of the two
// names.
constexpr size_t MinPrefixLength = 4;  // characters a shared start must have to count
constexpr size_t MaxNameEdits = 3;     // edits beyond which no name is suggested

// Only A to Z are lowered, so other bytes, including UTF-8 bytes, must match exactly in
// EditDistance.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// A start longer than the text is never a match, and an empty start always is.
bool StartsWithIgnoringCase(const std::string& text, const std::string& start) {
  return start.size() <= text.size() && EqualsIgnoringCase(text.substr(0, start.size()), start);
}

}  // namespace

// The list is built once, on the first call, in the order each section first appears in the table.
// Duplicates are found with a case-sensitive std::find, so they rely on the table spelling each
// section the same way.
const std::vector<std::string>& SectionNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> sections;
    for (const ksv::ConfigSetting& setting : ksv::ConfigSettings)
      if (std::find(sections.begin(), sections.end(), setting.Section) == sections.end())
        sections.push_back(setting.Section);
    return sections;
  }();
  return names;
}

// An unknown section matches no row, so the result is empty rather than an error.
std::vector<std::string> KeysOf(const std::string& section) {
  std::vector<std::string> keys;
  for (const ksv::ConfigSetting& setting : ksv::ConfigSettings)
    if (EqualsIgnoringCase(setting.Section, section)) keys.push_back(setting.Key);
  return keys;
}

// Returns the first matching row's address inside ksv::ConfigSettings.
const ksv::ConfigSetting* FindSetting(const std::string& section, const std::string& key) {
  for (const ksv::ConfigSetting& setting : ksv::ConfigSettings)
    if (EqualsIgnoringCase(setting.Section, section) && EqualsIgnoringCase(setting.Key, key))
      return &setting;
  return nullptr;
}

// A one-row Levenshtein table: before row j is overwritten, row[j] holds the distance from the
// first i-1 characters of a to the first j of b. For example, "gmax" to "Gmin" is 2, because the G
// costs nothing and x and a each cost one.
size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // diagonal keeps the previous row's value at j-1, which is the cost of a match or
    // substitution.
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      const size_t change = LowerAscii(a[i - 1]) == LowerAscii(b[j - 1]) ? 0 : 1;
      row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + change});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string NearestName(const std::string& name, const std::vector<std::string>& candidates) {
  std::string best;
  // Starting one above the largest allowance lets any allowed candidate beat it.
  size_t bestEdits = MaxNameEdits + 1;
  for (const std::string& candidate : candidates) {
    // "Vmax" (4 letters) allows 1 edit, while "ActivationSpeed" (15 letters) would allow 5 but is
    // capped at 3.
    const size_t allowed = std::clamp<size_t>(candidate.size() / 3, 1, MaxNameEdits);
    const size_t edits = EditDistance(name, candidate);
    // The strict < keeps the earliest candidate when two are equally close.
    if (edits <= allowed && edits < bestEdits) {
      best = candidate;
      bestEdits = edits;
    }
  }
  if (!best.empty()) return best;
  // The fallback takes the first candidate that shares a start of at least four characters in
  // either direction, e.g. "Activation" for "ActivationSpeed".
  for (const std::string& candidate : candidates) {
    const std::string& shorter = candidate.size() < name.size() ? candidate : name;
    const std::string& longer = candidate.size() < name.size() ? name : candidate;
    if (shorter.size() >= MinPrefixLength && StartsWithIgnoringCase(longer, shorter))
      return candidate;
  }
  return "";
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string text;
  // The separator goes before every name after the first, so an empty list gives "".
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

}  // namespace simhost
