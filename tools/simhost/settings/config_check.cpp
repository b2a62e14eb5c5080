// The finding codes, the checks of a file's lines (sections, keys, line
// forms, duplicates, encoding) and of an aircraft folder (the host's lookup,
// near misses), and the exit status. The checks of the values themselves are
// in value_findings.cpp. Part of the simulated host's settings layer.
#include "config_check.h"

#include <cctype>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>

#include "simhost/host/text.h"
#include "simhost/settings/name_match.h"
#include "simhost/settings/setting_text.h"
#include "simhost/settings/value_findings.h"

namespace simhost {
namespace {

// Joined with ConfigExtension, it gives the one file name the host is asked for. NearMissReason
// compares each folder entry in lower case against both this base name and that full name.
constexpr char ConfigBaseName[] = "Kestovan";  // the base name the module asks the host for

// Builds one FindingKind per FindingCode, in the enum's order, because KindOf indexes this vector
// by the code's value. A new code therefore needs its entry at the same position here. Meanings
// that quote a threshold build it from the header's constants, so the help text follows any change
// to them.
std::vector<FindingKind> MakeFindingKinds() {
  using C = FindingCode;
  const Severity E = Severity::Error, W = Severity::Warning, N = Severity::Note;
  // This is the largest FaultTime in seconds whose millisecond product still fits in 32 bits:
  // 4294967 × 1000 = 4294967000, which is below 4294967296. A FaultTime of 4294968 s would give
  // 4294968000 and wrap.
  const std::string fullTime = std::to_string(LargestUnwrappedFaultTime);
  return {
      {C::NoConfig, "no-config", W,
       "the folder holds no Kestovan.cfg: the failure models stay off for this aircraft"},
      {C::NearMiss, "near-miss", E,
       "a file in the folder is named like Kestovan.cfg but is not it (Kestovan.cfg.txt, "
       "Kestovan, Kestovan.ini, Kestavon.cfg): the host never reads it"},
      {C::PathTooLong, "path-too-long", E,
       "the folder's path and Kestovan.cfg do not fit the host's 259 characters: the host "
       "finds no file"},
      {C::Utf16File, "utf16-file", E,
       "the file is saved as UTF-16: the host reads none of its settings, the module runs on "
       "every default"},
      {C::ByteOrderMark, "byte-order-mark", N,
       "the file starts with a UTF-8 byte-order mark, which the host skips"},
      {C::NoSettings, "no-settings", W,
       "the file sets none of the 24 settings: the failure models run on every default"},
      {C::UnknownSection, "unknown-section", E,
       "a section the module does not read, with the nearest known name: none of its keys is "
       "read"},
      {C::UnclosedSection, "unclosed-section", E,
       "a section header without its ]: the keys after it belong to no section"},
      {C::TextAfterSection, "text-after-section", W,
       "text after a section header's ], which the host ignores"},
      {C::UnknownKey, "unknown-key", E,
       "a key its section does not have, with the nearest known name or the section it "
       "belongs in: the module never reads it"},
      {C::KeyOutsideSection, "key-outside-section", E,
       "a key = value before any section header: the module never reads it"},
      {C::MalformedLine, "malformed-line", E,
       "a line that is neither a [section], a key = value nor a comment (Gmax: 7.5)"},
      {C::EmptyValue, "empty-value", E, "a key without a value: the module uses its default"},
      {C::DuplicateKey, "duplicate-key", W,
       "a key given again: the host reads only the first, and says which one that is"},
      {C::UnscannableValue, "unscannable-value", E,
       "a value that does not start with a number (\"7.5\", kts 420, ;-3.5): the module uses "
       "its default"},
      {C::CommaDecimal, "comma-decimal", W,
       "a comma inside a number ends it: 7,5 is read as 7.0, 10,000 as 10"},
      {C::FractionIgnored, "fraction-ignored", W,
       "a fraction given to a whole-number setting: FaultTime = 2.5 is read as 2"},
      {C::NumberCut, "number-cut", W,
       "other text that ends the number early and changes it: a space in a number (1 000 "
       "is read as 1), hexadecimal (0x1A is read as 0), an exponent in a whole number"},
      {C::TrailingText, "trailing-text", N,
       "text after the number, which is ignored (420 kts is read as 420.0; a comment after "
       "the value)"},
      {C::IntegerWraps, "integer-wraps", W,
       "a whole number beyond 4294967295, which wraps in 32 bits"},
      {C::RealOverflow, "real-overflow", W,
       "a real beyond single precision (about 3.4e38), held as infinity"},
      {C::RealUnderflow, "real-underflow", W,
       "a nonzero real below single precision (about 1.4e-45), held as zero"},
      {C::RealRounded, "real-rounded", N,
       "a real that single precision changes: 650.1 is held as 650.0999755859375"},
      {C::FaultTimeNegative, "fault-time-negative", W,
       "FaultTime below 0: the interval in milliseconds wraps to weeks"},
      {C::FaultTimeZero, "fault-time-zero", W,
       "FaultTime 0: a hot engine is cut or restarted on every notification"},
      {C::FaultTimeMilliseconds, "fault-time-milliseconds", W,
       "FaultTime of " + std::to_string(MillisecondLikeFaultTime) +
           " or more: it is in seconds, and so large it looks like milliseconds"},
      {C::FaultTimeWraps, "fault-time-wraps", W,
       "FaultTime above " + fullTime +
           ": the interval in milliseconds wraps in 32 bits; the interval held is given"},
      {C::FaultCountNegative, "fault-count-negative", W,
       "FaultCount below 0, held as a huge count: an overheating engine never seizes"},
      {C::NegativePosition, "negative-position", W,
       "ActivationPercent, BreakPercent or BreakPosition below 0, held as a huge unsigned raw "
       "position"},
      {C::GmaxLow, "gmax-low", W,
       "Gmax at or below " + RealText(HighestDoubtfulGmax) +
           " g: the airframe fails in ordinary flight"},
      {C::GminHigh, "gmin-high", W,
       "Gmin at or above " + RealText(LowestDoubtfulGmin) +
           " g (sign forgotten?): any negative load factor fails the airframe"},
      {C::SpeedLimitLow, "speed-limit-low", W,
       "Vmax, ActivationSpeed or BreakSpeed at or below " + RealText(HighestDoubtfulSpeed) +
           ": the limit is passed as soon as the aircraft moves"},
      {C::PercentLike, "percent-like", W,
       "ActivationPercent or BreakPercent from 1 to " +
           std::to_string(LargestPercentLikePosition) +
           " (other than the default 25): it looks like a percentage, but it is a raw position"},
      {C::BreakBeforeJam, "break-before-jam", N,
       "a part's BreakSpeed at or below its ActivationSpeed: the part breaks without first "
       "jamming"},
      {C::DefaultValue, "default-value", N, "a key set to its default, which the line repeats"},
  };
}

// --- The file's lines ----------------------------------------------------------------

bool IsKnownSection(const std::string& name) {
  // Letter case is ignored, so [engine] matches a known section spelt [Engine].
  for (const std::string& known : SectionNames())
    if (EqualsIgnoringCase(known, name)) return true;
  return false;
}

// Where a key known in some section belongs: its section, or "".
std::string SectionOfKey(const std::string& key) {
  // Walks every setting of every section and returns the section of the first key that matches
  // without regard to case. The key-outside-section and unknown-key messages offer this section as
  // the key's home.
  for (const ksv::ConfigSetting& setting : ksv::ConfigSettings)
    if (EqualsIgnoringCase(setting.Key, key)) return setting.Section;
  return "";
}

// Reports any text after the closing bracket. For a section the module does not read, it raises
// one finding that counts the section's entries, so CheckEntry can stay silent about those
// entries.
void CheckSectionHeader(const IniLine& line, const IniFile& file, std::vector<Finding>& findings) {
  const std::string text = Trim(line.Text);
  const std::string after = Trim(text.substr(text.find(']') + 1));
  if (!after.empty()) {
    findings.push_back({line.Number, FindingCode::TextAfterSection,
                        "the host ignores " + Quoted(after) + " after [" + line.Section + "]"});
  }
  if (IsKnownSection(line.Section)) return;
  size_t keys = 0;
  // The scan starts at index line.Number; with lines numbered from 1, that index is the line just
  // after the header. It stops at the next header and counts only entries, so a header followed by
  // two keys and a comment reports "none of its 2 keys".
  for (size_t i = static_cast<size_t>(line.Number); i < file.Lines.size(); ++i) {
    if (file.Lines[i].Kind == IniLineKind::Section) break;
    if (file.Lines[i].Kind == IniLineKind::Entry) ++keys;
  }
  // When no nearest name comes back, the message lists every known section instead of guessing
  // one.
  const std::string nearest = NearestName(line.Section, SectionNames());
  findings.push_back(
      {line.Number, FindingCode::UnknownSection,
       "unknown section [" + line.Section + "]" +
           (nearest.empty() ? " (the sections are " + JoinNames(SectionNames()) + ")"
                            : " (did you mean [" + nearest + "]?)") +
           ": the module reads none of its " + std::to_string(keys) +
           (keys == 1 ? " key" : " keys")});
}

// FindIniEntry gives the entry the host reads for this section and key. When that is another line,
// this one is a later duplicate and gets only the duplicate finding. Only the line actually read
// is checked for an empty value.
void CheckKnownEntry(const IniLine& line, const IniFile& file, const std::string& section,
                     const std::string& key, std::vector<Finding>& findings) {
  const IniLine* read = FindIniEntry(file, section, key);
  // This compares addresses, so it needs FindIniEntry to point into this same file.Lines.
  if (read != &line) {
    findings.push_back(
        {line.Number, FindingCode::DuplicateKey,
         key + " is given again: the host reads only line " + std::to_string(read->Number) +
             (read->Value.empty() ? ", which is empty (so the default applies)"
                                  : " (" + read->Value + ")") +
             " and ignores this one"});
  } else if (line.Value.empty()) {
    // The section and key come from a setting that FindSetting already matched in CheckEntry, so
    // this lookup is expected to find it again.
    findings.push_back({line.Number, FindingCode::EmptyValue,
                        key + " has no value: the module uses the default " +
                            DefaultText(*FindSetting(section, key))});
  }
}

void CheckEntry(const IniLine& line, const IniFile& file, std::vector<Finding>& findings) {
  // The home section is looked up before anything else because both the outside-section message
  // and the unknown-key hint name it.
  const std::string home = SectionOfKey(line.Key);
  if (!line.InSection) {
    findings.push_back({line.Number, FindingCode::KeyOutsideSection,
                        Quoted(Trim(line.Text)) +
                            " stands in no section: the module never reads it" +
                            (home.empty() ? "" : " (" + line.Key + " belongs in [" + home + "])")});
    return;
  }
  // Entries under an unknown section add nothing here; CheckSectionHeader already counted them in
  // its one finding.
  if (!IsKnownSection(line.Section)) return;  // the section's own finding says it
  const ksv::ConfigSetting* setting = FindSetting(line.Section, line.Key);
  if (setting != nullptr) {
    // The setting's own spelling of section and key is passed on, so the messages use the
    // canonical names rather than the case the line wrote.
    CheckKnownEntry(line, file, setting->Section, setting->Key, findings);
    return;
  }
  std::string hint;
  const std::vector<std::string> keys = KeysOf(line.Section);
  // The hint is chosen in this order: a value with no key; a key known in another section, which
  // gives "KEY belongs in [HOME]"; the nearest key of this section; and otherwise the full list of
  // this section's keys.
  if (line.Key.empty()) {
    hint = "a value without a key";
  } else if (!home.empty()) {
    hint = line.Key + " belongs in [" + home + "]";
  } else if (const std::string nearest = NearestName(line.Key, keys); !nearest.empty()) {
    hint = "did you mean " + nearest + "?";
  } else {
    hint = "the keys of [" + line.Section + "] are " + JoinNames(keys);
  }
  findings.push_back({line.Number, FindingCode::UnknownKey,
                      "unknown key " + Quoted(line.Key) + " in [" + line.Section + "] (" + hint +
                          "): the module never reads it"});
}

// "Gmax: 7.5" or "Gmax 7.5": a known key and a value with the wrong separator.
std::string GuessEntry(const std::string& text) {
  // The key is the leading run of letters and digits, and the value is the rest once spaces, tabs
  // and colons are skipped. Both "Gmax: 7.5" and "Gmax 7.5" give "Gmax = 7.5". A leading word that
  // names no setting returns "", and the message then offers no guess.
  size_t end = 0;
  while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) != 0))
    ++end;
  const std::string key = text.substr(0, end);
  if (SectionOfKey(key).empty()) return "";
  std::string value = text.substr(end);
  const size_t start = value.find_first_not_of(" \t:");
  value = start == std::string::npos ? "" : value.substr(start);
  return key + " = " + value;
}

void CheckOtherLine(const IniLine& line, std::vector<Finding>& findings) {
  const std::string text = Trim(line.Text);
  // Only lines of kind Other arrive here, so one starting with [ is a header that lacks its ]. It
  // gets the unclosed-section finding instead of the malformed-line one.
  if (!text.empty() && text[0] == '[') {
    findings.push_back({line.Number, FindingCode::UnclosedSection,
                        Quoted(text) + " has no closing ]: the keys after it belong to no "
                                       "section and are not read"});
    return;
  }
  const std::string guess = GuessEntry(text);
  findings.push_back({line.Number, FindingCode::MalformedLine,
                      Quoted(text) + " is neither a [section], a key = value nor a comment" +
                          (guess.empty() ? "" : " (did you mean " + guess + "?)") +
                          ": the host skips it"});
}

// Each line is dispatched by kind in file order, and blank and comment lines raise nothing.
// CheckConfigText still sorts the findings afterwards, because it adds file-wide and value
// findings around these.
void CheckLines(const IniFile& file, std::vector<Finding>& findings) {
  for (const IniLine& line : file.Lines) {
    switch (line.Kind) {
      case IniLineKind::Section: CheckSectionHeader(line, file, findings); break;
      case IniLineKind::Entry: CheckEntry(line, file, findings); break;
      case IniLineKind::Other: CheckOtherLine(line, findings); break;
      case IniLineKind::Blank:
      case IniLineKind::Comment: break;
    }
  }
}

// --- The file as a whole -------------------------------------------------------------

constexpr size_t Utf16SampleBytes = 64;  // bytes looked at for the zero bytes of UTF-16 text

// Saved as UTF-16: a UTF-16 byte-order mark, or zero bytes between the
// characters of the text's start.
bool LooksLikeUtf16(const std::string& contents) {
  // rfind(x, 0) == 0 is a starts-with test. Either UTF-16 byte-order mark decides the question at
  // once.
  if (contents.rfind("\xFF\xFE", 0) == 0 || contents.rfind("\xFE\xFF", 0) == 0) return true;
  // Without a mark, at most the first 64 bytes are sampled, and the text counts as UTF-16 when a
  // quarter or more of them are zero. ASCII saved as UTF-16 has every other byte zero: 32 zeros in
  // 64 bytes gives 128 ≥ 64. A sample of fewer than 2 bytes, an empty file included, never counts.
  const size_t sample = std::min(contents.size(), Utf16SampleBytes);
  const auto end = contents.begin() + static_cast<std::ptrdiff_t>(sample);
  const size_t zeros = static_cast<size_t>(std::count(contents.begin(), end, '\0'));
  return sample >= 2 && zeros * 4 >= sample;
}

// Returns true when every setting's source is Absent, meaning the file supplied none of them. An
// empty Settings list also counts as setting nothing.
bool SetsNothing(const AircraftSettings& settings) {
  for (const SettingInEffect& effect : settings.Settings)
    if (effect.Source != SettingSource::Absent) return false;
  return true;
}

void SortByLine(std::vector<Finding>& findings) {
  std::stable_sort(findings.begin(), findings.end(),
                   [](const Finding& a, const Finding& b) { return a.Line < b.Line; });
}

// --- The folder ----------------------------------------------------------------------

std::string Lower(std::string text) {
  // Each char goes through unsigned char, so bytes above 127 never reach std::tolower as negative
  // values.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// `name` in `folder`, separated as the host separates them.
std::string ComposeFilePath(const std::string& folder, const std::string& name) {
  const bool separated = !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
  return folder + (separated || folder.empty() ? "" : "\\") + name;
}

constexpr size_t NearMissDistance = 2;  // edits between a name's stem and "kestovan"

// Why `name` looks meant for the configuration file; "" when it does not.
std::string NearMissReason(const std::string& name) {
  // The tests run from most to least specific, and the first that fits gives the reason.
  // "KESTOVAN.CFG" differs only in case. "Kestovan.cfg.txt" keeps ".txt", taken from the original
  // name. "Kestovan" lacks .cfg, and "Kestovan.ini" is not the file. "Kestavon.cfg" has the stem
  // "kestavon", which is two substitutions from "kestovan".
  const std::string lower = Lower(name);
  const std::string wanted = Lower(std::string(ConfigBaseName) + ConfigExtension);
  const std::string base = Lower(ConfigBaseName);
  if (lower == wanted) return "its letter case differs from Kestovan.cfg";
  if (lower.rfind(wanted + ".", 0) == 0)
    return "it has the extra extension " + name.substr(wanted.size()) +
           " (which a file manager may hide)";
  if (lower.rfind(base, 0) == 0)
    return lower == base ? "it lacks the extension .cfg" : "it is not named Kestovan.cfg";
  // The stem stops at the first dot, or is the whole name when there is no dot.
  const std::string stem = lower.substr(0, lower.find('.'));
  if (EditDistance(stem, base) <= NearMissDistance) return "Kestovan is misspelt";
  return "";
}

ConfigCheck CheckMissingFile(const HostFiles& files, const std::string& folder,
                             const std::string& path) {
  ConfigCheck check;
  check.Path = path;
  check.Settings = ReadAircraftSettings(files, folder);
  check.Findings.push_back(
      {0, FindingCode::NoConfig,
       "the host finds no such file in " + folder +
           ": the failure models stay off for this aircraft"});
  // A folder that cannot be listed is treated as empty, which leaves only the NoConfig finding.
  // Each near miss is also read, so one saved as UTF-16 has that fact folded into its message; a
  // near miss that cannot be read gets no such note.
  for (const std::string& name : files.FilesIn(folder).value_or(std::vector<std::string>{})) {
    const std::string reason = NearMissReason(name);
    if (reason.empty()) continue;
    std::string contents;
    const bool wide =
        files.Read(ComposeFilePath(folder, name), &contents) && LooksLikeUtf16(contents);
    check.Findings.push_back({0, FindingCode::NearMiss,
                              name + " is not read: " + reason + "; the host looks for exactly " +
                                  std::string(ConfigBaseName) + ConfigExtension +
                                  (wide ? " (and it is saved as UTF-16, which the host cannot "
                                          "read either: save it as ANSI or UTF-8)"
                                        : "")});
  }
  return check;
}

}  // namespace

const char* SeverityName(Severity severity) {
  switch (severity) {
    case Severity::Error: return "error";
    case Severity::Warning: return "warning";
    case Severity::Note: return "note";
  }
  // This is reached only for a value outside the three enumerators.
  return "?";
}

const std::vector<FindingKind>& FindingKinds() {
  // The table is built once, on the first call, and kept for the program's life; every KindOf goes
  // through it.
  static const std::vector<FindingKind> kinds = MakeFindingKinds();
  return kinds;
}

const FindingKind& KindOf(FindingCode code) {
  // Indexing by the enum's underlying value holds only while MakeFindingKinds lists the kinds in
  // FindingCode order.
  return FindingKinds()[static_cast<size_t>(code)];
}

Severity SeverityOf(const Finding& finding) { return KindOf(finding.Code).Level; }

// The text is parsed before the UTF-16 test, so Settings are filled in even for a UTF-16 file,
// which then gets that single finding and nothing else. Otherwise the file-wide findings go first,
// then the line checks, then the value checks, and a sort by line puts them in order.
ConfigCheck CheckConfigText(const std::string& path, const std::string& contents) {
  ConfigCheck check;
  check.Path = path;
  const IniFile file = ParseIni(contents);
  check.Settings = SettingsFromIni(path, file);
  if (LooksLikeUtf16(contents)) {
    // Every line is noise to the host: one finding says why.
    check.Findings.push_back({0, FindingCode::Utf16File,
                              "the file is saved as UTF-16: the host reads none of its "
                              "settings and the module runs on every default; save it as "
                              "ANSI or UTF-8"});
    return check;
  }
  if (file.ByteOrderMark) {
    check.Findings.push_back(
        {1, FindingCode::ByteOrderMark,
         "the file starts with a UTF-8 byte-order mark, which the host skips"});
  }
  // This tests the settings rather than the lines, so a file holding only unknown keys or sections
  // gets this warning as well as their own findings.
  if (SetsNothing(check.Settings)) {
    check.Findings.push_back({0, FindingCode::NoSettings,
                              "the file sets none of the 24 settings: the failure models run on "
                              "every default"});
  }
  CheckLines(file, check.Findings);
  AddValueFindings(check.Settings, check.Findings);
  SortByLine(check.Findings);
  return check;
}

ConfigCheck CheckAircraftFolder(const HostFiles& files, const std::string& folder) {
  const std::string path = ComposeHostPath(folder, ConfigBaseName);
  // An empty path from ComposeHostPath is taken as one too long for the host. The check then names
  // the folder and still reports the settings the module holds.
  if (path.empty()) {
    ConfigCheck check;
    check.Path = folder;
    check.Settings = ReadAircraftSettings(files, folder);
    check.Findings.push_back({0, FindingCode::PathTooLong,
                              "the path of Kestovan.cfg in this folder is longer than the "
                              "host's 259 characters: the failure models stay off"});
    return check;
  }
  std::string contents;
  // A file that cannot be read counts as missing and leads on to the near-miss search.
  if (!files.Read(path, &contents)) return CheckMissingFile(files, folder, path);
  ConfigCheck check = CheckConfigText(path, contents);
  // CheckConfigText knows only the file's path, so the folder is filled in here afterwards.
  check.Settings.Folder = folder;
  return check;
}

ConfigCheck CheckConfigPath(const HostFiles& files, const std::string& path) {
  // A path that can be listed is checked as a folder; otherwise it is read as a file. Failing both
  // gives Readable false and no findings, which CheckExitStatus turns into 2.
  if (files.FilesIn(path)) return CheckAircraftFolder(files, path);
  std::string contents;
  if (files.Read(path, &contents)) return CheckConfigText(path, contents);
  ConfigCheck check;
  check.Path = path;
  check.Readable = false;
  return check;
}

int CheckExitStatus(const std::vector<ConfigCheck>& checks, bool strict) {
  int status = 0;
  for (const ConfigCheck& check : checks) {
    // The first unreadable check returns 2 at once, whatever findings came before it. Otherwise
    // any error sets 1, and so does any warning when strict; notes never do. One warning alone
    // gives 0, or 1 with strict.
    if (!check.Readable) return 2;
    for (const Finding& finding : check.Findings) {
      const Severity level = SeverityOf(finding);
      if (level == Severity::Error || (strict && level == Severity::Warning)) status = 1;
    }
  }
  return status;
}

}  // namespace simhost
