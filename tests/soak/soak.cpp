// soak: seeded random flights through the module's sources in the native
// build, with the invariants the failure models promise checked after every
// notification. Each seed flies its own random aircraft (0 to 4 engines, and
// 5 and 65535), random configurations, random host values (NaN, infinities,
// negatives, zero, denormals, huge values among them), the tick counter
// across its wrap, suspended spans, other notification codes, parts moved by
// the host while jammed or broken, aircraft loads accepted and refused in
// mid-flight, and start-up and shutdown cycles.
//
// usage: soak [--seeds FIRST-LAST] [--hours H]
// Prints, per seed and in all, the notifications flown and the invariants
// checked; exits 1 at the first seed with a violation, after printing it.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "config/failure_state.h"
#include "config/setting_table.h"
#include "fake_platform.h"
#include "module_heap_count.h"
#include "shell/module.h"
#include "simhost/host/module_call.h"
#include "simhost/host/simulated_host.h"

namespace {

using ksv::FailureState;
using simhost::HostRecord;
using simhost::RecordKind;

constexpr uint32_t NotificationStepMs = 56;     // about 18 monitor notifications a second
// Also used to start half the seeds' tick counters within an hour of the wrap, so a flight of an
// hour or more crosses it.
constexpr uint32_t MsPerHour = 3600000;
// The value of a run event. CheckEvent accepts only this value or 0, which is a cut, for the
// engine events.
constexpr uint32_t EngineRunValue = 16383;
// Indexed like FailureState::Parts and PartFields. CheckEvent finds a part's index by looking up
// the event id here.
constexpr uint32_t PartEvents[ksv::PartCount] = {simhost::hostid::FlapsSetEvent,
                                                 simhost::hostid::GearSetEvent,
                                                 simhost::hostid::DiveBrakeSetEvent};
// The host fields MoveHostValues writes to move a part the way the host would, even while the
// models hold it jammed or broken.
constexpr simhost::DataField<uint32_t> PartFields[ksv::PartCount] = {
    simhost::data::FlapsPosition, simhost::data::GearPosition, simhost::data::DiveBrakePosition};

// Counters for one seed's flight. main adds only Notifications and InvariantsChecked into the
// all-seeds line.
struct Totals {
  uint64_t Notifications = 0;
  uint64_t OtherCodes = 0;
  uint64_t Loads = 0;
  uint64_t RefusedLoads = 0;
  uint64_t StartUps = 0;
  uint64_t InvariantsChecked = 0;
  // Counted in CheckNotification by comparing each engine and part before and after one handler
  // call.
  uint64_t Overheats = 0, Seizures = 0, Jams = 0, Breaks = 0;  // transitions flown
};

// One seed's flight. All its random draws come from random_, which is seeded with the seed. It
// owns its own simulated host, but the module's statics are shared, so Fly resets them first.
class SoakFlight {
 public:
  explicit SoakFlight(uint32_t seed) : random_(seed), seed_(seed) {}

  // Flies `hours` of virtual time; false at the first violation.
  bool Fly(double hours);
  // Empty until the first failed Check. After that it holds only that first failure.
  const Totals& Counts() const { return totals_; }
  const std::string& Violation() const { return violation_; }

 private:
  // --- Random values ---------------------------------------------------------
  uint32_t Below(uint32_t bound) { return static_cast<uint32_t>(random_() % bound); }
  // True with probability p, for example 0.08 for about one setting text in twelve.
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
  double Between(double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random_);
  }
  // A host value no real sensor gives. Each of the eight kinds comes with chance 1/8, and the
  // default branch is case 7.
  double OddValue();
  std::string ConfigText();
  std::string SettingText(const ksv::ConfigSetting& setting);

  // --- The host's side --------------------------------------------------------
  void StartUp();
  void LoadAircraft();
  void MoveHostValues();
  void Notify();

  // --- Invariants ---------------------------------------------------------------
  // Counts one invariant checked; on the first that fails, keeps what it
  // says and the record it is about. The text is put together only then:
  // checks run millions of times.
  bool Check(bool holds, const char* what, const HostRecord* record = nullptr);
  bool CheckAfterLoad(const FailureState& before, int32_t result, bool hasFile);
  bool CheckNotification(const FailureState& before, bool suspended);
  bool CheckEvent(const FailureState& before, const HostRecord& record,
                  uint32_t (&engineEvents)[ksv::MaxEngines], uint32_t (&partEvents)[ksv::PartCount]);
  bool CheckStates(const FailureState& before);

  std::mt19937 random_;
  uint32_t seed_;
  simhost::SimulatedHost host_;
  Totals totals_;
  std::string violation_;
  uint32_t flightMs_ = 0;
  double temperatures_[ksv::MaxEngines][3] = {};  // degrees F, walking
  double limitF_ = 400;                            // where the temperatures wander
  double g_ = 1.0, speed_ = 250.0;
  bool started_ = false;
};

// --- Random values -------------------------------------------------------------

double SoakFlight::OddValue() {
  switch (Below(8)) {
    case 0: return std::numeric_limits<double>::quiet_NaN();
    case 1: return std::numeric_limits<double>::signaling_NaN();
    case 2: return std::numeric_limits<double>::infinity();
    case 3: return -std::numeric_limits<double>::infinity();
    case 4: return 0.0;
    case 5: return -Between(0, 1000);
    // This is 0 when Below gives 0. Otherwise it is 1 to 999 times the smallest denormal.
    case 6: return std::numeric_limits<double>::denorm_min() * Below(1000);
    default: return Between(1e300, 1e308);
  }
}

// Returns a text for one setting. 8% of the time it is a malformed or out-of-range text from the
// list. Otherwise the key's name picks a plausible range: for example "Gmax" gives "%.2f" between
// 2 and 16, such as "7.43".
std::string SoakFlight::SettingText(const ksv::ConfigSetting& setting) {
  if (Chance(0.08)) {
    const char* odd[] = {"abc", "", "1e39", "-1e39", "7,5", ";-3", "-", ".", "0x10", "1e-50",
                         "4294967296", "-1", "  12 kts"};
    // sizeof odd / sizeof odd[0] is 13, so every entry can be drawn.
    return odd[Below(sizeof odd / sizeof odd[0])];
  }
  const std::string key = setting.Key;
  char text[64];
  // The order of these tests decides the range. "Vmax" and any key containing "Speed" are caught
  // before the Percent test.
  if (key == "Gmax") std::snprintf(text, sizeof text, "%.2f", Between(2, 16));
  else if (key == "Gmin") std::snprintf(text, sizeof text, "%.2f", Between(-11, -1));
  else if (key == "Vmax" || key.find("Speed") != std::string::npos)
    std::snprintf(text, sizeof text, "%.1f", Between(100, 700));
  else if (key == "FaultCount") std::snprintf(text, sizeof text, "%u", Below(13));
  else if (key == "FaultTime") std::snprintf(text, sizeof text, "%u", Below(21));
  else if (key.find("Percent") != std::string::npos || key == "BreakPosition")
    std::snprintf(text, sizeof text, "%u", Below(12000));
  else std::snprintf(text, sizeof text, "%.1f", limitF_ + Between(-20, 20));
  // The char array is copied into the returned std::string before it goes out of scope.
  return text;
}

std::string SoakFlight::ConfigText() {
  // Drawn before any setting text, because SettingText's fallback and the temperature walk both
  // follow the new limit.
  limitF_ = Between(150, 500);
  std::string text;
  const char* section = "";
  for (const ksv::ConfigSetting& setting : ksv::ConfigSettings) {
    // A header is written each time a setting's section differs from the previous setting's.
    // Settings of one section that are not adjacent in the table therefore get a second block.
    if (std::strcmp(section, setting.Section) != 0) {
      section = setting.Section;
      text += std::string("[") + section + "]\n";
    }
    // About 30% of the settings are left out, so the module's handling of a missing key is flown
    // too.
    if (Chance(0.3)) continue;
    text += std::string(setting.Key) + " = " + SettingText(setting) + "\n";
    // About 3% of the keys are written a second time with a fresh random value.
    if (Chance(0.03)) text += std::string(setting.Key) + " = " + SettingText(setting) + "\n";
  }
  return text;
}

// --- The host's side --------------------------------------------------------------

void SoakFlight::StartUp() {
  host_.StartModule();
  // A second start-up without a shutdown registers the handler again; the
  // next shutdown removes one registration, so they are kept to two.
  if (host_.Seen().Handlers.size() == 1 && Chance(0.1)) host_.StartModule();
  // Fly starts the module again only while this is false.
  started_ = true;
  ++totals_.StartUps;
}

void SoakFlight::LoadAircraft() {
  // There are 11 entries, with 4 three times. 0, 5 and 65535 lie outside the 1 to 4 engines that
  // CheckEvent accepts as monitored.
  const uint16_t engineCounts[] = {0, 1, 1, 2, 2, 3, 4, 4, 4, 5, 65535};
  host_.Set(simhost::data::HostEngineCount, engineCounts[Below(11)]);
  // Six of nine loads succeed with 1. The other results, 0, 2 and -1, are all treated as refused.
  const int32_t results[] = {1, 1, 1, 1, 1, 1, 0, 2, -1};
  host_.Behaviour.LoadResult = results[Below(9)];
  const std::string folder = "C:\\Aircraft\\Soak" + std::to_string(Below(4));
  const std::string path = folder + "\\Kestovan.cfg";
  // About one load in ten finds no file. CheckAfterLoad then requires Enabled to be 0 after an
  // accepted load.
  const bool hasFile = !Chance(0.1);
  if (hasFile) (*host_.Files.InMemory)[path] = ConfigText();
  else host_.Files.InMemory->erase(path);
  host_.SetAircraftFolder(folder);

  // A copy taken before the load, so a refused load can be compared byte for byte.
  const FailureState before = ksv::ModuleFailureState;
  // After a shutdown the host's own routine is back in the slot: its loads
  // never reach the module.
  const bool throughTheModule = host_.LoadAircraftSlot() == &ksv::AircraftLoadHook;
  host_.ClearRecords();
  const int32_t result = host_.LoadAircraft("soak.air");
  ++totals_.Loads;
  totals_.RefusedLoads += result != 1;
  // A load that bypasses the hook is passed as 0, so it too must leave the failure state
  // untouched.
  CheckAfterLoad(before, throughTheModule ? result : 0, hasFile);
}

void SoakFlight::MoveHostValues() {
  // A random walk pulled back toward 1 g by 2% of its distance each step. For example, at 3 g the
  // pull is -0.04 on top of noise of ±0.4.
  g_ += Between(-0.4, 0.4) - (g_ - 1.0) * 0.02;
  // Clamped at 0 and pulled toward 350 by 0.5% of its distance per step.
  speed_ = std::max(0.0, speed_ + Between(-8, 8) - (speed_ - 350) * 0.005);
  // About one notification in 500 gets a spike of up to ±60 g. The spike is not kept in g_.
  const double g = Chance(0.002) ? Between(-60, 60) : g_;
  // The raw value is g × 624, rounded and clamped to int16. For example, 1 g gives 624, and 60 g
  // gives 37440, which clamps to 32767.
  host_.Set(simhost::data::GLoadRaw,
            static_cast<int16_t>(std::max(-32768.0, std::min(32767.0, std::round(g * 624)))));
  // The raw value is speed × 128, so 250 gives 32000. About one time in 500 it is an arbitrary
  // 32-bit value instead.
  const uint32_t speedRaw =
      Chance(0.002) ? static_cast<uint32_t>(random_()) : static_cast<uint32_t>(speed_ * 128);
  host_.Set(simhost::data::AirspeedRaw, speedRaw);

  for (uint32_t n = 0; n < ksv::MaxEngines; ++n) {
    // Engine n's variables sit in a block at base + stride × n. This covers all MaxEngines,
    // whatever engine count the aircraft has.
    const uint32_t block = simhost::hostid::EngineVariableBase + simhost::hostid::EngineVariableStride * n;
    // Same order as temperatures_[n]: offset 0, then radiator outlet, then oil temperature.
    const uint32_t offsets[3] = {0, simhost::hostid::RadiatorOutletOffset,
                                 simhost::hostid::OilTempOffset};
    for (int q = 0; q < 3; ++q) {
      double& f = temperatures_[n][q];
      // Walks ±3 °F with a 1% pull toward limitF_. It is written in Rankine by adding 459.7.
      f += Between(-3, 3) - (f - limitF_) * 0.01;
      host_.SetVariable(block + offsets[q], Chance(0.003) ? OddValue() : f + 459.7);
    }
    host_.SetVariable(block + simhost::hostid::OilPressureOffset,
                      Chance(0.01) ? OddValue() : Between(0, 9000));
  }
  // Each part has a 1% chance per notification of being moved by the host. The positions include
  // 0, the extremes and 0xFFFFFFFF.
  for (uint32_t i = 0; i < ksv::PartCount; ++i) {
    if (!Chance(0.01)) continue;
    const uint32_t positions[] = {0, 1, 25, 26, 4000, 16383, Below(20000), 0xFFFFFFFF};
    host_.Set(PartFields[i], positions[Below(8)]);
  }
  if (Chance(0.002)) {
    // Toggles the flag: a set flag is cleared, and a clear one becomes 1 to 3. Notify treats any
    // non-zero value as suspended.
    host_.Set(simhost::data::SuspendFlag,
              static_cast<uint16_t>(host_.Get(simhost::data::SuspendFlag) ? 0 : 1 + Below(3)));
  }
}

// A monitor notification, handler by handler (a second start-up without a
// shutdown registers the handler twice, and the host calls it twice), with
// the invariants checked after each call.
void SoakFlight::Notify() {
  // The fake platform keeps every line of the trace for the unit tests; a
  // day of flight needs none of them.
  fake::Platform().DebugOutput.clear();
  fake::Platform().OutputAndFrees.clear();
  // Read once, before the handlers run, since the flag only changes in MoveHostValues.
  const bool suspended = host_.Get(simhost::data::SuspendFlag) != 0;
  for (size_t i = 0; i < host_.Seen().Handlers.size(); ++i) {
    // Taken per handler call, so a second registration's call is checked against the state the
    // first call left.
    const FailureState before = ksv::ModuleFailureState;
    host_.ClearRecords();
    host_.NotifyHandler(i, simhost::MonitorEventCode);
    ++totals_.Notifications;
    CheckNotification(before, suspended);
  }

  // About 30% of notifications are followed by another code. Such a code must leave the state
  // untouched, and it may only make prelude calls, none at all while suspended.
  if (Chance(0.3)) {
    const uint32_t codes[] = {12, 35, 148, 0, 146, 0xFFFFFFFF};
    const FailureState untouched = ksv::ModuleFailureState;
    host_.ClearRecords();
    host_.Notify(codes[Below(6)]);
    ++totals_.OtherCodes;
    Check(std::memcmp(&untouched, &ksv::ModuleFailureState, sizeof untouched) == 0,
          "another code changed the failure state");
    for (const HostRecord& record : host_.Records())
      Check(record.Kind == RecordKind::Call && record.Routine == simhost::HostRoutine::RunPrelude &&
                !suspended,
            "another code did more than the prelude", &record);
  }
}

// --- Invariants -------------------------------------------------------------------

bool SoakFlight::Check(bool holds, const char* what, const HostRecord* record) {
  // Counts every check, whether it passes or fails.
  ++totals_.InvariantsChecked;
  // Only the first failure is kept. Later failures still return false but do not overwrite it.
  if (!holds && violation_.empty()) {
    // Holds the seed, the flight time and the tick, enough to rerun the seed and find the moment.
    violation_ = "seed " + std::to_string(seed_) + " at flight time " +
                 std::to_string(flightMs_) + " ms (tick " + std::to_string(host_.Tick) +
                 "): " + what;
    if (record != nullptr) violation_ += ": " + simhost::RecordText(*record);
  }
  return holds;
}

// `result` is what the module's hook saw the host's routine return; 0 for
// a load that did not go through the module.
bool SoakFlight::CheckAfterLoad(const FailureState& before, int32_t result, bool hasFile) {
  const FailureState& after = ksv::ModuleFailureState;
  // This covers refused loads and loads that never reached the hook.
  if (result != 1) {
    return Check(std::memcmp(&before, &after, sizeof before) == 0,
                 "a load the module did not accept changed the failure state");
  }
  Check(after.Enabled == (hasFile ? 1 : 0), "Enabled after a load does not say whether a file was found");
  // All MaxEngines records are checked, not only the aircraft's engine count.
  for (const ksv::EngineFault& engine : after.Engines)
    Check(engine.Condition == ksv::Normal && engine.ShutDown == 0 && engine.FaultCounter == 0,
          "an engine not reset by an accepted load");
  for (const ksv::PartFault& part : after.Parts)
    Check(part.Condition == ksv::Free && part.JamPosition == 0, "a part not reset by a load");
  // Returns whether any check so far has failed, not just the checks in this call.
  return CheckStates(after);
}

// Range and consistency rules that hold after any call. A Normal engine is never cut, and a part's
// JamPosition is non-zero exactly when it is Jammed, among Free and Jammed parts.
bool SoakFlight::CheckStates(const FailureState& state) {
  for (const ksv::EngineFault& engine : state.Engines) {
    // Seized is the highest engine condition value accepted, and Broken the highest part condition
    // below.
    Check(engine.Condition <= ksv::Seized, "an engine condition out of range");
    Check(engine.Condition != ksv::Normal || engine.ShutDown == 0, "a Normal engine held cut");
  }
  for (const ksv::PartFault& part : state.Parts) {
    Check(part.Condition <= ksv::Broken, "a part condition out of range");
    Check(part.Condition != ksv::Jammed || part.JamPosition != 0,
          "a Jammed part without a captured position");
    Check(part.Condition != ksv::Free || part.JamPosition == 0,
          "a Free part with a captured position");
  }
  return violation_.empty();
}

bool SoakFlight::CheckEvent(const FailureState& before, const HostRecord& record,
                            uint32_t (&engineEvents)[ksv::MaxEngines],
                            uint32_t (&partEvents)[ksv::PartCount]) {
  // A SendEvent record carries the event id first and the value second.
  const uint32_t event = record.Args[0].Number;
  const uint32_t value = record.Args[1].Number;
  const FailureState& after = ksv::ModuleFailureState;
  const uint32_t base = simhost::hostid::EngineRunEventBase;
  if (event >= base && event < base + ksv::MaxEngines) {
    // Run events take MaxEngines consecutive ids, and n is the engine number counted from 1. For
    // example, base + 2 gives n = 3 and index 2.
    const uint32_t n = event - base + 1;
    const ksv::EngineFault& was = before.Engines[n - 1];
    const ksv::EngineFault& is = after.Engines[n - 1];
    // Judged by the engine count held before the call. An event for engine 3 needs a count of 3 or
    // 4.
    Check(before.EngineCount >= 1 && before.EngineCount <= 4 && n <= before.EngineCount,
          "a run event for an engine that is not monitored", &record);
    // engineEvents lives for one handler call in CheckNotification, so this counts events across
    // all of that call's records.
    Check(++engineEvents[n - 1] == 1, "two run events for one engine in one notification", &record);
    // A restart is only allowed for an engine that was overheated, and that is now neither seized
    // nor cut.
    if (value == EngineRunValue) {
      return Check(was.Condition == ksv::OverHeat && is.Condition != ksv::Seized && is.ShutDown == 0,
                   "a run event for an engine that was not overheated and running", &record);
    }
    // Any other value must be 0. It must cut an engine that was seized, or one that stays
    // overheated and is now marked cut.
    return Check(value == 0 && (was.Condition == ksv::Seized ||
                                (was.Condition == ksv::OverHeat && is.Condition == ksv::OverHeat &&
                                 is.ShutDown == 1)),
                 "a cut event for an engine the model does not hold cut", &record);
  }
  for (uint32_t i = 0; i < ksv::PartCount; ++i) {
    if (event != PartEvents[i]) continue;
    Check(++partEvents[i] == 1, "two set-events for one part in one notification", &record);
    const ksv::PartFault& was = before.Parts[i];
    const ksv::PartFault& is = after.Parts[i];
    // The value must be the position the part is held jammed at, or the BreakPosition of a part
    // already broken before the call.
    return Check((is.Condition == ksv::Jammed && value == is.JamPosition) ||
                     (was.Condition == ksv::Broken && value == is.BreakPosition),
                 "a set-event for a part that is neither held jammed nor broken", &record);
  }
  // Any SendEvent id that is neither an engine nor a part event fails.
  return Check(false, "an event the models never send", &record);
}

bool SoakFlight::CheckNotification(const FailureState& before, bool suspended) {
  const FailureState& after = ksv::ModuleFailureState;
  // Judged on the state before the call. A load that enabled the models only takes effect on the
  // next notification.
  const bool modelsRan = !suspended && before.Enabled == 1;
  uint32_t engineEvents[ksv::MaxEngines] = {};
  uint32_t partEvents[ksv::PartCount] = {};
  for (const HostRecord& record : host_.Records()) {
    // A Warning record fails whatever else it says.
    Check(record.Kind != RecordKind::Warning, "a boundary rule broken", &record);
    if (record.Kind == RecordKind::Flag)
      Check(record.Value == 1 && modelsRan,
            "AirframeFailed written with another value or while the models are off", &record);
    if (record.Kind != RecordKind::Call) continue;
    // With the models off, only the prelude call may appear, and none at all while suspended.
    if (!modelsRan) {
      Check(!suspended && record.Routine == simhost::HostRoutine::RunPrelude,
            "a call while the models are off", &record);
      continue;
    }
    // Only SendEvent calls are checked further. Other calls made while the models run pass.
    if (record.Routine == simhost::HostRoutine::SendEvent)
      CheckEvent(before, record, engineEvents, partEvents);
  }
  for (uint32_t i = 0; i < ksv::MaxEngines; ++i) {
    const ksv::EngineFault& was = before.Engines[i];
    const ksv::EngineFault& is = after.Engines[i];
    // Only a load may reset a counter. Within a notification it can only stay or rise.
    Check(is.FaultCounter >= was.FaultCounter, "a fault counter went down without a load");
    Check(was.Condition != ksv::Seized || is.Condition == ksv::Seized,
          "a seized engine came back without a load");
    // Normal to OverHeat counts as an overheat. Any condition to Seized counts as a seizure.
    totals_.Overheats += was.Condition == ksv::Normal && is.Condition == ksv::OverHeat;
    totals_.Seizures += was.Condition != ksv::Seized && is.Condition == ksv::Seized;
  }
  for (uint32_t i = 0; i < ksv::PartCount; ++i) {
    const ksv::PartCondition was = before.Parts[i].Condition, is = after.Parts[i].Condition;
    Check(was != ksv::Broken || is == ksv::Broken, "a broken part came free without a load");
    totals_.Jams += was == ksv::Free && is == ksv::Jammed;
    totals_.Breaks += was != ksv::Broken && is == ksv::Broken;
  }
  // The count runs from ResetModuleAllocations in Fly, so heap use during a load or start-up also
  // fails here, at the next notification.
  Check(fake::ModuleAllocations() == 0, "the module allocated from the heap");
  return CheckStates(after);
}

bool SoakFlight::Fly(double hours) {
  // The module's statics and the fake platform outlive a seed in this process, so each flight
  // starts from library-load values.
  fake::ResetPlatform();
  ksv::ResetModuleStatics();
  host_.Files.InMemory.emplace();
  host_.Attach({ImportTable, &Linkage});
  host_.Behaviour.ReducedX87 = Chance(0.5);
  if (Chance(0.5)) host_.Behaviour.ModuleMxcsr = simhost::MxcsrStrict;
  // nullptr leaves the host's DebugSetting as it is.
  const char* debug[] = {nullptr, "1", "0", "TRUE"};
  if (const char* value = debug[Below(4)]) host_.Behaviour.DebugSetting = value;
  // Half the seeds start up to an hour before the wrap. For example, Below giving 1000 puts the
  // wrap about one second in.
  host_.Tick = Chance(0.5) ? 0xFFFFFFFFu - Below(MsPerHour) : static_cast<uint32_t>(random_());
  fake::ResetModuleAllocations();
  StartUp();
  LoadAircraft();

  // One hour is 3,600,000 ms.
  const uint64_t endMs = static_cast<uint64_t>(hours * MsPerHour);
  // Stops at the first violation, since only the first one is reported.
  for (uint64_t ms = 0; ms < endMs && violation_.empty();) {
    // About one step in 2000 is a gap of 1 to 60 s. Otherwise a step is 51 to 61 ms.
    const uint32_t step = Chance(0.0005) ? 1000 * (1 + Below(60)) : NotificationStepMs - 5 + Below(11);
    ms += step;
    // Used only in the violation text, as 32-bit milliseconds.
    flightMs_ = static_cast<uint32_t>(ms);
    host_.Tick += step;  // wraps like the system's count
    // About one step in 2500 loads an aircraft mid-flight, which may be refused or go around the
    // hook.
    if (Chance(0.0004)) LoadAircraft();
    // About one step in 10000 shuts the module down. From then on, each step has a 5% chance to
    // start it again.
    if (Chance(0.0001)) {
      host_.StopModule();
      started_ = false;
    }
    if (!started_ && Chance(0.05)) StartUp();
    MoveHostValues();
    Notify();
  }
  host_.StopModule();
  return violation_.empty();
}

// "7" gives seeds 7 to 7, and "3-9" gives 3 to 9. Trailing text, or a first seed above the last,
// makes it false.
bool ParseSeeds(const char* text, uint32_t* first, uint32_t* last) {
  char* end = nullptr;
  *first = static_cast<uint32_t>(std::strtoul(text, &end, 10));
  *last = *first;
  if (*end == '-') *last = static_cast<uint32_t>(std::strtoul(end + 1, &end, 10));
  return *end == '\0' && *first <= *last;
}

}  // namespace

int main(int argc, char** argv) {
  // With no arguments, seeds 1 to 4 fly one hour each.
  uint32_t firstSeed = 1, lastSeed = 4;
  double hours = 1.0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Any argument that does not parse falls through to the usage line and exit status 2.
    if (arg == "--seeds" && i + 1 < argc && ParseSeeds(argv[i + 1], &firstSeed, &lastSeed)) {
      ++i;
    } else if (arg == "--hours" && i + 1 < argc && std::atof(argv[i + 1]) > 0) {
      hours = std::atof(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: soak [--seeds FIRST-LAST] [--hours H]\n");
      return 2;
    }
  }
  // Without the allocation hooks the heap invariant cannot be checked, so the program exits 2
  // before any flight.
  if (!fake::CountModuleAllocations()) {
    std::fprintf(stderr, "soak: the allocator takes no hooks: heap use cannot be counted\n");
    return 2;
  }

  Totals all;
  for (uint32_t seed = firstSeed; seed <= lastSeed; ++seed) {
    // Each seed gets a fresh flight object and host.
    SoakFlight flight(seed);
    const bool clean = flight.Fly(hours);
    const Totals& counts = flight.Counts();
    std::printf("seed %u: %.1f h, %llu notifications (%llu other codes), %llu loads (%llu refused), "
                "%llu start-ups; %llu overheats, %llu seizures, %llu jams, %llu breaks; "
                "%llu invariants checked\n",
                seed, hours, static_cast<unsigned long long>(counts.Notifications),
                static_cast<unsigned long long>(counts.OtherCodes),
                static_cast<unsigned long long>(counts.Loads),
                static_cast<unsigned long long>(counts.RefusedLoads),
                static_cast<unsigned long long>(counts.StartUps),
                static_cast<unsigned long long>(counts.Overheats),
                static_cast<unsigned long long>(counts.Seizures),
                static_cast<unsigned long long>(counts.Jams),
                static_cast<unsigned long long>(counts.Breaks),
                static_cast<unsigned long long>(counts.InvariantsChecked));
    // The seed's counts are already printed. The violation follows, and the program exits 1
    // without flying later seeds.
    if (!clean) {
      std::printf("VIOLATION %s\n", flight.Violation().c_str());
      return 1;
    }
    // Only these two totals are summed for the final line.
    all.Notifications += counts.Notifications;
    all.InvariantsChecked += counts.InvariantsChecked;
  }
  std::printf("all seeds: %llu notifications, %llu invariants checked, no violation\n",
              static_cast<unsigned long long>(all.Notifications),
              static_cast<unsigned long long>(all.InvariantsChecked));
  return 0;
}
