// FlightRowReader: the rows of a flight file or a recorder's log, one at a
// time from a stream, in the replay's units and time order, with what was
// held, clamped, spread or cut off on the way. Part of the simulated host's
// replay (simhost.exe and the native tests).
//
// The replay's own flight file (no map): the first record is the header,
// every cell of it a column name (`time` and the channel names, ignoring
// ASCII case); time is seconds from the start (or clock times, counted from
// the first row), strictly increasing; every cell a plain decimal in the
// host's range. Anything else is an error.
//
// A recorder's log (a column map): the header is the first record that
// holds every column the map names, among the first MaxPreambleRecords (a
// recorder's preamble above it is skipped); FlightFormat::SkipRows records
// under it are skipped (a units row); columns the map does not name are
// ignored. Time is seconds or clock times, counted from the first row. Then:
//   - a blank or unreadable cell holds the channel's value from the row
//     before; before the channel's first value, it takes that first value;
//   - a value beyond what the host's field holds is clamped to the nearest
//     one it holds;
//   - rows that share a time stamp (a recorder that stamps whole seconds)
//     are spread evenly from it towards the next stamp, over one second at
//     most: three rows at 10 before a row at 11 fly at 10, 10.333, 10.667;
//   - time running backwards stays an error;
//   - a last record with fewer cells than the header, or one that ends
//     inside a quoted cell, was cut off when the recorder stopped: it is
//     skipped.
// Each is counted (LogReadings). Every other problem is an error naming the
// file, the line and the column.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <istream>
#include <string>
#include <vector>

#include "simhost/replay/csv_records.h"
#include "simhost/replay/flight_format.h"
#include "simhost/replay/time_stamps.h"

namespace simhost {

struct FlightRow {
  double Time;                                // seconds from the start
  int Line;                                   // line in the file, for messages
  std::array<double, ChannelCount> Values{};  // only present channels are meaningful
};

// How often a recorder's log did not give a channel a value the host holds.
struct ChannelTally {
  uint64_t Cells = 0;  // how many cells
  int FirstLine = 0;   // the line of the first
};

// What reading a recorder's log made of its rows as written.
struct LogReadings {
  std::array<ChannelTally, ChannelCount> Held{};     // blank or not a number: the value before kept
  std::array<ChannelTally, ChannelCount> Clamped{};  // beyond the host's field: its nearest value
  std::array<bool, ChannelCount> NoValue{};          // mapped, but no row gives it a value
  uint64_t Rows = 0;          // data rows read
  std::string FirstStamp;     // the first row's time cell as written: flight time 0
  uint64_t SharedStamps = 0;  // rows whose time stamp another row has too, spread within it
  int CutOffLine = 0;         // the last record, cut off and skipped; 0: none
  size_t CutOffCells = 0;     // the cells it had
  size_t HeaderCells = 0;     // the cells of the header
};

constexpr double MaxFlightSeconds = 4294967;  // s: the tick count wraps after 2^32 ms
constexpr size_t MaxPreambleRecords = 100;    // records a recorder may write above its header
constexpr size_t MaxRowsPerStamp = 10000;     // rows sharing one time stamp, held to spread them

class FlightRowReader {
 public:
  // Reads `in`, which must outlive the reader; `file` names it in
  // messages. `firstValues`: each channel's first value in the log, from a
  // reading before (FirstValues()), for held cells before it; null on the
  // first reading, when they read as NaN.
  FlightRowReader(std::istream& in, const std::string& file, const FlightFormat& format,
                  const std::array<double, ChannelCount>* firstValues);

  // Reads the header and the rows to skip under it. False with the problem
  // in `error`.
  bool ReadHeader(FlightError* error);
  // The next row into `row`. False at the end of the rows, and at a
  // problem, which `error` then holds (its Message is empty at the end).
  bool Next(FlightRow* row, FlightError* error);

  int HeaderLine() const { return headerLine_; }
  int LinesRead() const { return records_.LinesRead(); }
  const std::array<bool, ChannelCount>& Mapped() const { return mapped_; }
  const LogReadings& Readings() const { return readings_; }
  // Each channel's first value so far; NaN before it has one.
  const std::array<double, ChannelCount>& FirstValues() const { return first_; }

 private:
  // A column the reader uses: where it is and what it feeds.
  struct ColumnUse {
    size_t Cell;          // index in the record
    int Target;           // TimeTarget or a Channel
    double Scale, Offset;
    std::string Label;    // "column speed", or "column \"IAS\" (speed)" for a map
  };

  bool Fail(int line, const std::string& message, FlightError* error) const;
  bool NextRecord(FlightError* error);
  bool IsLastRecord();
  bool ReadOwnHeader(FlightError* error);
  bool ReadMappedHeader(FlightError* error);
  bool UseMappedHeader(const CsvRecord& header, FlightError* error);
  bool CheckCellCount(bool* skip, FlightError* error);
  bool ReadTime(const ColumnUse& use, FlightRow* row, FlightError* error);
  bool ReadValue(const ColumnUse& use, FlightRow* row, FlightError* error);
  bool CheckTimeOrder(const FlightRow& row, FlightError* error);
  bool ReadRawRow(FlightRow* row, FlightError* error);
  bool FillGroup(FlightError* error);

  const std::string file_;
  const FlightFormat format_;
  const std::array<double, ChannelCount>* firstValues_;
  CsvRecordReader records_;
  CsvRecord record_, ahead_;
  bool haveAhead_ = false;
  int headerLine_ = 0;
  std::vector<std::string> header_;
  std::vector<ColumnUse> uses_;
  std::array<bool, ChannelCount> mapped_{};
  LogReadings readings_;

  // Time: the first row fixes the cell's kind; clock times run on across
  // midnight from the row before.
  StampKind kind_ = StampKind::Seconds;
  double lastAbsolute_ = 0.0;  // the row before's time before scale and shift
  double firstScaled_ = 0.0;   // the first row's time after the map's scale
  double lastTime_ = 0.0;      // the row before's time, as read
  std::string lastTimeText_;
  int lastLine_ = 0;

  std::array<double, ChannelCount> last_{};   // each channel's value on the row before
  std::array<double, ChannelCount> first_{};  // each channel's first value; NaN: none yet

  std::deque<FlightRow> group_;  // rows of one time stamp, spread, to be handed out
  FlightRow pending_{};          // the first row of the next stamp
  bool havePending_ = false;
};

}  // namespace simhost
