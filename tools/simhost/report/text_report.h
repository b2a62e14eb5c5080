// The replay's text report: flight times as people read them, the timeline
// one line per entry, and the failure summary. Part of the simulated host's
// reports (simhost.exe and the native tests).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "simhost/replay/timeline.h"
#include "simhost/report/margins.h"

namespace simhost {

// Flight time as mm:ss.mmm, and as h:mm:ss.mmm from the first hour on.
std::string FlightTime(uint32_t ms);
// A time-axis label: m:ss, or h:mm:ss when the axis passes an hour
// (`endMs` is the axis's end), so that every label of one axis has one form.
std::string AxisTime(uint32_t ms, uint32_t endMs);

// One line per entry: time, kind, text, and for a folded entry how many times
// and until when.
std::string RenderTimeline(const std::vector<TimelineEntry>& entries);
// A failure's first time and how often ("first 02:21.167, 1 time (on 235
// notifications)"), "none", or why it cannot be seen.
std::string TallyText(const FailureTally& tally);
// One line per failure: its name and TallyText.
std::string RenderSummary(const std::vector<FailureTally>& summary);

// A short rendering of a value for people: 9, -4.5, 520.008 (six digits).
std::string ShortNumber(double value);
// The short form of a setting's unit: "g", "F", or "" for the airspeed unit.
std::string ShortUnit(const std::string& unit);
// "18 beyond (3.9%)", "0.6 to spare (6.7%)", "at the limit".
std::string MarginText(const LimitMargin& margin);
// Why a limit has no peak: "never judged: only while out beyond 8000".
std::string NotJudgedText(const LimitMargin& margin);
// What was judged and how: the notifications judged and not, readings left
// out, engines not monitored, how the time beyond counts; or that the
// models are off.
std::vector<std::string> MarginNotes(const MarginTracker& margins, uint32_t engineCount);
// One line per limit: the limit, the peak and when, the margin, the time
// beyond; then what was judged. `engineCount` is the host's.
std::string RenderMargins(const MarginTracker& margins, uint32_t engineCount);

}  // namespace simhost
