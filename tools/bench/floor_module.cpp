// floor_module.dll: the yardstick of notify_bench.exe, never shipped. A module
// written plainly on the same host interface and by the same rules as
// kestovan.dll that does, on each notification, the least that any module
// with kestovan.dll's failure models must do while everything is clear:
//   - the suspend test;
//   - the prelude call;
//   - the SSE state held as every module on this interface must hold it;
//   - on a monitor notification with an aircraft configuration loaded: the
//     load factor and airspeed against the airframe's limits; for each engine
//     that runs normally, its three temperature variables against theirs; for
//     each part that is free, its position against its thresholds (and the
//     airspeed against its speeds once it is out beyond one).
// It makes exactly the host calls and data reads that this needs, keeps only
// the state that tells the clear paths apart, and keeps the rule that an
// empty host table or slot is skipped, never called, checking each once per
// notification. Its limits are the defaults of an aircraft configuration,
// which the benchmark's aircraft keeps clear of; a limit crossed, or a state
// that is not clear, only shows a pilot message, so that the benchmark can
// tell that a scenario was not clear.
#include <cstdint>
#include <cstring>

#include "host/host_interface.h"
#include "platform/sse.h"

namespace {

using namespace ksv;

constexpr double LoadFactorScale = 0.0016025641025641025;  // g per raw unit (1/624)
constexpr double AirspeedScale = 0.0078125;                // speed unit per raw unit (1/128)
constexpr double PlausibleLoadFactor = 50.0;               // g
constexpr double RankineOffset = 459.7;                    // degrees F = degrees R - 459.7
constexpr double TemperatureLimit = 400.0;                 // degrees F, each of the three
constexpr uint32_t EngineVariableBase = 0x19F;             // engine 1's cylinder head temperature
constexpr uint32_t EngineVariableStride = 39;              // ids from one engine to the next
constexpr uint32_t OilTempId = 1;                          // within an engine's ids
constexpr uint32_t RadiatorOutletId = 2;

struct EngineRecords {
  bool Normal;  // neither overheated nor seized
  VariableDescriptor CylinderHead, RadiatorOutlet, Oil;
};

struct PartLimits {
  bool Free;                    // neither jammed nor broken
  SimField<uint32_t> Position;  // where the host reports the part
  double ActivationSpeed;       // host airspeed unit
  uint32_t ActivationPosition;  // raw position
  double BreakSpeed;            // host airspeed unit
  uint32_t BreakPosition;       // raw position
};

struct FloorState {
  bool Enabled;                                             // a configuration is loaded
  uint32_t EngineCount;                                     // of the loaded aircraft, 0..4
  double Gmax, Gmin, Vmax;                                  // g, g, host airspeed unit
  double CylinderHeadLimit, RadiatorOutletLimit, OilLimit;  // degrees F
  EngineRecords Engines[4];
  PartLimits Parts[3];  // flaps, landing gear, dive brakes
};

FloorState State;
LoadAircraftRoutine HostLoad = nullptr;

const char* Table(ImportEntry entry);

// A host routine; null when its table or slot is empty.
template <typename Routine>
Routine RoutineAt(ImportEntry entry, uint32_t slotOffset) {
  Routine routine = nullptr;
  if (const char* table = Table(entry)) std::memcpy(&routine, table + slotOffset, sizeof routine);
  return routine;
}

template <typename T>
T Read(const char* simData, SimField<T> field) {
  T value;
  std::memcpy(&value, simData + field.Offset, sizeof value);
  return value;
}

void LimitCrossed() {
  if (const auto show = RoutineAt<ShowMessageRoutine>(MessageServicesEntry, slot::ShowMessage))
    show("limit crossed", MessageKind, MessageDuration, MessageFlags);
}

double Fahrenheit(const VariableDescriptor& record) {
  return record.Value > 0.0 ? record.Value - RankineOffset : record.Value;
}

void LoadLimits(uint16_t engineCount) {
  State.Enabled = true;
  State.EngineCount = engineCount <= 4 ? engineCount : 0;
  State.Gmax = 15.0;
  State.Gmin = -10.0;
  State.Vmax = 650.0;
  State.CylinderHeadLimit = State.RadiatorOutletLimit = State.OilLimit = TemperatureLimit;
  const auto initVariable = RoutineAt<VariableRoutine>(VariableServicesEntry, slot::InitVariable);
  for (uint32_t n = 0; n < 4; ++n) {
    EngineRecords& engine = State.Engines[n];
    const uint32_t firstId = EngineVariableBase + EngineVariableStride * n;
    engine = EngineRecords{true, {firstId, {}, 0.0, {}}, {firstId + RadiatorOutletId, {}, 0.0, {}},
                           {firstId + OilTempId, {}, 0.0, {}}};
    if (initVariable == nullptr) continue;
    initVariable(&engine.CylinderHead);
    initVariable(&engine.RadiatorOutlet);
    initVariable(&engine.Oil);
  }
  const SimField<uint32_t> positions[3] = {simdata::FlapsPosition, simdata::GearPosition,
                                           simdata::DiveBrakePosition};
  for (uint32_t i = 0; i < 3; ++i) State.Parts[i] = {true, positions[i], 400.0, 25, 500.0, 25};
}

int32_t KSV_STDCALL FloorLoadAircraft(const char* path) {
  const int32_t result = HostLoad ? HostLoad(path) : 0;
  const char* simData = Table(SimDataEntry);
  if (result == 1 && simData != nullptr) LoadLimits(Read(simData, simdata::HostEngineCount));
  return result;
}

// The monitor notification's checks against the limits, on the SimData block.
void CheckLimits(const char* simData) {
  if (!State.Enabled) return;
  // Any module that computes in SSE must give the host its MXCSR back, flags
  // included, and must not trap in a host that unmasked the exceptions.
  MxcsrHold sseDefaults;
  const double g = Read(simData, simdata::GLoadRaw) * LoadFactorScale;
  const double speed = Read(simData, simdata::AirspeedRaw) * AirspeedScale;
  if (g <= PlausibleLoadFactor && ((g > 0.0 && g > State.Gmax) || (g < 0.0 && g < State.Gmin)))
    LimitCrossed();
  else if (speed > State.Vmax)
    LimitCrossed();

  const auto readVariable = RoutineAt<VariableRoutine>(VariableServicesEntry, slot::ReadVariable);
  for (uint32_t n = State.EngineCount; n >= 1 && readVariable != nullptr; --n) {
    EngineRecords& engine = State.Engines[n - 1];
    if (!engine.Normal) {
      LimitCrossed();
      continue;
    }
    readVariable(&engine.CylinderHead);
    readVariable(&engine.RadiatorOutlet);
    readVariable(&engine.Oil);
    if (Fahrenheit(engine.CylinderHead) > State.CylinderHeadLimit ||
        Fahrenheit(engine.RadiatorOutlet) > State.RadiatorOutletLimit ||
        Fahrenheit(engine.Oil) > State.OilLimit)
      LimitCrossed();
  }

  for (const PartLimits& part : State.Parts) {
    const uint32_t position = Read(simData, part.Position);
    if (!part.Free || (position > part.BreakPosition && speed > part.BreakSpeed) ||
        (position > part.ActivationPosition && speed > part.ActivationSpeed))
      LimitCrossed();
  }
}

void KSV_STDCALL FloorNotification(uint32_t code, uint32_t /*value*/) {
  const char* simData = Table(SimDataEntry);
  if (simData != nullptr && Read(simData, simdata::SuspendFlag) != 0) return;
  if (const auto prelude = RoutineAt<RunPreludeRoutine>(PreludeServicesEntry, slot::RunPrelude))
    prelude();
  if (code != MonitorEvent) return;
  if (const char* block = Table(SimDataEntry)) CheckLimits(block);
}

void KSV_STDCALL FloorInit();
void KSV_STDCALL FloorDeinit();

}  // namespace

extern "C" {

ImportTableEntry ImportTable[ImportTableLength] = {
    {SystemServicesId, nullptr},       {SimDataId, nullptr},
    {NotificationServicesId, nullptr}, {AircraftServicesId, nullptr},
    {PreludeServicesId, nullptr},      {VariableServicesId, nullptr},
    {MessageServicesId, nullptr},      {0, nullptr},
};

ModuleLinkage Linkage = {KestovanModuleId, FloorInit, FloorDeinit, {0, 0, 0, 0, 0}};

}  // extern "C"

namespace {

const char* Table(ImportEntry entry) { return static_cast<const char*>(ImportTable[entry].Table); }

char* LoadAircraftSlotAddress() {
  char* table = static_cast<char*>(ImportTable[AircraftServicesEntry].Table);
  return table ? table + slot::LoadAircraft : nullptr;
}

void KSV_STDCALL FloorInit() {
  if (const auto add = RoutineAt<HandlerRegistrationRoutine>(NotificationServicesEntry,
                                                             slot::AddHandler))
    add(NotificationGroup, FloorNotification);
  if (char* slotAddress = LoadAircraftSlotAddress()) {
    std::memcpy(&HostLoad, slotAddress, sizeof HostLoad);
    const LoadAircraftRoutine hook = FloorLoadAircraft;
    std::memcpy(slotAddress, &hook, sizeof hook);
  }
}

void KSV_STDCALL FloorDeinit() {
  if (const auto remove = RoutineAt<HandlerRegistrationRoutine>(NotificationServicesEntry,
                                                                slot::RemoveHandler))
    remove(NotificationGroup, FloorNotification);
  if (char* slotAddress = LoadAircraftSlotAddress())
    std::memcpy(slotAddress, &HostLoad, sizeof HostLoad);
}

}  // namespace
