// The simulated host's log: what a module did at the boundary, in the order
// it happened, as typed records. A host call is its routine and its
// arguments as values (a number, a text, null, a named address, a variable
// record); a trace line is the module's text; a flag write and a slot change
// carry what was written. Rendering to text happens once, here, for people;
// every other reader (the timeline, the JSON writer, the tests) reads the
// types. Part of the simulated host (simhost.exe and the native tests).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace simhost {

// The host routines a module can call, one per table slot.
enum class HostRoutine : uint8_t {
  RegisterLinkage,
  StartupQuery,
  ReadHostSetting,
  ReadFileSetting,
  ProbeFile,
  ComposePath,
  AddHandler,
  RemoveHandler,
  LoadAircraft,  // the host's own routine, reached through the module's hook
  RunPrelude,
  InitVariable,
  ReadVariable,
  SendEvent,
  ShowMessage,
};

const char* RoutineName(HostRoutine routine);

enum class ArgKind : uint8_t {
  Decimal,   // a number, shown in decimal
  Hex,       // a number the host knows as an id, shown as 0x...
  Text,      // a zero-terminated text the module passed
  Null,      // a null pointer
  Address,   // any other pointer, by the host's name for it ("ptr", "Linkage")
  Variable,  // a variable record, by its variable id
};

struct HostArg {
  ArgKind Kind = ArgKind::Null;
  uint32_t Number = 0;  // Decimal, Hex: the value; Variable: the record's id
  std::string Text;     // Text: the text; Address: the host's name for it
};

HostArg DecimalArg(uint32_t value);
HostArg HexArg(uint32_t value);
HostArg TextArg(const char* text);  // null becomes a Null argument
HostArg AddressArg(const char* name);
HostArg VariableArg(uint32_t id);

enum class RecordKind : uint8_t {
  Call,     // a host routine the module called
  Trace,    // text the module wrote to the debugger channel
  Flag,     // the module wrote AirframeFailed
  Slot,     // the module changed the LoadAircraft slot
  Warning,  // the module broke a rule of the boundary
};

constexpr size_t MaxHostArgs = 6;

struct HostRecord {
  RecordKind Kind = RecordKind::Call;
  uint32_t Tick = 0;                           // the host's tick count when it happened
  HostRoutine Routine = HostRoutine::RunPrelude;  // Call
  uint8_t ArgCount = 0;                         // Call
  std::array<HostArg, MaxHostArgs> Args;        // Call: the first ArgCount
  std::string Text;  // Trace: the module's text; Slot: the routine now there; Warning: what broke
  uint32_t Value = 0;  // Flag: the value written
};

// A stretch of records the host logged, in order; valid until the host logs
// again or clears its log.
class RecordView {
 public:
  RecordView(const HostRecord* first, size_t count) : first_(first), count_(count) {}
  const HostRecord* begin() const { return first_; }
  const HostRecord* end() const { return first_ + count_; }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const HostRecord& operator[](size_t i) const { return first_[i]; }
  const HostRecord& back() const { return first_[count_ - 1]; }

 private:
  const HostRecord* first_;
  size_t count_;
};

// One argument as shown: 260, 0x1017F, "text" (quoted, escaped), null, ptr,
// id=0x19F.
std::string RenderArg(const HostArg& arg);

// The record as one string: "CALL Routine(args)", "TRACE " and the module's
// text as it came (newlines included), "FLAG AirframeFailed=1",
// "SLOT LoadAircraft <- name", "WARNING ...".
std::string RecordText(const HostRecord& record);

// The record for people to read: one line, or for a trace one line per line
// of the module's text, each ending in a newline.
std::string RenderRecord(const HostRecord& record);

// A text as a quoted C string, or null.
std::string Quote(const char* text);
std::string Hex(uint32_t value);

}  // namespace simhost
