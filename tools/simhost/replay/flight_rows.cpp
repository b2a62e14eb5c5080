// FlightRowReader. Part of the simulated host's replay (simhost.exe and the
// native tests).
//
// Divisions: the host's ranges; reading records; the two kinds of header;
// one row's cells; time order and rows sharing a time stamp.
#include "simhost/replay/flight_rows.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>

#include "simhost/host/text.h"
#include "simhost/replay/flight.h"

namespace simhost {
namespace {

// NaN marks "no value yet" in first_, last_ and held cells with nothing to hold; every comparison
// with NaN is false, so the code tests it with std::isnan.
constexpr double NoValue = std::numeric_limits<double>::quiet_NaN();

// Uses the stream's default six significant digits, so the tick limit 4294967 prints as
// "4.29497e+06" in messages.
std::string Number(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

// Wraps the text in double quotes as is; a quote inside is not doubled.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// --- The host's ranges --------------------------------------------------

// Why the host's field for the channel cannot hold `value`; "" when it can.
std::string RangeProblem(Channel channel, double value) {
  // Each bounded channel is converted to the host's raw units by multiplying and rounding, and the
  // rounded raw value is compared with the integer bounds of the field. Temperatures and pressures
  // fall to the default case and are never out of range.
  switch (channel) {
    case LoadFactor: {
      const double raw = std::round(value * GLoadRawPerG);
      if (raw < INT16_MIN || raw > INT16_MAX)
        return "is beyond the host's load factor range (-52.5 to 52.5 g)";
      return "";
    }
    case Speed: {
      const double raw = std::round(value * AirspeedRawPerUnit);
      if (raw < 0 || raw > UINT32_MAX) return "is beyond the host's airspeed range (0 to 33554431)";
      return "";
    }
    case FlapsChannel:
    case GearChannel:
    case BrakesChannel: {
      const double raw = std::round(value);
      if (raw < 0 || raw > UINT32_MAX) return "is beyond the host's position range (0 to 4294967295)";
      return "";
    }
    // Suspend is not rounded: 0.5 or 1.0000001 is an error here, although ClampToHost snaps both.
    case SuspendChannel:
      return value == 0.0 || value == 1.0 ? "" : "must be 0 or 1";
    default:
      return "";
  }
}

// The value nearest to `value` that the host's field for the channel holds.
double ClampToHost(Channel channel, double value) {
  // An out-of-range value becomes the bound divided by perUnit, whose raw value is exactly that
  // bound. An in-range value is returned unrounded. With perUnit 1.0, flaps at -3 give 0 and 5e9
  // gives 4294967295.
  const auto clampRaw = [value](double perUnit, double low, double high) {
    const double raw = std::round(value * perUnit);
    if (raw < low) return low / perUnit;
    if (raw > high) return high / perUnit;
    return value;
  };
  switch (channel) {
    case LoadFactor: return clampRaw(GLoadRawPerG, INT16_MIN, INT16_MAX);
    case Speed: return clampRaw(AirspeedRawPerUnit, 0, UINT32_MAX);
    case FlapsChannel:
    case GearChannel:
    case BrakesChannel: return clampRaw(1.0, 0, UINT32_MAX);
    // Snaps to the nearer of 0 and 1, with 0.5 going to 1: 0.3 gives 0, 0.7 gives 1, -2 gives 0
    // and 5 gives 1.
    case SuspendChannel: return value == 0.0 || value == 1.0 ? value : (value < 0.5 ? 0.0 : 1.0);
    default: return value;
  }
}

// The post-increment sees 0 only for the first cell, so FirstLine keeps the first line while Cells
// counts them all.
void Tally(ChannelTally& tally, int line) {
  if (tally.Cells++ == 0) tally.FirstLine = line;
}

const char* KindName(StampKind kind) {
  switch (kind) {
    case StampKind::Seconds: return "seconds";
    case StampKind::ClockTime: return "a clock time";
    default: return "a date and time";
  }
}

}  // namespace

// Both value arrays start as NaN, so no channel has a first or a previous value. The record reader
// splits cells on the format's delimiter.
FlightRowReader::FlightRowReader(std::istream& in, const std::string& file,
                                 const FlightFormat& format,
                                 const std::array<double, ChannelCount>* firstValues)
    : file_(file), format_(format), firstValues_(firstValues), records_(in, format.Delimiter) {
  first_.fill(NoValue);
  last_.fill(NoValue);
}

// Always returns false, so a caller can write `return Fail(...)`.
bool FlightRowReader::Fail(int line, const std::string& message, FlightError* error) const {
  *error = FlightError{file_, line, message};
  return false;
}

// --- Reading records ----------------------------------------------------

// The next record into record_; false at the end or a fault (in `error`).
bool FlightRowReader::NextRecord(FlightError* error) {
  // A record that IsLastRecord read ahead is handed out before any new read, so the look-ahead
  // loses nothing.
  if (haveAhead_) {
    std::swap(record_, ahead_);
    haveAhead_ = false;
    return true;
  }
  if (records_.Next(&record_)) return true;
  // A fault of the record reader becomes an error at the fault's line. Plain end of text leaves an
  // empty Message, which is how callers tell the end from a problem.
  if (!records_.Fault().empty()) return Fail(records_.FaultLine(), records_.Fault(), error);
  *error = FlightError{file_, 0, ""};
  return false;
}

// Whether record_ is the text's last record: reads the one after it ahead.
bool FlightRowReader::IsLastRecord() {
  // Reads ahead only once per record. The current record is last only when nothing follows it and
  // the reader reports no fault.
  if (!haveAhead_) haveAhead_ = records_.Next(&ahead_);
  return !haveAhead_ && records_.Fault().empty();
}

// --- The two kinds of header --------------------------------------------

bool FlightRowReader::ReadHeader(FlightError* error) {
  // HeaderCells is taken before the skipped rows, so it counts the header's own cells.
  if (!(format_.Recorded() ? ReadMappedHeader(error) : ReadOwnHeader(error))) return false;
  readings_.HeaderCells = header_.size();
  for (int skipped = 0; skipped < format_.SkipRows; ++skipped) {
    // Running out of records while skipping is not a failure here: true comes back at plain end of
    // text, and the first Next then reports that no rows exist. A reader fault gives false.
    if (!NextRecord(error)) return error->Message.empty();  // no rows: the caller says so
  }
  return true;
}

// The replay's own names, every cell one.
bool FlightRowReader::ReadOwnHeader(FlightError* error) {
  if (!NextRecord(error)) {
    if (!error->Message.empty()) return false;
    return Fail(std::max(LinesRead(), 1), "no header row: the flight file is empty", error);
  }
  const int line = record_.Line;
  bool hasTime = false;
  for (size_t cell = 0; cell < record_.Cells.size(); ++cell) {
    const std::string& name = record_.Cells[cell];
    const int target = TargetOf(name);
    if (target == NoTarget)
      return Fail(line, "unknown column \"" + name + "\" (known: " + KnownNames() + ")", error);
    // Time is tracked in hasTime and channels in mapped_, so a second cell for the same target, in
    // any case, is an error.
    const bool repeated = target == TimeTarget ? hasTime : mapped_[target];
    if (repeated) return Fail(line, "column \"" + name + "\" appears twice", error);
    if (target == TimeTarget) hasTime = true;
    else mapped_[target] = true;
    // The replay's own file uses every cell, with scale 1 and offset 0.
    uses_.push_back({cell, target, 1.0, 0.0, std::string("column ") + TargetName(target)});
  }
  if (!hasTime) return Fail(line, "no \"time\" column", error);
  header_ = record_.Cells;
  headerLine_ = line;
  return true;
}

namespace {

// How many of the map's columns `cells` holds.
size_t MappedColumnsIn(const std::vector<ColumnMapping>& map, const std::vector<std::string>& cells) {
  // Each map entry counts at most once, even if the header repeats its column (the break).
  // UseMappedHeader reports such a repeat.
  size_t found = 0;
  for (const ColumnMapping& entry : map) {
    for (const std::string& cell : cells) {
      if (EqualsIgnoringCase(cell, entry.Column)) {
        ++found;
        break;
      }
    }
  }
  return found;
}

std::string ColumnList(const std::vector<std::string>& cells) {
  std::string list;
  for (const std::string& cell : cells) list += (list.empty() ? "" : ", ") + Quoted(cell);
  return list;
}

}  // namespace

// The first record with every column of the map; a record above it is a
// recorder's preamble. Without one, the record with the most of them names
// what is missing.
bool FlightRowReader::ReadMappedHeader(FlightError* error) {
  const std::string problem = MapProblem(format_.Map);
  if (!problem.empty()) return Fail(0, problem, error);
  CsvRecord best;
  size_t bestFound = 0;
  // The first record holding every mapped column is taken at once. Otherwise at most
  // MaxPreambleRecords records are looked at.
  for (size_t records = 0; records < MaxPreambleRecords; ++records) {
    if (!NextRecord(error)) {
      if (!error->Message.empty()) return false;
      break;
    }
    const size_t found = MappedColumnsIn(format_.Map, record_.Cells);
    if (found == format_.Map.size()) return UseMappedHeader(record_, error);
    // `best.Line == 0` makes the first record read the best even with no match, so a log that
    // matches nothing still gets a header to name its columns. The strict `>` keeps the earlier
    // record on a tie.
    if (found > bestFound || best.Line == 0) {
      best = record_;
      bestFound = found;
    }
  }
  if (best.Line == 0)
    return Fail(std::max(LinesRead(), 1), "no header row: the log is empty", error);
  // The best partial match always fails in UseMappedHeader at its first missing column, and the
  // message lists the log's columns.
  return UseMappedHeader(best, error);
}

bool FlightRowReader::UseMappedHeader(const CsvRecord& header, FlightError* error) {
  for (const ColumnMapping& entry : format_.Map) {
    // The header's size stands for "not found". A second match is an error that gives both cells
    // counting from 1.
    size_t cell = header.Cells.size();
    for (size_t i = 0; i < header.Cells.size(); ++i) {
      if (!EqualsIgnoringCase(header.Cells[i], entry.Column)) continue;
      if (cell != header.Cells.size())
        return Fail(header.Line,
                    "column " + Quoted(header.Cells[i]) + " appears twice in the header (cells " +
                        std::to_string(cell + 1) + " and " + std::to_string(i + 1) + ")",
                    error);
      cell = i;
    }
    if (cell == header.Cells.size())
      return Fail(header.Line,
                  "no column " + Quoted(entry.Column) + " for " + TargetName(entry.Target) +
                      " (the log's columns: " + ColumnList(header.Cells) + ")",
                  error);
    uses_.push_back({cell, entry.Target, entry.Scale, entry.Offset,
                     "column " + Quoted(header.Cells[cell]) + " (" + TargetName(entry.Target) + ")"});
    // Only channels are marked; the time use is found through uses_.
    if (entry.Target != TimeTarget) mapped_[entry.Target] = true;
  }
  header_ = header.Cells;
  headerLine_ = header.Line;
  return true;
}

// --- One row's cells ----------------------------------------------------

// Whether record_ has the header's cells; `skip` when it is a recorder's
// last record, cut off.
bool FlightRowReader::CheckCellCount(bool* skip, FlightError* error) {
  const size_t cells = record_.Cells.size(), columns = header_.size();
  *skip = false;
  // Only a map's log may end cut off. IsLastRecord reads the next record ahead, which keeps it for
  // NextRecord. A short or unclosed record that is not last falls through to the errors below.
  if (format_.Recorded() && (record_.Unterminated || cells < columns) && IsLastRecord()) {
    readings_.CutOffLine = record_.Line;
    readings_.CutOffCells = cells;
    *skip = true;
    return true;
  }
  if (record_.Unterminated)
    return Fail(record_.Line, "a quoted cell is not closed before the end of the file", error);
  if (cells == columns) return true;
  const std::string counts =
      std::to_string(columns) + " columns in the header, " + std::to_string(cells) + " on this row";
  if (!format_.Recorded()) return Fail(record_.Line, counts, error);
  if (cells < columns)
    return Fail(record_.Line, counts + " (no cell for column " + Quoted(header_[cells]) + ")", error);
  // Extra cells pass only if all are empty. For example "1,2,3," under three columns gives four
  // cells, the last one empty.
  for (size_t i = columns; i < cells; ++i) {
    if (!record_.Cells[i].empty())
      return Fail(record_.Line, counts + " (cell " + std::to_string(i + 1) + " is " +
                                    Quoted(record_.Cells[i]) + ")",
                  error);
  }
  return true;  // empty cells after the last column: a delimiter at the end of each row
}

bool FlightRowReader::ReadTime(const ColumnUse& use, FlightRow* row, FlightError* error) {
  const std::string& text = record_.Cells[use.Cell];
  // Any delimiter other than a comma lets a comma be the decimal point: with ';', "12,5" reads
  // 12.5.
  const bool decimalComma = format_.Delimiter != ',';
  TimeStamp stamp;
  if (!ParseTimeStamp(text, decimalComma, &stamp)) {
    std::string message =
        use.Label + ": " + Quoted(text) + " is not a number of seconds or a clock time (h:mm:ss)";
    // The hint is given only on the first data row of a map's log when no rows are skipped yet,
    // where a units row is the likely cause.
    if (format_.Recorded() && readings_.Rows == 0 && format_.SkipRows == 0)
      message += "; if it is a row of units, --skip-rows 1 skips it";
    return Fail(record_.Line, message, error);
  }
  const bool firstRow = readings_.Rows == 0;
  // The first row fixes the kind, and every later stamp must be of the same kind.
  if (firstRow) kind_ = stamp.Kind;
  if (stamp.Kind != kind_)
    return Fail(record_.Line,
                use.Label + ": " + Quoted(text) + " is " + KindName(stamp.Kind) +
                    ", the first row's is " + KindName(kind_),
                error);
  double absolute = stamp.Seconds;
  // Each later clock time goes to ClockAfter with the row before's absolute time, so clock times
  // run on across midnight.
  if (kind_ == StampKind::ClockTime && !firstRow) absolute = ClockAfter(lastAbsolute_, absolute);
  lastAbsolute_ = absolute;
  const double scaled = absolute * use.Scale + use.Offset;
  if (firstRow) {
    firstScaled_ = scaled;
    readings_.FirstStamp = text;
  }
  // A map's log, and any clock times, count from the first row: a first stamp of 100 s and a stamp
  // of 103.5 s give 3.5. An own file's seconds stay as written.
  const bool fromFirstRow = format_.Recorded() || kind_ != StampKind::Seconds;
  row->Time = fromFirstRow ? scaled - firstScaled_ : scaled;
  return true;
}

bool FlightRowReader::ReadValue(const ColumnUse& use, FlightRow* row, FlightError* error) {
  const Channel channel = static_cast<Channel>(use.Target);
  const std::string& text = record_.Cells[use.Cell];
  double value = 0.0;
  const bool number = ParseDecimal(text, format_.Delimiter != ',', &value);
  if (!format_.Recorded()) {
    // Without a map, a cell that is not a number, or a value beyond the host's range, ends the
    // reading.
    if (!number) return Fail(record_.Line, use.Label + ": " + Quoted(text) + " is not a number", error);
    const std::string problem = RangeProblem(channel, value);
    if (!problem.empty()) return Fail(record_.Line, use.Label + ": " + text + " " + problem, error);
    row->Values[channel] = value;
    return true;
  }
  // The map's scale and offset apply before the finiteness test, so a scale that overflows to
  // infinity is held like an unreadable cell.
  value = value * use.Scale + use.Offset;
  if (!number || !std::isfinite(value)) {
    Tally(readings_.Held[channel], record_.Line);
    const bool before = std::isnan(last_[channel]);
    // A held cell takes the row before's value. Before any such value, it takes the first value
    // from an earlier reading; on a first reading it is NaN.
    row->Values[channel] = !before ? last_[channel] : firstValues_ ? (*firstValues_)[channel] : NoValue;
    return true;
  }
  // The clamped value, not the value as written, becomes last_ and first_, so later held cells
  // repeat what the host can hold.
  const double clamped = ClampToHost(channel, value);
  if (clamped != value) Tally(readings_.Clamped[channel], record_.Line);
  if (std::isnan(first_[channel])) first_[channel] = clamped;
  last_[channel] = clamped;
  row->Values[channel] = clamped;
  return true;
}

// --- Time order and rows sharing a time stamp ---------------------------

bool FlightRowReader::CheckTimeOrder(const FlightRow& row, FlightError* error) {
  // Every row is checked against the tick count's reach, not only the last one.
  if (row.Time > MaxFlightSeconds)
    return Fail(row.Line,
                "time " + Number(row.Time) + " is beyond the tick count's reach (" +
                    Number(MaxFlightSeconds) + " s)",
                error);
  const bool firstRow = readings_.Rows == 0;
  // Only the first row can be negative: later own rows must increase and later map rows may not go
  // back. In a map's log the first row is always 0 after ReadTime.
  if (firstRow && row.Time < 0)
    return Fail(row.Line, "time " + Number(row.Time) + " is negative: a flight starts at 0 or later",
                error);
  if (firstRow) return true;
  // An own file needs strictly increasing time, so equal times are an error. A map allows them as
  // shared stamps and rejects only going back.
  if (!format_.Recorded() && !(row.Time > lastTime_))
    return Fail(row.Line,
                "time " + Number(row.Time) + " does not come after " + Number(lastTime_) +
                    " (line " + std::to_string(lastLine_) + ")",
                error);
  if (format_.Recorded() && row.Time < lastTime_) {
    // The time use is looked up to quote its cell as written in the message.
    const ColumnUse& time = *std::find_if(uses_.begin(), uses_.end(),
                                          [](const ColumnUse& use) { return use.Target == TimeTarget; });
    return Fail(row.Line,
                time.Label + ": " + Quoted(record_.Cells[time.Cell]) + " comes before " +
                    Quoted(lastTimeText_) + " on line " + std::to_string(lastLine_) +
                    ": time runs backwards",
                error);
  }
  return true;
}

// The next data row as written, its time not yet spread.
bool FlightRowReader::ReadRawRow(FlightRow* row, FlightError* error) {
  for (;;) {
    if (!NextRecord(error)) return false;
    bool skip;
    if (!CheckCellCount(&skip, error)) return false;
    if (skip) continue;
    row->Line = record_.Line;
    size_t timeCell = 0;
    for (const ColumnUse& use : uses_) {
      const bool read = use.Target == TimeTarget ? ReadTime(use, row, error) : ReadValue(use, row, error);
      if (!read) return false;
      if (use.Target == TimeTarget) timeCell = use.Cell;
    }
    if (!CheckTimeOrder(*row, error)) return false;
    // These are updated only after the order check passes, so they always describe the last
    // accepted row.
    lastTime_ = row->Time;
    lastTimeText_ = record_.Cells[timeCell];
    lastLine_ = row->Line;
    readings_.Rows += 1;
    return true;
  }
}

// The rows of the next time stamp into group_, spread evenly from it
// towards the next stamp, one second at most.
bool FlightRowReader::FillGroup(FlightError* error) {
  // A row read ahead that ended the previous group opens this one.
  FlightRow first;
  if (havePending_) {
    first = pending_;
    havePending_ = false;
  } else if (!ReadRawRow(&first, error)) {
    return false;
  }
  group_.push_back(first);
  // An own file has strictly increasing times, so each group is one row.
  if (!format_.Recorded()) return true;
  FlightRow next;
  // The loop also ends on a fault or at the end of rows. The empty-Message check below separates
  // these.
  while (ReadRawRow(&next, error)) {
    if (next.Time != first.Time) {
      pending_ = next;
      havePending_ = true;
      break;
    }
    // Bounds the memory held for a single stamp.
    if (group_.size() == MaxRowsPerStamp)
      return Fail(next.Line, "more than " + std::to_string(MaxRowsPerStamp) +
                                 " rows share the time stamp " + Quoted(lastTimeText_),
                  error);
    group_.push_back(next);
  }
  if (!error->Message.empty()) return false;
  const size_t count = group_.size();
  if (count == 1) return true;
  // The span is the gap to the next stamp, at most 1 s, or 1 s at the end. Three rows at 10 before
  // 10.5 give 10, 10.167 and 10.333.
  const double span = havePending_ ? std::min(1.0, pending_.Time - first.Time) : 1.0;
  for (size_t i = 0; i < count; ++i) group_[i].Time = first.Time + span * i / count;
  // Every row of a shared stamp counts, the first one too.
  readings_.SharedStamps += count;
  return true;
}

bool FlightRowReader::Next(FlightRow* row, FlightError* error) {
  *error = FlightError{file_, 0, ""};
  // Error is reset on each call, so an empty Message after false means the rows ended. A new group
  // is read only when the last one has been handed out.
  if (group_.empty() && !FillGroup(error)) return false;
  *row = group_.front();
  group_.pop_front();
  return true;
}

}  // namespace simhost
