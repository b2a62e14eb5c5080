// The benchmark host of notify_bench.exe: a host of its own for timing and
// watching a module, with trivial routines, one set of tables, SimData block
// and aircraft record per module, and the steps a host takes with a module
// (load, start-up, aircraft load, notifications, shutdown). Its ids, slots
// and offsets are written out here apart from the module's headers, so that a
// wrong value on either side shows. notify_bench.exe only.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

// The host's calling convention for every routine that crosses to a module.
#define BENCH_STDCALL __attribute__((stdcall))

namespace bench {

// Host tables by the module id a module asks for in its import table.
constexpr uint32_t SystemServicesId = 0x01;
constexpr uint32_t SimDataId = 0x02;
constexpr uint32_t NotificationServicesId = 0x04;
constexpr uint32_t VariableServicesId = 0x0F;
constexpr uint32_t MessageServicesId = 0x16;
constexpr uint32_t AircraftServicesId = 0x17;
constexpr uint32_t PreludeServicesId = 0x26;

// Routine slots, as byte offsets into their tables.
constexpr uint32_t StartupQuerySlot = 0x54;      // SystemServices
constexpr uint32_t ReadHostSettingSlot = 0xC8;   // SystemServices
constexpr uint32_t ReadFileSettingSlot = 0xF0;   // SystemServices
constexpr uint32_t ProbeFileSlot = 0x158;        // SystemServices
constexpr uint32_t ComposePathSlot = 0x184;      // SystemServices
constexpr uint32_t RegisterLinkageSlot = 0x298;  // SystemServices
constexpr uint32_t AddHandlerSlot = 0x18;        // NotificationServices
constexpr uint32_t RemoveHandlerSlot = 0x1C;     // NotificationServices
constexpr uint32_t LoadAircraftSlot = 0x5C;      // AircraftServices
constexpr uint32_t RunPreludeSlot = 0x108;       // PreludeServices
constexpr uint32_t SendEventSlot = 0x90;         // VariableServices
constexpr uint32_t InitVariableSlot = 0x98;      // VariableServices
constexpr uint32_t ReadVariableSlot = 0xA0;      // VariableServices
constexpr uint32_t ShowMessageSlot = 0x18;       // MessageServices
constexpr uint32_t RoutineTableBytes = 0x300;    // longer than the last slot of any table
constexpr size_t RoutineTableCount = 6;          // every table a module asks for but SimData

// SimData fields, as byte offsets.
constexpr uint32_t AirspeedOffset = 0x2BC;         // uint32, airspeed x 128
constexpr uint32_t SuspendOffset = 0x5D4;          // uint16, nonzero: suspended
constexpr uint32_t AirframeFailedOffset = 0x82E;   // uint16, the module writes 1
constexpr uint32_t EngineCountOffset = 0xAEC;      // uint16
constexpr uint32_t DiveBrakeOffset = 0xBD4;        // uint32, raw position
constexpr uint32_t FlapsOffset = 0xBE0;            // uint32, raw position
constexpr uint32_t GearOffset = 0xBEC;             // uint32, raw position
constexpr uint32_t LoadFactorOffset = 0x11BA;      // int16, load factor x 624
constexpr uint32_t AircraftRecordOffset = 0x11E8;  // uint32, address of the record
constexpr uint32_t SimDataBytes = 0x1200;
constexpr uint32_t AircraftFolderAt = 16;  // byte of the folder text in the record

constexpr uint32_t MonitorCode = 147;      // the notification that runs the failure models
constexpr uint32_t TextBytes = 260;        // path and setting buffers

// The module's records that the host reads and writes.
struct ImportSlot {
  uint32_t HostModuleId;  // 0 ends the table
  void* Table;
};
static_assert(sizeof(ImportSlot) == 8, "two words per import entry");

using ModuleCall = void(BENCH_STDCALL*)();
struct LinkageRecord {
  uint32_t ModuleId;
  ModuleCall Init;
  ModuleCall Deinit;
  uint32_t Reserved[5];
};
static_assert(sizeof(LinkageRecord) == 32, "Linkage is 32 bytes");

#pragma pack(push, 4)
struct VariableRecord {
  uint32_t Id;
  uint8_t HostHead[8];
  double Value;  // host units, written by ReadVariable
  uint8_t HostTail[8];
};
#pragma pack(pop)
static_assert(sizeof(VariableRecord) == 28 && offsetof(VariableRecord, Value) == 12,
              "the variable record's layout");

using NotificationHandler = void(BENCH_STDCALL*)(uint32_t code, uint32_t value);
using AircraftLoader = int32_t(BENCH_STDCALL*)(const char* path);

// One setting of the benchmark aircraft's configuration file.
struct Setting {
  const char* Section;
  const char* Key;
  const char* Text;
};

// How often the module called each routine that a notification may reach.
struct CallCounts {
  uint64_t Preludes;
  uint64_t VariableReads;
  uint64_t Messages;
  uint64_t Events;
};

// Everything one module sees of the host: its own tables, SimData block and
// aircraft record, and what the host answers.
struct HostInstance {
  alignas(16) uint8_t Tables[RoutineTableCount][RoutineTableBytes];
  alignas(16) uint8_t SimData[SimDataBytes];
  char AircraftRecord[AircraftFolderAt + TextBytes];
  const char* DebugSetting;     // host setting Kestovan/Debug; null: no value
  const Setting* Settings;      // the aircraft's configuration file
  size_t SettingCount;
  double EngineVariableValue;   // what every ReadVariable gives, host units
  NotificationHandler Handler;  // registered by the module; null before
  CallCounts Counts;
};

// Fills `host` with the host's routines and an aircraft record naming
// `folder`; its SimData block holds nothing but the record's address.
void InitHost(HostInstance& host, const char* folder);

// The table a module asks for by id; null for an unknown id.
void* HostTable(HostInstance& host, uint32_t hostModuleId);

template <typename T>
void SetField(HostInstance& host, uint32_t offset, T value) {
  std::memcpy(host.SimData + offset, &value, sizeof value);
}
template <typename T>
T GetField(const HostInstance& host, uint32_t offset) {
  T value;
  std::memcpy(&value, host.SimData + offset, sizeof value);
  return value;
}

// The host the routines serve; the driver points it at a module's host
// before every call into that module.
void Serve(HostInstance* host);

// The virtual tick count that a module's patched GetTickCount reads.
extern uint32_t VirtualTick;
DWORD WINAPI VirtualTickCount();

// A module in the benchmark's process.
struct LoadedModule {
  HMODULE Library;
  ImportSlot* Imports;
  LinkageRecord* Linkage;
  HostInstance Host;
};

// LoadLibrary, the two exported records and the host's tables written into
// the import table. Returns false with a reason in `problem`.
bool LoadModule(const char* path, LoadedModule& module, const char** problem);
void StartModule(LoadedModule& module);
// The aircraft load through whatever sits in the LoadAircraft slot, with
// `engines` engines; returns what the slot returned.
int32_t LoadAircraft(LoadedModule& module, uint16_t engines);
void StopModule(LoadedModule& module);

}  // namespace bench
