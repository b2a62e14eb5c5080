// The aircraft configuration load and its two readers, against the simulated
// host: where each of the 24 settings goes and what it falls back to, the
// trace of a load, the host calls in their order, the readers' results and
// last-error codes, the reset a load starts from, loads that switch the models
// off, loads the host refused, and the example fighter's file.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "config/aircraft_config.h"
#include "diag/log.h"
#include "models/engine_instruments.h"
#include "case_names.h"
#include "module_fixture.h"
#include "shell/module.h"

namespace {

using ksv::FailureState;

// Two aircraft folders and the paths they compose to. Each path is the folder, a backslash and
// Kestovan.cfg, which is also where PutConfig stores a file.
constexpr char FolderA[] = "C:\\Aircraft\\A";
constexpr char PathA[] = "C:\\Aircraft\\A\\Kestovan.cfg";
constexpr char FolderB[] = "C:\\Aircraft\\B";
constexpr char PathB[] = "C:\\Aircraft\\B\\Kestovan.cfg";

// One setting: where it lives, where it lands, its default, and a text of
// its own (distinct from every other row's) with the value that text stores.
// Integer fields are read as doubles, which hold every 32-bit value exactly.
// FaultCount and FaultTime are read from engine 4, the last one they reach.
struct Setting {
  const char* Section;
  const char* Key;
  bool IsReal;
  double (*Field)(const FailureState&);
  // Default is what the field holds when the key is absent or its text does not scan. The
  // models-off reset stores other values, which ExpectModelsOffWithResetValues checks.
  double Default;
  const char* Text;
  // Value is what the load stores from Text, so it need not equal Text: FaultTime's "8" becomes
  // 8000 and Brake ActivationPercent's "6000.5" becomes 6000.
  double Value;
};

// The row order is the order in which the load reads and traces the settings. Several tests rely
// on it, and indices 0, 2 and 9 stand for Gmax, Vmax and Flaps ActivationSpeed.
const Setting Settings[] = {
    {"Airframe", "Gmax", true, [](const FailureState& s) { return s.Airframe.Gmax; }, 15.0, "9.0", 9.0},
    {"Airframe", "Gmin", true, [](const FailureState& s) { return s.Airframe.Gmin; }, -10.0, "-4.5", -4.5},
    {"Airframe", "Vmax", true, [](const FailureState& s) { return s.Airframe.Vmax; }, 650.0, "520", 520.0},
    {"Engine", "CylinderHeadTemp", true,
     [](const FailureState& s) { return s.Limits.CylinderHeadTempLimit; }, 400.0, "460", 460.0},
    {"Engine", "RadiatorOutletTemp", true,
     [](const FailureState& s) { return s.Limits.RadiatorOutletTempLimit; }, 400.0, "250", 250.0},
    {"Engine", "OilTemp", true, [](const FailureState& s) { return s.Limits.OilTempLimit; }, 400.0,
     "220", 220.0},
    {"Engine", "OilPressure", true, [](const FailureState& s) { return s.Limits.OilPressureLimit; },
     20.0, "40", 40.0},
    {"Engine", "FaultCount", false,
     [](const FailureState& s) { return double(s.Engines[3].FaultCountLimit); }, 10, "4", 4},
    {"Engine", "FaultTime", false,
     [](const FailureState& s) { return double(s.Engines[3].FaultTimeMs); }, 10000, "8", 8000},
    {"Flaps", "ActivationSpeed", true, [](const FailureState& s) { return s.Parts[0].ActivationSpeed; },
     400.0, "180", 180.0},
    {"Flaps", "ActivationPercent", false,
     [](const FailureState& s) { return double(s.Parts[0].ActivationPercent); }, 25, "4000", 4000},
    {"Flaps", "BreakSpeed", true, [](const FailureState& s) { return s.Parts[0].BreakSpeed; }, 500.0,
     "260", 260.0},
    {"Flaps", "BreakPercent", false,
     [](const FailureState& s) { return double(s.Parts[0].BreakPercent); }, 25, "8000", 8000},
    {"Flaps", "BreakPosition", false,
     [](const FailureState& s) { return double(s.Parts[0].BreakPosition); }, 0, "3", 3},
    {"LandingGear", "ActivationSpeed", true,
     [](const FailureState& s) { return s.Parts[1].ActivationSpeed; }, 400.0, "200", 200.0},
    {"LandingGear", "ActivationPercent", false,
     [](const FailureState& s) { return double(s.Parts[1].ActivationPercent); }, 25, "2000", 2000},
    {"LandingGear", "BreakSpeed", true, [](const FailureState& s) { return s.Parts[1].BreakSpeed; },
     500.0, "240", 240.0},
    {"LandingGear", "BreakPercent", false,
     [](const FailureState& s) { return double(s.Parts[1].BreakPercent); }, 25, "6000", 6000},
    {"LandingGear", "BreakPosition", false,
     [](const FailureState& s) { return double(s.Parts[1].BreakPosition); }, 0, "5", 5},
    {"Brake", "ActivationSpeed", true, [](const FailureState& s) { return s.Parts[2].ActivationSpeed; },
     400.0, "420", 420.0},
    {"Brake", "ActivationPercent", false,
     [](const FailureState& s) { return double(s.Parts[2].ActivationPercent); }, 25, "6000.5", 6000},
    {"Brake", "BreakSpeed", true, [](const FailureState& s) { return s.Parts[2].BreakSpeed; }, 500.0,
     "480", 480.0},
    {"Brake", "BreakPercent", false,
     [](const FailureState& s) { return double(s.Parts[2].BreakPercent); }, 25, "12000", 12000},
    {"Brake", "BreakPosition", false,
     [](const FailureState& s) { return double(s.Parts[2].BreakPosition); }, 0, "7", 7},
};
// Counting rows from the array itself keeps the parameter range and the example file's expected
// array in step with the table.
constexpr size_t SettingCount = sizeof Settings / sizeof Settings[0];
static_assert(SettingCount == 24, "the file has 24 settings");

// Linear lookup in which both the section and the key must match exactly.
const Setting& SettingOf(const std::string& section, const std::string& key) {
  for (const Setting& s : Settings)
    if (section == s.Section && key == s.Key) return s;
  // An unknown pair fails the current test but still returns the first row, so the caller can go
  // on with a valid reference.
  ADD_FAILURE() << "no setting " << section << "/" << key;
  return Settings[0];
}

// A file of "[Section]\nKey = text" pairs, one header per setting.
std::string FileOf(const std::vector<std::pair<const Setting*, std::string>>& entries) {
  // Every generated file opens with a comment line, so each load has a line the reader must pass
  // over. An empty entry list yields only this line.
  std::string file = "; a test aircraft\n";
  // Each entry gets its own header even when neighbouring entries share a section, so a full file
  // repeats section headers.
  for (const auto& entry : entries)
    file += "[" + std::string(entry.first->Section) + "]\n" + entry.first->Key + " = " +
            entry.second + "\n";
  return file;
}

// The line a reader traces for a setting it found.
std::string FoundTrace(const Setting& s, const std::string& text, const std::string& path) {
  // Reals trace as KSV015I and integers as KSV016I. DATA shows the text as the host returned it,
  // not the stored value.
  return std::string(s.IsReal ? "KSV015I" : "KSV016I") + " CONFIG(" + path + ") SECTION(" +
         s.Section + ") KEY(" + s.Key + ") DATA(" + text + ")\n";
}

// The enabled line names the composed file path, while the disabled line below names only the
// folder that was searched.
std::string EnabledTrace(const std::string& path) {
  return "KSV004I KESTOVAN ENABLED, CONFIG(" + path + ")\n";
}

std::string DisabledTrace(const std::string& folder) {
  return "KSV003W KESTOVAN IS DISABLED, NO CONFIG(" + folder + ")\n";
}

class AircraftConfigTest : public ModuleTest {
 protected:
  // Files live in the host's in-memory file map under the folder plus \Kestovan.cfg, the name the
  // module is expected to compose.
  void PutConfig(const std::string& folder, const std::string& contents) {
    (*host().Files.InMemory)[folder + "\\Kestovan.cfg"] = contents;
  }

  // LoadAircraftConfig alone, as the hook runs it after an accepted load,
  // with the host's current aircraft in `folder`; the records start afresh.
  void Load(const std::string& folder) {
    // The folder is set before the call because the load takes it from the host's aircraft record.
    host().SetAircraftFolder(folder);
    // Clearing the records first makes Traces() and CallsTo() report only this load.
    host().ClearRecords();
    host().CallModule([this] { ksv::LoadAircraftConfig(State()); });
  }

  // Models off after a reset: Enabled 0, every real -1.0, every count,
  // threshold and Kind 0, running state clear. ConfigPath is the caller's.
  void ExpectModelsOffWithResetValues() {
    // Each row is checked against the reset value, not its default: -1.0 for reals and 0 for
    // integer fields. This tells a reset apart from a load that found nothing.
    const FailureState& s = State();
    EXPECT_EQ(s.Enabled, 0);
    for (const Setting& setting : Settings) {
      EXPECT_EQ(setting.Field(s), setting.IsReal ? -1.0 : 0.0) << setting.Section << "/" << setting.Key;
    }
    for (const ksv::EngineFault& engine : s.Engines) {
      EXPECT_EQ(engine.ShutDown, 0);
      EXPECT_EQ(engine.Condition, ksv::Normal);
      EXPECT_EQ(engine.FaultCounter, 0u);
      EXPECT_EQ(engine.FaultCountLimit, 0u);
      EXPECT_EQ(engine.ConditionSince, 0u);
      EXPECT_EQ(engine.FaultTimeMs, 0u);
    }
    for (const ksv::PartFault& part : s.Parts) {
      EXPECT_EQ(part.Kind, 0u);
      EXPECT_EQ(part.Condition, ksv::Free);
      EXPECT_EQ(part.JamPosition, 0u);
    }
  }

  // Any load that enables the models sets the kinds. Parts 0, 1 and 2 match the table's Flaps,
  // LandingGear and Brake sections.
  void ExpectKindsSet() {
    EXPECT_EQ(State().Parts[0].Kind, ksv::Flaps);
    EXPECT_EQ(State().Parts[1].Kind, ksv::LandingGear);
    EXPECT_EQ(State().Parts[2].Kind, ksv::DiveBrakes);
  }

  // Running state a flight may leave behind: seized engines, broken parts.
  void DirtyRunningState() {
    // Every engine gets nonzero, non-Normal running values, so a later reset shows in each field.
    for (ksv::EngineFault& engine : State().Engines)
      engine = {1, ksv::Seized, 9, 4, 1234, 8000};
    for (ksv::PartFault& part : State().Parts) {
      // Parts become broken and jammed at 777, a position no reset leaves behind.
      part.Condition = ksv::Broken;
      part.JamPosition = 777;
    }
  }
};

// Pairs each row with its own text in table order. The pointers refer into the static Settings
// array, so they stay valid.
std::vector<std::pair<const Setting*, std::string>> EverySetting() {
  std::vector<std::pair<const Setting*, std::string>> entries;
  for (const Setting& s : Settings) entries.emplace_back(&s, s.Text);
  return entries;
}

// --- Where the settings go ---------------------------------------------------

TEST_F(AircraftConfigTest, EverySettingLandsInItsFieldAndTracesInTableOrder) {
  auto entries = EverySetting();
  std::reverse(entries.begin(), entries.end());  // the file's order is not the trace's
  PutConfig(FolderA, FileOf(entries));
  // After this load every field should hold its row's Value, with the found lines in table order
  // and the enabled line last.
  Load(FolderA);

  EXPECT_EQ(State().Enabled, 1);
  ExpectKindsSet();
  std::vector<std::string> expected;
  for (const Setting& s : Settings) {
    EXPECT_EQ(s.Field(State()), s.Value) << s.Section << "/" << s.Key;
    // The expected lines follow table order, not the reversed order in which the file was written.
    expected.push_back(FoundTrace(s, s.Text, PathA));
  }
  expected.push_back(EnabledTrace(PathA));
  EXPECT_EQ(Traces(), expected);
}

class MissingSettingTest : public AircraftConfigTest,
                           public ::testing::WithParamInterface<size_t> {};

TEST_P(MissingSettingTest, TakesItsDefaultAndLeavesNoLine) {
  // GetParam() is a row index from 0 to 23, and the same index erases that row's entry from the
  // file.
  const Setting& missing = Settings[GetParam()];
  auto entries = EverySetting();
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(GetParam()));
  PutConfig(FolderA, FileOf(entries));
  Load(FolderA);

  EXPECT_EQ(State().Enabled, 1);
  std::vector<std::string> expected;
  for (const Setting& s : Settings) {
    const bool isMissing = &s == &missing;
    // Only the erased row falls back to its default; every other field still takes its Value.
    EXPECT_EQ(s.Field(State()), isMissing ? s.Default : s.Value) << s.Section << "/" << s.Key;
    // An absent key leaves no found line, so the trace holds 23 found lines and then the enabled
    // line.
    if (!isMissing) expected.push_back(FoundTrace(s, s.Text, PathA));
  }
  expected.push_back(EnabledTrace(PathA));
  EXPECT_EQ(Traces(), expected);
}

// Instances are named by section and key run together, such as AirframeGmax, so each row is
// identifiable in the test list.
INSTANTIATE_TEST_SUITE_P(EachRow, MissingSettingTest, ::testing::Range<size_t>(0, SettingCount),
                         [](const ::testing::TestParamInfo<size_t>& row) {
                           return std::string(Settings[row.param].Section) +
                                  Settings[row.param].Key;
                         });

TEST_F(AircraftConfigTest, FileWithNoneOfTheKeysGivesEveryDefault) {
  // Gmax under [Other] and the misspelt Gmaxx under [Airframe] must both be ignored, since
  // matching needs the exact section and key.
  PutConfig(FolderA, "; nothing the module reads\n[Other]\nGmax = 3\n[Airframe]\nGmaxx = 3\n");
  Load(FolderA);

  EXPECT_EQ(State().Enabled, 1);
  ExpectKindsSet();
  for (const Setting& s : Settings)
    EXPECT_EQ(s.Field(State()), s.Default) << s.Section << "/" << s.Key;
  // The table reads only engine index 3, so the defaults 10 and 10000 are also checked on every
  // engine.
  for (const ksv::EngineFault& engine : State().Engines) {
    EXPECT_EQ(engine.FaultCountLimit, 10u);
    EXPECT_EQ(engine.FaultTimeMs, 10000u);
  }
  // With no key found, the trace holds only the enabled line: a file with none of the settings
  // still enables the models.
  EXPECT_EQ(Traces(), (std::vector<std::string>{EnabledTrace(PathA)}));
}

TEST_F(AircraftConfigTest, GmaxAndGminFallBackEachOnItsOwn) {
  struct Case {
    const char* File;
    double Gmax, Gmin;
  };
  // Gmax 12 alone keeps Gmin at -10, and Gmin -4 alone keeps Gmax at 15. An unscannable Gmax
  // defaults to 15 while the valid Gmin beside it still lands.
  for (const Case& c : {Case{"[Airframe]\nGmax = 12\n", 12.0, -10.0},
                        Case{"[Airframe]\nGmin = -4\n", 15.0, -4.0},
                        Case{"[Airframe]\nGmax = abc\nGmin = -4\n", 15.0, -4.0}}) {
    SCOPED_TRACE(c.File);
    PutConfig(FolderA, c.File);
    Load(FolderA);
    EXPECT_EQ(State().Airframe.Gmax, c.Gmax);
    EXPECT_EQ(State().Airframe.Gmin, c.Gmin);
  }
}

// --- Value texts, as the file gives them -----------------------------------

struct ValueCase {
  const char* Section;
  const char* Key;
  const char* Text;
  double Stored;  // the field afterwards; the default when the text does not scan
};

// Lets gtest show a case as Section/Key = "text" in failure output.
void PrintTo(const ValueCase& c, std::ostream* os) {
  *os << c.Section << "/" << c.Key << " = \"" << c.Text << '"';
}

class ValueTextTest : public AircraftConfigTest,
                      public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ValueTextTest, IsTracedAsWrittenThenScannedOrDefaulted) {
  const ValueCase& c = GetParam();
  const Setting& setting = SettingOf(c.Section, c.Key);
  PutConfig(FolderA, FileOf({{&setting, c.Text}}));
  Load(FolderA);
  // Only this one key is in the file, so only its field is compared.
  EXPECT_EQ(setting.Field(State()), c.Stored);
  // The found line shows the text, scannable or not; nothing else follows it.
  EXPECT_EQ(Traces(), (std::vector<std::string>{FoundTrace(setting, c.Text, PathA),
                                                EnabledTrace(PathA)}));
}

// Scanning keeps a leading number and drops the rest, so "650 knots" gives 650, integer "12.5"
// gives 12 and "0x1A" gives 0. Reals are stored in single precision: 650.1 becomes
// 650.0999755859375, 1e39 overflows to infinity and 1e-50 underflows to 0. Integers wrap modulo
// 2^32, so "-1" gives 4294967295 and "4294967297" gives 1.
INSTANTIATE_TEST_SUITE_P(
    Texts, ValueTextTest,
    ::testing::Values(
        ValueCase{"Airframe", "Vmax", "650 knots", 650.0},
        ValueCase{"Airframe", "Vmax", "650.1", 650.0999755859375},
        ValueCase{"Airframe", "Gmax", "1e39", INFINITY},
        ValueCase{"Airframe", "Gmin", "-1e39", -INFINITY},
        ValueCase{"Engine", "OilPressure", "1e-50", 0.0},
        ValueCase{"Engine", "OilTemp", ".5e3", 500.0},
        ValueCase{"Engine", "FaultCount", "12.5", 12},
        ValueCase{"Flaps", "BreakPosition", "0x1A", 0},
        ValueCase{"Flaps", "ActivationPercent", "-1", 4294967295.0},
        ValueCase{"LandingGear", "BreakPercent", "4294967297", 1},
        ValueCase{"Brake", "BreakPosition", "+7", 7},
        // Texts that do not scan: the default, after the found line.
        ValueCase{"Airframe", "Gmax", "abc", 15.0}, ValueCase{"Airframe", "Vmax", "-", 650.0},
        ValueCase{"Engine", "CylinderHeadTemp", "inf", 400.0},
        ValueCase{"Flaps", "BreakSpeed", ".", 500.0},
        ValueCase{"Brake", "ActivationPercent", "lots", 25},
        ValueCase{"Engine", "FaultTime", "x10", 10000},
        ValueCase{"LandingGear", "BreakPosition", "-x", 0}),
    testnames::CaseName());

// Text is the FaultTime value written in the file; Milliseconds is what every engine must hold
// after the load.
struct FaultTimeCase {
  const char* Text;
  uint32_t Milliseconds;
};

TEST_F(AircraftConfigTest, FaultTimeIsMultipliedInWrappingArithmeticForAllFourEngines) {
  // The text scans as an unsigned 32-bit count that is multiplied by 1000 modulo 2^32. "-5" is
  // 4294967291, and times 1000 it wraps to 4294962296. 4294967 times 1000 still fits, but 4294968
  // times 1000 is 4294968000, which wraps to 704. An unscannable text keeps 10000.
  for (const FaultTimeCase& c :
       {FaultTimeCase{"2", 2000}, FaultTimeCase{"0", 0}, FaultTimeCase{"-5", 4294962296u},
        FaultTimeCase{"4294967", 4294967000u}, FaultTimeCase{"4294968", 704},
        FaultTimeCase{"-1", 4294966296u}, FaultTimeCase{"soon", 10000}}) {
    SCOPED_TRACE(c.Text);
    PutConfig(FolderA, std::string("[Engine]\nFaultTime = ") + c.Text + "\n");
    Load(FolderA);
    for (const ksv::EngineFault& engine : State().Engines) EXPECT_EQ(engine.FaultTimeMs, c.Milliseconds);
  }
}

TEST_F(AircraftConfigTest, FaultCountReachesAllFourEnginesOfAOneEngineAircraft) {
  // The host reports one engine, yet the limit must reach all four Engines entries, not just the
  // first EngineCount of them.
  host().Set(simhost::data::HostEngineCount, uint16_t{1});
  for (const char* text : {"3", "-1"}) {
    SCOPED_TRACE(text);
    PutConfig(FolderA, std::string("[Engine]\nFaultCount = ") + text + "\n");
    Load(FolderA);
    EXPECT_EQ(State().EngineCount, 1u);
    // "-1" wraps to 4294967295 by the same modulo-2^32 rule as the other integer fields.
    const uint32_t expected = text[0] == '-' ? 4294967295u : 3u;
    for (const ksv::EngineFault& engine : State().Engines) EXPECT_EQ(engine.FaultCountLimit, expected);
  }
}

// --- The host calls of a load -------------------------------------------------

TEST_F(AircraftConfigTest, AcceptedLoadCallsTheHostInItsFixedOrder) {
  // This load goes through host().LoadAircraft and the module's hook rather than calling
  // LoadAircraftConfig directly, so the module is started first.
  StartModule();
  PutConfig(FolderA, FileOf(EverySetting()));
  host().SetAircraftFolder(FolderA);
  host().ClearRecords();
  // A result of 1 is an accepted load; refused results appear in
  // RefusedLoadKeepsThePreviousAircraftWhole.
  EXPECT_EQ(host().LoadAircraft("A.air"), 1);

  const std::string quotedPath = simhost::Quote(PathA);
  // The KSV002I load line is traced before the host's own LoadAircraft call, and the configuration
  // load comes after both.
  std::vector<std::string> expected = {"TRACE KSV002I LOAD(A.air)\n", "CALL LoadAircraft(\"A.air\")"};
  // Each engine variable is initialised, in EngineVariables order, before the path is composed.
  for (const ksv::VariableDescriptor& variable : ksv::EngineVariables)
    expected.push_back("CALL InitVariable(id=" + simhost::Hex(variable.Id) + ")");
  // The folder comes from the aircraft record, not from the path the hook got.
  expected.push_back("CALL ComposePath(ptr, null, " + simhost::Quote(FolderA) + ", \"Kestovan\")");
  // The composed path is probed once, before any setting is read.
  expected.push_back("CALL ProbeFile(" + quotedPath + ", 36)");
  for (const Setting& s : Settings) {
    // Then comes one ReadFileSetting per row in table order, each followed at once by its found
    // line. The 260 is the buffer size the reader passes, which the buffer-filling test below
    // checks against TextBufferBytes.
    expected.push_back("CALL ReadFileSetting(\"" + std::string(s.Section) + "\", \"" + s.Key +
                       "\", ptr, 260, " + quotedPath + ", 36)");
    expected.push_back("TRACE " + FoundTrace(s, s.Text, PathA));
  }
  expected.push_back("TRACE " + EnabledTrace(PathA));
  EXPECT_EQ(host().Lines(), expected);
}

// A host that checks the buffers it is handed and fills a value to the last
// byte, leaving no terminator of its own.
int32_t KSV_STDCALL ComposePathCheckingZeroFill(char* buffer, const char*, const char* folder,
                                                const char* name) {
  simhost::HostSideScope hostSide;
  // The module must hand over a ConfigPath zeroed across all TextBufferBytes bytes, even though
  // the record held an older path before this load.
  for (uint32_t i = 0; i < ksv::TextBufferBytes; ++i)
    EXPECT_EQ(buffer[i], '\0') << "ConfigPath byte " << i << " was not zero";
  const std::string path = std::string(folder) + "\\" + name + ".cfg";
  // Copying size() + 1 bytes includes the terminator; only the read routine below leaves its value
  // unterminated.
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return 1;
}

int32_t KSV_STDCALL ReadFileSettingFillingTheBuffer(const char* section, const char* key,
                                                    char* buffer, uint32_t size, const char*,
                                                    uint32_t) {
  simhost::HostSideScope hostSide;
  EXPECT_EQ(size, ksv::TextBufferBytes);
  // The value buffer must also arrive zeroed on every one of the 24 calls.
  for (uint32_t i = 0; i < ksv::TextBufferBytes; ++i)
    EXPECT_EQ(buffer[i], '\0') << "value byte " << i << " was not zero";
  // Only Airframe/Gmax gets a value; every other key returns 0 and so keeps its default.
  if (std::string(section) != "Airframe" || std::string(key) != "Gmax") return 0;
  // Filling all size bytes with '7' leaves no terminator, so the module must cut the value itself.
  // The expected trace shows that it keeps TextBufferBytes - 1 digits.
  std::memset(buffer, '7', size);
  return static_cast<int32_t>(size);
}

TEST_F(AircraftConfigTest, HostBuffersArriveZeroFilledAndAnUnterminatedValueStopsAtTheirEnd) {
  // The two routines are installed by writing their addresses over the host's system services
  // table at the ComposePath and ReadFileSetting offsets. The Load below then calls them in place
  // of the simulated ones.
  void* system = host().Table(ksv::SystemServicesId);
  ksv::ComposePathRoutine compose = &ComposePathCheckingZeroFill;
  ksv::ReadFileSettingRoutine read = &ReadFileSettingFillingTheBuffer;
  std::memcpy(static_cast<char*>(system) + ksv::slot::ComposePath, &compose, sizeof compose);
  std::memcpy(static_cast<char*>(system) + ksv::slot::ReadFileSetting, &read, sizeof read);
  // A stale, nonzero ConfigPath checks that the module clears the buffer before composing, which
  // ComposePathCheckingZeroFill demands.
  std::strcpy(State().ConfigPath, "left over from the aircraft before");
  // The stored file is empty, so values come only from the replaced read routine.
  PutConfig(FolderA, "");
  Load(FolderA);

  EXPECT_EQ(State().Enabled, 1);
  EXPECT_EQ(State().Airframe.Gmax, INFINITY) << "259 digits are far beyond single precision";
  const Setting& gmax = SettingOf("Airframe", "Gmax");
  EXPECT_EQ(Traces(), (std::vector<std::string>{
                          FoundTrace(gmax, std::string(ksv::TextBufferBytes - 1, '7'), PathA),
                          EnabledTrace(PathA)}));
}

// --- The readers' contract --------------------------------------------------

constexpr double UntouchedReal = 123.25;
// Like UntouchedReal, this is a value no reader stores, so any write to an output shows.
constexpr uint32_t UntouchedInteger = 0xC0FFEEu;
constexpr uint32_t EarlierError = 1234;  // a code some earlier call left

TEST_F(AircraftConfigTest, ReadersRefuseAMissingArgumentWithoutTouchingAnything) {
  // Case 0 passes no section, case 1 no key and case 2 a null output pointer; each case is tried
  // on both readers.
  const char* const sections[] = {nullptr, "Airframe", "Airframe"};
  const char* const keys[] = {"Gmax", nullptr, "Gmax"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const bool nullOut = i == 2;
    double real = UntouchedReal;
    uint32_t integer = UntouchedInteger;
    // LastError is set to an earlier code before each call, so the 87 seen afterwards must come
    // from the reader itself.
    fake::Platform().LastError = EarlierError;
    EXPECT_EQ(ksv::ReadConfigReal(sections[i], keys[i], nullOut ? nullptr : &real, PathA), 0);
    EXPECT_EQ(fake::Platform().LastError, 87u);
    fake::Platform().LastError = EarlierError;
    EXPECT_EQ(ksv::ReadConfigInt(sections[i], keys[i], nullOut ? nullptr : &integer, PathA), 0);
    EXPECT_EQ(fake::Platform().LastError, 87u);
    // In case 2 the locals are never passed, so these checks matter for the first two cases.
    EXPECT_EQ(real, UntouchedReal);
    EXPECT_EQ(integer, UntouchedInteger);
  }
  EXPECT_TRUE(host().Records().empty()) << "nothing reaches the host, nothing is traced";
}

TEST_F(AircraftConfigTest, ReadersReportAnAbsentKeyWithErrorTwoAndMinusOne) {
  // The file holds only a different key, so both lookups below find nothing.
  PutConfig(FolderA, "[Airframe]\nVmax = 520\n");
  double real = UntouchedReal;
  uint32_t integer = UntouchedInteger;
  EXPECT_EQ(ksv::ReadConfigReal("Airframe", "Gmax", &real, PathA), 0);
  EXPECT_EQ(fake::Platform().LastError, 2u);
  // An absent key does not leave the output untouched. The real reader writes -1.0 and the integer
  // reader 0xFFFFFFFF, and both return 0 with last error 2.
  EXPECT_EQ(real, -1.0);
  // LastError is reset between the calls so that the second 2 is the integer reader's own.
  fake::Platform().LastError = 0;
  EXPECT_EQ(ksv::ReadConfigInt("Engine", "FaultCount", &integer, PathA), 0);
  EXPECT_EQ(fake::Platform().LastError, 2u);
  EXPECT_EQ(integer, 0xFFFFFFFFu);
  // Nothing is found and nothing traced, yet each reader still made exactly one host call.
  EXPECT_TRUE(Traces().empty());
  EXPECT_EQ(CallsTo(simhost::HostRoutine::ReadFileSetting).size(), 2u);
}

TEST_F(AircraftConfigTest, ReadersTraceAnUnscannableTextThenReportErrorEightySeven) {
  // Both keys are present, but neither text scans.
  PutConfig(FolderA, "[Airframe]\nGmax = high\n[Engine]\nFaultCount = many\n");
  double real = UntouchedReal;
  uint32_t integer = UntouchedInteger;
  EXPECT_EQ(ksv::ReadConfigReal("Airframe", "Gmax", &real, PathA), 0);
  EXPECT_EQ(fake::Platform().LastError, 87u);
  EXPECT_EQ(real, -1.0);
  fake::Platform().LastError = 0;
  EXPECT_EQ(ksv::ReadConfigInt("Engine", "FaultCount", &integer, PathA), 0);
  EXPECT_EQ(fake::Platform().LastError, 87u);
  EXPECT_EQ(integer, 0xFFFFFFFFu);
  // Unlike an absent key, a present but unscannable text is traced first. The reader then fails
  // with 87 and the same -1.0 and 0xFFFFFFFF outputs.
  EXPECT_EQ(Traces(), (std::vector<std::string>{
                          FoundTrace(SettingOf("Airframe", "Gmax"), "high", PathA),
                          FoundTrace(SettingOf("Engine", "FaultCount"), "many", PathA)}));
}

TEST_F(AircraftConfigTest, ReadersSetNoErrorOfTheirOwnOnSuccess) {
  PutConfig(FolderA, "[Airframe]\nGmax = 9.5\n[Engine]\nFaultCount = 4\n");
  double real = UntouchedReal;
  uint32_t integer = UntouchedInteger;
  // A successful read returns 1 and leaves the code already set, rather than clearing it.
  fake::Platform().LastError = EarlierError;
  EXPECT_EQ(ksv::ReadConfigReal("Airframe", "Gmax", &real, PathA), 1);
  EXPECT_EQ(real, 9.5);
  EXPECT_EQ(ksv::ReadConfigInt("Engine", "FaultCount", &integer, PathA), 1);
  EXPECT_EQ(integer, 4u);
  EXPECT_EQ(fake::Platform().LastError, EarlierError);
}

TEST_F(AircraftConfigTest, ReadersPassANullPathOnToTheHost) {
  double real = UntouchedReal;
  // A null path is not refused the way a null section or key is. It reaches the host as null, and
  // the host's failure to find the key comes back as error 2 with the -1.0 output.
  EXPECT_EQ(ksv::ReadConfigReal("Airframe", "Gmax", &real, nullptr), 0);
  EXPECT_EQ(fake::Platform().LastError, 2u);
  EXPECT_EQ(real, -1.0);
  EXPECT_EQ(host().Lines(), (std::vector<std::string>{
                                "CALL ReadFileSetting(\"Airframe\", \"Gmax\", ptr, 260, null, 36)"}));
}

// --- Loads that leave the models off, and loads the host refused -----------

TEST_F(AircraftConfigTest, AircraftWithoutAFileAfterOneWithSwitchesTheModelsOff) {
  // The first aircraft has two engines and a file. The second, in FolderB, has no file and reports
  // 65535 engines.
  host().Set(simhost::data::HostEngineCount, uint16_t{2});
  PutConfig(FolderA, FileOf(EverySetting()));
  Load(FolderA);
  ASSERT_EQ(State().Enabled, 1);
  // The dirty running state shows that a missing file resets the whole record rather than just
  // clearing Enabled.
  DirtyRunningState();

  host().Set(simhost::data::HostEngineCount, uint16_t{65535});
  Load(FolderB);
  ExpectModelsOffWithResetValues();
  EXPECT_STREQ(State().ConfigPath, PathB) << "the path that was looked for";
  EXPECT_EQ(State().EngineCount, 65535u) << "zero-extended, never negative";
  // The trace names the folder, not the composed path.
  EXPECT_EQ(Traces(), (std::vector<std::string>{DisabledTrace(FolderB)}));
  // Each engine variable is still initialised once, but no setting is read after the probe fails.
  EXPECT_EQ(CallsTo(simhost::HostRoutine::InitVariable).size(), ksv::EngineVariableCount);
  EXPECT_TRUE(CallsTo(simhost::HostRoutine::ReadFileSetting).empty());
}

TEST_F(AircraftConfigTest, AcceptedLoadClearsTheRunningStateOfTheFlightBefore) {
  PutConfig(FolderA, FileOf(EverySetting()));
  Load(FolderA);
  DirtyRunningState();
  // A second load of the same file over dirty running state must clear that state while the
  // settings load again.
  Load(FolderA);
  EXPECT_EQ(State().Enabled, 1);
  for (const ksv::EngineFault& engine : State().Engines) {
    EXPECT_EQ(engine.ShutDown, 0);
    EXPECT_EQ(engine.Condition, ksv::Normal);
    EXPECT_EQ(engine.FaultCounter, 0u);
    EXPECT_EQ(engine.ConditionSince, 0u);
  }
  for (const ksv::PartFault& part : State().Parts) {
    EXPECT_EQ(part.Condition, ksv::Free);
    EXPECT_EQ(part.JamPosition, 0u);
  }
  // The reset sends the host nothing but the engine variables again.
  EXPECT_TRUE(CallsTo(simhost::HostRoutine::SendEvent).empty());
}

TEST_F(AircraftConfigTest, NullAircraftRecordLeavesTheModelsOffAsAMissingFileDoes) {
  PutConfig(FolderA, FileOf(EverySetting()));
  Load(FolderA);
  ASSERT_EQ(State().Enabled, 1);

  // Without an aircraft record there is no folder to compose a path from.
  host().ClearAircraftRecord();
  host().ClearRecords();
  host().CallModule([this] { ksv::LoadAircraftConfig(State()); });
  ExpectModelsOffWithResetValues();
  // ConfigPath stays empty, and the disabled line below names an empty folder.
  EXPECT_STREQ(State().ConfigPath, "");
  std::vector<std::string> expected;
  for (const ksv::VariableDescriptor& variable : ksv::EngineVariables)
    expected.push_back("CALL InitVariable(id=" + simhost::Hex(variable.Id) + ")");
  expected.push_back("TRACE " + DisabledTrace(""));
  EXPECT_EQ(host().Lines(), expected) << "no folder: nothing to compose or probe";
}

// The composed path is the folder and 13 characters; at 247 folder characters
// it needs 261 bytes. The file is there under that path all the same: only
// the refusal keeps it from being found.
TEST_F(AircraftConfigTest, FolderTooLongForTheComposedPathLeavesTheModelsOff) {
  // 246 is the longest folder whose path fits: 246 plus 13 is 259 characters, and with the
  // terminator that is 260 bytes.
  for (size_t folderLength : {246u, 247u}) {
    SCOPED_TRACE(folderLength);
    const std::string folder = "C:\\" + std::string(folderLength - 3, 'F');
    PutConfig(folder, "[Airframe]\nGmax = 9\n");
    Load(folder);
    if (folderLength == 246) {
      EXPECT_EQ(State().Enabled, 1);
      EXPECT_EQ(std::string(State().ConfigPath), folder + "\\Kestovan.cfg");
      EXPECT_EQ(State().Airframe.Gmax, 9.0);
    } else {
      ExpectModelsOffWithResetValues();
      EXPECT_STREQ(State().ConfigPath, "");
      // The refused compose leaves ConfigPath empty, and that empty path is still probed once.
      EXPECT_EQ(CallsTo(simhost::HostRoutine::ProbeFile), (std::vector<std::string>{"CALL ProbeFile(\"\", 36)"}));
      EXPECT_EQ(Traces(), (std::vector<std::string>{DisabledTrace(folder)}));
    }
  }
}

TEST_F(AircraftConfigTest, RefusedLoadKeepsThePreviousAircraftWhole) {
  StartModule();
  PutConfig(FolderA, FileOf(EverySetting()));
  host().SetAircraftFolder(FolderA);
  ASSERT_EQ(host().LoadAircraft("A.air"), 1);
  ASSERT_EQ(State().Enabled, 1);
  DirtyRunningState();
  // A byte copy of the whole record, dirty running state included, to compare against after each
  // refused load.
  FailureState before;
  std::memcpy(&before, &State(), sizeof before);

  PutConfig(FolderB, "[Airframe]\nGmax = 3\n");
  // Both 0 and 2 act as refusals here, whereas the earlier load returned 1 and was accepted.
  for (int32_t refused : {0, 2}) {
    SCOPED_TRACE(refused);
    host().Behaviour.LoadResult = refused;
    host().SetAircraftFolder(FolderB);
    host().ClearRecords();
    EXPECT_EQ(host().LoadAircraft("B.air"), refused);
    EXPECT_EQ(std::memcmp(&before, &State(), sizeof before), 0) << "the record changed";
    // A refused load traces its load line and calls the host's LoadAircraft, but runs no part of
    // the configuration load.
    EXPECT_EQ(host().Lines(), (std::vector<std::string>{"TRACE KSV002I LOAD(B.air)\n",
                                                        "CALL LoadAircraft(\"B.air\")"}));
  }
}

// --- Precision and the trace switch -----------------------------------------

TEST_F(AircraftConfigTest, ReducedX87PrecisionChangesNeitherValuesNorTrace) {
  auto entries = EverySetting();
  entries[2].second = "650.1";  // Vmax, whose nearest single is not 650.1
  // Gmax and Flaps ActivationSpeed also get texts with no exact single-precision value.
  entries[0].second = "9.1";
  entries[9].second = "180.3";
  PutConfig(FolderA, FileOf(entries));

  Load(FolderA);
  FailureState atHostPrecision;
  std::memcpy(&atHostPrecision, &State(), sizeof atHostPrecision);
  const auto tracesAtHostPrecision = Traces();

  // The second load runs under the host's reduced x87 precision, and its record must match the
  // first load byte for byte.
  host().Behaviour.ReducedX87 = true;
  Load(FolderA);
  EXPECT_EQ(State().Airframe.Vmax, 650.0999755859375);
  // 9.1 rounds to the single 9.1000003814697265625 at either precision.
  EXPECT_EQ(State().Airframe.Gmax, 9.1000003814697265625);
  EXPECT_EQ(std::memcmp(&atHostPrecision, &State(), sizeof atHostPrecision), 0);
  EXPECT_EQ(Traces(), tracesAtHostPrecision);
  // Row 2 is Vmax, and its found line still shows the text as written, not the rounded value.
  EXPECT_EQ(Traces()[2], FoundTrace(Settings[2], "650.1", PathA));
}

TEST_F(AircraftConfigTest, TraceSwitchOffLoadsTheSameRecordSilently) {
  PutConfig(FolderA, FileOf(EverySetting()));
  Load(FolderA);
  FailureState traced;
  std::memcpy(&traced, &State(), sizeof traced);

  // With DebugLogging at 0, the same file must load to an identical record with no trace lines.
  ksv::DebugLogging = 0;
  Load(FolderA);
  EXPECT_EQ(std::memcmp(&traced, &State(), sizeof traced), 0);
  EXPECT_TRUE(Traces().empty());
  // FolderB has no file, so this load would otherwise trace the disabled line.
  Load(FolderB);
  EXPECT_TRUE(Traces().empty()) << "no KSV003W either";
}

// --- The example fighter ---------------------------------------------------

// The repository's root, from where this file was compiled.
std::string SourceRoot() {
  const std::string file = __FILE__;
  // Cuts __FILE__ just before its last tests/unit/, keeping the part of the path above it.
  return file.substr(0, file.rfind("tests/unit/"));
}

// Demo flights are built on these limits: each must come from the file itself.
TEST_F(AircraftConfigTest, ExampleFighterFileNamesEverySettingWithItsDemoValue) {
  // Binary mode hands the file's bytes, line endings included, to the in-memory host unchanged.
  std::ifstream file(SourceRoot() + "examples/aircraft/Vestrel_Fighter/Kestovan.cfg",
                     std::ios::binary);
  ASSERT_TRUE(file) << "example file not found under " << SourceRoot();
  std::ostringstream contents;
  contents << file.rdbuf();
  PutConfig(FolderA, contents.str());
  Load(FolderA);

  // Values in table order. The BreakPosition entries at indices 13, 18 and 23 are 0, the same as
  // their defaults, which is why the found lines are checked below.
  const double expected[SettingCount] = {9.0,  -4.5, 520,   460,  250, 220, 40,  4,
                                         8000, 180,  4000,  260,  8000, 0,  200, 2000,
                                         240,  6000, 0,     420,  6000, 480, 12000, 0};
  EXPECT_EQ(State().Enabled, 1);
  for (size_t i = 0; i < SettingCount; ++i) {
    EXPECT_EQ(Settings[i].Field(State()), expected[i]) << Settings[i].Section << "/" << Settings[i].Key;
  }
  // A found line for each of the 24, so none of the values above is a default.
  const auto traces = Traces();
  // 24 found lines in table order, followed by the enabled line.
  ASSERT_EQ(traces.size(), SettingCount + 1);
  for (size_t i = 0; i < SettingCount; ++i) {
    // With an empty text the line ends in DATA() and a newline. Dropping the last two characters
    // compares everything up to DATA( and skips the value.
    const std::string prefix = FoundTrace(Settings[i], "", PathA);
    EXPECT_EQ(traces[i].compare(0, prefix.size() - 2, prefix, 0, prefix.size() - 2), 0)
        << traces[i];
  }
}

}  // namespace
