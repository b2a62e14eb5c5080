// How a flight file is laid out: the replay's channels, the column map that
// reads a recorder's log into them, the cell delimiter and the rows under
// the header that are not data. Part of the simulated host's replay
// (simhost.exe and the native tests).
//
// A column map entry, on the command line (--map) or a line of a map file:
//
//   NAME=COLUMN[*SCALE][+OFFSET]
//
// NAME is `time` or a channel name (ignoring ASCII case). COLUMN is a header
// cell of the log as written, matched after trimming blanks and ignoring
// ASCII case; it may be quoted ("E1 CHT1", with "" for a quote inside) and
// must be when it holds a `*`, or a `+` or `-` followed by a number. An
// unquoted COLUMN ends at its first `*`, or else at the first `+` or `-`
// from which the rest of the entry reads as an offset. SCALE and OFFSET are
// plain decimals: the replay takes cell x SCALE + OFFSET (`-OFFSET` is the
// same as `+-OFFSET`). Blanks around each part are ignored.
//
// A map file holds one entry a line; blank lines and lines whose first
// non-blank character is '#' are skipped. Two more lines set how the log is
// read, so that a recorder's map says everything about its logs:
// `skip-rows = N` and `delimiter = D` (D: `,`, `;`, `|` or `tab`).
#pragma once

#include <string>
#include <vector>

namespace simhost {

// The optional columns, in the order the reader names them in messages.
enum Channel : int {
  LoadFactor,                                    // g: load factor
  Speed,                                         // speed: host airspeed unit
  Cht1, Cht2, Cht3, Cht4,                        // cylinder head, degrees F
  Rad1, Rad2, Rad3, Rad4,                        // radiator outlet, degrees F
  Oil1, Oil2, Oil3, Oil4,                        // oil temperature, degrees F
  OilP1, OilP2, OilP3, OilP4,                    // oil pressure, psi
  FlapsChannel, GearChannel, BrakesChannel,      // raw host positions
  SuspendChannel,                                // 0 or 1, steps
  ChannelCount
};

// The column name of a channel ("g", "cht2", "brakes", ...).
const char* ChannelName(Channel channel);

// "time, g, speed, cht1, ..., suspend": every name a flight file or a map
// may use, for messages.
std::string KnownNames();

// A problem with a file the replay reads: the flight, or a map file.
struct FlightError {
  std::string File;
  int Line = 0;  // 0: the file as a whole (it cannot be read)
  std::string Message;
  // "FILE:LINE: MESSAGE", or "FILE: MESSAGE" without a line.
  std::string Text() const;
};

constexpr int TimeTarget = -1;  // ColumnMapping::Target of the time column

// One entry of a column map.
struct ColumnMapping {
  int Target = TimeTarget;  // TimeTarget or a Channel
  std::string Column;       // the log's header cell, trimmed, as the map writes it
  double Scale = 1.0;       // replay value = cell x Scale + Offset
  double Offset = 0.0;
};

constexpr int NoTarget = -2;    // a name that is neither time nor a channel

// The target a name stands for, ignoring ASCII case: TimeTarget for "time",
// a Channel, or NoTarget.
int TargetOf(const std::string& name);
// The name of a mapping's target: "time" or the channel's name.
const char* TargetName(int target);

struct FlightFormat {
  std::vector<ColumnMapping> Map;  // empty: the replay's own column names
  char Delimiter = ',';            // between cells
  int SkipRows = 0;                // rows under the header that are not data (units)

  // A map reads a recorder's log: blank or unreadable cells hold the value
  // before, values beyond the host's fields are clamped, and rows sharing a
  // time stamp are spread within it. Without a map a flight file is held to
  // the replay's own rules and each of these is an error.
  bool Recorded() const { return !Map.empty(); }
};

// Plain decimal only: sign, digits with an optional fraction, an optional
// exponent, nothing else (no blanks, "nan", "inf" or hexadecimal, none of
// which a flight recorder means as a number). With `decimalComma` a comma
// may stand for the point. False when `text` is not such a number or its
// value is not finite.
bool ParseDecimal(const std::string& text, bool decimalComma, double* value);

// Reads one map entry; false with the reason in `problem`.
bool ParseMapEntry(const std::string& text, ColumnMapping* entry, std::string* problem);

// `,`, `;`, `|`, `tab` or a tab character; false for anything else.
bool ParseDelimiter(const std::string& text, char* delimiter);

// Adds `entry` to `map`, in place of an entry for the same target.
void SetMapEntry(std::vector<ColumnMapping>& map, const ColumnMapping& entry);

// What is wrong with a map as a whole ("" when nothing is): it must say
// which column holds the time.
std::string MapProblem(const std::vector<ColumnMapping>& map);

// What a map file says.
struct MapFile {
  std::vector<ColumnMapping> Map;
  int SkipRows = -1;   // -1: the file does not say
  char Delimiter = 0;  // 0: the file does not say
};

// Reads a map file from its text; `file` names it in messages. False with
// the first problem in `error`: a line that is not an entry or a setting, a
// target given twice, a setting given twice.
bool ParseMapFile(const std::string& text, const std::string& file, MapFile* map,
                  FlightError* error);
// The same for a file on disk; a file that cannot be read is an error too.
bool ReadMapFile(const std::string& path, MapFile* map, FlightError* error);

// The format a replay is asked for: the map file's entries and settings,
// the command line's --map entries in place of the file's for the same
// name, its --delimiter ("" for none) and --skip-rows (-1 for none) over
// the file's. Without either, ',' and 0. False with the problem: an entry
// that does not read (named as given), a name given twice on the command
// line, a delimiter not known, or a map without a time column.
bool ComposeFlightFormat(const MapFile& file, const std::vector<std::string>& entries,
                         const std::string& delimiter, int skipRows, FlightFormat* format,
                         std::string* problem);

}  // namespace simhost
