// Recorders' logs read through a column map: a table of logs and the rows
// the replay makes of them or the error it stops with; clock times and
// dates; rows that share a time stamp; what was held, clamped and cut off,
// and the account the replay gives of it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "case_names.h"
#include "simhost/replay/flight.h"
#include "simhost/replay/time_stamps.h"
#include "simhost/report/log_readings.h"

namespace {

using simhost::Flight;
using simhost::FlightError;
using simhost::FlightFormat;

// Each text goes through ParseMapEntry in order. A text that fails to parse fails the test with
// the text and the problem, but its entry is still appended, so the map keeps one entry per text.
FlightFormat Format(const std::vector<std::string>& entries, int skipRows = 0,
                    char delimiter = ',') {
  FlightFormat format;
  for (const std::string& text : entries) {
    simhost::ColumnMapping entry;
    std::string problem;
    EXPECT_TRUE(simhost::ParseMapEntry(text, &entry, &problem)) << text << ": " << problem;
    format.Map.push_back(entry);
  }
  format.SkipRows = skipRows;
  format.Delimiter = delimiter;
  return format;
}

// "TIME@LINE channel=value ...; ..." for every row, read again as the replay
// reads it, channels in their order.
std::string RenderRows(const Flight& flight) {
  std::string out;
  // Filled only when VisitFlightRows returns false. The message then replaces the rows, so a
  // failed second reading shows in the EXPECT_EQ difference as the error text.
  FlightError error;
  const bool read = simhost::VisitFlightRows(
      flight,
      [&](const simhost::FlightRow& row) {
        // %g keeps six significant digits, which is why the tables expect 0.333333 for a third of
        // a second and 4.29497e+09 for the clamped 32-bit position.
        char number[32];
        std::snprintf(number, sizeof number, "%g", row.Time);
        out += (out.empty() ? "" : "; ") + std::string(number) + "@" + std::to_string(row.Line);
        // Channels are walked in enum order, not map order, so a case mapping speed before g still
        // renders g first. Channels the flight lacks are skipped entirely, with no empty field.
        for (int c = 0; c < simhost::ChannelCount; ++c) {
          if (!flight.Has(static_cast<simhost::Channel>(c))) continue;
          std::snprintf(number, sizeof number, "%g", row.Values[c]);
          out += std::string(" ") + simhost::ChannelName(static_cast<simhost::Channel>(c)) + "=" +
                 number;
        }
      },
      &error);
  return read ? out : "reading again failed: " + error.Text();
}

// One table row. An empty Error means the log must read and render as Rows; otherwise reading must
// fail with exactly Error.
struct LogCase {
  const char* Name;
  std::string Text;
  std::vector<std::string> Map;  // empty: the replay's own columns
  int SkipRows;
  char Delimiter;
  std::string Rows;   // RenderRows, when the log reads
  std::string Error;  // the whole message, when it does not
};

// gtest prints a parameter with this overload in failure messages and test listings, so only the
// case name appears instead of the whole log text.
void PrintTo(const LogCase& c, std::ostream* os) { *os << c.Name; }

// A case expected to read: Error stays empty, which selects the reading branch of the test.
LogCase Reads(const char* name, std::string text, std::vector<std::string> map, std::string rows,
              int skipRows = 0, char delimiter = ',') {
  return LogCase{name, std::move(text), std::move(map), skipRows, delimiter, std::move(rows), ""};
}

// A case expected to fail. The delimiter is always a comma and Rows stays empty, since only the
// message is compared.
LogCase Refused(const char* name, std::string text, std::vector<std::string> map,
                std::string error, int skipRows = 0) {
  return LogCase{name, std::move(text), std::move(map), skipRows, ',', "", std::move(error)};
}

class LogTest : public ::testing::TestWithParam<LogCase> {};

TEST_P(LogTest, ReadsOrStopsWithTheFileLineAndColumn) {
  const LogCase& c = GetParam();
  Flight flight;
  FlightError error;
  // "log.csv" is the name each error message starts with, followed by ":line" when a line is
  // known.
  const bool read = simhost::ParseFlight(c.Text, "log.csv", Format(c.Map, c.SkipRows, c.Delimiter),
                                         &flight, &error);
  if (c.Error.empty()) {
    ASSERT_TRUE(read) << error.Text();
    EXPECT_EQ(RenderRows(flight), c.Rows);
  } else {
    // The streamed message is evaluated only when the assertion fails, so RenderRows runs only
    // after an unexpected successful read and shows what was read.
    ASSERT_FALSE(read) << RenderRows(flight);
    EXPECT_EQ(error.Text(), c.Error);
  }
}

// Two shared maps: "Time"/"IAS" headers give time and speed, "t"/"v" headers give time and g.
const std::vector<std::string> TimeAndSpeed = {"time=Time", "speed=IAS"};
const std::vector<std::string> TimeAndG = {"time=t", "g=v"};

INSTANTIATE_TEST_SUITE_P(
    Layouts, LogTest,
    ::testing::Values(
        Reads("RecorderLayout",
              "\xEF\xBB\xBF# recorder 2\n# local time\nTime,IAS,NormAc\nhh:mm:ss,kt,g-1\n"
              "10:00:00,100,0\n10:00:01,110,0.5\n",
              {"time=Time", "speed=IAS", "g=NormAc+1"}, "0@5 g=1 speed=100; 1@6 g=1.5 speed=110", 1),
        Reads("QuotedCells",
              "\"Time\",\"Air speed, \"\"IAS\"\"\",Note\n\"0\",\" 120 \",\"a, b\"\n"
              "1,\"130\",\"said \"\"hi\"\"\"\n",
              {"time=Time", "speed=\"Air speed, \"\"IAS\"\"\""}, "0@2 speed=120; 1@3 speed=130"),
        Reads("QuotedHeaderAcrossLines", "Time,\"Indicated\nairspeed\"\n0,100\n2,120\n",
              {"time=Time", "speed=\"indicated\nAIRSPEED\""}, "0@3 speed=100; 2@4 speed=120"),
        Reads("SemicolonsAndDecimalCommas", "Zeit;Fahrt\n0;100,5\n1,5;101\n",
              {"time=Zeit", "speed=Fahrt"}, "0@2 speed=100.5; 1.5@3 speed=101", 0, ';'),
        Reads("TabsBlanksAndAGap", "time\tspeed\tcht1\n 0 \t 100 \t 300\n1\t\t310\n",
              {"time=time", "speed=speed", "cht1=cht1"},
              "0@2 speed=100 cht1=300; 1@3 speed=100 cht1=310", 0, '\t'),
        Reads("DelimiterAtTheEndOfEachRow", "time,g,\n0,1,\n1,2,\n", {"time=time", "g=g"},
              "0@2 g=1; 1@3 g=2"),
        Reads("PreambleWithoutCommentMarks", "Recorder log v3\nSerial,0042\nTIME,IAS\n0,90\n1,95\n",
              TimeAndSpeed, "0@4 speed=90; 1@5 speed=95"),
        Reads("CommentsBlankLinesAndEmptyRecords", "t,v\n0,1\n\n  # note\n,,\n1,2\n", TimeAndG,
              "0@2 g=1; 1@6 g=2"),
        Reads("WindowsLineEnds", "Time,IAS\r\n0,1\r\n1,2\r\n", TimeAndSpeed,
              "0@2 speed=1; 1@3 speed=2"),
        Reads("CutOffLastLine", "time,g,speed\n0,1,100\n1,2,110\n2,3", {"time=time", "g=g", "speed=speed"},
              "0@2 g=1 speed=100; 1@3 g=2 speed=110"),
        Reads("CutOffInsideAQuote", "t,v\n0,1\n1,\"2", TimeAndG, "0@2 g=1"),
        Reads("ScaleAndOffset", "t,NormAc,IAS\n0,0,100\n1,8.5,200\n",
              {"time=t", "g=NormAc+1", "speed = IAS * 1.15"}, "0@2 g=1 speed=115; 1@3 g=9.5 speed=230")),
    testnames::CaseName());

// Times count from the first row: 1000.5 becomes 0. A clock that lands more than 12 hours earlier
// moves to the next day, so 20:00 then 04:00 gives 28800 and a second crossing gives 115200. Rows
// sharing a stamp are spread evenly up to the next stamp. Three at 10:00:00 before 10:00:01 get
// thirds of a second. Two at 10:00:03 with no later stamp share one second, giving 3 and 3.5. Two
// at 0 before 0.2 get 0 and 0.1. Date stamps a day apart add 86400.
INSTANTIATE_TEST_SUITE_P(
    Times, LogTest,
    ::testing::Values(
        Reads("SecondsCountFromTheFirstRow", "t,v\n1000.5,1\n1001.5,2\n", TimeAndG, "0@2 g=1; 1@3 g=2"),
        Reads("MillisecondsScaled", "t,v\n5000,1\n5250,2\n", {"time=t*0.001", "g=v"},
              "0@2 g=1; 0.25@3 g=2"),
        Reads("ClockAcrossMidnight", "Time,IAS\n23:59:59,100\n00:00:01,110\n", TimeAndSpeed,
              "0@2 speed=100; 2@3 speed=110"),
        Reads("ClockAcrossMidnightTwice",
              "Time,IAS\n20:00:00,1\n04:00:00,2\n12:00:00,3\n20:00:00,4\n04:00:00,5\n", TimeAndSpeed,
              "0@2 speed=1; 28800@3 speed=2; 57600@4 speed=3; 86400@5 speed=4; 115200@6 speed=5"),
        Reads("ClockWithFractions", "Time,IAS\n10:00:00.250,1\n10:00:00.750,2\n10:00:01.5,3\n",
              TimeAndSpeed, "0@2 speed=1; 0.5@3 speed=2; 1.25@4 speed=3"),
        Reads("DatesAndClock",
              "Time,IAS\n2031-06-14 23:59:59,1\n2031-06-15T00:00:01Z,2\n2031/06/16 00:00:01,3\n",
              TimeAndSpeed, "0@2 speed=1; 2@3 speed=2; 86402@4 speed=3"),
        Reads("OwnColumnsWithClockTimes", "time,g\n10:00:00,1\n10:00:02,2\n", {}, "0@2 g=1; 2@3 g=2"),
        // A recorder that stamps whole seconds: three rows in one second,
        // then a second skipped, then two rows in the last.
        Reads("SharedStampsSpreadWithinTheirSecond",
              "Time,IAS\n10:00:00,1\n10:00:00,2\n10:00:00,3\n10:00:01,4\n10:00:03,5\n10:00:03,6\n",
              TimeAndSpeed,
              "0@2 speed=1; 0.333333@3 speed=2; 0.666667@4 speed=3; 1@5 speed=4; 3@6 speed=5; "
              "3.5@7 speed=6"),
        Reads("SharedStampsBeforeACloserOne", "t,v\n0,1\n0,2\n0.2,3\n", TimeAndG,
              "0@2 g=1; 0.1@3 g=2; 0.2@4 g=3")),
    testnames::CaseName());

INSTANTIATE_TEST_SUITE_P(
    Values, LogTest,
    ::testing::Values(
        // A blank or unreadable cell keeps the value before; before the
        // channel's first value it takes that first value.
        Reads("HeldCells", "t,a,b\n0,,5\n1,10,\n2,x,7\n3,-,nan\n", {"time=t", "g=a", "speed=b"},
              "0@2 g=10 speed=5; 1@3 g=10 speed=5; 2@4 g=10 speed=7; 3@5 g=10 speed=7"),
        // Each to the nearest value the host's field holds: airspeed from 0,
        // load factor within a signed 16-bit raw value, positions within 32
        // bits, suspend 0 or 1.
        Reads("ClampedToTheHostsFields", "t,a,b,c,d\n0,-3,60,-1,0.7\n1,5,-60,5e9,2\n",
              {"time=t", "speed=a", "g=b", "flaps=c", "suspend=d"},
              "0@2 g=52.5112 speed=0 flaps=0 suspend=1; "
              "1@3 g=-52.5128 speed=5 flaps=4.29497e+09 suspend=1")),
    testnames::CaseName());

// Header problems name the header's line, and a map without time names no line at all. Exactly
// twelve hours back is refused as backwards rather than read as midnight. A short row before the
// last is an error, though a short last row is skipped when a map is given. With the replay's own
// columns (empty map), an unclosed quote or cut-off last row is refused instead.
INSTANTIATE_TEST_SUITE_P(
    Errors, LogTest,
    ::testing::Values(
        Refused("MissingColumnListsTheLogsColumns", "Time,IAS\n0,1\n", {"time=Time", "g=NormAc"},
                "log.csv:1: no column \"NormAc\" for g (the log's columns: \"Time\", \"IAS\")"),
        Refused("MissingColumnNamesTheLikeliestHeader", "Log v3\nTime,IAS,Alt\n0,1,2\n",
                {"time=Time", "speed=IAS", "g=NormAc"},
                "log.csv:2: no column \"NormAc\" for g (the log's columns: \"Time\", \"IAS\", \"Alt\")"),
        Refused("MappedColumnTwiceInTheHeader", "Time,CHT,cht\n0,1,2\n", {"time=Time", "cht1=CHT"},
                "log.csv:1: column \"cht\" appears twice in the header (cells 2 and 3)"),
        Refused("MapWithoutTime", "t,v\n0,1\n", {"g=v"},
                "log.csv: the column map does not say which column holds the time (time=COLUMN)"),
        Refused("EmptyLog", "# nothing yet\n", {"time=t"}, "log.csv:1: no header row: the log is empty"),
        Refused("HeaderAndUnitsOnly", "t,v\nsec,g\n", TimeAndG,
                "log.csv:1: no rows after the header: the flight is empty", 1),
        Refused("OnlyACutOffRow", "t,v\n0", TimeAndG,
                "log.csv:1: no rows after the header: the flight is empty"),
        Refused("BlankTime", "Time,IAS\n0,1\n,2\n", TimeAndSpeed,
                "log.csv:3: column \"Time\" (time): \"\" is not a number of seconds or a clock "
                "time (h:mm:ss)"),
        Refused("UnitsRowNotSkipped", "Time,IAS\nhh:mm:ss,kt\n10:00:00,1\n", TimeAndSpeed,
                "log.csv:2: column \"Time\" (time): \"hh:mm:ss\" is not a number of seconds or a "
                "clock time (h:mm:ss); if it is a row of units, --skip-rows 1 skips it"),
        Refused("ClockGoesBack", "Time,IAS\n10:00:05,1\n10:00:03,2\n", TimeAndSpeed,
                "log.csv:3: column \"Time\" (time): \"10:00:03\" comes before \"10:00:05\" on line "
                "2: time runs backwards"),
        Refused("TwelveHoursBackIsNoMidnight", "Time,IAS\n12:00:00,1\n00:00:00,2\n", TimeAndSpeed,
                "log.csv:3: column \"Time\" (time): \"00:00:00\" comes before \"12:00:00\" on line "
                "2: time runs backwards"),
        Refused("SecondsGoBack", "t,v\n5,1\n5,2\n4.5,3\n", TimeAndG,
                "log.csv:4: column \"t\" (time): \"4.5\" comes before \"5\" on line 3: time runs "
                "backwards"),
        Refused("ClockAfterSeconds", "t,v\n0,1\n00:00:01,2\n", TimeAndG,
                "log.csv:3: column \"t\" (time): \"00:00:01\" is a clock time, the first row's is "
                "seconds"),
        Refused("ShortRowBeforeTheLast", "t,v,w\n0,1,2\n1,2\n2,3,4\n", TimeAndG,
                "log.csv:3: 3 columns in the header, 2 on this row (no cell for column \"w\")"),
        Refused("ExtraCellWithText", "t,v\n0,1,x\n", TimeAndG,
                "log.csv:2: 2 columns in the header, 3 on this row (cell 3 is \"x\")"),
        Refused("TextAfterAClosingQuote", "t,v\n0,\"1\"2\n", TimeAndG,
                "log.csv:2: text after the closing quote of cell 2"),
        Refused("Utf16", "\xFF\xFEt", TimeAndG,
                "log.csv:1: the file is UTF-16 text: save it as UTF-8 or plain ASCII to replay it"),
        Refused("BrokenByteOrderMark", "\xEF\xBBt,v\n0,1\n", TimeAndG,
                "log.csv:1: the file starts with a broken byte-order mark"),
        Refused("UnclosedQuoteWithoutAMap", "time,g\n0,\"1\n", {},
                "log.csv:2: a quoted cell is not closed before the end of the file"),
        Refused("CutOffRowWithoutAMap", "time,g,speed\n0,1,100\n1,2", {},
                "log.csv:3: 3 columns in the header, 2 on this row")),
    testnames::CaseName());

// Limits that keep the memory of a reading bounded, whatever the log.
TEST(LogLimitsTest, TooManyRowsSharingOneStampOrAnEndlessRecordAreRefused) {
  // Every limit case must fail to read, so the lambda expects the failure and hands back only the
  // message for comparison.
  const auto errorOf = [](const std::string& text) {
    Flight flight;
    FlightError error;
    EXPECT_FALSE(simhost::ParseFlight(text, "log.csv", Format(TimeAndG), &flight, &error));
    return error.Text();
  };
  std::string stamps = "t,v\n";
  for (size_t i = 0; i <= simhost::MaxRowsPerStamp; ++i) stamps += "7,1\n";
  EXPECT_EQ(errorOf(stamps), "log.csv:10002: more than 10000 rows share the time stamp \"7\"");
  // The "0," before the run of fives makes the record longer than MaxRecordChars even though the
  // run alone equals it.
  EXPECT_EQ(errorOf("t,v\n0," + std::string(simhost::CsvRecordReader::MaxRecordChars, '5') + "\n"),
            "log.csv:2: a record longer than 1048576 characters");
}

// What reading a log made of it: each held and clamped cell counted per
// channel with its first line, rows sharing a stamp, a cut-off last line, a
// mapped channel that never had a value (not given to the host), and the
// account the replay prints after the flight.
TEST(LogReadingsTest, CountsWhatWasHeldClampedSpreadAndCutOff) {
  Flight flight;
  FlightError error;
  ASSERT_TRUE(simhost::ParseFlight("# log\nClock,IAS,NormAc,E2 CHT\n"
                                   "09:59:07,-1,0,\n"
                                   "09:59:07,,0,\n"
                                   "09:59:08,-2,x,---\n"
                                   "09:59:09,120,99,\n"
                                   "09:59:09,,0,\n"
                                   "09:59:10,1",
                                   "log.csv",
                                   Format({"time=Clock", "speed=IAS", "g=NormAc+1", "cht2=E2 CHT"}),
                                   &flight, &error))
      << error.Text();
  const simhost::LogReadings& readings = flight.Readings;
  EXPECT_EQ(readings.Rows, 5u);
  // Two rows at 09:59:07 plus two at 09:59:09.
  EXPECT_EQ(readings.SharedStamps, 4u);
  EXPECT_EQ(readings.FirstStamp, "09:59:07");
  EXPECT_EQ(readings.Held[simhost::Speed].Cells, 2u);
  EXPECT_EQ(readings.Held[simhost::Speed].FirstLine, 4);
  EXPECT_EQ(readings.Held[simhost::LoadFactor].Cells, 1u);
  EXPECT_EQ(readings.Held[simhost::LoadFactor].FirstLine, 5);
  EXPECT_EQ(readings.Held[simhost::Cht2].Cells, 5u);
  EXPECT_EQ(readings.Clamped[simhost::Speed].Cells, 2u);
  EXPECT_EQ(readings.Clamped[simhost::Speed].FirstLine, 3);
  EXPECT_EQ(readings.Clamped[simhost::LoadFactor].Cells, 1u);
  EXPECT_EQ(readings.Clamped[simhost::LoadFactor].FirstLine, 6);
  EXPECT_EQ(readings.CutOffLine, 8);
  EXPECT_EQ(readings.CutOffCells, 2u);
  EXPECT_TRUE(readings.NoValue[simhost::Cht2]);
  // Cht2 was mapped but got no value on any row, so it is recorded in NoValue and left out of the
  // flight's channels.
  EXPECT_FALSE(flight.Has(simhost::Cht2)) << "a channel without a value is not given to the host";
  EXPECT_TRUE(flight.Has(simhost::Speed));
  // 09:59:07 is time 0. The two rows at 09:59:09 spread to 2 and 2.5, and the cut-off line adds no
  // row, so the last row ends the flight at 2.5.
  EXPECT_EQ(flight.Duration(), 2.5);

  // Only the cut-off line is a warning; held, clamped and spread cells appear only in the readings
  // account.
  EXPECT_EQ(simhost::RenderLogWarnings(flight),
            "warning: log.csv:8: the last line is cut off (2 of 4 cells): skipped\n");
  // Held and clamped entries follow channel order (g, speed, cht2), not the map's order (speed, g,
  // cht2). Channels with nothing held or clamped get no entry.
  EXPECT_EQ(simhost::RenderLogReadings(flight),
            "recorded log: 5 rows under the header on line 2, flight time 0 at \"09:59:07\"\n"
            "  rows sharing a time stamp: 4, spread evenly from their stamp towards the next "
            "(one second at most)\n"
            "  held (blank or not a number, the value before kept):\n"
            "    g from \"NormAc\": 1 cell, first on line 5\n"
            "    speed from \"IAS\": 2 cells, first on line 4\n"
            "    cht2 from \"E2 CHT\": 5 cells, first on line 3\n"
            "  clamped (beyond the host's field, its nearest value taken):\n"
            "    g from \"NormAc\": 1 cell, first on line 6\n"
            "    speed from \"IAS\": 2 cells, first on line 3\n"
            "  cht2 from \"E2 CHT\": no value on any row, not given to the host\n"
            "  line 8 cut off and skipped\n");
}

// The shipped example: its map file and its log, read from disk as a
// stream, the log then read again row by row.
TEST(LogReadingsTest, TheExampleLogReadsThroughTheExampleMap) {
  const std::string examples = std::string(KSV_SOURCE_DIR) + "/examples/";
  simhost::MapFile map;
  FlightError error;
  ASSERT_TRUE(simhost::ReadMapFile(examples + "maps/data_recorder.map", &map, &error))
      << error.Text();
  FlightFormat format;
  std::string problem;
  // The skip-row count comes from the map file itself, as the SkipRows check after it shows.
  ASSERT_TRUE(simhost::ComposeFlightFormat(map, {}, "", -1, &format, &problem)) << problem;
  EXPECT_EQ(format.SkipRows, 1);
  Flight flight;
  ASSERT_TRUE(simhost::ReadFlightFile(examples + "flights/recorder_log.csv", format, &flight, &error))
      << error.Text();
  const simhost::LogReadings& readings = flight.Readings;
  EXPECT_EQ(readings.Rows, 83u);
  EXPECT_EQ(readings.FirstStamp, "23:59:50");
  EXPECT_EQ(readings.SharedStamps, 6u);
  EXPECT_EQ(readings.Held[simhost::Speed].FirstLine, 25);
  EXPECT_EQ(readings.Held[simhost::Cht1].FirstLine, 35);
  EXPECT_EQ(readings.Clamped[simhost::Speed].Cells, 6u);
  EXPECT_EQ(readings.CutOffLine, 88);
  // 23:59:50 to 00:01:10 is 10 seconds to midnight plus 70 after, so the duration relies on the
  // clock crossing midnight.
  EXPECT_EQ(flight.Duration(), 80.0) << "23:59:50 to 00:01:10, across midnight";
  size_t rows = 0;
  double last = -1;
  // Reading again must give strictly rising times on every row, so spread shared stamps never
  // repeat a time. It must also give the same 83 rows the first reading counted.
  ASSERT_TRUE(simhost::VisitFlightRows(
      flight,
      [&](const simhost::FlightRow& row) {
        ++rows;
        EXPECT_GT(row.Time, last) << "line " << row.Line;
        last = row.Time;
      },
      &error))
      << error.Text();
  EXPECT_EQ(rows, 83u);
}

TEST(LogReadingsTest, AFlightInTheReplaysOwnColumnsHasNoAccount) {
  Flight flight;
  FlightError error;
  // This overload takes no format and reads the replay's own columns. Such a flight keeps no
  // account, so both renderings are empty.
  ASSERT_TRUE(simhost::ParseFlight("time,g\n0,1\n1,2\n", "f.csv", &flight, &error));
  EXPECT_EQ(simhost::RenderLogWarnings(flight), "");
  EXPECT_EQ(simhost::RenderLogReadings(flight), "");
}

// The cursor reads the log again as it flies: spread rows and held cells
// come back as the first reading made them, interpolated between rows.
TEST(FlightCursorTest, FollowsSpreadRowsAndHeldCells) {
  Flight flight;
  FlightError error;
  ASSERT_TRUE(simhost::ParseFlight("t,v\n0,\n0,4\n1,x\n2,10\n", "log.csv", Format(TimeAndG),
                                   &flight, &error))
      << error.Text();
  simhost::FlightCursor cursor(flight);
  // Pairs of time and expected g. Between 1 s (4) and 2 s (10), halfway gives 7. Past the last row
  // at 9 s, the last value 10 stays.
  const double expected[][2] = {{0, 4}, {0.25, 4}, {0.5, 4}, {1, 4}, {1.5, 7}, {2, 10}, {9, 10}};
  for (const auto& at : expected) {
    cursor.MoveTo(at[0]);
    EXPECT_DOUBLE_EQ(cursor.Value(simhost::LoadFactor), at[1]) << "at " << at[0] << " s";
  }
  EXPECT_EQ(cursor.Problem().Message, "");
}

TEST(FlightCursorTest, AFileGoneBeforeTheFlightIsAProblemNotACrash) {
  Flight flight;
  // Built by hand rather than parsed: the file path leads nowhere and g is marked present. Reading
  // then happens only when the cursor opens the file again.
  flight.File = "/no/such/folder/log.csv";
  flight.Present[simhost::LoadFactor] = true;
  simhost::FlightCursor cursor(flight);
  cursor.MoveTo(1.0);
  // When the file cannot be opened, the value reads 0 and the reason is kept in Problem instead.
  EXPECT_EQ(cursor.Value(simhost::LoadFactor), 0.0);
  EXPECT_EQ(cursor.Problem().Text(), "/no/such/folder/log.csv: cannot open the flight file again");
}

// Kind and Seconds are compared only when Reads is true, so failing rows fill them with
// placeholders.
struct StampCase {
  const char* Text;
  bool DecimalComma;
  bool Reads;
  simhost::StampKind Kind;
  double Seconds;
};

void PrintTo(const StampCase& c, std::ostream* os) { *os << c.Text; }

class TimeStampTest : public ::testing::TestWithParam<StampCase> {};

TEST_P(TimeStampTest, ReadsSecondsClockTimesAndDates) {
  const StampCase& c = GetParam();
  simhost::TimeStamp stamp;
  // If Reads disagrees, the assertion stops the case before the kind and seconds are compared.
  ASSERT_EQ(simhost::ParseTimeStamp(c.Text, c.DecimalComma, &stamp), c.Reads);
  if (!c.Reads) return;
  EXPECT_EQ(stamp.Kind, c.Kind);
  EXPECT_DOUBLE_EQ(stamp.Seconds, c.Seconds);
}

using simhost::StampKind;
// Clock times are h*3600 + m*60 + s: 9:59:07 is 35947. Hours are not capped at 24, so 100:00:00 is
// 360000, while second 60 is allowed and 61 is not. PM adds 12 hours except at 12, and 12 AM is
// hour 0, so "12:00:01 am" is 1. A comma fraction needs DecimalComma, and minutes need two digits.
// A date without a clock or with an unknown separator is refused. Date-times count seconds so that
// the 1970 midnight stamp is 0 and the one a second earlier is -1.
INSTANTIATE_TEST_SUITE_P(
    Cells, TimeStampTest,
    ::testing::Values(StampCase{"12.5", false, true, StampKind::Seconds, 12.5},
                      StampCase{"12,5", true, true, StampKind::Seconds, 12.5},
                      StampCase{"10:00:00", false, true, StampKind::ClockTime, 36000},
                      StampCase{"9:59:07", false, true, StampKind::ClockTime, 35947},
                      StampCase{"23:59:60", false, true, StampKind::ClockTime, 86400},
                      StampCase{"00:00:00.125", false, true, StampKind::ClockTime, 0.125},
                      StampCase{"12:00:00,5", true, true, StampKind::ClockTime, 43200.5},
                      StampCase{"100:00:00", false, true, StampKind::ClockTime, 360000},
                      StampCase{"9:59:07 PM", false, true, StampKind::ClockTime, 79147},
                      StampCase{"12:00:01 am", false, true, StampKind::ClockTime, 1},
                      StampCase{"12:00:01PM", false, true, StampKind::ClockTime, 43201},
                      StampCase{"2031-06-15 1:00:00.5 AM", false, true, StampKind::DateTime,
                                1939251600.5},
                      StampCase{"1970-01-01 00:00:00", false, true, StampKind::DateTime, 0},
                      StampCase{"2000-03-01T00:00:00", false, true, StampKind::DateTime, 951868800},
                      StampCase{"2031-06-15T00:00:01Z", false, true, StampKind::DateTime, 1939248001},
                      StampCase{"1969/12/31 23:59:59", false, true, StampKind::DateTime, -1},
                      StampCase{"10:00", false, false, StampKind::Seconds, 0},
                      StampCase{"10:60:00", false, false, StampKind::Seconds, 0},
                      StampCase{"10:00:61", false, false, StampKind::Seconds, 0},
                      StampCase{"10:0:00", false, false, StampKind::Seconds, 0},
                      StampCase{"10:00:00.", false, false, StampKind::Seconds, 0},
                      StampCase{"10:00:00.5x", false, false, StampKind::Seconds, 0},
                      StampCase{"12:00:00,5", false, false, StampKind::Seconds, 0},
                      StampCase{"13:00:00 PM", false, false, StampKind::Seconds, 0},
                      StampCase{"0:00:00 AM", false, false, StampKind::Seconds, 0},
                      StampCase{"AM", false, false, StampKind::Seconds, 0},
                      StampCase{"2031-13-01 00:00:00", false, false, StampKind::Seconds, 0},
                      StampCase{"2031-06-15", false, false, StampKind::Seconds, 0},
                      StampCase{"2031-06-15X00:00:00", false, false, StampKind::Seconds, 0},
                      StampCase{"", false, false, StampKind::Seconds, 0}),
    testnames::CaseName());

// A clock earlier than the time before by more than 12 hours has passed
// midnight; by 12 hours or less it went back.
TEST(ClockAfterTest, TellsMidnightFromAClockGoingBack) {
  // ClockAfter takes the previous time and a time of day. It adds whole days when the clock fell
  // back more than 12 hours, and otherwise returns the clock unchanged.
  constexpr double Day = simhost::SecondsPerDay;
  EXPECT_EQ(simhost::ClockAfter(36000, 36001), 36001);
  // 1 is 86398 s before 86399, more than 12 hours, so it moves to the next day: Day + 1.
  EXPECT_EQ(simhost::ClockAfter(86399, 1), Day + 1);
  // The previous time is already in the second day, so the crossing moves to the third: 2 * Day +
  // 1.
  EXPECT_EQ(simhost::ClockAfter(Day + 86399, 1), 2 * Day + 1);
  EXPECT_EQ(simhost::ClockAfter(43200, 0), 0) << "12 hours back: backwards, not the next day";
  EXPECT_EQ(simhost::ClockAfter(43201, 0), Day);
  // The clock comes back unchanged here and below the previous time; ParseFlight then reports
  // "time runs backwards".
  EXPECT_EQ(simhost::ClockAfter(36005, 36003), 36003) << "back by 2 s: the caller refuses it";
}

}  // namespace
