// SimulatedHost: the host's side of the module interface, written once for
// simhost.exe (with the real kestovan.dll) and the native unit tests (linked
// with the module's sources). It owns the six routine tables and the SimData
// block, answers every host operation a module uses (host_routines.cpp),
// calls into the module the way a host does, with the stack pointer checked
// around every call, and logs everything the module did at the boundary as
// typed records (host_log.h). Part of the simulated host.
//
// Divisions of the class: how the host behaves, the tables and the data
// block, calls into the module, and what the host saw.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host_abi.h"
#include "host_files.h"
#include "host_log.h"

namespace simhost {

// How the host behaves; tests and simhost.exe set these.
struct HostBehaviour {
  std::optional<std::string> DebugSetting;  // host setting Kestovan/Debug; none: no value
  int32_t LoadResult = 1;                   // what the host's own load routine returns
  bool ReducedX87 = false;                  // 24-bit x87 precision in every module call
  std::optional<uint32_t> ModuleMxcsr;      // MXCSR in every boundary call; none: the host's own
  bool FollowSetEvents = true;              // a part set-event moves the part
  bool RecordPollingCalls = true;           // log RunPrelude and ReadVariable too
};

// Where a module's two exported records are.
struct ModuleExports {
  void* ImportTable;  // entries of {host module id, table}, ended by id 0
  void* Linkage;      // its id and its start-up and shutdown routines
};

struct RegisteredHandler {
  uint32_t Group;
  NotificationRoutine Routine;
};

// What the host saw of the module besides its log.
struct HostObservations {
  int EngineRunState[hostid::EngineCount] = {-1, -1, -1, -1};  // 1 running, 0 cut, -1 never told
  std::vector<uint32_t> InitializedVariables;  // ids, in the order InitVariable saw them
  std::vector<uint32_t*> OutSlots;             // handed over at start-up
  std::vector<RegisteredHandler> Handlers;     // registered, in order
};

class SimulatedHost {
 public:
  // The newest SimulatedHost is the one the host routines serve.
  SimulatedHost();
  ~SimulatedHost();
  SimulatedHost(const SimulatedHost&) = delete;
  SimulatedHost& operator=(const SimulatedHost&) = delete;

  HostBehaviour Behaviour;
  HostFiles Files;     // where ProbeFile and ReadFileSetting look
  uint32_t Tick = 0;   // the virtual tick count

  // --- The tables and the data block ---------------------------------------

  // Writes the address of each table the module asks for into its
  // ImportTable, by id until the terminator, and remembers its Linkage.
  void Attach(const ModuleExports& module);
  // A table by host module id (SimData included); null for an unknown id.
  void* Table(uint32_t hostModuleId);

  template <typename T>
  T Get(DataField<T> field) const {
    T value;
    std::memcpy(&value, simData_.data() + field.Offset, sizeof value);
    return value;
  }
  template <typename T>
  void Set(DataField<T> field, T value) {
    std::memcpy(simData_.data() + field.Offset, &value, sizeof value);
  }

  // The host's current aircraft record: a folder, or none (a null pointer).
  void SetAircraftFolder(const std::string& folder);
  void ClearAircraftRecord();

  // Engine variables in host units, by variable id; 0.0 until set.
  void SetVariable(uint32_t id, double value);
  double Variable(uint32_t id) const;

  // The LoadAircraft slot as it stands, and the host's own routine for it.
  LoadAircraftRoutine LoadAircraftSlot() const;
  void SetLoadAircraftSlot(LoadAircraftRoutine routine);
  static LoadAircraftRoutine HostLoadAircraft();
  // Empties one routine slot, to play a careless host.
  void ClearSlot(uint32_t hostModuleId, uint32_t slotOffset);

  // --- Calls into the module -----------------------------------------------
  // Each runs with the host's x87 precision (24 bits with ReducedX87) and
  // its MXCSR (ModuleMxcsr when set), and logs a warning when the module
  // changed the x87 control word or MXCSR (its flags included) or the stack
  // pointer came back off.

  void StartModule();  // through Linkage's InitRoutine, when there is one
  void StopModule();   // through Linkage's DeinitRoutine
  // Through whatever sits in the LoadAircraft slot; 0 when it is empty.
  int32_t LoadAircraft(const char* path);
  // To every registered handler, in order.
  void Notify(uint32_t code, uint32_t value = 0);
  // To the registered handler at `index` only, as Notify calls each in turn.
  void NotifyHandler(size_t index, uint32_t code, uint32_t value = 0);
  // Runs one of the module's inner routines as if from inside a host call
  // (for tests), and anything else that runs module code (the DLL's attach).
  void CallModule(const std::function<void()>& call);

  // --- What the host saw ----------------------------------------------------

  RecordView Records() const { return RecordView(records_.data(), recordCount_); }
  void ClearRecords() { recordCount_ = 0; }
  // Every record as one string (RecordText), in order.
  std::vector<std::string> Lines() const;
  const HostObservations& Seen() const { return seen_; }
  // Text the module wrote to the debugger channel.
  void RecordTrace(const char* text);
  // Gives an address a name in logged arguments ("Linkage", "handler").
  void NamePointer(const void* address, const std::string& name);

 private:
  friend struct HostRoutines;  // host_routines.cpp: the routines in the tables

  uint32_t CallIntoModule(const char* what, const void* routine, const uint32_t* args,
                          uint32_t count);
  // The x87 control word a call into the module runs with.
  uint16_t ModuleX87Word(uint16_t hostWord) const;
  // Logs a warning when the module gave back `what` (a control word or
  // register) otherwise than it was given.
  void CheckGivenBack(const char* what, uint32_t given, uint32_t back);
  void Observe();
  // The next record of the log, its kind and tick set and the rest cleared.
  // Records are kept and reused from one pass to the next, with the room
  // their texts took, so that a long replay does not allocate for every call.
  HostRecord& NextRecord(RecordKind kind);
  template <typename... Args>
  void LogCall(HostRoutine routine, Args&&... args) {
    Observe();
    HostRecord& record = NextRecord(RecordKind::Call);
    record.Routine = routine;
    ((record.Args[record.ArgCount++] = std::forward<Args>(args)), ...);
  }
  void LogEvent(RecordKind kind, const std::string& text, uint32_t value = 0);
  HostArg PointerArg(const void* address) const;
  const void* LinkageRoutine(uint32_t offset) const;

  // Services behind the routines.
  int32_t ReadHostSetting(const char* section, const char* key, char* buffer, uint32_t size);
  int32_t ReadFileSetting(const char* section, const char* key, char* buffer, uint32_t size,
                          const char* path);
  int32_t ProbeFile(const char* path);
  int32_t ComposePath(char* buffer, const char* folder, const char* name);
  void ReadVariable(void* record);
  void SendEvent(uint32_t eventId, uint32_t value);

  std::vector<uint8_t> tables_[7];  // the routine tables, SimData's entry unused
  std::vector<uint8_t> simData_;
  std::vector<char> aircraftRecord_;
  // Variables by id. The replay sets and reads the engines' on every
  // notification, so those ids, a short run, are held in place; any other id
  // in a short list.
  static constexpr uint32_t EngineIdCount =
      hostid::EngineVariableStride * (hostid::EngineCount - 1) + hostid::EngineVariablesPerBlock;
  double engineVariables_[EngineIdCount] = {};
  std::vector<std::pair<uint32_t, double>> otherVariables_;
  double* FindVariable(uint32_t id);
  const double* FindVariable(uint32_t id) const;
  std::map<const void*, std::string> pointerNames_;
  std::vector<HostRecord> records_;  // the first recordCount_ are the log
  size_t recordCount_ = 0;
  HostObservations seen_;
  const uint8_t* linkage_ = nullptr;
  LoadAircraftRoutine observedSlot_ = nullptr;
  SimulatedHost* previous_ = nullptr;
};

// The host the host routines serve; null when none exists.
SimulatedHost* CurrentHost();

// Marks code of the host's side that runs while the module is in a call: a
// host routine, or the platform's services as the native tests play them.
class HostSideScope {
 public:
  HostSideScope();
  ~HostSideScope();
  HostSideScope(const HostSideScope&) = delete;
  HostSideScope& operator=(const HostSideScope&) = delete;

 private:
  bool outer_;  // whose code ran before the scope opened
};

// Whether the module's own code is running right now: the innermost of the
// open calls into the module and host-side scopes is a call into the module.
// Lets a test count what the module itself does, such as heap allocations.
bool ModuleCodeRunning();

}  // namespace simhost
