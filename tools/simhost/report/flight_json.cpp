// FlightJsonWriter and the JSON of each part of the report. Part of the
// simulated host's reports (simhost.exe and the native tests).
#include "simhost/report/flight_json.h"

#include <cmath>

#include "simhost/report/text_report.h"

namespace simhost {
namespace {

using Json = nlohmann::ordered_json;

// A real, or null where it is not a number (JSON has no NaN).
Json Real(double value) { return std::isnan(value) ? Json(nullptr) : Json(value); }

}  // namespace

std::string JsonText(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Decimal and Hex both come out as the plain JSON number, so the written form is not kept. The
// final null covers any kind the switch does not name.
Json ArgumentJson(const HostArg& arg) {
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

// A line of 0 means the setting has no line in the file, so both "line" and "text" become null. A
// real value that is NaN becomes null through Real.
Json LimitsJson(const AircraftSettings& settings) {
  Json limits = Json::array();
  for (const SettingInEffect& effect : settings.Settings) {
    const bool real = effect.Setting->Type == ksv::SettingType::Real;
    limits.push_back({{"section", effect.Setting->Section},
                      {"key", effect.Setting->Key},
                      {"unit", effect.Setting->Unit},
                      {"value", real ? Real(effect.Real) : Json(effect.Integer)},
                      {"source", SourceName(effect.Source)},
                      {"line", effect.Line == 0 ? Json(nullptr) : Json(effect.Line)},
                      {"text", effect.Line == 0 ? Json(nullptr) : Json(effect.Text)}});
  }
  return limits;
}

// The peak fields (peak, its time and the margins) are null when there is no peak. The counts and
// the time beyond are written in either case. A lower limit is reported as exceeded "below".
Json MarginsJson(const MarginTracker& margins) {
  Json limits = Json::array();
  for (const LimitMargin& margin : margins.Margins()) {
    Json row = {{"subject", margin.Subject},
                {"section", margin.Section},
                {"key", margin.Key},
                {"unit", margin.Unit},
                {"limit", Real(margin.Limit)},
                {"exceeded", margin.Lower ? "below" : "above"},
                {"judgedWhile", margin.JudgedWhile.empty() ? Json(nullptr)
                                                           : Json(margin.JudgedWhile)},
                {"judged", margin.Judged}};
    row["peak"] = margin.HasPeak ? Real(margin.Peak) : Json(nullptr);
    row["peakMs"] = margin.HasPeak ? Json(margin.PeakMs) : Json(nullptr);
    row["peakTime"] = margin.HasPeak ? Json(FlightTime(margin.PeakMs)) : Json(nullptr);
    row["margin"] = margin.HasPeak ? Real(margin.Margin()) : Json(nullptr);
    row["marginPercent"] = margin.HasPeak ? Real(margin.MarginPercent()) : Json(nullptr);
    row["beyondNotifications"] = margin.Beyond;
    row["beyondMs"] = margin.BeyondMs;
    limits.push_back(row);
  }
  return {{"modelsOn", margins.ModelsOn()},
          {"notifications", margins.Notifications()},
          {"suspendedNotifications", margins.SuspendedNotifications()},
          {"ignoredLoadFactorReadings", margins.IgnoredLoadFactors()},
          {"monitoredEngines", margins.MonitoredEngines()},
          {"timeBeyond", "each notification beyond a limit counts until the next notification"},
          {"limits", limits}};
}

// "firstMs" is null for a failure that never happened (Times == 0).
Json SummaryJson(const std::vector<FailureTally>& summary) {
  Json rows = Json::array();
  for (const FailureTally& tally : summary) {
    Json row = {{"failure", tally.Name},
                {"observable", tally.Observable},
                {"times", tally.Times},
                {"notifications", tally.Notifications}};
    row["firstMs"] = tally.Times ? Json(tally.FirstMs) : Json(nullptr);
    rows.push_back(row);
  }
  return rows;
}

// "untilMs" is written for every entry, even when it equals "ms".
Json TimelineJson(const std::vector<TimelineEntry>& entries) {
  Json rows = Json::array();
  for (const TimelineEntry& entry : entries) {
    rows.push_back({{"time", FlightTime(entry.StartMs)},
                    {"ms", entry.StartMs},
                    {"kind", KindName(entry.Kind)},
                    {"text", entry.Text},
                    {"count", entry.Count},
                    {"untilMs", entry.EndMs}});
  }
  return rows;
}

// Each field of `about` is followed by a comma, since more fields always follow. `about` must be
// an object for key() to work. With `calls`, the "calls" array is opened here and left open until
// Finish.
FlightJsonWriter::FlightJsonWriter(std::ostream& out, const Json& about,
                                   const AircraftSettings& settings, bool calls)
    : out_(out), calls_(calls) {
  out_ << "{\n";
  for (auto field = about.begin(); field != about.end(); ++field)
    out_ << JsonText(Json(field.key())) << ": " << JsonText(field.value()) << ",\n";
  const Json configuration = {{"path", settings.ConfigPath}, {"found", settings.Found}};
  out_ << "\"configuration\": " << JsonText(configuration) << ",\n";
  out_ << "\"limits\": " << JsonText(LimitsJson(settings)) << ",\n";
  if (calls_) out_ << "\"calls\": [";
}

// The pass's calls are gathered in one string and written with a single stream insertion. Records
// of any other kind are skipped.
void FlightJsonWriter::AddPass(uint32_t flightMs, RecordView records) {
  if (!calls_) return;
  // One object per call, its fields in a fixed order; written by hand around
  // the arguments' JSON, since a long flight makes millions of calls.
  const std::string head = "{\"time\":\"" + FlightTime(flightMs) + "\",\"ms\":" +
                           std::to_string(flightMs) + ",\"tick\":";
  std::string text;
  for (const HostRecord& record : records) {
    if (record.Kind != RecordKind::Call) continue;
    // firstCall_ carries across passes, so the comma goes before every call except the very first
    // of the flight.
    text += firstCall_ ? "\n" : ",\n";
    firstCall_ = false;
    text += head + std::to_string(record.Tick) + ",\"routine\":\"" + RoutineName(record.Routine) +
            "\",\"args\":[";
    for (size_t i = 0; i < record.ArgCount; ++i) {
      if (i) text += ',';
      text += JsonText(ArgumentJson(record.Args[i]));
    }
    text += "]}";
  }
  out_ << text;
}

void FlightJsonWriter::Finish(const FlightReport& report) {
  // Finish must come once, after the last AddPass. It closes the calls array when one was opened.
  // "flown" is last, without a trailing comma, which ends the object.
  if (calls_) out_ << "\n],\n";
  const MarginTracker& margins = report.Recording.Margins();
  const Json flown = {{"flightMs", report.Recording.EndMs()},
                      {"time", FlightTime(report.Recording.EndMs())},
                      {"monitorNotifications", margins.Notifications()}};
  out_ << "\"margins\": " << JsonText(MarginsJson(margins)) << ",\n";
  out_ << "\"summary\": " << JsonText(SummaryJson(report.Events.Summary())) << ",\n";
  out_ << "\"timeline\": " << JsonText(TimelineJson(report.Events.Entries())) << ",\n";
  out_ << "\"flown\": " << JsonText(flown) << "\n}\n";
}

}  // namespace simhost
