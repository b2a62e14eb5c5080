// The module's side of the host boundary: typed access to the tables that the
// host wrote into ImportTable, one wrapper per host operation the module uses,
// and reads and writes of SimData fields. Goes into kestovan.dll and the native
// tests. Everything here is inline: the host calls on every notification, and
// a wrapper in another translation unit would cost more than the call itself.
//
// A host table still 0 in ImportTable, or a routine slot that holds 0, is
// never called through: the wrapper skips the call and gives the result a
// missing operation stands for (noted on each wrapper). A null SimData block
// reads as zero and ignores writes. A careless host therefore loses the
// module's service, never its own process.
#pragma once

#include <cstdint>
#include <cstring>

#include "host/host_interface.h"

// The exported import table, defined by the shell.
extern "C" ksv::ImportTableEntry ImportTable[ksv::ImportTableLength];

namespace ksv {

inline void* HostTable(ImportEntry entry) { return ImportTable[entry].Table; }

// The routine pointer in `slotOffset` of a host table; null when the table or
// the slot is empty.
template <typename Routine>
Routine HostRoutine(const void* table, uint32_t slotOffset) {
  Routine routine = nullptr;
  if (table != nullptr) {
    std::memcpy(&routine, static_cast<const char*>(table) + slotOffset,
                sizeof routine);
  }
  return routine;
}

template <typename T>
T ReadSimData(SimField<T> field) {
  T value{};
  if (const void* block = HostTable(SimDataEntry)) {
    std::memcpy(&value, static_cast<const char*>(block) + field.Offset, sizeof value);
  }
  return value;
}

template <typename T>
void WriteSimData(SimField<T> field, T value) {
  if (void* block = HostTable(SimDataEntry)) {
    std::memcpy(static_cast<char*>(block) + field.Offset, &value, sizeof value);
  }
}

// The folder text of the host's current aircraft record, or null when the
// host holds no record.
inline const char* HostAircraftFolder() {
  const uint32_t record = ReadSimData(simdata::AircraftRecord);
  if (record == 0) return nullptr;
  return reinterpret_cast<const char*>(static_cast<uintptr_t>(record)) + AircraftFolderOffset;
}

// SystemServices. Skipped calls: ReadHostSetting, ReadFileSetting 0 (no
// value), ProbeFile -1 (no file); the others return nothing the module uses.
inline void HostRegisterLinkage(ModuleLinkage* linkage, uint32_t* outSlot) {
  if (auto routine = HostRoutine<RegisterLinkageRoutine>(HostTable(SystemServicesEntry),
                                                         slot::RegisterLinkage))
    routine(linkage, outSlot);
}

inline void HostStartupQuery(uint32_t* outA, uint32_t* outB) {
  if (auto routine = HostRoutine<StartupQueryRoutine>(HostTable(SystemServicesEntry),
                                                      slot::StartupQuery))
    routine(outA, outB);
}

inline int32_t HostReadHostSetting(const char* section, const char* key, char* buffer,
                                   uint32_t size) {
  auto routine = HostRoutine<ReadHostSettingRoutine>(HostTable(SystemServicesEntry),
                                                     slot::ReadHostSetting);
  return routine ? routine(section, key, buffer, size) : 0;
}

inline int32_t HostReadFileSetting(const char* section, const char* key, char* buffer,
                                   uint32_t size, const char* path) {
  auto routine = HostRoutine<ReadFileSettingRoutine>(HostTable(SystemServicesEntry),
                                                     slot::ReadFileSetting);
  return routine ? routine(section, key, buffer, size, path, FileSelector) : 0;
}

inline int32_t HostProbeFile(const char* path) {
  auto routine = HostRoutine<ProbeFileRoutine>(HostTable(SystemServicesEntry), slot::ProbeFile);
  return routine ? routine(path, FileSelector) : -1;
}

inline void HostComposePath(char* buffer, const char* folder, const char* name) {
  if (auto routine = HostRoutine<ComposePathRoutine>(HostTable(SystemServicesEntry),
                                                     slot::ComposePath))
    routine(buffer, nullptr, folder, name);
}

// NotificationServices, PreludeServices.
inline void HostAddHandler(NotificationRoutine handler) {
  if (auto routine = HostRoutine<HandlerRegistrationRoutine>(
          HostTable(NotificationServicesEntry), slot::AddHandler))
    routine(NotificationGroup, handler);
}

inline void HostRemoveHandler(NotificationRoutine handler) {
  if (auto routine = HostRoutine<HandlerRegistrationRoutine>(
          HostTable(NotificationServicesEntry), slot::RemoveHandler))
    routine(NotificationGroup, handler);
}

inline void HostRunPrelude() {
  if (auto routine =
          HostRoutine<RunPreludeRoutine>(HostTable(PreludeServicesEntry), slot::RunPrelude))
    routine();
}

// VariableServices.
inline void HostInitVariable(VariableDescriptor* descriptor) {
  if (auto routine =
          HostRoutine<VariableRoutine>(HostTable(VariableServicesEntry), slot::InitVariable))
    routine(descriptor);
}

// The host's ReadVariable routine, null when its table or slot is empty: for
// a run of reads, looked up once.
inline VariableRoutine HostVariableReader() {
  return HostRoutine<VariableRoutine>(HostTable(VariableServicesEntry), slot::ReadVariable);
}

inline void HostReadVariable(VariableDescriptor* descriptor) {
  if (auto routine = HostVariableReader()) routine(descriptor);
}

inline void HostSendEvent(uint32_t eventId, uint32_t value) {
  if (auto routine =
          HostRoutine<SendEventRoutine>(HostTable(VariableServicesEntry), slot::SendEvent))
    routine(eventId, value);
}

// MessageServices: a pilot message, with the arguments every one carries.
inline void HostShowMessage(const char* text) {
  if (auto routine =
          HostRoutine<ShowMessageRoutine>(HostTable(MessageServicesEntry), slot::ShowMessage))
    routine(text, MessageKind, MessageDuration, MessageFlags);
}

}  // namespace ksv
