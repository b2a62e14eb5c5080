// The routines the simulated host puts into its tables, one per slot, and the
// services behind them: settings, the aircraft's files, engine variables and
// events. Each routine logs its call with typed arguments before it serves
// it. Part of the simulated host (simhost.exe and the native tests).
#include <cstring>

#include "ini_file.h"
#include "simulated_host.h"
#include "text.h"

namespace simhost {
namespace {

// A host routine always finds a host: a module only calls through tables a
// live SimulatedHost installed.
SimulatedHost& Host() { return *CurrentHost(); }

// Copies `value` into a module's buffer of `size` bytes, cut to fit with its
// terminator; returns the characters copied.
int32_t CopyOut(const std::string& value, char* buffer, uint32_t size) {
  // Needs a size of at least 1, and each caller here returns 0 before reaching it when size is 0.
  // The whole value is copied when it is shorter than the buffer, otherwise size - 1 characters so
  // the terminator still fits. For example, "Debug" into 8 bytes copies 5 characters and returns
  // 5, while into 4 bytes it copies "Deb" and returns 3.
  const size_t length = value.size() < size ? value.size() : size - 1;
  std::memcpy(buffer, value.data(), length);
  buffer[length] = '\0';
  return static_cast<int32_t>(length);
}

}  // namespace

// Each routine is a static member with the host's calling convention, so its address fits a 32-bit
// table slot. Each opens a HostSideScope, so that work done while the module waits on the host
// counts as host-side code. When the routine returns, the scope hands back the module-side state.
struct HostRoutines {
  // Only remembers where the module asked for its slot. Nothing is written through outSlot, and
  // the result is 1 regardless of the arguments.
  static int32_t SIMHOST_STDCALL RegisterLinkage(void* linkage, uint32_t* outSlot) {
    HostSideScope hostSide;
    Host().LogCall(HostRoutine::RegisterLinkage, Host().PointerArg(linkage), Host().PointerArg(outSlot));
    Host().seen_.OutSlots.push_back(outSlot);
    return 1;
  }

  // Both out pointers are kept in the order given, outA before outB. Neither is written.
  static int32_t SIMHOST_STDCALL StartupQuery(uint32_t* outA, uint32_t* outB) {
    HostSideScope hostSide;
    Host().LogCall(HostRoutine::StartupQuery, Host().PointerArg(outA), Host().PointerArg(outB));
    Host().seen_.OutSlots.push_back(outA);
    Host().seen_.OutSlots.push_back(outB);
    return 1;
  }

  static int32_t SIMHOST_STDCALL ReadHostSetting(const char* section, const char* key,
                                                 char* buffer, uint32_t size) {
    HostSideScope hostSide;
    // The size logged is the one the module passed, before any check of the arguments.
    Host().LogCall(HostRoutine::ReadHostSetting, TextArg(section), TextArg(key), Host().PointerArg(buffer), DecimalArg(size));
    return Host().ReadHostSetting(section, key, buffer, size);
  }

  static int32_t SIMHOST_STDCALL ReadFileSetting(const char* section, const char* key,
                                                 char* buffer, uint32_t size, const char* path,
                                                 uint32_t selector) {
    HostSideScope hostSide;
    // The selector is logged but plays no part in the lookup, which uses only section, key and
    // path.
    Host().LogCall(HostRoutine::ReadFileSetting, TextArg(section), TextArg(key), Host().PointerArg(buffer), DecimalArg(size),
                    TextArg(path), DecimalArg(selector));
    return Host().ReadFileSetting(section, key, buffer, size, path);
  }

  static int32_t SIMHOST_STDCALL ProbeFile(const char* path, uint32_t selector) {
    HostSideScope hostSide;
    // The selector is only logged; the answer depends on the path alone.
    Host().LogCall(HostRoutine::ProbeFile, TextArg(path), DecimalArg(selector));
    return Host().ProbeFile(path);
  }

  static int32_t SIMHOST_STDCALL ComposePath(char* buffer, const char* reserved,
                                             const char* folder, const char* name) {
    HostSideScope hostSide;
    // The reserved pointer is only logged, by the host's name for it; it is not passed on to the
    // service.
    Host().LogCall(HostRoutine::ComposePath, Host().PointerArg(buffer),
                                              Host().PointerArg(reserved), TextArg(folder),
                                              TextArg(name));
    return Host().ComposePath(buffer, folder, name);
  }

  static int32_t SIMHOST_STDCALL AddHandler(uint32_t group, NotificationRoutine handler) {
    HostSideScope hostSide;
    // The handler is named before the call is logged, so its argument shows as handler instead of
    // ptr. A LoadAircraft slot later set to this address is reported by that name too.
    Host().NamePointer(reinterpret_cast<const void*>(handler), "handler");
    Host().LogCall(HostRoutine::AddHandler, DecimalArg(group), Host().PointerArg(reinterpret_cast<const void*>(handler)));
    // A handler registered twice is kept twice, and is called twice per notification.
    Host().seen_.Handlers.push_back({group, handler});
    return 1;
  }

  static int32_t SIMHOST_STDCALL RemoveHandler(uint32_t group, NotificationRoutine handler) {
    HostSideScope hostSide;
    // Only the first entry matching both group and routine is removed, so a double registration
    // needs two removals. An unknown pair changes nothing and still returns 1.
    Host().LogCall(HostRoutine::RemoveHandler, DecimalArg(group), Host().PointerArg(reinterpret_cast<const void*>(handler)));
    auto& handlers = Host().seen_.Handlers;
    for (auto it = handlers.begin(); it != handlers.end(); ++it) {
      if (it->Group == group && it->Routine == handler) {
        handlers.erase(it);
        // Stopping right after erase is required, because the iterator no longer refers to an
        // element once erase has run.
        break;
      }
    }
    return 1;
  }

  static int32_t SIMHOST_STDCALL HostOwnLoadAircraft(const char* path) {
    // This is the routine the LoadAircraft slot starts with. It loads nothing and returns whatever
    // result Behaviour sets.
    HostSideScope hostSide;
    Host().LogCall(HostRoutine::LoadAircraft, TextArg(path));
    return Host().Behaviour.LoadResult;
  }

  static int32_t SIMHOST_STDCALL RunPrelude() {
    HostSideScope hostSide;
    // With polling calls unrecorded, Observe still runs. A flag write or slot change the module
    // made before polling is therefore logged at this point in the order, not only when the
    // module's call ends.
    if (Host().Behaviour.RecordPollingCalls) Host().LogCall(HostRoutine::RunPrelude);
    else Host().Observe();
    return 1;
  }

  static int32_t SIMHOST_STDCALL InitVariable(void* record) {
    HostSideScope hostSide;
    uint32_t id;
    // memcpy reads the 32-bit id at IdOffset whatever the record's alignment.
    std::memcpy(&id, static_cast<const uint8_t*>(record) + variable::IdOffset, sizeof id);
    Host().LogCall(HostRoutine::InitVariable, VariableArg(id));
    Host().seen_.InitializedVariables.push_back(id);
    return 1;
  }

  static int32_t SIMHOST_STDCALL ReadVariable(void* record) {
    HostSideScope hostSide;
    // Recording and observing exclude each other here, as in RunPrelude, but the record's value is
    // filled in either way.
    if (Host().Behaviour.RecordPollingCalls) {
      uint32_t id;
      std::memcpy(&id, static_cast<const uint8_t*>(record) + variable::IdOffset, sizeof id);
      Host().LogCall(HostRoutine::ReadVariable, VariableArg(id));
    } else {
      Host().Observe();
    }
    Host().ReadVariable(record);
    return 1;
  }

  static int32_t SIMHOST_STDCALL SendEvent(uint32_t eventId, uint32_t value) {
    HostSideScope hostSide;
    // The event id is logged in hex, because the host knows it as an id; the value is logged in
    // decimal.
    Host().LogCall(HostRoutine::SendEvent, HexArg(eventId), DecimalArg(value));
    Host().SendEvent(eventId, value);
    return 1;
  }

  static int32_t SIMHOST_STDCALL ShowMessage(const char* text, uint32_t a, uint32_t b,
                                             uint32_t c) {
    HostSideScope hostSide;
    // Nothing is shown to anyone: the text and the three numbers only reach the log.
    Host().LogCall(HostRoutine::ShowMessage, TextArg(text), DecimalArg(a), DecimalArg(b), DecimalArg(c));
    return 1;
  }
};

namespace {

template <typename Routine>
void PutRoutine(std::vector<uint8_t>& table, uint32_t slotOffset, Routine routine) {
  // The assertion limits this to builds where a routine pointer is 4 bytes. The pointer's bytes
  // are copied, so the slot needs no particular alignment.
  static_assert(sizeof routine == 4, "a slot holds one 32-bit routine pointer");
  std::memcpy(table.data() + slotOffset, &routine, sizeof routine);
}

}  // namespace

// Fills one of the host's tables with its routines.
void InstallHostRoutines(std::vector<uint8_t>& table, uint32_t hostModuleId) {
  using R = HostRoutines;
  // A table id with no case here leaves the table all zero. Within each table only the listed
  // slots are filled, and every other slot reads as a null routine.
  switch (hostModuleId) {
    case table::SystemServices:
      PutRoutine<RegisterLinkageRoutine>(table, slot::RegisterLinkage, &R::RegisterLinkage);
      PutRoutine<StartupQueryRoutine>(table, slot::StartupQuery, &R::StartupQuery);
      PutRoutine<ReadHostSettingRoutine>(table, slot::ReadHostSetting, &R::ReadHostSetting);
      PutRoutine<ReadFileSettingRoutine>(table, slot::ReadFileSetting, &R::ReadFileSetting);
      PutRoutine<ProbeFileRoutine>(table, slot::ProbeFile, &R::ProbeFile);
      PutRoutine<ComposePathRoutine>(table, slot::ComposePath, &R::ComposePath);
      break;
    case table::NotificationServices:
      PutRoutine<HandlerRoutine>(table, slot::AddHandler, &R::AddHandler);
      PutRoutine<HandlerRoutine>(table, slot::RemoveHandler, &R::RemoveHandler);
      break;
    case table::AircraftServices:
      PutRoutine<LoadAircraftRoutine>(table, slot::LoadAircraft, &R::HostOwnLoadAircraft);
      break;
    case table::PreludeServices:
      PutRoutine<RunPreludeRoutine>(table, slot::RunPrelude, &R::RunPrelude);
      break;
    case table::VariableServices:
      PutRoutine<VariableRoutine>(table, slot::InitVariable, &R::InitVariable);
      PutRoutine<VariableRoutine>(table, slot::ReadVariable, &R::ReadVariable);
      PutRoutine<SendEventRoutine>(table, slot::SendEvent, &R::SendEvent);
      break;
    case table::MessageServices:
      PutRoutine<ShowMessageRoutine>(table, slot::ShowMessage, &R::ShowMessage);
      break;
  }
}

// The constructor names this address, so a LoadAircraft slot put back to it is logged as
// HostLoadAircraft.
LoadAircraftRoutine SimulatedHost::HostLoadAircraft() { return &HostRoutines::HostOwnLoadAircraft; }

// --- Services ---------------------------------------------------------------------

int32_t SimulatedHost::ReadHostSetting(const char* section, const char* key, char* buffer,
                                       uint32_t size) {
  // Answers only when a debug setting is configured. A null section, key or buffer, or a zero
  // size, also gives 0.
  if (!Behaviour.DebugSetting || section == nullptr || key == nullptr || buffer == nullptr ||
      size == 0)
    return 0;
  // Only the pair Kestovan / Debug has a value, matched ignoring case; for example, "kestovan"
  // with "DEBUG" copies the configured text. Any other pair returns 0, as if the setting were
  // unset.
  if (!EqualsIgnoringCase(section, "Kestovan") || !EqualsIgnoringCase(key, "Debug")) return 0;
  return CopyOut(*Behaviour.DebugSetting, buffer, size);
}

int32_t SimulatedHost::ReadFileSetting(const char* section, const char* key, char* buffer,
                                       uint32_t size, const char* path) {
  if (section == nullptr || key == nullptr || buffer == nullptr || size == 0 || path == nullptr)
    return 0;
  std::string contents, value;
  // Returns 0 when the file cannot be read, the key is absent, or its value is empty. Otherwise it
  // returns the number of characters copied.
  if (!Files.Read(path, &contents) || !FindIniValue(contents, section, key, &value)) return 0;
  return CopyOut(value, buffer, size);
}

int32_t SimulatedHost::ProbeFile(const char* path) {
  // 0 means the file exists; -1 means anything else, including a null or empty path.
  if (path == nullptr || *path == '\0') return -1;
  return Files.Exists(path) ? 0 : -1;
}

int32_t SimulatedHost::ComposePath(char* buffer, const char* folder, const char* name) {
  if (buffer == nullptr) return 0;
  // A null folder or name counts as empty text.
  const std::string path = ComposeHostPath(folder ? folder : "", name ? name : "");
  std::memcpy(buffer, path.c_str(), path.size() + 1);  // empty when it does not fit
  // The result is 1 whenever a path was composed. With an empty path only the terminator is
  // written, and the result is 0.
  return path.empty() ? 0 : 1;
}

void SimulatedHost::ReadVariable(void* record) {
  uint32_t id;
  std::memcpy(&id, static_cast<const uint8_t*>(record) + variable::IdOffset, sizeof id);
  // Copied as bytes: a double returned through the x87 would turn a
  // signalling NaN quiet and raise its flag before the module ever saw it.
  static const double unset = 0.0;
  const double* found = FindVariable(id);
  // An id with no variable reads as 0.0. Reading writes only the module's record, never the host's
  // variables, so the id stays unknown afterwards.
  const double* value = found ? found : &unset;
  std::memcpy(static_cast<uint8_t*>(record) + variable::ValueOffset, value, sizeof *value);
}

void SimulatedHost::SendEvent(uint32_t eventId, uint32_t value) {
  using namespace hostid;
  // Engine run events form a range. With base B, event B+2 marks engine 2 as running for any
  // nonzero value and as stopped for 0. This is stored whatever FollowSetEvents says.
  if (eventId >= EngineRunEventBase && eventId < EngineRunEventBase + EngineCount) {
    seen_.EngineRunState[eventId - EngineRunEventBase] = value != 0 ? 1 : 0;
    return;
  }
  // Flap, gear and dive-brake events change SimData only when the behaviour asks for it. Event ids
  // outside the range and the switch are ignored.
  if (!Behaviour.FollowSetEvents) return;
  switch (eventId) {
    case FlapsSetEvent: Set(data::FlapsPosition, value); break;
    case GearSetEvent: Set(data::GearPosition, value); break;
    case DiveBrakeSetEvent: Set(data::DiveBrakePosition, value); break;
  }
}

}  // namespace simhost
