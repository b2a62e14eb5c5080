// Host records and their rendering. Part of the simulated host (simhost.exe
// and the native tests).
#include "host_log.h"

#include <cstdio>

namespace simhost {

// Gives the name of each HostRoutine value; a value outside the enumerators, such as a cast
// integer, yields "?".
const char* RoutineName(HostRoutine routine) {
  switch (routine) {
    case HostRoutine::RegisterLinkage: return "RegisterLinkage";
    case HostRoutine::StartupQuery: return "StartupQuery";
    case HostRoutine::ReadHostSetting: return "ReadHostSetting";
    case HostRoutine::ReadFileSetting: return "ReadFileSetting";
    case HostRoutine::ProbeFile: return "ProbeFile";
    case HostRoutine::ComposePath: return "ComposePath";
    case HostRoutine::AddHandler: return "AddHandler";
    case HostRoutine::RemoveHandler: return "RemoveHandler";
    case HostRoutine::LoadAircraft: return "LoadAircraft";
    case HostRoutine::RunPrelude: return "RunPrelude";
    case HostRoutine::InitVariable: return "InitVariable";
    case HostRoutine::ReadVariable: return "ReadVariable";
    case HostRoutine::SendEvent: return "SendEvent";
    case HostRoutine::ShowMessage: return "ShowMessage";
  }
  return "?";
}

HostArg DecimalArg(uint32_t value) { return HostArg{ArgKind::Decimal, value, {}}; }
HostArg HexArg(uint32_t value) { return HostArg{ArgKind::Hex, value, {}}; }
HostArg TextArg(const char* text) {
  // A null text becomes ArgKind::Null and renders as null, so it is never confused with an empty
  // string, which renders as "".
  return text ? HostArg{ArgKind::Text, 0, text} : HostArg{ArgKind::Null, 0, {}};
}
// The name is kept in Text and rendered bare, without quotes, unlike TextArg.
HostArg AddressArg(const char* name) { return HostArg{ArgKind::Address, 0, name}; }
HostArg VariableArg(uint32_t id) { return HostArg{ArgKind::Variable, id, {}}; }

// Only newline, double quote and backslash are escaped; other control characters pass through
// unchanged. For example, a"b renders as "a\"b".
std::string Quote(const char* text) {
  if (text == nullptr) return "null";
  std::string out = "\"";
  for (const char* p = text; *p; ++p) {
    if (*p == '\n') out += "\\n";
    else if (*p == '"' || *p == '\\') out += std::string("\\") + *p;
    else out += *p;
  }
  return out + "\"";
}

std::string Hex(uint32_t value) {
  // "0x%X" with the largest value, 0xFFFFFFFF, needs 10 characters plus the terminator, so 16
  // bytes always suffice; 255 renders as 0xFF.
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

std::string RenderArg(const HostArg& arg) {
  switch (arg.Kind) {
    case ArgKind::Decimal: return std::to_string(arg.Number);
    case ArgKind::Hex: return Hex(arg.Number);
    case ArgKind::Text: return Quote(arg.Text.c_str());
    case ArgKind::Null: return "null";
    case ArgKind::Address: return arg.Text;
    // A variable id is shown as id=0x19F for 0x19F, so it reads differently from a plain hex
    // argument.
    case ArgKind::Variable: return "id=" + Hex(arg.Number);
  }
  return "?";
}

std::string RecordText(const HostRecord& record) {
  switch (record.Kind) {
    case RecordKind::Call: {
      std::string text = std::string("CALL ") + RoutineName(record.Routine) + "(";
      // Only the first ArgCount entries are rendered, joined by ", ", as in CALL
      // ProbeFile("A\\x.cfg", 0).
      for (size_t i = 0; i < record.ArgCount; ++i)
        text += (i ? ", " : "") + RenderArg(record.Args[i]);
      return text + ")";
    }
    case RecordKind::Trace: return "TRACE " + record.Text;
    case RecordKind::Flag: return "FLAG AirframeFailed=" + std::to_string(record.Value);
    case RecordKind::Slot: return "SLOT LoadAircraft <- " + record.Text;
    case RecordKind::Warning: return "WARNING " + record.Text;
  }
  return "?";
}

std::string RenderRecord(const HostRecord& record) {
  // Every other kind is one line; trace text is split at newlines so that each line carries its
  // own TRACE prefix.
  if (record.Kind != RecordKind::Trace) return RecordText(record) + "\n";
  std::string out;
  size_t start = 0;
  // For "a\nb\n" this gives "TRACE a\nTRACE b\n": a trailing newline adds no empty line, "a\n\nb"
  // keeps an empty "TRACE " line between them, and empty text gives nothing at all, where
  // RecordText gives "TRACE ".
  while (start < record.Text.size()) {
    size_t end = record.Text.find('\n', start);
    if (end == std::string::npos) end = record.Text.size();
    out += "TRACE " + record.Text.substr(start, end - start) + "\n";
    start = end + 1;
  }
  return out;
}

}  // namespace simhost
