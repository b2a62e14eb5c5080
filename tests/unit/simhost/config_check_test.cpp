// kestovan-check's findings and settings, against a table of configuration
// texts: each row is a text an author might write, the findings (line and
// code) it must give, and the settings it must give with their source and the
// value held. Every row is also loaded through the module's own
// configuration load, and every field of FailureState that the 24 settings
// fill must be what the checker reported. Then aircraft folders (the host's
// lookup, near misses), the exit status, the JSON document, the text lines
// and the template.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "case_names.h"
#include "config/setting_table.h"
#include "module_fixture.h"
#include "simhost/settings/config_check.h"
#include "simhost/settings/config_report.h"
#include "simhost/settings/config_template.h"

namespace {

using simhost::CheckConfigText;
using simhost::ConfigCheck;
using simhost::SettingSource;

// The aircraft folder used by most rows; ConfigPath is the file the host would look for inside it.
constexpr char Folder[] = "C:\\Aircraft\\A";
constexpr char ConfigPath[] = "C:\\Aircraft\\A\\Kestovan.cfg";
constexpr double Inf = HUGE_VAL;

// One setting a row expects. Integer settings are compared through their uint32_t pattern, so -5
// is written 4294967291.0.
struct ExpectedSetting {
  const char* Section;
  const char* Key;
  SettingSource Source;
  double Value;  // held, in the key's unit; an integer as its unsigned 32-bit pattern
};

struct CheckCase {
  const char* Name;
  std::string Text;
  std::vector<std::pair<int, std::string>> Findings;  // line and code, all of them
  std::vector<ExpectedSetting> Settings;                // the ones this row is about
  std::vector<std::string> Says;  // what the findings' messages must say somewhere
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.Name; }

// `text` as an editor saves it in UTF-16 (little-endian, with its mark).
std::string Utf16(const std::string& text) {
  // Each byte is followed by a zero byte after the FF FE mark: "A" becomes FF FE 41 00. This holds
  // only for ASCII text, which is all these rows use.
  std::string wide = "\xFF\xFE";
  for (char c : text) {
    wide += c;
    wide += '\0';
  }
  return wide;
}

// Short names for the three sources, so the table rows stay readable.
const SettingSource File = SettingSource::File;
const SettingSource Absent = SettingSource::Absent;
const SettingSource Unscannable = SettingSource::Unscannable;

// Some worked rows. FaultTime -5 is held as 4294967291, and times 1000 that wraps to 4294962296
// ms. FaultTime 4294968 times 1000 is 4294968000, which wraps to 704 ms. 4294967 s is the largest
// value whose product fits. 10000 s is 2 h 46 min 40 s. BreakPosition 4294967297 wraps to 1. Float
// 650.1 is 650.0999755859375.
const std::vector<CheckCase> Cases = {
    {"clean",
     "; limits\n[Airframe]\nGmax = 9.0\nGmin = -4.5\nVmax = 520\n",
     {},
     {{"Airframe", "Gmax", File, 9.0}, {"Airframe", "Gmin", File, -4.5},
      {"Airframe", "Vmax", File, 520.0}, {"Engine", "OilTemp", Absent, 400.0}},
     {}},
    {"misspelt_key",
     "[Airframe]\nGmx = 7.5\nGmin = -4\n",
     {{2, "unknown-key"}},
     {{"Airframe", "Gmax", Absent, 15.0}},
     {"did you mean Gmax?"}},
    {"misspelt_section",
     "[Airfame]\nGmax = 7.5\nGmin = -4\nVmax = 420\n",
     {{0, "no-settings"}, {1, "unknown-section"}},
     {{"Airframe", "Gmax", Absent, 15.0}, {"Airframe", "Gmin", Absent, -10.0},
      {"Airframe", "Vmax", Absent, 650.0}},
     {"did you mean [Airframe]?", "none of its 3 keys"}},
    {"colon_for_equals",
     "[Airframe]\nGmax: 7.5\n",
     {{0, "no-settings"}, {2, "malformed-line"}},
     {{"Airframe", "Gmax", Absent, 15.0}},
     {"did you mean Gmax = 7.5?"}},
    {"quoted_value",
     "[Airframe]\nGmax = \"7.5\"\n",
     {{2, "unscannable-value"}},
     {{"Airframe", "Gmax", Unscannable, 15.0}},
     {"quotes are not removed"}},
    {"comma_decimal",
     "[Airframe]\nGmax = 7,5\nGmin = -3,5\n[Engine]\nOilTemp = 210,5 F\n",
     {{2, "comma-decimal"}, {3, "comma-decimal"}, {5, "comma-decimal"}},
     {{"Airframe", "Gmax", File, 7.0}, {"Airframe", "Gmin", File, -3.0},
      {"Engine", "OilTemp", File, 210.0}},
     {"is read as 7.0", "write -3.5"}},
    {"units_before_and_after",
     "[Airframe]\nVmax = kts 420\n[Flaps]\nActivationSpeed = 180 kts\n",
     {{2, "unscannable-value"}, {4, "trailing-text"}},
     {{"Airframe", "Vmax", Unscannable, 650.0}, {"Flaps", "ActivationSpeed", File, 180.0}},
     {"the number must come first", "(\"kts\") is ignored"}},
    {"fault_time_in_milliseconds",
     "[Engine]\nFaultTime = 10000\n",
     {{2, "fault-time-milliseconds"}},
     {{"Engine", "FaultTime", File, 10000}},
     {"every 2 h 46 min 40 s", "write 10"}},
    {"fault_time_with_fraction",
     "[Engine]\nFaultTime = 2.5\n",
     {{2, "fraction-ignored"}},
     {{"Engine", "FaultTime", File, 2}},
     {"is read as 2"}},
    {"fault_time_zero",
     "[Engine]\nFaultTime = 0\n",
     {{2, "fault-time-zero"}},
     {{"Engine", "FaultTime", File, 0}},
     {}},
    {"fault_time_negative",
     "[Engine]\nFaultTime = -5\n",
     {{2, "fault-time-negative"}},
     {{"Engine", "FaultTime", File, 4294967291.0}},
     {"4294962296 ms", "49 d 17 h 2 min 42.296 s"}},
    {"fault_time_product_wraps",
     "[Engine]\nFaultTime = 4294968\n",
     {{2, "fault-time-wraps"}},
     {{"Engine", "FaultTime", File, 4294968}},
     {"holds 704 ms"}},
    {"fault_time_largest_that_fits",
     "[Engine]\nFaultTime = 4294967\n",
     {{2, "fault-time-milliseconds"}},
     {{"Engine", "FaultTime", File, 4294967}},
     {}},
    {"fault_count_negative",
     "[Engine]\nFaultCount = -1\n",
     {{2, "fault-count-negative"}},
     {{"Engine", "FaultCount", File, 4294967295.0}},
     {"never seizes"}},
    {"percent_for_raw_position",
     "[Flaps]\nActivationPercent = 30\n[Brake]\nBreakPercent = 100\nActivationPercent = 101\n",
     {{2, "percent-like"}, {4, "percent-like"}},
     {{"Flaps", "ActivationPercent", File, 30}, {"Brake", "BreakPercent", File, 100},
      {"Brake", "ActivationPercent", File, 101}},
     {"raw position 30"}},
    {"negative_positions",
     "[LandingGear]\nActivationPercent = -1\nBreakPosition = -2\n",
     {{2, "negative-position"}, {3, "negative-position"}},
     {{"LandingGear", "ActivationPercent", File, 4294967295.0},
      {"LandingGear", "BreakPosition", File, 4294967294.0}},
     {"the landing gear jams at no position"}},
    {"gmin_sign_forgotten",
     "[Airframe]\nGmin = 3.5\n",
     {{2, "gmin-high"}},
     {{"Airframe", "Gmin", File, 3.5}},
     {"did you mean -3.5?"}},
    {"gmax_and_vmax_too_low",
     "[Airframe]\nGmax = 1\nVmax = -100\n",
     {{2, "gmax-low"}, {3, "speed-limit-low"}},
     {{"Airframe", "Gmax", File, 1.0}, {"Airframe", "Vmax", File, -100.0}},
     {}},
    {"fraction_without_whole_number",
     "[Flaps]\nActivationPercent = .5\n[Brake]\nBreakSpeed = .5\n",
     {{2, "unscannable-value"}, {4, "break-before-jam"}},
     {{"Flaps", "ActivationPercent", Unscannable, 25}, {"Brake", "BreakSpeed", File, 0.5}},
     {"it takes a whole number, digits first"}},
    {"comment_as_value",
     "[Airframe]\nGmin = ;-3.5\n",
     {{2, "unscannable-value"}},
     {{"Airframe", "Gmin", Unscannable, -10.0}},
     {"a comment must stand on a line of its own"}},
    {"comment_after_value",
     "[Airframe]\nGmax = 9 ; pull-out limit\n",
     {{2, "trailing-text"}},
     {{"Airframe", "Gmax", File, 9.0}},
     {}},
    {"duplicate_key_first_wins",
     "[Airframe]\nGmax = 9\n[Engine]\nOilTemp = 220\n[airframe]\nGMAX = 7\n",
     {{6, "duplicate-key"}},
     {{"Airframe", "Gmax", File, 9.0}},
     {"reads only line 2 (9)"}},
    {"duplicate_key_first_empty",
     "[Airframe]\nGmax =\nGmax = 7\n",
     {{0, "no-settings"}, {2, "empty-value"}, {3, "duplicate-key"}},
     {{"Airframe", "Gmax", Absent, 15.0}},
     {"which is empty"}},
    {"utf16_file",
     Utf16("[Airframe]\r\nGmax = 7.5\r\n[Engine]\r\nFaultTime = 8\r\n"),
     {{0, "utf16-file"}},
     {{"Airframe", "Gmax", Absent, 15.0}, {"Engine", "FaultTime", Absent, 10}},
     {}},
    {"byte_order_mark",
     "\xEF\xBB\xBF[Airframe]\r\nGmax = 9.0\r\n",
     {{1, "byte-order-mark"}},
     {{"Airframe", "Gmax", File, 9.0}},
     {}},
    {"unclosed_section",
     "[Airframe\nGmax = 9\n",
     {{0, "no-settings"}, {1, "unclosed-section"}, {2, "key-outside-section"}},
     {{"Airframe", "Gmax", Absent, 15.0}},
     {}},
    {"key_before_any_section",
     "Gmax = 9\n[Airframe]\nGmin = -4\n",
     {{1, "key-outside-section"}},
     {{"Airframe", "Gmax", Absent, 15.0}, {"Airframe", "Gmin", File, -4.0}},
     {"Gmax belongs in [Airframe]"}},
    {"text_after_section_header",
     "[Airframe] Gmax = 9\nGmin = -4\n",
     {{1, "text-after-section"}},
     {{"Airframe", "Gmax", Absent, 15.0}, {"Airframe", "Gmin", File, -4.0}},
     {}},
    {"key_in_another_section",
     "[Engine]\nVmax = 400\nOilTemperature = 200\n",
     {{0, "no-settings"}, {2, "unknown-key"}, {3, "unknown-key"}},
     {{"Airframe", "Vmax", Absent, 650.0}, {"Engine", "OilTemp", Absent, 400.0}},
     {"Vmax belongs in [Airframe]", "did you mean OilTemp?"}},
    {"numbers_cut_short",
     "[Engine]\nFaultCount = 1 000\n[Flaps]\nBreakPosition = 0x1A\n[LandingGear]\n"
     "BreakPercent = 2e3\n[Brake]\nBreakSpeed = 450.5.1\n",
     {{2, "number-cut"}, {4, "number-cut"}, {4, "default-value"}, {6, "number-cut"},
      {6, "percent-like"}, {8, "number-cut"}},
     {{"Engine", "FaultCount", File, 1}, {"Flaps", "BreakPosition", File, 0},
      {"LandingGear", "BreakPercent", File, 2}, {"Brake", "BreakSpeed", File, 450.5}},
     {"hexadecimal", "no exponent"}},
    {"integer_wraps",
     "[Flaps]\nBreakPosition = 4294967297\n",
     {{2, "integer-wraps"}},
     {{"Flaps", "BreakPosition", File, 1}},
     {}},
    {"single_precision",
     "[Airframe]\nGmax = 1e39\nGmin = -1e-50\nVmax = 650.1\n",
     {{2, "real-overflow"}, {3, "real-underflow"}, {3, "gmin-high"}, {4, "real-rounded"}},
     {{"Airframe", "Gmax", File, Inf}, {"Airframe", "Gmin", File, -0.0},
      {"Airframe", "Vmax", File, 650.0999755859375}},
     {"650.0999755859375"}},
    {"break_speed_not_above_activation",
     "[Flaps]\nActivationSpeed = 300\nBreakSpeed = 250\n[LandingGear]\nBreakSpeed = 0\n"
     "[Brake]\nActivationSpeed = 600\n",
     {{3, "break-before-jam"}, {5, "speed-limit-low"}, {5, "break-before-jam"},
      {7, "break-before-jam"}},
     {{"Flaps", "BreakSpeed", File, 250.0}, {"Brake", "BreakSpeed", Absent, 500.0}},
     {"the flaps break without first jamming"}},
    {"defaults_repeated",
     "[Engine]\nFaultCount = 10\n[Brake]\nBreakPercent = 25\n",
     {{2, "default-value"}, {4, "default-value"}},
     {{"Engine", "FaultCount", File, 10}, {"Brake", "BreakPercent", File, 25}},
     {"raw position 25, not a percentage"}},
    {"empty_file", "", {{0, "no-settings"}}, {{"Engine", "FaultTime", Absent, 10}}, {}},
};

// Linear search by section and key. Returns nullptr when the checker reported no such setting; the
// caller asserts on that.
const simhost::SettingInEffect* FindEffect(const ConfigCheck& check, const std::string& section,
                                           const std::string& key) {
  for (const simhost::SettingInEffect& effect : check.Settings.Settings)
    if (section == effect.Setting->Section && key == effect.Setting->Key) return &effect;
  return nullptr;
}

std::vector<std::pair<int, std::string>> Sorted(std::vector<std::pair<int, std::string>> pairs) {
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

// Turns each finding into its line and its kind's name, keeping the checker's order.
std::vector<std::pair<int, std::string>> LinesAndCodes(const ConfigCheck& check) {
  std::vector<std::pair<int, std::string>> found;
  for (const simhost::Finding& finding : check.Findings)
    found.emplace_back(finding.Line, simhost::KindOf(finding.Code).Name);
  return found;
}

// --- The table through the checker ---------------------------------------------------

class CheckerTableTest : public ::testing::TestWithParam<CheckCase> {};

// Runs each table row through the checker alone, with no module involved.
TEST_P(CheckerTableTest, GivesItsFindingsAndSettings) {
  const CheckCase& c = GetParam();
  const ConfigCheck check = CheckConfigText(ConfigPath, c.Text);
  // Found is expected even for the empty and UTF-16 rows: a file was read, whatever it held.
  EXPECT_TRUE(check.Settings.Found);
  const std::vector<std::pair<int, std::string>> found = LinesAndCodes(check);
  // Only line numbers must be non-decreasing; findings on the same line may come in any order.
  EXPECT_TRUE(std::is_sorted(found.begin(), found.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; }))
      << "findings come in line order";
  EXPECT_EQ(Sorted(found), Sorted(c.Findings)) << simhost::RenderFindings(check);
  // Every known setting is reported whether or not the text sets it, so absent ones carry their
  // default.
  ASSERT_EQ(check.Settings.Settings.size(), ksv::ConfigSettingCount);
  for (const ExpectedSetting& expected : c.Settings) {
    const simhost::SettingInEffect* effect = FindEffect(check, expected.Section, expected.Key);
    ASSERT_NE(effect, nullptr) << expected.Section << "/" << expected.Key;
    EXPECT_EQ(effect->Source, expected.Source) << expected.Key;
    // Integers widen to double exactly, since every uint32_t fits in a double's mantissa, so a
    // single EXPECT_EQ covers both types.
    const double held = effect->Setting->Type == ksv::SettingType::Real
                            ? effect->Real
                            : static_cast<double>(effect->Integer);
    EXPECT_EQ(held, expected.Value) << expected.Key;
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign is checked on its own; the -1e-50 row
    // must hold -0.0.
    EXPECT_EQ(std::signbit(held), std::signbit(expected.Value)) << expected.Key;
  }
  std::string messages;
  for (const simhost::Finding& finding : check.Findings) messages += finding.Message + "\n";
  // Each Says entry is searched for across all the messages joined together, not tied to a
  // particular finding.
  for (const std::string& says : c.Says)
    EXPECT_NE(messages.find(says), std::string::npos) << "no finding says " << says << ":\n"
                                                      << messages;
}

// Each row is named by its Name field.
INSTANTIATE_TEST_SUITE_P(Texts, CheckerTableTest, ::testing::ValuesIn(Cases),
                         testnames::CaseName());

// --- The table through the module's own load -------------------------------------------

class CheckerAgreesWithModuleTest : public ModuleTest,
                                   public ::testing::WithParamInterface<CheckCase> {};

// The value the checker's JSON document says the module holds for `setting`.
void ExpectHeldAsReported(const nlohmann::ordered_json& reported, const ksv::FailureState& state,
                          const ksv::ConfigSetting& setting) {
  // The field accessors are given a copy, so the const state passed in is never handed to them.
  ksv::FailureState copy = state;
  const std::string name = std::string(setting.Section) + "/" + setting.Key;
  if (setting.Type == ksv::SettingType::Real) {
    const double field = *ksv::RealField(copy, setting);
    // JSON has no infinity, so an infinite field must be reported as the string "inf" or "-inf";
    // the 1e39 Gmax row takes this branch.
    if (std::isinf(field)) {
      EXPECT_EQ(reported, field < 0 ? "-inf" : "inf") << name;
    } else {
      ASSERT_TRUE(reported.is_number()) << name;
      EXPECT_EQ(reported.get<double>(), field) << name;
      EXPECT_EQ(std::signbit(reported.get<double>()), std::signbit(field)) << name;
    }
    return;
  }
  ASSERT_TRUE(reported.is_number_unsigned()) << name;
  // The setting's offset within one engine entry, taken relative to Engines[0]. The same offset is
  // then applied to each engine's entry.
  const size_t offset = setting.FieldOffset - offsetof(ksv::FailureState, Engines[0]);
  // A spread setting is checked in every engine entry, and each must hold the single reported
  // value; an unspread one is checked once through IntegerField.
  const size_t engines = setting.Spread == ksv::SettingSpread::None ? 1 : ksv::MaxEngines;
  for (size_t i = 0; i < engines; ++i) {
    const uint32_t field =
        setting.Spread == ksv::SettingSpread::None
            ? *ksv::IntegerField(copy, setting)
            : *reinterpret_cast<const uint32_t*>(reinterpret_cast<const char*>(&state.Engines[i]) +
                                                 offset);
    EXPECT_EQ(reported.get<uint32_t>(), field) << name << " engine " << i + 1;
  }
}

// The module loads the row's text through the fake host. The checker then reads the same host
// files, so both see identical bytes.
TEST_P(CheckerAgreesWithModuleTest, EveryFieldIsWhatTheCheckerReported) {
  StartModule();
  LoadAircraftWithConfig(Folder, GetParam().Text);
  const ConfigCheck check = simhost::CheckAircraftFolder(host().Files, Folder);
  const nlohmann::ordered_json document = simhost::CheckJson(check);

  // The module must stay enabled for every row, even when the file is empty, UTF-16 or full of
  // errors.
  EXPECT_EQ(State().Enabled, 1);
  EXPECT_EQ(document["found"], true);
  EXPECT_EQ(document["file"], ConfigPath);
  ASSERT_EQ(document["settings"].size(), ksv::ConfigSettingCount);
  // The document's settings come in ConfigSettings order, so index i in the table is index i in
  // the document.
  for (size_t i = 0; i < ksv::ConfigSettingCount; ++i) {
    const ksv::ConfigSetting& setting = ksv::ConfigSettings[i];
    const nlohmann::ordered_json& reported = document["settings"][i];
    EXPECT_EQ(reported["key"], setting.Key);
    ExpectHeldAsReported(reported["held"]["value"], State(), setting);
    // For spread settings the written value and the held value differ (FaultTime 4294968 is held
    // as 704 ms), so only unspread settings have their value compared with the field.
    if (setting.Spread == ksv::SettingSpread::None)
      ExpectHeldAsReported(reported["value"], State(), setting);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, CheckerAgreesWithModuleTest, ::testing::ValuesIn(Cases),
                         testnames::CaseName());

// --- Aircraft folders ------------------------------------------------------------------

struct FolderCase {
  // One folder listing, whether the host finds Kestovan.cfg in it, and the exit status without and
  // with strict mode.
  const char* Name;
  std::string Folder;
  std::vector<std::string> Files;  // names in the folder
  bool Found;
  std::vector<std::pair<int, std::string>> Findings;
  int Status;        // CheckExitStatus, and with --strict
  int StrictStatus;
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.Name; }

// Near misses: five names that look like the file (an extra or missing extension, a wrong
// extension, a swapped letter, a different case) each get a finding, while README.txt and
// Kestrel.cfg do not. An empty file fails only in strict mode. The too-long folder plus
// "\Kestovan.cfg" comes to 266 characters.
const std::vector<FolderCase> FolderCases = {
    {"config_found", Folder, {"Kestovan.cfg", "aircraft.cfg"}, true, {{0, "no-settings"}}, 0, 1},
    {"plain_folder", Folder, {"README.txt", "aircraft.cfg"}, false, {{0, "no-config"}}, 0, 1},
    {"near_misses",
     Folder,
     {"Kestovan.cfg.txt", "Kestovan", "Kestovan.ini", "Kestavon.cfg", "KESTOVAN.CFG", "README.txt",
      "Kestrel.cfg"},
     false,
     {{0, "no-config"}, {0, "near-miss"}, {0, "near-miss"}, {0, "near-miss"}, {0, "near-miss"},
      {0, "near-miss"}},
     1, 1},
    // The composed path and its terminator must fit the host's 260 bytes.
    {"path_too_long", "C:\\" + std::string(250, 'x'), {"Kestovan.cfg"}, false,
     {{0, "path-too-long"}}, 1, 1},
};

// Folder lookup runs against in-memory files only, with no module.
class CheckerFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(CheckerFolderTest, FindsTheFileAsTheHostDoes) {
  const FolderCase& c = GetParam();
  simhost::HostFiles files;
  files.InMemory.emplace();
  // All files are empty. A Kestovan.cfg in another aircraft's folder must not be found for this
  // one.
  for (const std::string& name : c.Files) (*files.InMemory)[c.Folder + "\\" + name] = "";
  (*files.InMemory)["C:\\Aircraft\\B\\Kestovan.cfg"] = "";  // another aircraft's

  const ConfigCheck check = simhost::CheckConfigPath(files, c.Folder);
  EXPECT_TRUE(check.Readable);
  EXPECT_EQ(check.Settings.Found, c.Found);
  EXPECT_EQ(Sorted(LinesAndCodes(check)), Sorted(c.Findings)) << simhost::RenderFindings(check);
  EXPECT_EQ(simhost::CheckExitStatus({check}, false), c.Status);
  EXPECT_EQ(simhost::CheckExitStatus({check}, true), c.StrictStatus);
  // Only the standard folder has a known composed path to compare with.
  if (c.Folder == Folder) {
    EXPECT_EQ(check.Path, ConfigPath);
  }
  if (!c.Found) {
    // A folder without the file lists no settings at all in its JSON document, not their defaults.
    EXPECT_EQ(simhost::CheckJson(check)["settings"].size(), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, CheckerFolderTest, ::testing::ValuesIn(FolderCases),
                         testnames::CaseName());

TEST(CheckerPathTest, NamesTheNearMissesAndWhy) {
  simhost::HostFiles files;
  files.InMemory.emplace();
  for (const char* name : {"Kestovan.cfg.txt", "Kestovan", "Kestrel.cfg"})
    (*files.InMemory)[std::string(Folder) + "\\" + name] = "";
  (*files.InMemory)[std::string(Folder) + "\\Kestovan.ini"] = Utf16("[Airframe]\r\n");
  const std::string text = simhost::RenderFindings(simhost::CheckConfigPath(files, Folder));
  EXPECT_NE(text.find("Kestovan.cfg.txt is not read: it has the extra extension .txt"),
            std::string::npos) << text;
  EXPECT_NE(text.find("Kestovan is not read: it lacks the extension .cfg"), std::string::npos)
      << text;
  EXPECT_NE(text.find("Kestovan.ini is not read: it is not named Kestovan.cfg; the host looks "
                      "for exactly Kestovan.cfg (and it is saved as UTF-16"),
            std::string::npos) << text;
  // The .txt near miss must end its message without the UTF-16 clause that the .ini one carries.
  EXPECT_EQ(text.find("Kestovan.cfg.txt is not read: it has the extra extension .txt (which a "
                      "file manager may hide); the host looks for exactly Kestovan.cfg (and"),
            std::string::npos) << "only the UTF-16 one says so:\n" << text;
  EXPECT_EQ(text.find("Kestrel.cfg"), std::string::npos) << text;
}

// A path naming a file is checked as that file. A path that is neither a folder nor a file is
// marked unreadable.
TEST(CheckerPathTest, ChecksAFileGivenByItsPathAndRefusesWhatIsNeither) {
  simhost::HostFiles files;
  files.InMemory.emplace();
  (*files.InMemory)["D:\\drafts\\fighter.cfg"] = "[Airframe]\nGmax = 7,5\n";

  const ConfigCheck file = simhost::CheckConfigPath(files, "D:\\drafts\\fighter.cfg");
  EXPECT_TRUE(file.Readable);
  EXPECT_EQ(file.Path, "D:\\drafts\\fighter.cfg");
  EXPECT_EQ(LinesAndCodes(file), (std::vector<std::pair<int, std::string>>{{2, "comma-decimal"}}));
  // A comma-decimal warning alone exits 0, or 1 under strict mode.
  EXPECT_EQ(simhost::CheckExitStatus({file}, false), 0);
  EXPECT_EQ(simhost::CheckExitStatus({file}, true), 1);

  const ConfigCheck missing = simhost::CheckConfigPath(files, "D:\\drafts\\bomber.cfg");
  EXPECT_FALSE(missing.Readable);
  // One unreadable input gives status 2, even when checked together with a readable one.
  EXPECT_EQ(simhost::CheckExitStatus({file, missing}, false), 2);
}

// Every code the checker knows is shown by a row of the tables above.
TEST(CheckerCoverageTest, EveryFindingCodeHasARow) {
  // operator[] inserts false for a name no row lists, so any finding kind without a row fails
  // here.
  std::map<std::string, bool> shown;
  for (const CheckCase& c : Cases)
    for (const auto& finding : c.Findings) shown[finding.second] = true;
  for (const FolderCase& c : FolderCases)
    for (const auto& finding : c.Findings) shown[finding.second] = true;
  for (const simhost::FindingKind& kind : simhost::FindingKinds())
    EXPECT_TRUE(shown[kind.Name]) << kind.Name << " is in no row";
}

// --- Documents -------------------------------------------------------------------------

TEST(CheckerDocumentTest, JsonGivesValuesAsTheModuleHoldsThem) {
  const ConfigCheck check = CheckConfigText(
      ConfigPath,
      "[Airframe]\nGmax = 1e39\nVmax = 650.1\n[Engine]\nFaultTime = 4294968\nFaultCount = 3\n"
      "[Flaps]\nActivationPercent = -1\nBreakSpeed = fast\n");
  const nlohmann::ordered_json document = simhost::CheckJson(check);
  std::vector<std::string> keys;
  for (const auto& item : document.items()) keys.push_back(item.key());
  // ordered_json keeps keys in insertion order, so this fixes the top-level key order of the
  // document.
  EXPECT_EQ(keys, (std::vector<std::string>{"file", "found", "settings", "findings"}));

  // Returns the first matching setting. Otherwise it records a failure and returns a null JSON
  // value, so the test goes on.
  auto setting = [&](const char* section, const char* key) {
    for (const auto& s : document["settings"])
      if (s["section"] == section && s["key"] == key) return s;
    ADD_FAILURE() << section << "/" << key;
    return nlohmann::ordered_json();
  };
  EXPECT_EQ(setting("Airframe", "Gmax")["value"], "inf");
  // "value" is the scanned number, rounded to float like "held". "text" is the text as written.
  EXPECT_EQ(setting("Airframe", "Vmax").dump(),
            R"({"section":"Airframe","key":"Vmax","line":3,"text":"650.1",)"
            R"("value":650.0999755859375,"source":"file",)"
            R"("held":{"field":"Airframe.Vmax","value":650.0999755859375}})");
  // An absent setting reports null for its line and text, and its default as both value and held.
  EXPECT_EQ(setting("Airframe", "Gmin").dump(),
            R"({"section":"Airframe","key":"Gmin","line":null,"text":null,"value":-10.0,)"
            R"("source":"absent","held":{"field":"Airframe.Gmin","value":-10.0}})");
  EXPECT_EQ(setting("Engine", "FaultTime")["value"], 4294968u);
  // The spread field is named once for all four engines and shows the wrapped 704 ms.
  EXPECT_EQ(setting("Engine", "FaultTime")["held"].dump(),
            R"({"field":"Engines[0..3].FaultTimeMs","value":704})");
  EXPECT_EQ(setting("Engine", "FaultCount")["held"].dump(),
            R"({"field":"Engines[0..3].FaultCountLimit","value":3})");
  // -1 appears as its unsigned 32-bit pattern.
  EXPECT_EQ(setting("Flaps", "ActivationPercent")["value"], 4294967295u);
  EXPECT_EQ(setting("Flaps", "BreakSpeed")["source"], "unscannable");
  EXPECT_EQ(setting("Flaps", "BreakSpeed")["value"], 500.0);

  const nlohmann::ordered_json& first = document["findings"][0];
  EXPECT_EQ(first["line"], 2);
  EXPECT_EQ(first["severity"], "warning");
  EXPECT_EQ(first["code"], "real-overflow");
}

// The format is "path:line: severity[code]: message", with the line left out when the finding
// concerns the whole file.
TEST(CheckerDocumentTest, FindingLinesTakeTheFormCompilersUse) {
  simhost::HostFiles files;
  files.InMemory.emplace();
  (*files.InMemory)["C:\\A\\Kestovan.cfg"] = "[Airframe]\nGmx = 7\nGmax = 7,5\nGmin = -10\n";
  const ConfigCheck check = simhost::CheckConfigPath(files, "C:\\A");
  EXPECT_EQ(simhost::RenderFindings(check, simhost::Severity::Warning),
            "C:\\A\\Kestovan.cfg:2: error[unknown-key]: unknown key \"Gmx\" in [Airframe] (did "
            "you mean Gmax?): the module never reads it\n"
            "C:\\A\\Kestovan.cfg:3: warning[comma-decimal]: Gmax = 7,5 is read as 7.0: a comma "
            "ends the number (write 7.5)\n");
  EXPECT_NE(simhost::RenderFindings(check).find("C:\\A\\Kestovan.cfg:4: note[default-value]"),
            std::string::npos);

  files.InMemory->clear();
  (*files.InMemory)["C:\\B\\README.txt"] = "";
  // A missing file is reported against the path where the host would have looked.
  EXPECT_EQ(simhost::RenderFindings(simhost::CheckConfigPath(files, "C:\\B")),
            "C:\\B\\Kestovan.cfg: warning[no-config]: the host finds no such file in C:\\B: the "
            "failure models stay off for this aircraft\n");
}

// The template, saved as a Kestovan.cfg, sets every setting to its default
// with no error or warning, and says each one's unit.
TEST(CheckerTemplateTest, GivesEveryDefaultWithoutErrorOrWarning) {
  // The template may only give default-value notes; any warning or error fails here.
  const std::string text = simhost::ConfigTemplate();
  const ConfigCheck check = CheckConfigText(ConfigPath, text);
  for (const simhost::Finding& finding : check.Findings) {
    EXPECT_EQ(simhost::SeverityOf(finding), simhost::Severity::Note)
        << simhost::RenderFindings(check);
    EXPECT_EQ(finding.Code, simhost::FindingCode::DefaultValue) << finding.Message;
  }
  const ConfigCheck empty = CheckConfigText(ConfigPath, "");
  ASSERT_EQ(check.Settings.Settings.size(), ksv::ConfigSettingCount);
  // The held state from the template must match, byte for byte, the state from an empty text.
  EXPECT_EQ(std::memcmp(&check.Settings.Held, &empty.Settings.Held, sizeof check.Settings.Held), 0)
      << "the template holds what a file without settings holds";
  // Every setting must come from the file itself, not from a fallback default.
  for (const simhost::SettingInEffect& effect : check.Settings.Settings) {
    EXPECT_EQ(effect.Source, SettingSource::File) << effect.Setting->Key;
    const std::string unit = std::string("; Unit: ") + effect.Setting->Unit + ".";
    const size_t line = text.find("\n" + std::string(effect.Setting->Key) + " = ");
    ASSERT_NE(line, std::string::npos);
    // Searching back from the key line, the nearest "; Unit:" line must be this setting's own
    // unit, so a unit line cannot be shared by two keys.
    EXPECT_EQ(text.rfind(unit, line), text.rfind("; Unit: ", line))
        << effect.Setting->Key << " has no unit line of its own above it";
  }
  EXPECT_NE(text.find("NOT percentages"), std::string::npos);
}

// The module itself loads the template to what it holds for a file without
// any setting: every default.
TEST_F(ModuleTest, TemplateLoadsToEveryDefault) {
  // Loads an empty file first to record the defaults, then the template, and compares the fields
  // byte for byte, so -0.0 against 0.0 would count as different.
  StartModule();
  LoadAircraftWithConfig(Folder, "");
  const ksv::FailureState defaults = State();
  LoadAircraftWithConfig(Folder, simhost::ConfigTemplate());
  EXPECT_EQ(State().Enabled, 1);
  for (const ksv::ConfigSetting& setting : ksv::ConfigSettings) {
    const size_t bytes = setting.Type == ksv::SettingType::Real ? sizeof(double) : sizeof(uint32_t);
    EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&State()) + setting.FieldOffset,
                          reinterpret_cast<const char*>(&defaults) + setting.FieldOffset, bytes),
              0)
        << setting.Section << "/" << setting.Key;
  }
  // Every engine must hold the default limit of 10 and 10 s as 10000 ms, not only engine 0.
  for (const ksv::EngineFault& engine : State().Engines) {
    EXPECT_EQ(engine.FaultCountLimit, 10u);
    EXPECT_EQ(engine.FaultTimeMs, 10000u);
  }
}

// Files put together from likely pieces, right and wrong, in a fixed
// pseudo-random order: the module and the checker hold the same in every
// field the 24 settings fill, whatever the mix.
TEST_F(ModuleTest, CheckerAgreesWithModuleOnGeneratedFiles) {
  // Headers mix valid ones, a different case, a misspelling, an unclosed bracket, trailing text, a
  // comment, a blank line and a key without "=".
  const std::vector<std::string> headers = {"[Airframe]", "[engine]", "[Flaps]", "[LandingGear]",
                                            "[BRAKE]", "[Airfame]", "[Airframe", "[Brake] x",
                                            "; comment", "", "Gmax 9"};
  // Three wrong keys plus every real key, so real settings make up most picks.
  std::vector<std::string> keys = {"Gmx", "", "OilTemperature"};
  for (const ksv::ConfigSetting& setting : ksv::ConfigSettings) keys.push_back(setting.Key);
  const std::vector<std::string> separators = {" = ", "=", ": ", " =\t", "  =  "};
  // Values drawn from the table's edge cases: commas, overflow and underflow, quotes, units,
  // hexadecimal, wrapping, signs, bare dots, partial exponents and a trailing comment.
  const std::vector<std::string> values = {
      "9.0", "-4,5", "1e39", "-1e-50", "650.1", "\"7.5\"", ";-3.5", "", "420 kts", "kts 420",
      "0x1A", "4294967297", "-1", "2.5", "+7", "-", ".", ".5", "1e", "5e+2", "12 ; note", "0",
      "4294968", "-0", "3.4028236e38", "1 000", "1e-45"};
  std::mt19937 random(20260101);  // fixed: the same files on every run
  auto pick = [&](const std::vector<std::string>& from) {
    return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random)];
  };
  StartModule();
  for (int file = 0; file < 300; ++file) {
    // Every seventh file starts with a UTF-8 byte order mark, and every third uses CRLF line ends.
    std::string text = file % 7 == 0 ? "\xEF\xBB\xBF" : "";
    const std::string end = file % 3 == 0 ? "\r\n" : "\n";
    const int lines = std::uniform_int_distribution<int>(1, 16)(random);
    for (int line = 0; line < lines; ++line) {
      // About one line in four is a header; the rest are key, separator and value.
      text += (std::uniform_int_distribution<int>(0, 3)(random) == 0
                   ? pick(headers)
                   : pick(keys) + pick(separators) + pick(values)) + end;
    }
    // Host records are cleared before each load, so nothing from the previous file carries over.
    host().ClearRecords();
    LoadAircraftWithConfig(Folder, text);
    const ConfigCheck check = simhost::CheckAircraftFolder(host().Files, Folder);
    ASSERT_EQ(State().Enabled, 1);
    // The comparison is bytewise at FieldOffset, so the sign of zero and the exact float rounding
    // both count.
    for (const ksv::ConfigSetting& setting : ksv::ConfigSettings) {
      const size_t bytes =
          setting.Type == ksv::SettingType::Real ? sizeof(double) : sizeof(uint32_t);
      const char* held = reinterpret_cast<const char*>(&check.Settings.Held);
      ASSERT_EQ(std::memcmp(reinterpret_cast<const char*>(&State()) + setting.FieldOffset,
                            held + setting.FieldOffset, bytes),
                0)
          << setting.Section << "/" << setting.Key << " in:\n" << text;
    }
    // FieldOffset reaches only engine 0's copy of a spread field, so engines 1 and up are compared
    // field by field here.
    for (size_t i = 1; i < ksv::MaxEngines; ++i) {
      ASSERT_EQ(State().Engines[i].FaultCountLimit, check.Settings.Held.Engines[i].FaultCountLimit);
      ASSERT_EQ(State().Engines[i].FaultTimeMs, check.Settings.Held.Engines[i].FaultTimeMs);
    }
  }
}

}  // namespace
