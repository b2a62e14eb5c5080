// RunReplayCommand. Part of simhost.exe's program layer (Windows only).
#include "simhost/program/replay_command.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>

#include "simhost/host/module_call.h"
#include "simhost/host/simulated_host.h"
#include "simhost/program/exit_status.h"
#include "simhost/program/module_session.h"
#include "simhost/replay/flight.h"
#include "simhost/replay/replay.h"
#include "simhost/replay/timeline.h"
#include "simhost/report/flight_html.h"
#include "simhost/report/flight_json.h"
#include "simhost/report/flight_recording.h"
#include "simhost/report/flight_svg.h"
#include "simhost/report/log_readings.h"
#include "simhost/report/text_report.h"
#include "simhost/settings/aircraft_settings.h"
#include "simhost/settings/config_check.h"
#include "simhost/settings/config_report.h"

namespace simhost {
namespace {

// This returns the exit status, so a caller can write `return BadInput(...)`.
int BadInput(const std::string& message) {
  std::fprintf(stderr, "simhost: %s\n", message.c_str());
  return ExitBadInput;
}

// For example, a count of 1 gives "1 engine", while 0 and 2 give "0 engines" and "2 engines".
std::string Plural(unsigned count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The column map, delimiter and skipped rows the options ask for.
bool ReadFormat(const ReplayCommandOptions& options, FlightFormat* format, std::string* problem) {
  // Without --map-file, mapFile stays empty and the format is composed from --map alone.
  MapFile mapFile;
  FlightError error;
  if (!options.MapFile.empty() && !ReadMapFile(options.MapFile, &mapFile, &error)) {
    *problem = error.Text();
    return false;
  }
  return ComposeFlightFormat(mapFile, options.Map, options.Delimiter, options.SkipRows, format,
                             problem);
}

// %g drops trailing zeros, so 18 prints as "18" and 0.5 as "0.5".
std::string Rate(double hz) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", hz);
  return text;
}

// kestovan-check's errors and warnings on the aircraft's Kestovan.cfg, a
// line each, so that no flight is flown on a misread file unnoticed. A
// missing file is already said by the line before.
void PrintConfigFindings(const HostFiles& files, const std::string& aircraft) {
  ConfigCheck check = CheckAircraftFolder(files, aircraft);
  auto& findings = check.Findings;
  // Erase and remove_if drop every NoConfig finding, because the caller has already printed its
  // own line for a missing file.
  findings.erase(std::remove_if(findings.begin(), findings.end(),
                                [](const Finding& f) { return f.Code == FindingCode::NoConfig; }),
                 findings.end());
  std::fputs(RenderFindings(check, Severity::Warning).c_str(), stdout);
}

}  // namespace

std::string DefaultDllPath() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string text = path;
  // Both separators are accepted. For dir\simhost.exe this gives dir\kestovan.dll; with no
  // separator in the path, the bare name stays relative to the current folder.
  const size_t slash = text.find_last_of("\\/");
  return (slash == std::string::npos ? std::string() : text.substr(0, slash + 1)) +
         "kestovan.dll";
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  // This is false both for a missing path and for one that is a file.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

int RunReplayCommand(const ReplayCommandOptions& options) {
  // Everything that can be wrong with the input is found before anything flies.
  std::string problem;
  if (!IsFolder(options.Aircraft)) return BadInput("no such aircraft folder: " + options.Aircraft);
  FlightFormat format;
  if (!ReadFormat(options, &format, &problem)) return BadInput(problem);
  Flight flight;
  FlightError error;
  if (!ReadFlightFile(options.Flight, format, &flight, &error)) return BadInput(error.Text());
  // The output files are opened before the library loads, so an unwritable path is bad input and
  // nothing is flown.
  std::ofstream json, svg, html;
  // Each entry holds references to a path and its stream, so the loop opens the real streams in
  // place.
  const struct {
    const std::string& Path;
    std::ofstream& Stream;
    const char* Option;
  } outputs[] = {{options.Json, json, "--json"}, {options.Svg, svg, "--svg"},
                 {options.Html, html, "--html"}};
  for (const auto& output : outputs) {
    // An empty path means the option was not given. That stream stays closed, and is_open() later
    // decides whether anything is written to it.
    if (output.Path.empty()) continue;
    output.Stream.open(output.Path, std::ios::binary | std::ios::trunc);
    if (!output.Stream)
      return BadInput(std::string("cannot write the ") + output.Option + " file " + output.Path);
  }

  // The host is built before the session, which holds a reference to it. Destruction runs in
  // reverse order, so the library is unloaded before the host goes.
  SimulatedHost host;
  host.Behaviour.ReducedX87 = options.ReducedX87;
  if (options.StrictSse) host.Behaviour.ModuleMxcsr = MxcsrStrict;
  // "on" and "off" become the setting values "1" and "0"; no --debug leaves DebugSetting with no
  // value.
  if (options.Debug == "on") host.Behaviour.DebugSetting = "1";
  if (options.Debug == "off") host.Behaviour.DebugSetting = "0";
  ModuleSession session(host);
  uint32_t loadError = 0;
  if (!session.Load(options.Dll, &loadError)) {
    std::fprintf(stderr, "simhost: the platform refused %s (error %u)\n", options.Dll.c_str(),
                 loadError);
    return ExitRefused;
  }
  if (!session.Bind(&problem)) {
    std::fprintf(stderr, "simhost: %s\n", problem.c_str());
    return ExitBroken;
  }

  // The settings are read through host.Files, the same place the host's ProbeFile and
  // ReadFileSetting look.
  const AircraftSettings settings = ReadAircraftSettings(host.Files, options.Aircraft);
  std::printf("replay of %s with %s: %s, %s notifications per second\n", options.Flight.c_str(),
              options.Aircraft.c_str(), Plural(options.Engines, "engine", "engines").c_str(),
              Rate(options.RateHz).c_str());
  if (!settings.Found)
    std::printf("no Kestovan.cfg in %s: the failure models stay off\n", options.Aircraft.c_str());
  PrintConfigFindings(host.Files, options.Aircraft);
  std::printf("%s", RenderLogWarnings(flight).c_str());

  TimelineOptions timelineOptions;
  // Trace is shown only when --debug is on. It counts as captured unless --debug is off, because
  // with no value the module still traces.
  timelineOptions.ShowTrace = options.Debug == "on";
  timelineOptions.TraceCaptured = options.Debug != "off";
  timelineOptions.EngineCount = options.Engines;
  Timeline timeline(timelineOptions);
  FlightRecording recording(settings, options.Engines);
  std::unique_ptr<FlightJsonWriter> writer;
  if (json.is_open()) {
    writer = std::make_unique<FlightJsonWriter>(
        json,
        nlohmann::ordered_json{{"flight", options.Flight},
                               {"aircraft", options.Aircraft},
                               {"engines", options.Engines},
                               {"rateHz", options.RateHz},
                               {"startTick", options.StartTick},
                               {"debug", options.Debug.empty() ? "no value" : options.Debug}},
        settings, options.Calls);
  }

  ReplayOptions replay;
  replay.Aircraft = options.Aircraft;
  // The cast cannot truncate, since the option's range check keeps Engines between 0 and 65535.
  replay.Engines = static_cast<uint16_t>(options.Engines);
  replay.RateHz = options.RateHz;
  replay.StartTick = options.StartTick;
  // RunReplay calls the lambda once per pass. The timeline, the recording and any JSON writer each
  // receive the same pass records, and the recording only gets passes that carry a sample.
  const ReplayStats stats = RunReplay(
      host, session.Exports(), flight, replay,
      [&](const ReplayPass& pass) {
        timeline.AddPass(pass.FlightMs, pass.Records);
        if (pass.Sample) recording.AddSample(pass.FlightMs, *pass.Sample);
        if (writer) writer->AddPass(pass.FlightMs, pass.Records);
      });
  // Both are finished with the total flight time from the stats, before any of their results are
  // rendered.
  timeline.Finish(stats.FlightMs);
  recording.Finish(stats.FlightMs);
  // Once the flight is over the library is unloaded. Everything printed below comes from the
  // timeline, the recording and the flight.
  session.Unload();

  const std::string entries = RenderTimeline(timeline.Entries());
  std::printf("\ntimeline\n%s", entries.empty() ? "(the module did nothing to show)\n" : entries.c_str());
  std::printf("\nsummary\n%s", RenderSummary(timeline.Summary()).c_str());
  std::printf("\nmargins\n%s", RenderMargins(recording.Margins(), options.Engines).c_str());
  std::printf("\nflew %s of flight: %u monitor notifications\n", FlightTime(stats.FlightMs).c_str(),
              stats.MonitorNotifications);
  const std::string readings = RenderLogReadings(flight);
  if (!readings.empty()) std::printf("\n%s", readings.c_str());
  // FlightProblem is non-empty when rereading the flight file failed during the replay; that is
  // reported as a warning and the exit status stays 0.
  if (!stats.FlightProblem.empty())
    std::printf("warning: reading the flight again failed, the rest held its last row: %s\n",
                stats.FlightProblem.c_str());

  const FlightReport report{options.Flight, options.Aircraft, options.Engines, options.RateHz,
                            flight,         settings,         timeline,        recording};
  if (writer) {
    // The writer finishes its JSON before the stream is closed.
    writer->Finish(report);
    json.close();
    std::printf("%s written to %s\n", options.Calls ? "report and host calls" : "report",
                options.Json.c_str());
  }
  if (svg.is_open()) {
    svg << RenderFlightSvg(report);
    svg.close();
    std::printf("picture written to %s\n", options.Svg.c_str());
  }
  if (html.is_open()) {
    html << RenderFlightHtml(report);
    html.close();
    std::printf("page written to %s\n", options.Html.c_str());
  }
  // stdout is flushed explicitly before main returns the status.
  std::fflush(stdout);
  return 0;
}

}  // namespace simhost
