// FlightJsonWriter: the replay's --json file. Streams every host call the
// module made, with its flight time, tick count and arguments, pass by pass,
// then closes the document with the timeline and the summary. Part of the
// simulated host's reports (simhost.exe and the native tests).
//
// Document: { ...the fields given at the start..., "calls": [ {"time":
// "mm:ss.mmm", "ms": N, "tick": N, "routine": NAME, "args": [...]}, ... ],
// "timeline": [...], "summary": [...] }. An argument is a JSON number for a
// number, a string for a text the module passed, null for a null pointer,
// {"address": NAME} for any other pointer (by the host's name for it) and
// {"variable": ID} for a variable record.
#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include <nlohmann/json.hpp>

#include "simhost/host/host_log.h"
#include "simhost/replay/timeline.h"

namespace simhost {

// One argument of a host call as JSON, by its type.
nlohmann::ordered_json ArgumentJson(const HostArg& arg);

class FlightJsonWriter {
 public:
  // Starts the document; `about` is an object whose fields come first.
  FlightJsonWriter(std::ostream& out, const nlohmann::ordered_json& about);
  FlightJsonWriter(const FlightJsonWriter&) = delete;
  FlightJsonWriter& operator=(const FlightJsonWriter&) = delete;

  // The calls among one pass's records (a PassSink).
  void AddPass(uint32_t flightMs, const std::vector<HostRecord>& records);
  // Closes the calls and ends the document.
  void Finish(const Timeline& timeline);

 private:
  std::ostream& out_;
  bool firstCall_ = true;
};

}  // namespace simhost
