// The benchmark host's routines and the steps it takes with a module.
// notify_bench.exe only.
//
// Every routine is as cheap as a host routine can be: a counter and a store
// at most, so that the time measured is the module's.
#include "bench_host.h"

#include <cstdio>
#include <cstring>

namespace bench {
namespace {

// The host routines take no host argument and reach their state only through this pointer. Serve
// must therefore point it at the module's host before any call that can reach them, which
// StartModule, LoadAircraft and StopModule each do first.
HostInstance* g_serving = nullptr;

// The routine tables' ids, in the order of HostInstance::Tables.
constexpr uint32_t RoutineTableIds[RoutineTableCount] = {
    SystemServicesId,  NotificationServicesId, AircraftServicesId,
    PreludeServicesId, VariableServicesId,     MessageServicesId};

// A linear search of the six ids. SimDataId and any unknown id give null; HostTable answers
// SimDataId itself.
uint8_t* TableById(HostInstance& host, uint32_t id) {
  for (size_t i = 0; i < RoutineTableCount; ++i)
    if (RoutineTableIds[i] == id) return host.Tables[i];
  return nullptr;
}

// The start-up routines accept everything.
int32_t BENCH_STDCALL RegisterLinkage(LinkageRecord*, uint32_t*) { return 1; }
int32_t BENCH_STDCALL StartupQuery(uint32_t*, uint32_t*) { return 1; }

// Copies `text` into a module's buffer of `size` bytes, cut to fit.
int32_t Answer(const char* text, char* buffer, uint32_t size) {
  // A null or zero-size buffer gives 0. Otherwise snprintf cuts the text to size - 1 characters,
  // and the length of what was written is returned: "12345" into 4 bytes gives "123" and 3.
  if (buffer == nullptr || size == 0) return 0;
  const int written = std::snprintf(buffer, size, "%s", text);
  return written < 0 ? 0 : static_cast<int32_t>(std::strlen(buffer));
}

int32_t BENCH_STDCALL ReadHostSetting(const char* section, const char* key, char* buffer,
                                      uint32_t size) {
  // Only section "Kestovan", key "Debug" is answered, compared case-sensitively, and only when
  // DebugSetting is set. Anything else returns 0, as for a missing setting.
  if (g_serving->DebugSetting == nullptr || std::strcmp(section, "Kestovan") != 0 ||
      std::strcmp(key, "Debug") != 0)
    return 0;
  return Answer(g_serving->DebugSetting, buffer, size);
}

int32_t BENCH_STDCALL ReadFileSetting(const char* section, const char* key, char* buffer,
                                      uint32_t size, const char*, uint32_t) {
  // Sections and keys are compared case-insensitively, and the first match wins, so a later
  // duplicate is never answered.
  for (size_t i = 0; i < g_serving->SettingCount; ++i) {
    const Setting& setting = g_serving->Settings[i];
    if (_stricmp(setting.Section, section) == 0 && _stricmp(setting.Key, key) == 0)
      return Answer(setting.Text, buffer, size);
  }
  return 0;
}

// Every file is reported as absent.
int32_t BENCH_STDCALL ProbeFile(const char*, uint32_t) { return 0; }

int32_t BENCH_STDCALL ComposePath(char* buffer, const char*, const char* folder,
                                  const char* name) {
  // Folder "C:\A" and name "Kestovan" give "C:\A\Kestovan.cfg", cut to TextBytes bytes.
  std::snprintf(buffer, TextBytes, "%s\\%s.cfg", folder, name);
  return 1;
}

int32_t BENCH_STDCALL AddHandler(uint32_t, NotificationHandler handler) {
  // Only one handler is held: a second AddHandler replaces the first, and RemoveHandler clears it
  // whichever handler it is given.
  g_serving->Handler = handler;
  return 1;
}

int32_t BENCH_STDCALL RemoveHandler(uint32_t, NotificationHandler) {
  g_serving->Handler = nullptr;
  return 1;
}

// Accepts every path. A module may replace this slot, as alloc_probe does.
int32_t BENCH_STDCALL HostLoadAircraft(const char*) { return 1; }

int32_t BENCH_STDCALL RunPrelude() {
  ++g_serving->Counts.Preludes;
  return 1;
}

int32_t BENCH_STDCALL InitVariable(VariableRecord*) { return 1; }

int32_t BENCH_STDCALL ReadVariable(VariableRecord* record) {
  ++g_serving->Counts.VariableReads;
  // Every variable reads the same EngineVariableValue.
  record->Value = g_serving->EngineVariableValue;
  return 1;
}

int32_t BENCH_STDCALL SendEvent(uint32_t, uint32_t) {
  ++g_serving->Counts.Events;
  return 1;
}

int32_t BENCH_STDCALL ShowMessage(const char*, uint32_t, uint32_t, uint32_t) {
  ++g_serving->Counts.Messages;
  return 1;
}

template <typename Routine>
void PutRoutine(HostInstance& host, uint32_t tableId, uint32_t slot, Routine routine) {
  // Copies the routine's bytes to byte offset `slot` of the table, so no alignment of the offset
  // is assumed.
  std::memcpy(TableById(host, tableId) + slot, &routine, sizeof routine);
}

template <typename Routine>
Routine GetRoutine(HostInstance& host, uint32_t tableId, uint32_t slot) {
  Routine routine;
  std::memcpy(&routine, TableById(host, tableId) + slot, sizeof routine);
  return routine;
}

}  // namespace

uint32_t VirtualTick = 0;

DWORD WINAPI VirtualTickCount() { return VirtualTick; }

void Serve(HostInstance* host) { g_serving = host; }

void InitHost(HostInstance& host, const char* folder) {
  // Zeroing first leaves every slot not filled below null and every counter at 0.
  std::memset(&host, 0, sizeof host);
  PutRoutine(host, SystemServicesId, RegisterLinkageSlot, &RegisterLinkage);
  PutRoutine(host, SystemServicesId, StartupQuerySlot, &StartupQuery);
  PutRoutine(host, SystemServicesId, ReadHostSettingSlot, &ReadHostSetting);
  PutRoutine(host, SystemServicesId, ReadFileSettingSlot, &ReadFileSetting);
  PutRoutine(host, SystemServicesId, ProbeFileSlot, &ProbeFile);
  PutRoutine(host, SystemServicesId, ComposePathSlot, &ComposePath);
  PutRoutine(host, NotificationServicesId, AddHandlerSlot, &AddHandler);
  PutRoutine(host, NotificationServicesId, RemoveHandlerSlot, &RemoveHandler);
  PutRoutine(host, AircraftServicesId, LoadAircraftSlot, &HostLoadAircraft);
  PutRoutine(host, PreludeServicesId, RunPreludeSlot, &RunPrelude);
  PutRoutine(host, VariableServicesId, InitVariableSlot, &InitVariable);
  PutRoutine(host, VariableServicesId, ReadVariableSlot, &ReadVariable);
  PutRoutine(host, VariableServicesId, SendEventSlot, &SendEvent);
  PutRoutine(host, MessageServicesId, ShowMessageSlot, &ShowMessage);

  // The folder is cut to TextBytes bytes. LoadAircraft hands the module this copy as its path.
  std::snprintf(host.AircraftRecord + AircraftFolderAt, TextBytes, "%s", folder);
  SetField(host, AircraftRecordOffset,
           static_cast<uint32_t>(reinterpret_cast<uintptr_t>(host.AircraftRecord)));
}

void* HostTable(HostInstance& host, uint32_t hostModuleId) {
  // SimDataId names no routine table, so it gets the SimData block.
  if (hostModuleId == SimDataId) return host.SimData;
  return TableById(host, hostModuleId);
}

bool LoadModule(const char* path, LoadedModule& module, const char** problem) {
  module.Library = LoadLibraryA(path);
  if (module.Library == nullptr) {
    *problem = "LoadLibrary refused the library";
    return false;
  }
  module.Imports =
      reinterpret_cast<ImportSlot*>(GetProcAddress(module.Library, "ImportTable"));
  module.Linkage =
      reinterpret_cast<LinkageRecord*>(GetProcAddress(module.Library, "Linkage"));
  if (module.Imports == nullptr || module.Linkage == nullptr) {
    *problem = "the library exports no ImportTable or no Linkage";
    return false;
  }
  // The import list ends at the first entry whose id is 0. An id this host does not know gets a
  // null table.
  for (ImportSlot* entry = module.Imports; entry->HostModuleId != 0; ++entry)
    entry->Table = HostTable(module.Host, entry->HostModuleId);
  return true;
}

void StartModule(LoadedModule& module) {
  Serve(&module.Host);
  // Serve comes first so that routines Init calls, such as AddHandler, store into this host. A
  // null Init is skipped.
  if (module.Linkage->Init) module.Linkage->Init();
}

int32_t LoadAircraft(LoadedModule& module, uint16_t engines) {
  Serve(&module.Host);
  // The engine count is set before the load, so the module sees it during the load.
  SetField(module.Host, EngineCountOffset, engines);
  // The routine is read from the slot at call time, so a module that replaced it during Init is
  // called instead of HostLoadAircraft.
  const auto load = GetRoutine<AircraftLoader>(module.Host, AircraftServicesId, LoadAircraftSlot);
  return load(module.Host.AircraftRecord + AircraftFolderAt);
}

void StopModule(LoadedModule& module) {
  Serve(&module.Host);
  // Deinit runs before FreeLibrary unloads the code it lives in. The handle is cleared afterwards
  // so it is not used again.
  if (module.Linkage->Deinit) module.Linkage->Deinit();
  FreeLibrary(module.Library);
  module.Library = nullptr;
}

}  // namespace bench
