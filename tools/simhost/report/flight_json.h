// FlightJsonWriter: the replay's --json file. Starts with what was flown and
// the limits in effect with where each came from; with --calls streams every
// host call the module made, pass by pass, as it happens (nothing of it is
// held); ends with the margins, the failure summary and the timeline. Part
// of the simulated host's reports (simhost.exe and the native tests).
//
// Document: { ...the fields given at the start..., "configuration": {...},
// "limits": [...], ["calls": [ {"time": "mm:ss.mmm", "ms": N, "tick": N,
// "routine": NAME, "args": [...]}, ... ],] "margins": {...}, "summary":
// [...], "timeline": [...], "flown": {...} }. An argument is a JSON number
// for a number, a string for a text the module passed, null for a null
// pointer, {"address": NAME} for any other pointer (by the host's name for
// it) and {"variable": ID} for a variable record.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "simhost/host/host_log.h"
#include "simhost/replay/timeline.h"
#include "simhost/report/flight_recording.h"
#include "simhost/report/margins.h"
#include "simhost/settings/aircraft_settings.h"

namespace simhost {

// One argument of a host call as JSON, by its type.
nlohmann::ordered_json ArgumentJson(const HostArg& arg);

// A JSON value as text. Texts from the host's side (paths in the system's
// code page, a module's messages) need not be UTF-8: a byte that is not
// becomes U+FFFD instead of stopping the program.
std::string JsonText(const nlohmann::ordered_json& value);
// Each of the 24 settings: section, key, unit, the value held, its source
// ("file", "absent", "unscannable"), and the file's line and text.
nlohmann::ordered_json LimitsJson(const AircraftSettings& settings);
// Every margin, with what was judged (MarginTracker).
nlohmann::ordered_json MarginsJson(const MarginTracker& margins);
nlohmann::ordered_json SummaryJson(const std::vector<FailureTally>& summary);
nlohmann::ordered_json TimelineJson(const std::vector<TimelineEntry>& entries);

class FlightJsonWriter {
 public:
  // Starts the document; `about` is an object whose fields come first. With
  // `calls`, the host calls follow as the passes come.
  FlightJsonWriter(std::ostream& out, const nlohmann::ordered_json& about,
                   const AircraftSettings& settings, bool calls);
  FlightJsonWriter(const FlightJsonWriter&) = delete;
  FlightJsonWriter& operator=(const FlightJsonWriter&) = delete;

  // The calls among one pass's records (a PassSink); nothing without calls.
  void AddPass(uint32_t flightMs, RecordView records);
  // Closes the calls and ends the document.
  void Finish(const FlightReport& report);

 private:
  std::ostream& out_;
  bool calls_;
  bool firstCall_ = true;
};

}  // namespace simhost
