// FlightJsonWriter. Part of the simulated host's reports (simhost.exe and
// the native tests).
#include "simhost/report/flight_json.h"

#include "simhost/report/text_report.h"

namespace simhost {

nlohmann::ordered_json ArgumentJson(const HostArg& arg) {
  switch (arg.Kind) {
    case ArgKind::Decimal:
    case ArgKind::Hex: return arg.Number;
    case ArgKind::Text: return arg.Text;
    case ArgKind::Null: return nullptr;
    case ArgKind::Address: return {{"address", arg.Text}};
    case ArgKind::Variable: return {{"variable", arg.Number}};
  }
  return nullptr;
}

FlightJsonWriter::FlightJsonWriter(std::ostream& out, const nlohmann::ordered_json& about)
    : out_(out) {
  out_ << "{\n";
  for (auto field = about.begin(); field != about.end(); ++field)
    out_ << nlohmann::ordered_json(field.key()).dump() << ": " << field.value().dump() << ",\n";
  out_ << "\"calls\": [";
}

void FlightJsonWriter::AddPass(uint32_t flightMs, const std::vector<HostRecord>& records) {
  for (const HostRecord& record : records) {
    if (record.Kind != RecordKind::Call) continue;
    nlohmann::ordered_json args = nlohmann::ordered_json::array();
    for (size_t i = 0; i < record.ArgCount; ++i) args.push_back(ArgumentJson(record.Args[i]));
    const nlohmann::ordered_json call = {{"time", FlightTime(flightMs)},
                                         {"ms", flightMs},
                                         {"tick", record.Tick},
                                         {"routine", RoutineName(record.Routine)},
                                         {"args", args}};
    out_ << (firstCall_ ? "\n" : ",\n") << call.dump();
    firstCall_ = false;
  }
}

void FlightJsonWriter::Finish(const Timeline& timeline) {
  nlohmann::ordered_json entries = nlohmann::ordered_json::array();
  for (const TimelineEntry& entry : timeline.Entries()) {
    entries.push_back({{"time", FlightTime(entry.StartMs)},
                       {"ms", entry.StartMs},
                       {"kind", KindName(entry.Kind)},
                       {"text", entry.Text},
                       {"count", entry.Count},
                       {"untilMs", entry.EndMs}});
  }
  nlohmann::ordered_json summary = nlohmann::ordered_json::array();
  for (const FailureTally& tally : timeline.Summary()) {
    nlohmann::ordered_json row = {{"failure", tally.Name},
                                  {"observable", tally.Observable},
                                  {"times", tally.Times},
                                  {"notifications", tally.Notifications}};
    row["firstMs"] =
        tally.Times ? nlohmann::ordered_json(tally.FirstMs) : nlohmann::ordered_json(nullptr);
    summary.push_back(row);
  }
  out_ << "\n],\n\"timeline\": " << entries.dump() << ",\n\"summary\": " << summary.dump()
       << "\n}\n";
}

}  // namespace simhost
