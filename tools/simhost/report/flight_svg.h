// RenderFlightSvg: the replay's --svg picture. One self-contained SVG of the
// flight against flight time, drawn from what the host gave the module
// (FlightRecording), never from the flight file's rows:
//  - load factor with Gmax and Gmin; airspeed with Vmax, and each part's
//    ActivationSpeed and BreakSpeed where the module judged them (while the
//    part was out beyond the threshold);
//  - one panel per monitored engine: its three temperatures, their limits,
//    the stretches it was cut and from its seizure on;
//  - one lane per part: its raw position, its two thresholds, its jam
//    spells and, from its break on, the break;
//  - a marker with a short label at the start of each failure spell, and the
//    suspended stretches shaded grey;
//  - under the legend, the margins to every limit (MarginTracker).
// Each series is at most a minimum and a maximum per pixel column, so the
// picture's size does not grow with the flight's length and no peak is
// lost. Part of the simulated host's reports (simhost.exe and the native
// tests).
#pragma once

#include <string>

#include "simhost/report/flight_recording.h"

namespace simhost {

std::string RenderFlightSvg(const FlightReport& report);

// Text made safe for XML and HTML character data and attribute values.
std::string XmlEscape(const std::string& text);

}  // namespace simhost
