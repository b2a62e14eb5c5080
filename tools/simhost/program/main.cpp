// simhost.exe: plays the host for the real kestovan.dll under Wine or
// Windows. Without a command it runs one short session (attach, start-up, one
// aircraft load, a few notifications, shutdown) and prints, phase by phase,
// everything the module did. `simhost.exe replay` flies a whole recorded
// flight in virtual time and shows what the module did and when
// (replay_command.h). The same program, built with other version resources,
// plays hosts of other releases for the version gate's tests.
#include <string>

#include <CLI/CLI.hpp>

#include "simhost/program/exit_status.h"
#include "simhost/program/replay_command.h"
#include "simhost/program/session_command.h"

namespace {

// The replay subcommand and the session options use this same help text, so the two --sse-strict
// flags read alike.
constexpr char StrictSseHelp[] =
    "unmask every SSE exception and set flush-to-zero and denormals-are-zero in every call "
    "into the module";

// The replay subcommand's options, into `options`.
CLI::App* AddReplayCommand(CLI::App& app, simhost::ReplayCommandOptions& options) {
  // The subcommand's options are bound straight into `options`, and main learns that it ran
  // through parsed().
  CLI::App* replay = app.add_subcommand(
      "replay",
      "fly a recorded flight (CSV) against kestovan.dll in virtual time and show what the "
      "module did and when");
  // With required(), leaving this out makes parsing fail, and main turns that into ExitBadInput.
  replay->add_option("--aircraft", options.Aircraft, "aircraft folder (its Kestovan.cfg sets the limits)")
      ->required();
  replay->add_option("--flight", options.Flight,
                     "flight file: CSV with a header row; time (s, or clock times h:mm:ss) "
                     "required; optional g, speed, cht1..cht4, rad1..rad4, oil1..oil4 (deg F), "
                     "oilp1..oilp4 (psi), flaps, gear, brakes (raw positions), suspend (0 or 1); "
                     "or a recorder's log read through --map or --map-file")
      ->required();
  // allow_extra_args(false) limits each --map to the value right after it, so each further entry
  // needs its own --map.
  replay->add_option("--map", options.Map,
                     "NAME=COLUMN[*SCALE][+OFFSET], repeatable: the channel NAME (time, g, speed, "
                     "cht1.., ...) is the log's column COLUMN (quoted when it holds blanks) times "
                     "SCALE plus OFFSET. With a map other columns are ignored, time counts from "
                     "the first row, a blank or unreadable cell holds the value before, a value "
                     "beyond the host's field is clamped, rows sharing a time stamp are spread "
                     "evenly within their second, a cut-off last line is skipped, and each is "
                     "counted after the flight")
      ->allow_extra_args(false);
  replay->add_option("--map-file", options.MapFile,
                     "map entries one a line (# comments; also skip-rows = N, delimiter = D); "
                     "--map replaces its entry of the same NAME");
  // The range check rejects a negative count at parse time, before any file is read.
  replay->add_option("--skip-rows", options.SkipRows,
                     "rows under the header that are not data, such as units (default 0)")
      ->check(CLI::Range(0, 1000000));
  replay->add_option("--delimiter", options.Delimiter, "between cells: , ; | or tab (default ,)");
  replay->add_option("--engines", options.Engines, "the aircraft's engine count (default 1)")
      ->check(CLI::Range(0, 65535));
  // The lower bound keeps a zero or negative rate from ever reaching the replay.
  replay->add_option("--rate", options.RateHz, "monitor notifications per second (default 18)")
      ->check(CLI::Range(0.01, 1000.0));
  replay->add_option("--start-tick", options.StartTick,
                     "the module's tick count at flight time 0 (default 0)");
  // IsMember allows only on or off. If the option is absent, options.Debug stays empty, and the
  // host then has no Debug value.
  replay->add_option("--debug", options.Debug,
                     "the host setting Debug: on (trace shown on the timeline) or off; "
                     "default: no value (the module traces, the timeline hides it)")
      ->check(CLI::IsMember({"on", "off"}));
  // The option is kept so that --calls can name it in needs().
  auto* json = replay->add_option(
      "--json", options.Json,
      "write the limits in effect, the margins, the summary and the timeline to FILE (JSON)");
  // needs(json) makes --calls without --json a parse error.
  replay->add_flag("--calls", options.Calls,
                   "also write every host call the module made into the --json file, as it happens")
      ->needs(json);
  replay->add_option("--svg", options.Svg, "draw the flight and its failures into FILE (SVG)");
  replay->add_option("--html", options.Html,
                     "write one self-contained page of the flight to FILE: limits, margins, "
                     "charts with zoom, failures and the timeline");
  replay->add_flag("--x87-24", options.ReducedX87,
                   "hold the x87 at 24-bit precision in every call into the module");
  replay->add_flag("--sse-strict", options.StrictSse, StrictSseHelp);
  replay->add_option("--dll", options.Dll,
                     "the module to load (default: kestovan.dll beside simhost.exe)");
  return replay;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"simhost: plays the host simulator for kestovan.dll"};

  // The default path is set before parsing, so a given --dll overwrites it and an absent one
  // leaves it.
  simhost::ReplayCommandOptions replayOptions;
  replayOptions.Dll = simhost::DefaultDllPath();
  CLI::App* replay = AddReplayCommand(app, replayOptions);

  // These top-level options fill SessionOptions and only matter when no subcommand ran.
  simhost::SessionOptions session;
  session.Dll = simhost::DefaultDllPath();
  app.add_option("--dll", session.Dll, "the module to load (default: kestovan.dll beside simhost.exe)");
  app.add_option("--aircraft", session.Aircraft, "aircraft folder to load after start-up");
  // The option is kept so that count() can tell afterwards whether --debug appeared on the command
  // line at all.
  auto* debug = app.add_option("--debug", session.Debug,
                               "the host setting Debug of section Kestovan (default: no value)");
  app.add_option("--engines", session.Engines, "the aircraft's engine count")
      ->check(CLI::Range(0, 65535));
  app.add_flag("--x87-24", session.ReducedX87,
               "hold the x87 at 24-bit precision in every call into the module");
  app.add_flag("--sse-strict", session.StrictSse, StrictSseHelp);
  app.add_option("--engine-values", session.EngineValue,
                 "every engine variable's host value before the notifications: a number, nan, "
                 "inf or -inf (default 0)");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // --help is a parse "error" with status 0; every real one is bad input.
    return app.exit(error) == 0 ? 0 : simhost::ExitBadInput;
  }
  // Once replay has parsed, its status is the program's status and the top-level session options
  // are not used.
  if (replay->parsed()) return simhost::RunReplayCommand(replayOptions);
  // This is set only after parsing, because count() is filled by parse().
  session.DebugGiven = debug->count() > 0;
  return simhost::RunSession(session);
}
