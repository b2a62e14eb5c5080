// RenderFlightHtml: the replay's --html page. One self-contained file that a
// browser shows from disk, offline: the charting library (Debian's
// dygraphs), its style and the page's own script are written into it,
// carried inside simhost.exe since its build (no path is read at run time).
//
// The page: the flight and the aircraft; the summary of failures and the
// margins to every limit; the flight against time in panels that share one
// time axis (load factor, airspeed, one per monitored engine, one lane per
// part, as planned by PlanPanels), with zoom, a readout of every panel's
// values under the pointer and a marker at each failure; the limits in
// effect and where each came from; the timeline as a table. The tables are
// plain HTML and read without the script; the data behind the charts is at
// most two points per channel and time bucket (FlightRecording), whatever
// the flight's length. #page-check records script errors and what was drawn
// for the page's own check in a headless browser. Part of the simulated
// host's reports (simhost.exe and the native tests).
#pragma once

#include <string>

#include "simhost/report/flight_recording.h"

namespace simhost {

std::string RenderFlightHtml(const FlightReport& report);

}  // namespace simhost
