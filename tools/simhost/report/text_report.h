// The replay's text report: flight times as people read them, the timeline
// one line per entry, and the failure summary. Part of the simulated host's
// reports (simhost.exe and the native tests).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "simhost/replay/timeline.h"

namespace simhost {

// Flight time as mm:ss.mmm (minutes run on past 59).
std::string FlightTime(uint32_t ms);

// One line per entry: time, kind, text, and for a folded entry how many times
// and until when.
std::string RenderTimeline(const std::vector<TimelineEntry>& entries);
// One line per failure: its name, the first time and how often, or "none".
std::string RenderSummary(const std::vector<FailureTally>& summary);

}  // namespace simhost
