// SimulatedHost: the tables and SimData, calls into the module, and the log.
// The routines in the tables and the services behind them are in
// host_routines.cpp. Part of the simulated host (simhost.exe and the native
// tests).
#include "simulated_host.h"

#include <algorithm>

#include "module_call.h"

namespace simhost {
namespace {

// The host that routines in the tables reach. Each constructor makes itself current and its
// destructor restores the host it replaced, so hosts are meant to be destroyed in reverse order of
// creation.
SimulatedHost* g_current = nullptr;
// Whose code runs now: the innermost open scope decides, a call into the
// module (true) or host-side code (false).
bool g_inModuleCode = false;

// One call into the module, for ModuleCodeRunning.
class ModuleCallScope {
 public:
  // The flag is saved rather than reset to false. A call into the module made from inside a host
  // routine then hands back the host-side state when it ends.
  ModuleCallScope() : outer_(g_inModuleCode) { g_inModuleCode = true; }
  ~ModuleCallScope() { g_inModuleCode = outer_; }

 private:
  bool outer_;
};

// Clearing both PC bits selects 24-bit precision; for example, a host word of 0x037F becomes
// 0x007F for the module.
constexpr uint16_t X87PrecisionMask = 0x0300;  // PC bits; 00 selects 24-bit

// The host's tables in the order it keeps them.
constexpr uint32_t TableIds[] = {table::SystemServices,   table::NotificationServices,
                                 table::AircraftServices, table::PreludeServices,
                                 table::VariableServices, table::MessageServices};

// Gives the position in TableIds, and so in tables_. It returns -1 for an id with no table,
// including SimData, which lives in its own buffer.
int TableIndex(uint32_t hostModuleId) {
  for (int i = 0; i < 6; ++i)
    if (TableIds[i] == hostModuleId) return i;
  return -1;
}

}  // namespace

SimulatedHost* CurrentHost() { return g_current; }

// Marks host code that runs while a module call is open, and restores the previous state on exit,
// so nesting in either direction unwinds correctly.
HostSideScope::HostSideScope() : outer_(g_inModuleCode) { g_inModuleCode = false; }
HostSideScope::~HostSideScope() { g_inModuleCode = outer_; }

bool ModuleCodeRunning() { return g_inModuleCode; }

void InstallHostRoutines(std::vector<uint8_t>& table, uint32_t hostModuleId);

// previous_ is captured before this host becomes current. g_current is set last: by then every
// table holds its routines and the starting slot is recorded as seen, so the first Observe reports
// no slot change.
SimulatedHost::SimulatedHost() : simData_(SimDataBytes, 0), previous_(g_current) {
  for (int i = 0; i < 6; ++i) {
    tables_[i].assign(TableBytes, 0);
    InstallHostRoutines(tables_[i], TableIds[i]);
  }
  NamePointer(reinterpret_cast<const void*>(HostLoadAircraft()), "HostLoadAircraft");
  observedSlot_ = LoadAircraftSlot();
  g_current = this;
}

SimulatedHost::~SimulatedHost() { g_current = previous_; }

// --- Tables and SimData -------------------------------------------------------

void* SimulatedHost::Table(uint32_t hostModuleId) {
  // SimData is served from its own buffer, not from tables_. An unknown id gives null.
  if (hostModuleId == table::SimData) return simData_.data();
  const int index = TableIndex(hostModuleId);
  return index < 0 ? nullptr : tables_[index].data();
}

void SimulatedHost::Attach(const ModuleExports& module) {
  // Walks the module's import entries up to the first one with id 0 and writes each table's
  // address as a 32-bit word. An id the host has no table for gets 0.
  for (auto* entry = static_cast<ImportEntry*>(module.ImportTable); entry->HostModuleId != 0;
       ++entry)
    entry->Table = Word(Table(entry->HostModuleId));
  linkage_ = static_cast<const uint8_t*>(module.Linkage);
  NamePointer(module.Linkage, "Linkage");
}

void SimulatedHost::SetAircraftFolder(const std::string& folder) {
  // The buffer is zero-filled first, which supplies the bytes before the folder and its
  // terminator; a folder of n characters takes AircraftFolderOffset + n + 1 bytes. Set follows
  // assign because assign may move the buffer, and SimData must hold the current address.
  aircraftRecord_.assign(AircraftFolderOffset + folder.size() + 1, 0);
  std::memcpy(aircraftRecord_.data() + AircraftFolderOffset, folder.c_str(), folder.size());
  Set(data::AircraftRecord, Word(aircraftRecord_.data()));
}

void SimulatedHost::ClearAircraftRecord() { Set(data::AircraftRecord, uint32_t{0}); }

double* SimulatedHost::FindVariable(uint32_t id) {
  return const_cast<double*>(static_cast<const SimulatedHost*>(this)->FindVariable(id));
}

const double* SimulatedHost::FindVariable(uint32_t id) const {
  // Unsigned subtraction lets one comparison check both bounds. An id below EngineVariableBase
  // wraps to a huge value and fails, so only ids from the base up to base + EngineIdCount - 1 use
  // the engine array. Other ids are searched in the order they were first set.
  if (id - hostid::EngineVariableBase < EngineIdCount)
    return &engineVariables_[id - hostid::EngineVariableBase];
  for (const auto& variable : otherVariables_)
    if (variable.first == id) return &variable.second;
  return nullptr;
}

void SimulatedHost::SetVariable(uint32_t id, double value) {
  // A known id is overwritten in place and a new one is appended, so each id appears once. Engine
  // ids are always found and never appended.
  if (double* found = FindVariable(id)) *found = value;
  else otherVariables_.emplace_back(id, value);
}

double SimulatedHost::Variable(uint32_t id) const {
  const double* found = FindVariable(id);
  return found ? *found : 0.0;
}

LoadAircraftRoutine SimulatedHost::LoadAircraftSlot() const {
  LoadAircraftRoutine routine;
  std::memcpy(&routine, tables_[TableIndex(table::AircraftServices)].data() + slot::LoadAircraft,
              sizeof routine);
  return routine;
}

void SimulatedHost::SetLoadAircraftSlot(LoadAircraftRoutine routine) {
  std::memcpy(tables_[TableIndex(table::AircraftServices)].data() + slot::LoadAircraft, &routine,
              sizeof routine);
  // observedSlot_ follows changes made on the host side, so Observe logs only the changes the
  // module makes.
  observedSlot_ = routine;
}

void SimulatedHost::ClearSlot(uint32_t hostModuleId, uint32_t slotOffset) {
  auto* table = static_cast<uint8_t*>(Table(hostModuleId));
  if (table != nullptr) std::memset(table + slotOffset, 0, 4);
  // After clearing the aircraft table, re-reading the slot keeps a host-side clear from being
  // logged as a module change.
  if (hostModuleId == table::AircraftServices) observedSlot_ = LoadAircraftSlot();
}

// --- Calls into the module ----------------------------------------------------

uint16_t SimulatedHost::ModuleX87Word(uint16_t hostWord) const {
  return Behaviour.ReducedX87 ? static_cast<uint16_t>(hostWord & ~X87PrecisionMask) : hostWord;
}

void SimulatedHost::CheckGivenBack(const char* what, uint32_t given, uint32_t back) {
  if (back != given)
    LogEvent(RecordKind::Warning, std::string(what) + " " + Hex(given) + " came back as " + Hex(back));
}

uint32_t SimulatedHost::CallIntoModule(const char* what, const void* routine,
                                       const uint32_t* args, uint32_t count) {
  // Order matters here. The host's x87 word and MXCSR are read before the module's are set, and
  // the module's values are read back before the host's are restored. Observe and the warnings run
  // only after the host's state is back. A changed word or a drifted stack is logged but not
  // corrected, and the module's return value is passed on regardless.
  const uint16_t hostWord = X87ControlWordNow();
  const uint16_t callWord = ModuleX87Word(hostWord);
  const uint32_t hostMxcsr = MxcsrNow();
  // Without a configured MXCSR, the module runs with the host's own.
  const uint32_t callMxcsr = Behaviour.ModuleMxcsr.value_or(hostMxcsr);
  SetX87ControlWordTo(callWord);
  SetMxcsrTo(callMxcsr);
  StdcallResult result;
  {
    ModuleCallScope inModule;
    result = CallStdcall(routine, args, count);
  }
  const uint32_t mxcsrAfter = MxcsrNow();
  SetMxcsrTo(hostMxcsr);
  const uint16_t wordAfter = X87ControlWordNow();
  SetX87ControlWordTo(hostWord);
  Observe();
  if (result.StackDrift != 0) {
    LogEvent(RecordKind::Warning, std::string("stack pointer came back ") +
                                      std::to_string(result.StackDrift) + " bytes off after " +
                                      what);
  }
  CheckGivenBack("x87 control word", callWord, wordAfter);
  CheckGivenBack("MXCSR", callMxcsr, mxcsrAfter);
  return result.Value;
}

const void* SimulatedHost::LinkageRoutine(uint32_t offset) const {
  // The linkage holds 32-bit routine addresses. Before Attach, or when a stored address is 0, this
  // gives null, and StartModule or StopModule then skip the call.
  if (linkage_ == nullptr) return nullptr;
  uint32_t address;
  std::memcpy(&address, linkage_ + offset, sizeof address);
  return reinterpret_cast<const void*>(static_cast<uintptr_t>(address));
}

void SimulatedHost::StartModule() {
  if (const void* routine = LinkageRoutine(linkage::InitRoutineOffset))
    CallIntoModule("InitRoutine", routine, nullptr, 0);
}

void SimulatedHost::StopModule() {
  if (const void* routine = LinkageRoutine(linkage::DeinitRoutineOffset))
    CallIntoModule("DeinitRoutine", routine, nullptr, 0);
}

int32_t SimulatedHost::LoadAircraft(const char* path) {
  const LoadAircraftRoutine routine = LoadAircraftSlot();
  // A cleared slot makes this return 0 without calling anything. Otherwise the path goes to
  // whichever routine the slot holds, the host's own or one the module installed.
  if (routine == nullptr) return 0;
  const uint32_t args[] = {Word(path)};
  return static_cast<int32_t>(CallIntoModule("the LoadAircraft slot's routine",
                                             reinterpret_cast<const void*>(routine), args, 1));
}

void SimulatedHost::Notify(uint32_t code, uint32_t value) {
  // The handlers registered when the notification starts are called, from a
  // copy: a handler may remove itself. A replay notifies many times a second
  // of flight, so the usual few are copied without a heap block.
  constexpr size_t InlineHandlers = 8;
  // With 3 handlers the inline array holds them; with 9, a vector copy is used instead. count and
  // the copy are fixed before the first call, so handlers added or removed during the loop do not
  // change who is called this time.
  RegisteredHandler inlineCopy[InlineHandlers];
  std::vector<RegisteredHandler> heapCopy;
  const size_t count = seen_.Handlers.size();
  const RegisteredHandler* handlers = inlineCopy;
  if (count <= InlineHandlers) {
    std::copy(seen_.Handlers.begin(), seen_.Handlers.end(), inlineCopy);
  } else {
    heapCopy = seen_.Handlers;
    handlers = heapCopy.data();
  }
  const uint32_t args[] = {code, value};
  for (size_t i = 0; i < count; ++i)
    CallIntoModule("a notification handler", reinterpret_cast<const void*>(handlers[i].Routine),
                   args, 2);
}

void SimulatedHost::NotifyHandler(size_t index, uint32_t code, uint32_t value) {
  // An index past the registered handlers is ignored.
  if (index >= seen_.Handlers.size()) return;
  const uint32_t args[] = {code, value};
  CallIntoModule("a notification handler",
                 reinterpret_cast<const void*>(seen_.Handlers[index].Routine), args, 2);
}

// Unlike CallIntoModule, only the x87 control word is set and checked. MXCSR and the stack pointer
// are left as the callback leaves them.
void SimulatedHost::CallModule(const std::function<void()>& call) {
  const uint16_t hostWord = X87ControlWordNow();
  const uint16_t callWord = ModuleX87Word(hostWord);
  SetX87ControlWordTo(callWord);
  {
    ModuleCallScope inModule;
    call();
  }
  const uint16_t wordAfter = X87ControlWordNow();
  SetX87ControlWordTo(hostWord);
  Observe();
  CheckGivenBack("x87 control word", callWord, wordAfter);
}

// --- The log --------------------------------------------------------------------

HostRecord& SimulatedHost::NextRecord(RecordKind kind) {
  // Entries past recordCount_ are reused when present, instead of growing the vector. Every field
  // is reset except Routine and Args, which readers of a call record use only up to ArgCount.
  if (recordCount_ == records_.size()) records_.emplace_back();
  HostRecord& record = records_[recordCount_++];
  record.Kind = kind;
  record.Tick = Tick;
  record.ArgCount = 0;
  record.Text.clear();
  record.Value = 0;
  return record;
}

void SimulatedHost::LogEvent(RecordKind kind, const std::string& text, uint32_t value) {
  HostRecord& record = NextRecord(kind);
  record.Text = text;
  record.Value = value;
}

void SimulatedHost::RecordTrace(const char* text) {
  HostSideScope hostSide;
  Observe();
  LogEvent(RecordKind::Trace, text);
}

void SimulatedHost::Observe() {
  // AirframeFailed is read as 16 bits and zeroed once logged. Each check therefore yields at most
  // one Flag record, and two writes between checks show only the last value.
  const uint16_t flag = Get(data::AirframeFailed);
  if (flag != 0) {
    LogEvent(RecordKind::Flag, "", flag);
    Set(data::AirframeFailed, uint16_t{0});  // consumed: the next write shows again
  }
  const LoadAircraftRoutine slotNow = LoadAircraftSlot();
  // The new slot is shown by its registered name if it has one, such as HostLoadAircraft or
  // handler. Otherwise it appears as null or as module routine.
  if (slotNow != observedSlot_) {
    observedSlot_ = slotNow;
    const void* address = reinterpret_cast<const void*>(slotNow);
    const auto named = pointerNames_.find(address);
    LogEvent(RecordKind::Slot, named != pointerNames_.end() ? named->second
                               : slotNow == nullptr         ? "null"
                                                            : "module routine");
  }
}

std::vector<std::string> SimulatedHost::Lines() const {
  std::vector<std::string> lines;
  for (const HostRecord& record : Records()) lines.push_back(RecordText(record));
  return lines;
}

void SimulatedHost::NamePointer(const void* address, const std::string& name) {
  pointerNames_[address] = name;
}

HostArg SimulatedHost::PointerArg(const void* address) const {
  // A null pointer becomes a Null argument. An address without a registered name is shown as ptr.
  if (address == nullptr) return TextArg(nullptr);
  auto named = pointerNames_.find(address);
  return AddressArg(named != pointerNames_.end() ? named->second.c_str() : "ptr");
}

}  // namespace simhost
