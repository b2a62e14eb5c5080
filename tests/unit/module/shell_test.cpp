// The module shell: start-up and shutdown against the host tables, the Debug
// switch, the aircraft-load hook and the notification handler's filters and
// model order, and the careless host the shell must survive.
#include <cstring>

#include "config/aircraft_config.h"
#include "diag/log.h"
#include "host/host_calls.h"
#include "case_names.h"
#include "module_fixture.h"
#include "shell/module.h"

using simhost::RecordKind;
using simhost::SimulatedHost;

namespace {

// A configuration with one airframe limit. Placed in the in-memory files, it lets a load find a
// config and set Enabled to 1. Its Vmax of 420 is the limit that the 450 reading in the
// engine-order test exceeds.
constexpr char FullConfig[] = "[Airframe]\nVmax = 420\n";

// Plays another party's load routine. The shutdown tests check only its address in the slot, not
// its result.
int32_t KSV_STDCALL LoadReturningTwo(const char*) { return 2; }

// Another add-on's hook: it forwards every load to the routine it found in
// the slot when it put itself there.
simhost::LoadAircraftRoutine OtherAddOnSaved = nullptr;
// Calls whatever it found in the slot. If that was the module's hook, and the module then saved
// this routine, each call leads back to the other.
int32_t KSV_STDCALL OtherAddOnHook(const char* path) { return OtherAddOnSaved(path); }

// A host whose own load routine loads a second aircraft through the slot,
// nested `NestedLoadsLeft` levels deep, as a host may when one aircraft
// brings another.
int NestedLoadsLeft = 0;
// Holds a HostSideScope for the whole call. While NestedLoadsLeft is above zero it decrements the
// count and starts another load. With the count at 3 the test sees the outer load plus three
// nested ones.
int32_t KSV_STDCALL NestingHostLoad(const char*) {
  simhost::HostSideScope hostSide;
  if (NestedLoadsLeft > 0) {
    --NestedLoadsLeft;
    // Goes through the host's slot again, so the module's hook runs once more, one level deeper.
    simhost::CurrentHost()->LoadAircraft("C:\\Aircraft\\Carried");
  }
  return 1;
}

}  // namespace

// The linkage record must hold the fixed id, both routines and only zero reserved words. Each
// import entry must carry the listed host module id in table order.
TEST_F(ModuleTest, ExportedRecordsHoldTheirFixedContents) {
  EXPECT_EQ(Linkage.ModuleId, 0x2372u);
  EXPECT_EQ(Linkage.InitRoutine, &ksv::ModuleInit);
  EXPECT_EQ(Linkage.DeinitRoutine, &ksv::ModuleDeinit);
  for (uint32_t word : Linkage.Reserved) EXPECT_EQ(word, 0u);
  const uint32_t ids[] = {0x01, 0x02, 0x04, 0x17, 0x26, 0x0F, 0x16, 0};
  for (size_t i = 0; i < ksv::ImportTableLength; ++i)
    EXPECT_EQ(ImportTable[i].HostModuleId, ids[i]) << "entry " << i;
}

// Debug is read before the first trace, so MODULEINIT already obeys it. The handler is added for
// group 20, and only then is the load slot replaced.
TEST_F(ModuleTest, StartUpCallsTheHostInOrderAndHooksTheLoadSlot) {
  host().Behaviour.DebugSetting = "1";
  StartModule();
  EXPECT_EQ(host().Lines(),
            (std::vector<std::string>{
                "CALL RegisterLinkage(Linkage, ptr)",
                "CALL StartupQuery(ptr, ptr)",
                "CALL ReadHostSetting(\"Kestovan\", \"Debug\", ptr, 260)",
                "TRACE KSV000I MODULEINIT\n",
                "CALL AddHandler(20, handler)",
                "SLOT LoadAircraft <- module routine",
            }));
  ASSERT_EQ(host().Seen().Handlers.size(), 1u);
  EXPECT_EQ(host().Seen().Handlers[0].Group, 20u);
  EXPECT_EQ(host().Seen().Handlers[0].Routine, &ksv::NotificationHandler);
  EXPECT_EQ(host().LoadAircraftSlot(), &ksv::AircraftLoadHook);
  // The routine found in the slot at start-up is kept both for forwarding loads and for putting
  // back at shutdown.
  EXPECT_EQ(ksv::SavedLoadAircraft, SimulatedHost::HostLoadAircraft());
  // The host received three output pointers, and neighbouring ones must differ so one result never
  // overwrites another.
  ASSERT_EQ(host().Seen().OutSlots.size(), 3u);
  EXPECT_NE(host().Seen().OutSlots[0], host().Seen().OutSlots[1]);
  EXPECT_NE(host().Seen().OutSlots[1], host().Seen().OutSlots[2]);
}

// One Debug setting text, paired with the trace switch it must produce.
struct DebugCase {
  const char* Setting;  // nullptr: the host has no value
  int32_t TraceOn;
};

// Names each case in test output: the setting's text, "empty" for an empty one, or "no value" when
// the host has none.
void PrintTo(const DebugCase& c, std::ostream* os) {
  *os << (c.Setting ? std::string("Debug ") + (*c.Setting ? c.Setting : "empty") : "no value");
}

class DebugSettingTest : public ModuleTest,
                         public ::testing::WithParamInterface<DebugCase> {};

// The switch is settled before ModuleInit traces. So exactly one MODULEINIT line appears when
// tracing is on, and none when it is off.
TEST_P(DebugSettingTest, SettlesTheTraceSwitchBeforeTheFirstLine) {
  const DebugCase& c = GetParam();
  if (c.Setting) host().Behaviour.DebugSetting = c.Setting;
  StartModule();
  EXPECT_EQ(ksv::DebugLogging, c.TraceOn);
  const auto traces = Traces();
  EXPECT_EQ(traces.size(), c.TraceOn ? 1u : 0u);
  if (c.TraceOn) {
    EXPECT_EQ(traces[0], "KSV000I MODULEINIT\n");
  }
}

// Of these texts only TRUE, true, True and 1 turn tracing on. Surrounding spaces or extra
// characters turn it off, as do 0, FALSE and yes. A missing or empty value leaves tracing on.
INSTANTIATE_TEST_SUITE_P(
    Texts, DebugSettingTest,
    ::testing::Values(DebugCase{"TRUE", 1}, DebugCase{"true", 1}, DebugCase{"True", 1},
                      DebugCase{"1", 1}, DebugCase{"0", 0}, DebugCase{"FALSE", 0},
                      DebugCase{"yes", 0}, DebugCase{" 1", 0}, DebugCase{"1 ", 0},
                      DebugCase{"TRUE1", 0}, DebugCase{nullptr, 1}, DebugCase{"", 1}),
    testnames::CaseName());

// Shutdown order is trace, remove the handler, then restore the saved routine. The routine goes
// back even though the slot now holds LoadReturningTwo.
TEST_F(ModuleTest, ShutdownTracesRemovesTheHandlerAndRestoresTheSavedRoutine) {
  StartModule();
  // Another party replaced the slot after start-up: the saved routine still
  // goes back.
  host().SetLoadAircraftSlot(&LoadReturningTwo);
  host().ClearRecords();
  host().StopModule();
  EXPECT_EQ(host().Lines(), (std::vector<std::string>{
                                "TRACE KSV001I MODULEDEINIT\n",
                                "CALL RemoveHandler(20, handler)",
                                "SLOT LoadAircraft <- HostLoadAircraft",
                            }));
  EXPECT_TRUE(host().Seen().Handlers.empty());
  EXPECT_EQ(ksv::SavedLoadAircraft, SimulatedHost::HostLoadAircraft());
}

// Nothing was saved, so the host's routine stays where it is. RemoveHandler is still called
// although no handler was ever added.
TEST_F(ModuleTest, ShutdownWithoutStartUpLeavesTheHostsRoutineInItsSlot) {
  host().StopModule();
  EXPECT_EQ(host().LoadAircraftSlot(), SimulatedHost::HostLoadAircraft());
  EXPECT_EQ(host().Lines(), (std::vector<std::string>{"TRACE KSV001I MODULEDEINIT\n",
                                                      "CALL RemoveHandler(20, ptr)"}));
}

// An empty slot receives the hook at start-up, and at shutdown it goes back to null rather than
// keeping the hook.
TEST_F(ModuleTest, ShutdownGivesAnEmptySlotBackEmpty) {
  host().ClearSlot(simhost::table::AircraftServices, simhost::slot::LoadAircraft);
  StartModule();
  EXPECT_EQ(host().LoadAircraftSlot(), &ksv::AircraftLoadHook);
  host().StopModule();
  EXPECT_EQ(host().LoadAircraftSlot(), nullptr);

  // Even when another party filled the slot in between: what was there at
  // start-up goes back.
  StartModule();
  host().SetLoadAircraftSlot(&LoadReturningTwo);
  host().StopModule();
  EXPECT_EQ(host().LoadAircraftSlot(), nullptr);
}

// The second start-up finds its own hook in the slot. It keeps the host's routine as the saved
// one; saving the hook would make it forward to itself. One load then reaches the host's routine
// exactly once.
TEST_F(ModuleTest, SecondStartUpNeverMakesTheHookForwardToItself) {
  StartModule();
  StartModule();
  EXPECT_EQ(ksv::SavedLoadAircraft, SimulatedHost::HostLoadAircraft());
  EXPECT_EQ(host().LoadAircraftSlot(), &ksv::AircraftLoadHook);
  host().SetAircraftFolder("C:\\Aircraft\\A");
  EXPECT_EQ(host().LoadAircraft("A.air"), 1);
  EXPECT_EQ(CallsTo(simhost::HostRoutine::LoadAircraft).size(), 1u);
}

// After the second start-up the chain runs hook, then the other hook, then the hook again, around
// and around. The hook lets 16 levels through, each tracing KSV002I, then refuses with 0. The
// host's routine never runs and no config is read, so Enabled stays 0.
TEST_F(ModuleTest, ForwardingCircleThroughAnotherAddOnEndsAsARefusedLoad) {
  StartModule();
  OtherAddOnSaved = host().LoadAircraftSlot();  // the module's hook
  host().SetLoadAircraftSlot(&OtherAddOnHook);
  StartModule();  // a second start-up without a shutdown saves the other hook
  host().SetAircraftFolder("C:\\Aircraft\\A");
  host().ClearRecords();
  EXPECT_EQ(host().LoadAircraft("A.air"), 0);
  EXPECT_EQ(Traces().size(), 16u) << "one KSV002I per level the hook let through";
  EXPECT_TRUE(CallsTo(simhost::HostRoutine::LoadAircraft).empty());
  EXPECT_EQ(State().Enabled, 0);

  // The circle broken, the next load goes through as ever.
  OtherAddOnSaved = SimulatedHost::HostLoadAircraft();
  (*host().Files.InMemory)["C:\\Aircraft\\A\\Kestovan.cfg"] = FullConfig;
  EXPECT_EQ(host().LoadAircraft("A.air"), 1);
  EXPECT_EQ(State().Enabled, 1);
}

// The outer load and the three nested ones each pass through the hook. That gives four KSV002I
// traces, and each of the four loads also reads the config, giving four KSV004I traces.
TEST_F(ModuleTest, LoadsTheHostNestsItselfAreForwardedAtEveryLevel) {
  host().SetLoadAircraftSlot(&NestingHostLoad);
  StartModule();
  NestedLoadsLeft = 3;
  (*host().Files.InMemory)["C:\\Aircraft\\A\\Kestovan.cfg"] = FullConfig;
  host().SetAircraftFolder("C:\\Aircraft\\A");
  host().ClearRecords();
  EXPECT_EQ(host().LoadAircraft("A.air"), 1);
  EXPECT_EQ(NestedLoadsLeft, 0);
  size_t loads = 0, configurations = 0;
  for (const std::string& trace : Traces()) {
    // rfind from position 0 matches only a prefix, so each line counts at most once per kind.
    loads += trace.rfind("KSV002I", 0) == 0;
    configurations += trace.rfind("KSV004I", 0) == 0;
  }
  EXPECT_EQ(loads, 4u);
  EXPECT_EQ(configurations, 4u);
}

// A granted load first traces the path, then forwards it, then reads the configuration.
TEST_F(ModuleTest, HookTracesForwardsAndLoadsTheConfigurationOnlyOnOne) {
  StartModule();
  host().ClearRecords();
  EXPECT_EQ(LoadAircraftWithConfig("C:\\Aircraft\\A", FullConfig), 1);
  const auto lines = host().Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "TRACE KSV002I LOAD(C:\\Aircraft\\A)\n");
  EXPECT_EQ(lines[1], "CALL LoadAircraft(\"C:\\\\Aircraft\\\\A\")");
  EXPECT_EQ(State().Enabled, 1);

  // A refused load passes its result through and keeps the aircraft before.
  for (int32_t refused : {0, 2, -1}) {
    host().Behaviour.LoadResult = refused;
    host().ClearRecords();
    EXPECT_EQ(LoadAircraftWithoutConfig("C:\\Aircraft\\B"), refused);
    EXPECT_TRUE(CallsTo(simhost::HostRoutine::InitVariable).empty()) << refused;
    EXPECT_EQ(State().Enabled, 1) << refused;
    EXPECT_STREQ(State().ConfigPath, "C:\\Aircraft\\A\\Kestovan.cfg");
  }
}

// Before any start-up nothing is saved. The hook returns 0 and records nothing, not even its
// trace.
TEST_F(ModuleTest, HookWithoutASavedRoutineReturnsZeroAndDoesNothing) {
  EXPECT_EQ(ksv::AircraftLoadHook("C:\\Aircraft\\A"), 0);
  EXPECT_TRUE(host().Records().empty());
}

// A null path is traced as empty text but forwarded to the host as null.
TEST_F(ModuleTest, HookTracesANullPathAsEmptyText) {
  StartModule();
  host().ClearRecords();
  host().SetAircraftFolder("C:\\Aircraft\\A");
  EXPECT_EQ(host().LoadAircraft(nullptr), 1);
  EXPECT_EQ(host().Lines()[0], "TRACE KSV002I LOAD()\n");
  EXPECT_EQ(host().Lines()[1], "CALL LoadAircraft(null)");
}

TEST_F(ModuleTest, NotificationsAreFilteredBySuspendCodeAndEnabled) {
  StartModule();
  host().ClearRecords();

  // With the suspend flag at 1 the handler stops before anything else, including RunPrelude.
  host().Set(simhost::data::SuspendFlag, uint16_t{1});
  host().Notify(ksv::MonitorEvent);
  EXPECT_TRUE(host().Records().empty()) << "a suspended host gets nothing, not even the prelude";

  host().Set(simhost::data::SuspendFlag, uint16_t{0});
  // Unsuspended, each event gets the prelude. Event 12 gets nothing more, and the monitor event
  // runs no model while Enabled is 0.
  host().Notify(12);
  host().Notify(ksv::MonitorEvent);  // before any configured aircraft: Enabled is 0
  EXPECT_EQ(host().Lines(),
            (std::vector<std::string>{"CALL RunPrelude()", "CALL RunPrelude()"}));
}

// The host's engine count, and the engine numbers whose variables must be read, in the order
// expected.
struct EngineOrderCase {
  uint16_t HostEngineCount;
  std::vector<uint32_t> EnginesRead;  // by cylinder head variable reads
};

void PrintTo(const EngineOrderCase& c, std::ostream* os) {
  *os << c.HostEngineCount << " engines";
}

class EngineOrderTest : public ModuleTest,
                        public ::testing::WithParamInterface<EngineOrderCase> {};

// With airspeed 450 over Vmax 420 and all three parts at 100, the airframe model runs first. The
// engines follow from the highest number down, each read as cylinder head, radiator, then oil.
// Flaps, gear and dive brakes come last.
TEST_P(EngineOrderTest, RunsTheModelsInTheirFixedOrder) {
  StartModule();
  host().Set(simhost::data::HostEngineCount, GetParam().HostEngineCount);
  LoadAircraftWithConfig("C:\\Aircraft\\A", FullConfig);
  EXPECT_EQ(State().EngineCount, GetParam().HostEngineCount);
  // The airframe's speed violation, then the engines, then the three parts.
  host().Set(simhost::data::AirspeedRaw, uint32_t{450 * 128});
  host().Set(simhost::data::FlapsPosition, uint32_t{100});
  host().Set(simhost::data::GearPosition, uint32_t{100});
  host().Set(simhost::data::DiveBrakePosition, uint32_t{100});
  host().ClearRecords();
  host().Notify(ksv::MonitorEvent);

  std::vector<std::string> expected = {
      "CALL RunPrelude()",
      "TRACE KSV008I VMAX(420.000000) EXCEEDED, VCUR(450.000000)\n",
      "CALL ShowMessage(\"Maximum speed exceeded\", 5, 90, 0)",
      "FLAG AirframeFailed=1",
  };
  // Variable ids for engines 1 to 4, indexed by n - 1. Each engine's ids are 0x27 above the
  // previous engine's.
  const uint32_t cylinderHead[] = {0x19F, 0x1C6, 0x1ED, 0x214};
  const uint32_t radiator[] = {0x1A1, 0x1C8, 0x1EF, 0x216};
  const uint32_t oil[] = {0x1A0, 0x1C7, 0x1EE, 0x215};
  for (uint32_t n : GetParam().EnginesRead) {
    expected.push_back("CALL ReadVariable(id=" + simhost::Hex(cylinderHead[n - 1]) + ")");
    expected.push_back("CALL ReadVariable(id=" + simhost::Hex(radiator[n - 1]) + ")");
    expected.push_back("CALL ReadVariable(id=" + simhost::Hex(oil[n - 1]) + ")");
  }
  for (const char* part : {"Flaps", "Landing Gear", "Dive Brakes"}) {
    // The message keeps "[part]" as literal text; only the trace names the part.
    expected.push_back("CALL ShowMessage(\"The [part] is jammed\", 5, 90, 0)");
    expected.push_back(std::string("TRACE KSV014I VCUR(450.000000) PART(") + part +
                       ") ACTIVSPEED(400.000000) EXCEEDED, PART IS STUCK, POS(64), THIS(64)\n");
  }
  EXPECT_EQ(host().Lines(), expected);
}

// A count of 0, or of 5 and above, reads no engine, although EngineCount still takes the host's
// value. Counts 1 to 4 read down from the count to engine 1.
INSTANTIATE_TEST_SUITE_P(
    EngineCounts, EngineOrderTest,
    ::testing::Values(EngineOrderCase{0, {}}, EngineOrderCase{1, {1}},
                      EngineOrderCase{2, {2, 1}}, EngineOrderCase{3, {3, 2, 1}},
                      EngineOrderCase{4, {4, 3, 2, 1}}, EngineOrderCase{5, {}},
                      EngineOrderCase{6, {}}, EngineOrderCase{65535, {}}),
    testnames::CaseName());

// With the host at 7.50 the version gate passes. Attach turns thread notifications off for this
// module handle and returns 1.
TEST_F(ModuleTest, AttachRunsTheGateAndSwitchesOffThreadNotifications) {
  int module;
  EXPECT_EQ(ksv::ModuleEntry(&module, ksv::ProcessAttach, nullptr), 1);
  ASSERT_EQ(fake::Platform().ThreadNotificationsOff.size(), 1u);
  EXPECT_EQ(fake::Platform().ThreadNotificationsOff[0], &module);
  EXPECT_EQ(fake::Platform().DebugOutput.back(), "KSV508I SIMULATOR VERSION(7.50) PASSED\n");

  // Detach does nothing; thread reasons only switch notifications off again.
  EXPECT_EQ(ksv::ModuleEntry(&module, ksv::ProcessDetach, nullptr), 1);
  // Reason 2 returns 1 and turns thread notifications off a second time, while detach adds
  // nothing.
  EXPECT_EQ(ksv::ModuleEntry(&module, 2, nullptr), 1);
  EXPECT_EQ(fake::Platform().ThreadNotificationsOff.size(), 2u);
}

TEST_F(ModuleTest, AttachToAnotherHostReleaseIsRefused) {
  // The low word 49 makes the host 7.49. Attach then returns 0 and turns nothing off.
  fake::Platform().Version.FileVersionMS = (7u << 16) | 49u;
  int module;
  EXPECT_EQ(ksv::ModuleEntry(&module, ksv::ProcessAttach, nullptr), 0);
  EXPECT_TRUE(fake::Platform().ThreadNotificationsOff.empty());
}

// A host that left tables or routine slots empty loses the module's service
// for them, never its process.
TEST_F(ModuleTest, EmptyTablesAndSlotsAreSkipped) {
  // With every table pointer null, init, the hook, the handler, config loading and deinit must all
  // run. Only traces come out, and the missing config leaves Enabled at 0.
  for (size_t i = 0; i < ksv::ImportEntryCount; ++i) ImportTable[i].Table = nullptr;
  ksv::ModuleInit();
  EXPECT_EQ(ksv::SavedLoadAircraft, nullptr);
  EXPECT_EQ(ksv::AircraftLoadHook("A"), 0);
  ksv::NotificationHandler(ksv::MonitorEvent, 0);
  ksv::LoadAircraftConfig(State());
  EXPECT_EQ(State().Enabled, 0);
  ksv::ModuleDeinit();
  EXPECT_EQ(host().Lines(), (std::vector<std::string>{
                                "TRACE KSV000I MODULEINIT\n",
                                "TRACE KSV003W KESTOVAN IS DISABLED, NO CONFIG()\n",
                                "TRACE KSV001I MODULEDEINIT\n",
                            }));

  // Here the tables are present but every slot the module uses is empty. Start-up saves nothing,
  // the hook returns 0, and a notification skips the prelude.
  host().Attach(Exports());
  for (uint32_t slotOffset : {simhost::slot::RegisterLinkage, simhost::slot::StartupQuery,
                              simhost::slot::ReadHostSetting, simhost::slot::ComposePath,
                              simhost::slot::ProbeFile, simhost::slot::ReadFileSetting})
    host().ClearSlot(simhost::table::SystemServices, slotOffset);
  host().ClearSlot(simhost::table::NotificationServices, simhost::slot::AddHandler);
  host().ClearSlot(simhost::table::AircraftServices, simhost::slot::LoadAircraft);
  host().ClearSlot(simhost::table::PreludeServices, simhost::slot::RunPrelude);
  host().ClearSlot(simhost::table::VariableServices, simhost::slot::InitVariable);
  host().ClearSlot(simhost::table::MessageServices, simhost::slot::ShowMessage);
  StartModule();
  EXPECT_EQ(ksv::SavedLoadAircraft, nullptr);
  EXPECT_EQ(ksv::AircraftLoadHook("A"), 0);
  host().Notify(ksv::MonitorEvent);
  EXPECT_TRUE(CallsTo(simhost::HostRoutine::RunPrelude).empty());
}

// With two engines and an empty config, the raw G reading alone yields a message. The only message
// shown is the G-limit one.
TEST_F(ModuleTest, FailureStateIsTheOneRecordTheModelsGet) {
  StartModule();
  host().Set(simhost::data::HostEngineCount, uint16_t{2});
  LoadAircraftWithConfig("C:\\Aircraft\\A", "");
  host().Set(simhost::data::GLoadRaw, int16_t{16 * 624});
  host().Notify(ksv::MonitorEvent);
  EXPECT_EQ(CallsTo(simhost::HostRoutine::ShowMessage),
            (std::vector<std::string>{"CALL ShowMessage(\"Maximum Gs exceeded\", 5, 90, 0)"}));
}
