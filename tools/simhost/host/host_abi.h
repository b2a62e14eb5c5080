// The module boundary as the simulated host sees it: its own calling
// convention, its own routine types, and its own record of every table id,
// slot offset, data-block field and record layout it shares with a module.
// Written out independently of the module's headers, so that a wrong offset
// or a wrong calling convention on either side shows in a test instead of
// agreeing with itself. Part of the simulated host (simhost.exe and the
// native tests).
#pragma once

#include <cstdint>
#include <type_traits>

// Every routine in the host's tables and every routine of a module that the
// host calls pops its own arguments (stdcall). On 32-bit x86 a mismatch
// corrupts the caller's stack without a word.
#define SIMHOST_STDCALL __attribute__((stdcall))

namespace simhost {

static_assert(sizeof(void*) == 4, "the host interface is 32-bit only");

// --- Tables a module asks for in its ImportTable --------------------------

namespace table {
constexpr uint32_t SystemServices = 0x01;
constexpr uint32_t SimData = 0x02;
constexpr uint32_t NotificationServices = 0x04;
constexpr uint32_t AircraftServices = 0x17;
constexpr uint32_t PreludeServices = 0x26;
constexpr uint32_t VariableServices = 0x0F;
constexpr uint32_t MessageServices = 0x16;
}  // namespace table

// A module's ImportTable: entries of {host module id, table address}, ended
// by an id of 0. The host writes each table's address into its entry.
struct ImportEntry {
  uint32_t HostModuleId;  // which table; 0 ends the list
  uint32_t Table;         // the table's address, written by the host
};
static_assert(sizeof(ImportEntry) == 8, "an import entry is two words");

// A module's Linkage: its id and the two routines the host calls.
namespace linkage {
constexpr uint32_t InitRoutineOffset = 4;    // bytes into Linkage
constexpr uint32_t DeinitRoutineOffset = 8;  // bytes into Linkage
constexpr uint32_t Bytes = 32;
}  // namespace linkage

// --- Routine slots: byte offset of each routine pointer in its table ------

namespace slot {
constexpr uint32_t RegisterLinkage = 0x298;  // SystemServices
constexpr uint32_t StartupQuery = 0x54;
constexpr uint32_t ReadHostSetting = 0xC8;
constexpr uint32_t ReadFileSetting = 0xF0;
constexpr uint32_t ProbeFile = 0x158;
constexpr uint32_t ComposePath = 0x184;
constexpr uint32_t AddHandler = 0x18;        // NotificationServices
constexpr uint32_t RemoveHandler = 0x1C;
constexpr uint32_t LoadAircraft = 0x5C;      // AircraftServices
constexpr uint32_t RunPrelude = 0x108;       // PreludeServices
constexpr uint32_t SendEvent = 0x90;         // VariableServices
constexpr uint32_t InitVariable = 0x98;
constexpr uint32_t ReadVariable = 0xA0;
constexpr uint32_t ShowMessage = 0x18;       // MessageServices
}  // namespace slot

constexpr uint32_t TableBytes = 0x300;  // room for the highest slot of any table
static_assert(TableBytes >= slot::RegisterLinkage + 4, "every slot fits its table");

// --- The SimData block: a field is its offset and its type ----------------

template <typename T>
struct DataField {
  uint32_t Offset;  // bytes into the block
};

namespace data {
constexpr DataField<uint32_t> AirspeedRaw{0x2BC};        // airspeed x 128
constexpr DataField<uint16_t> SuspendFlag{0x5D4};        // nonzero: notifications ignored
constexpr DataField<uint16_t> AirframeFailed{0x82E};     // a module writes 1 here
constexpr DataField<uint16_t> HostEngineCount{0xAEC};    // engines of the aircraft
constexpr DataField<uint32_t> DiveBrakePosition{0xBD4};  // raw position
constexpr DataField<uint32_t> FlapsPosition{0xBE0};      // raw position
constexpr DataField<uint32_t> GearPosition{0xBEC};       // raw position
constexpr DataField<int16_t> GLoadRaw{0x11BA};           // load factor x 624
constexpr DataField<uint32_t> AircraftRecord{0x11E8};    // address of the aircraft record
}  // namespace data

constexpr uint32_t SimDataBytes = 0x1400;
static_assert(SimDataBytes >= 0x11E8 + 4, "every field fits the block");

constexpr uint32_t AircraftFolderOffset = 16;  // the folder text in the aircraft record
constexpr uint32_t HostTextBytes = 260;        // path buffers the host writes into

// --- A variable record, owned by the module --------------------------------

namespace variable {
constexpr uint32_t IdOffset = 0;      // 32-bit variable id
constexpr uint32_t ValueOffset = 12;  // 64-bit real, host units, after a read
constexpr uint32_t Bytes = 28;
}  // namespace variable

// --- Routine types ---------------------------------------------------------

using ModuleRoutine = void(SIMHOST_STDCALL*)();
using NotificationRoutine = void(SIMHOST_STDCALL*)(uint32_t code, uint32_t value);
using LoadAircraftRoutine = int32_t(SIMHOST_STDCALL*)(const char* path);

using RegisterLinkageRoutine = int32_t(SIMHOST_STDCALL*)(void* linkage, uint32_t* outSlot);
using StartupQueryRoutine = int32_t(SIMHOST_STDCALL*)(uint32_t* outA, uint32_t* outB);
using ReadHostSettingRoutine = int32_t(SIMHOST_STDCALL*)(const char* section, const char* key,
                                                         char* buffer, uint32_t size);
using ReadFileSettingRoutine = int32_t(SIMHOST_STDCALL*)(const char* section, const char* key,
                                                         char* buffer, uint32_t size,
                                                         const char* path, uint32_t selector);
using ProbeFileRoutine = int32_t(SIMHOST_STDCALL*)(const char* path, uint32_t selector);
using ComposePathRoutine = int32_t(SIMHOST_STDCALL*)(char* buffer, const char* reserved,
                                                     const char* folder, const char* name);
using HandlerRoutine = int32_t(SIMHOST_STDCALL*)(uint32_t group, NotificationRoutine handler);
using RunPreludeRoutine = int32_t(SIMHOST_STDCALL*)();
using VariableRoutine = int32_t(SIMHOST_STDCALL*)(void* record);
using SendEventRoutine = int32_t(SIMHOST_STDCALL*)(uint32_t eventId, uint32_t value);
using ShowMessageRoutine = int32_t(SIMHOST_STDCALL*)(const char* text, uint32_t a, uint32_t b,
                                                     uint32_t c);

// A pointer to a routine that pops its own arguments, with the attribute
// spelled out by hand: should SIMHOST_STDCALL ever say anything else, the
// build stops here.
template <typename T>
struct IsStdcallRoutine : std::false_type {};
template <typename Result, typename... Args>
struct IsStdcallRoutine<Result(__attribute__((stdcall))*)(Args...)> : std::true_type {};

static_assert(IsStdcallRoutine<ModuleRoutine>::value &&
                  IsStdcallRoutine<NotificationRoutine>::value &&
                  IsStdcallRoutine<LoadAircraftRoutine>::value &&
                  IsStdcallRoutine<RegisterLinkageRoutine>::value &&
                  IsStdcallRoutine<StartupQueryRoutine>::value &&
                  IsStdcallRoutine<ReadHostSettingRoutine>::value &&
                  IsStdcallRoutine<ReadFileSettingRoutine>::value &&
                  IsStdcallRoutine<ProbeFileRoutine>::value &&
                  IsStdcallRoutine<ComposePathRoutine>::value &&
                  IsStdcallRoutine<HandlerRoutine>::value &&
                  IsStdcallRoutine<RunPreludeRoutine>::value &&
                  IsStdcallRoutine<VariableRoutine>::value &&
                  IsStdcallRoutine<SendEventRoutine>::value &&
                  IsStdcallRoutine<ShowMessageRoutine>::value,
              "every routine across the host boundary is stdcall");

// --- The host's variable and event ids that a module uses ------------------

namespace hostid {
constexpr uint32_t EngineCount = 4;                // engines the ids cover
constexpr uint32_t EngineVariableBase = 0x19F;     // engine 1's cylinder head temperature
constexpr uint32_t EngineVariableStride = 39;      // from one engine's block to the next
constexpr uint32_t OilTempOffset = 1;              // within an engine's block
constexpr uint32_t RadiatorOutletOffset = 2;
constexpr uint32_t OilPressureOffset = 3;
constexpr uint32_t EngineVariablesPerBlock = 4;    // ids of one block a module reads
constexpr uint32_t EngineRunEventBase = 0x1017F;   // engine n: base + (n - 1)
constexpr uint32_t FlapsSetEvent = 0x100A2;
constexpr uint32_t GearSetEvent = 0x100A4;
constexpr uint32_t DiveBrakeSetEvent = 0x100FA;
}  // namespace hostid

// Notification codes and the group a module's handler joins.
constexpr uint32_t MonitorEventCode = 147;

}  // namespace simhost
