// kestovan-check's findings: what is wrong or doubtful in an aircraft's
// Kestovan.cfg, each with the file's line, a severity and a stable code, next
// to the 24 settings as the module will hold them (aircraft_settings.h). The
// file is found as the host finds it, split by the host's INI reader and
// scanned with the module's own scanner, so that every finding speaks of what
// the module really does. Part of the simulated host's settings layer
// (kestovan-check, simhost.exe and the native tests).
//
// Divisions: the codes and their severities; the thresholds; a finding and a
// checked file; the checks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "simhost/host/host_files.h"
#include "simhost/settings/aircraft_settings.h"

namespace simhost {

// --- Codes -------------------------------------------------------------------------

enum class Severity {
  Error,    // the module will not use what the author wrote
  Warning,  // it will, but most likely not as meant
  Note,     // worth knowing
};

const char* SeverityName(Severity severity);  // "error", "warning", "note"

enum class FindingCode {
  // The file as a whole.
  NoConfig, NearMiss, PathTooLong, Utf16File, ByteOrderMark, NoSettings,
  // Lines the host reads differently from what they seem to say.
  UnknownSection, UnclosedSection, TextAfterSection, UnknownKey, KeyOutsideSection,
  MalformedLine, EmptyValue, DuplicateKey,
  // How a value text scans.
  UnscannableValue, CommaDecimal, FractionIgnored, NumberCut, TrailingText, IntegerWraps,
  RealOverflow, RealUnderflow, RealRounded,
  // Values the module holds as written that are unlikely to be meant.
  FaultTimeNegative, FaultTimeZero, FaultTimeMilliseconds, FaultTimeWraps, FaultCountNegative,
  NegativePosition, GmaxLow, GminHigh, SpeedLimitLow, PercentLike, BreakBeforeJam,
  DefaultValue,
};

struct FindingKind {
  FindingCode Code;
  const char* Name;     // the stable code as printed ("comma-decimal")
  Severity Level;
  std::string Meaning;  // one sentence for --help and the README, with its threshold
};

// Every code, in the order of FindingCode.
const std::vector<FindingKind>& FindingKinds();
const FindingKind& KindOf(FindingCode code);

// --- Thresholds --------------------------------------------------------------------

constexpr uint32_t MillisecondLikeFaultTime = 1000;      // s; a FaultTime from here looks like ms
constexpr uint32_t LargestUnwrappedFaultTime = 4294967;  // s; above it the ms product wraps
constexpr double HighestDoubtfulGmax = 1.0;    // g; a Gmax at or below it fails in level flight
constexpr double LowestDoubtfulGmin = 0.0;     // g; a Gmin at or above it fails on any negative g
constexpr double HighestDoubtfulSpeed = 0.0;   // host airspeed unit; a speed limit at or below it
constexpr uint32_t LargestPercentLikePosition = 100;  // raw; 1..100 looks like a percentage

// --- Findings and checked files ----------------------------------------------------

struct Finding {
  int Line = 0;  // the file's line; 0 for the file or folder as a whole
  FindingCode Code = FindingCode::NoConfig;
  std::string Message;
};

Severity SeverityOf(const Finding& finding);

struct ConfigCheck {
  std::string Path;           // the file checked, or where the host looks in a folder
  bool Readable = true;       // false: the path names neither a folder nor a readable file
  AircraftSettings Settings;  // Found: the file is there and the failure models are on
  std::vector<Finding> Findings;  // by line, the file's own first
};

// --- Checks ------------------------------------------------------------------------

// Checks the configuration text `contents` of the file `path`.
ConfigCheck CheckConfigText(const std::string& path, const std::string& contents);

// Checks what the host finds in the aircraft folder `folder`: the composed
// path and the host's probe; without a file, the folder's near misses.
ConfigCheck CheckAircraftFolder(const HostFiles& files, const std::string& folder);

// `path` is an aircraft folder or a configuration file.
ConfigCheck CheckConfigPath(const HostFiles& files, const std::string& path);

// kestovan-check's exit status: 2 when a path cannot be read at all, 1 with
// an error (or, when `strict`, a warning), else 0.
int CheckExitStatus(const std::vector<ConfigCheck>& checks, bool strict);

}  // namespace simhost
