// Timeline: folding, attribution and the summary. Part of the simulated host
// (simhost.exe and the native tests).
#include "simhost/replay/timeline.h"

#include <algorithm>
#include <cstdio>

#include "simhost/host/host_abi.h"

namespace simhost {
namespace {

using namespace hostid;

// Parts[i] and partCondition_[i] share the same index i.
struct PartEvent {
  uint32_t EventId;
  const char* Name;  // as the module's trace names the part
};
const PartEvent Parts[3] = {
    {FlapsSetEvent, "Flaps"}, {GearSetEvent, "Landing Gear"}, {DiveBrakeSetEvent, "Dive Brakes"}};

// Only an exact name matches. "Gear" gives -1 because the trace names the part "Landing Gear".
int PartIndex(const std::string& name) {
  for (int i = 0; i < 3; ++i)
    if (name == Parts[i].Name) return i;
  return -1;
}

// Engine 1..4 whose block holds variable `id`; 0 for any other id.
uint32_t EngineOfVariable(uint32_t id) {
  if (id < EngineVariableBase) return 0;
  const uint32_t offset = id - EngineVariableBase;
  // Divides to find the block and checks the remainder to find the slot within it. An id one
  // stride plus one slot past EngineVariableBase gives engine 2, as long as that slot is below
  // EngineVariablesPerBlock.
  const uint32_t engine = offset / EngineVariableStride + 1;
  if (engine > EngineCount || offset % EngineVariableStride >= EngineVariablesPerBlock) return 0;
  return engine;
}

// The text inside NAME(...) of a trace line; empty when absent.
std::string Field(const std::string& line, const std::string& name) {
  // Uses the first NAME( found and stops at the first ')'. For "PART(Flaps) x", Field(line,
  // "PART") gives "Flaps".
  const size_t open = line.find(name + "(");
  if (open == std::string::npos) return "";
  const size_t start = open + name.size() + 1;
  const size_t close = line.find(')', start);
  return close == std::string::npos ? "" : line.substr(start, close - start);
}

bool IsHexDigit(char c) {
  // '.' counts too, so a decimal such as 231.4 forms one run.
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || c == '.';
}

// A trace line with its numbers blanked after the message code, so that the
// same line with another reading folds with the one before.
std::string TraceShape(const std::string& line) {
  // Up to the first 8 characters are copied unchanged, so the digits in the message code are never
  // blanked.
  const size_t codeLength = std::min<size_t>(8, line.size());
  std::string shape = line.substr(0, codeLength);
  size_t i = codeLength;
  while (i < line.size()) {
    size_t end = i;
    bool digit = false;
    for (; end < line.size() && IsHexDigit(line[end]); ++end)
      digit = digit || (line[end] >= '0' && line[end] <= '9');
    if (end == i) {
      shape += line[i++];
      continue;
    }
    // A run that holds a digit becomes '#'. A run made only of hex letters stays as it is. So
    // "CAFE T(231.4)" becomes "CAFE T(#)".
    shape += digit ? std::string("#") : line.substr(i, end - i);
    i = end;
  }
  return shape;
}

const char* AirframeCause(const std::string& message) {
  if (message == "Maximum Gs exceeded") return "G max";
  if (message == "Minimum Gs exceeded") return "G min";
  if (message == "Maximum speed exceeded") return "overspeed";
  return nullptr;
}

}  // namespace

Timeline::Timeline(const TimelineOptions& options) : options_(options) {}

void Timeline::AddPass(uint32_t flightMs, RecordView records) {
  // pass_ is 1 on the first pass. lastEngineRead_ and lastAirframeCause_ are reset, so attribution
  // never carries over from one pass to the next.
  ++pass_;
  ms_ = flightMs;
  lastEngineRead_ = 0;
  lastAirframeCause_.clear();
  for (size_t i = 0; i < records.size(); ++i) {
    const HostRecord& record = records[i];
    switch (record.Kind) {
      case RecordKind::Call:
        OnCall(records, i);
        break;
      case RecordKind::Trace: {
        // The module's text may hold several lines.
        const std::string& text = record.Text;
        size_t start = 0;
        while (start < text.size()) {
          size_t end = text.find('\n', start);
          // A trailing newline adds no empty line, but a blank line in the middle reaches OnTrace
          // as an empty string.
          if (end == std::string::npos) end = text.size();
          OnTrace(text.substr(start, end - start));
          start = end + 1;
        }
        break;
      }
      case RecordKind::Flag: {
        // The value is part of the key, so flags with different values never fold together.
        const std::string text = "AirframeFailed=" + std::to_string(record.Value);
        AddEntry(EntryKind::Flag, "FLAG " + text, text);
        // The cause comes from an airframe pilot message earlier in the same pass; without one the
        // label is "airframe". The spell name is always "airframe".
        Failure("airframe", lastAirframeCause_.empty() ? "airframe" : lastAirframeCause_);
        break;
      }
      case RecordKind::Warning:
        AddEntry(EntryKind::Event, RecordText(record), RecordText(record));
        break;
      case RecordKind::Slot:
        break;  // start-up and shutdown; not part of the flight
    }
  }
}

void Timeline::Finish(uint32_t endMs) {
  for (CutSpan& span : cuts_)
    if (span.ToMs == UINT32_MAX) span.ToMs = endMs;
}

void Timeline::AddEntry(EntryKind kind, const std::string& key, const std::string& text) {
  auto fold = folds_.find(key);
  // Folds when the key was seen on this pass or the one before. Seen on pass 5, it folds on pass
  // 6, but on pass 7 it starts a new entry, and folds_ then points to that new entry.
  if (fold != folds_.end() && fold->second.LastPass + 1 >= pass_) {
    TimelineEntry& entry = entries_[fold->second.Entry];
    entry.Count += 1;
    entry.EndMs = ms_;
    fold->second.LastPass = pass_;
    return;
  }
  entries_.push_back(TimelineEntry{ms_, ms_, kind, text, 1});
  folds_[key] = Fold{entries_.size() - 1, pass_};
}

void Timeline::Failure(const std::string& name, const std::string& label) {
  Spell& spell = spells_[name];
  if (spell.Tally.Notifications == 0) spell.Tally.FirstMs = ms_;
  // Repeats within one pass count once. A report on the next pass extends the current span. A gap
  // starts a new spell and a new span. Reports on passes 10, 11 and 13 give Times 2, Notifications
  // 3, and the spans 10–11 and 13–13.
  if (spell.Tally.Notifications == 0 || spell.LastPass != pass_) {
    if (spell.Tally.Notifications == 0 || spell.LastPass + 1 != pass_) {
      spell.Tally.Times += 1;
      spell.Span = spans_.size();
      spans_.push_back(FailureSpan{name, ms_, ms_});
    }
    spans_[spell.Span].ToMs = ms_;
    spell.Tally.Notifications += 1;
    spell.LastPass = pass_;
  }
  auto seen = markPasses_.find(label);
  // Marks are kept per label, not per failure name. A new mark is added when the label is new or
  // was last seen two or more passes ago.
  if (seen == markPasses_.end() || seen->second + 1 < pass_) marks_.push_back({ms_, label});
  markPasses_[label] = pass_;
}

void Timeline::OnCall(RecordView records, size_t index) {
  const HostRecord& call = records[index];
  switch (call.Routine) {
    case HostRoutine::ReadVariable:
      // Reading a variable outside the engine blocks sets this to 0, which leaves later engine
      // messages unattributed.
      lastEngineRead_ = EngineOfVariable(call.Args[0].Number);
      return;
    case HostRoutine::ShowMessage:
      OnMessage(records, index);
      return;
    case HostRoutine::SendEvent:
      OnEvent(call.Args[0], call.Args[1]);
      return;
    default:
      return;
  }
}

void Timeline::OnMessage(RecordView records, size_t index) {
  const HostArg& text = records[index].Args[0];
  const std::string message = text.Kind == ArgKind::Text ? text.Text : RenderArg(text);
  std::string shown = message;
  const std::string engine = "engine " + std::to_string(lastEngineRead_);
  // Without an engine read earlier in the pass, an engine message records no failure and becomes
  // only a pilot entry.
  if (message == "Your engine is overheating" && lastEngineRead_ != 0) {
    shown += "  [" + engine + "]";
    Failure(engine + " overheat", engine + " overheat");
  } else if (message == "Your engine has seized" && lastEngineRead_ != 0) {
    shown += "  [" + engine + "]";
    Failure(engine + " seizure", engine + " seized");
  } else if (message == "The [part] is jammed") {
    // The module traces which part right after the message.
    const bool traced = index + 1 < records.size() &&
                        records[index + 1].Kind == RecordKind::Trace &&
                        records[index + 1].Text.compare(0, 7, "KSV014I") == 0;
    const std::string part = traced ? Field(records[index + 1].Text, "PART") : "";
    if (!part.empty()) {
      shown += "  [" + part + "]";
      Failure(part + " jam", part + " jammed");
    } else {
      // Summary lists this generic name only when it occurred.
      Failure("jam of a part", "jammed");
    }
  } else if (const char* cause = AirframeCause(message)) {
    // Only the cause is stored here; the airframe failure is counted when the Flag record arrives.
    lastAirframeCause_ = cause;
  }
  // The key includes the attribution, so the same message about two engines makes two separate
  // entries.
  AddEntry(EntryKind::Pilot, "PILOT " + shown, shown);
}

void Timeline::OnEvent(const HostArg& eventArg, const HostArg& valueArg) {
  const uint32_t event = eventArg.Number;
  const uint32_t value = valueArg.Number;
  if (event >= EngineRunEventBase && event < EngineRunEventBase + EngineCount) {
    OnEngineRun(event - EngineRunEventBase + 1, value != 0);
    return;
  }
  for (int i = 0; i < 3; ++i) {
    if (event != Parts[i].EventId) continue;
    std::string text = std::string(Parts[i].Name) + " held at " + std::to_string(value);
    // partCondition_ keeps the last condition the trace reported for that part, even from earlier
    // passes.
    if (options_.TraceCaptured && !partCondition_[i].empty())
      text += " (" + partCondition_[i] + ")";
    AddEntry(EntryKind::Event, "EVENT " + text, text);
    return;
  }
  // The value is part of the key, so each value of an unknown event gets its own entry.
  const std::string text = "event " + RenderArg(eventArg) + " value " + RenderArg(valueArg);
  AddEntry(EntryKind::Event, "EVENT " + text, text);
}

void Timeline::OnEngineRun(uint32_t engine, bool running) {
  bool& state = running_[engine - 1];
  // running_ starts true for every engine, so a run event saying "running" makes no entry; only a
  // change of state does.
  if (state == running) return;
  state = running;
  const std::string name = "engine " + std::to_string(engine);
  if (running) {
    // A restart closes every open cut for this engine, each at the current time.
    for (CutSpan& span : cuts_)
      if (span.Engine == engine && span.ToMs == UINT32_MAX) span.ToMs = ms_;
    AddEntry(EntryKind::Event, "EVENT " + name + " restarted", name + " restarted");
    return;
  }
  cuts_.push_back(CutSpan{engine, ms_, UINT32_MAX});
  // Counts as seized if the engine had any seizure spell earlier in the flight.
  const bool seized = spells_.count(name + " seizure") != 0;
  const std::string text = name + (seized ? " cut (seized)" : " cut");
  AddEntry(EntryKind::Event, "EVENT " + text, text);
}

void Timeline::OnTrace(const std::string& line) {
  // A KSV014I line only records the part's condition, because the jam is counted from the pilot
  // message. A KSV013I line also counts a break, and only when the part name is known.
  if (line.compare(0, 7, "KSV014I") == 0 || line.compare(0, 7, "KSV013I") == 0) {
    const bool broken = line.compare(0, 7, "KSV013I") == 0;
    const std::string part = Field(line, "PART");
    const int index = PartIndex(part);
    if (index >= 0) partCondition_[index] = broken ? "broken" : "jammed";
    if (broken && index >= 0) Failure(part + " break", part + " broken");
  }
  // The key is the line's shape, so lines differing only in their numbers fold together. The entry
  // keeps the text of the first line.
  if (options_.ShowTrace) AddEntry(EntryKind::Trace, "TRACE " + TraceShape(line), line);
}

std::vector<FailureTally> Timeline::Summary() const {
  std::vector<std::string> names = {"airframe"};
  // An EngineCount outside 1 to hostid::EngineCount produces no engine rows. With 0, the summary
  // holds the airframe row and the six part rows.
  if (options_.EngineCount >= 1 && options_.EngineCount <= hostid::EngineCount) {
    for (uint32_t n = 1; n <= options_.EngineCount; ++n) {
      names.push_back("engine " + std::to_string(n) + " overheat");
      names.push_back("engine " + std::to_string(n) + " seizure");
    }
  }
  for (const PartEvent& part : Parts) {
    names.push_back(std::string(part.Name) + " jam");
    names.push_back(std::string(part.Name) + " break");
  }
  if (spells_.count("jam of a part")) names.push_back("jam of a part");

  std::vector<FailureTally> summary;
  for (const std::string& name : names) {
    auto spell = spells_.find(name);
    // A failure that never occurred gets a zeroed tally with only its name filled in.
    FailureTally tally = spell != spells_.end() ? spell->second.Tally : FailureTally{};
    tally.Name = name;
    const bool partRow = name.rfind("Flaps", 0) == 0 || name.rfind("Landing Gear", 0) == 0 ||
                         name.rfind("Dive Brakes", 0) == 0;
    // Both jam and break rows of a part are marked unobservable when the trace is off.
    if (partRow && !options_.TraceCaptured) tally.Observable = false;
    summary.push_back(tally);
  }
  return summary;
}

const char* KindName(EntryKind kind) {
  switch (kind) {
    case EntryKind::Pilot: return "PILOT";
    case EntryKind::Event: return "EVENT";
    case EntryKind::Flag: return "FLAG";
    case EntryKind::Trace: return "TRACE";
  }
  // Reached only for a value outside the four enumerators.
  return "";
}

}  // namespace simhost
