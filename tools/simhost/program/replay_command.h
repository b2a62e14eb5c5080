// `simhost.exe replay`: the command around the replay's core. Checks the
// input, loads the real kestovan.dll through ModuleSession, prints
// kestovan-check's errors and warnings on the aircraft's Kestovan.cfg, flies
// the flight file and prints the timeline, the summary and the margins, and
// writes the --json, --svg and --html files. Part of simhost.exe's program
// layer (Windows only).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace simhost {

struct ReplayCommandOptions {
  std::string Dll;        // the module to load
  std::string Aircraft;   // aircraft folder
  std::string Flight;     // flight file
  std::vector<std::string> Map;  // --map entries
  std::string MapFile;    // --map-file, or empty
  std::string Delimiter;  // --delimiter, or empty: the map file's, or ','
  int SkipRows = -1;      // --skip-rows; -1: the map file's, or 0
  std::string Debug;      // "on", "off", or empty: the host has no Debug setting
  std::string Json;       // --json file, or empty
  std::string Svg;        // --svg file, or empty
  std::string Html;       // --html file, or empty
  bool Calls = false;     // --calls: every host call into the --json file
  unsigned Engines = 1;   // HostEngineCount
  double RateHz = 18.0;   // monitor notifications per second
  uint32_t StartTick = 0; // tick count at flight time 0
  bool ReducedX87 = false;
  bool StrictSse = false;  // MXCSR unmasked, FTZ and DAZ in every call into the module
};

int RunReplayCommand(const ReplayCommandOptions& options);

// kestovan.dll beside this program.
std::string DefaultDllPath();
bool IsFolder(const std::string& path);

}  // namespace simhost
