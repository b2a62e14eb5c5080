// The replay's flight file: every way a file is refused (each message names
// the file and the line), what it accepts, the value of a channel between
// rows, and the conversions into the host's units.
#include <gtest/gtest.h>

#include "case_names.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "simhost/replay/flight.h"

namespace {

using simhost::Flight;
using simhost::FlightError;

// The rows of a flight, read again as the replay reads them.
std::vector<simhost::FlightRow> RowsOf(const Flight& flight) {
  // Rows are collected through VisitFlightRows' callback. A failed visit fails the calling test
  // with the error's text but still returns whatever rows were gathered.
  std::vector<simhost::FlightRow> rows;
  FlightError error;
  EXPECT_TRUE(simhost::VisitFlightRows(
      flight, [&](const simhost::FlightRow& row) { rows.push_back(row); }, &error))
      << error.Text();
  return rows;
}

struct BadFlight {
  const char* Name;
  const char* Text;
  const char* Message;  // the whole message, or its start when it ends in "..."
};

// Lets gtest print a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const BadFlight& c, std::ostream* os) { *os << c.Name; }

class BadFlightTest : public ::testing::TestWithParam<BadFlight> {};

// Each bad file is parsed under the name "sortie.csv", so each expected message starts with that
// name, a colon, the line number and another colon.
TEST_P(BadFlightTest, IsRefusedWithTheFileAndLine) {
  const BadFlight& c = GetParam();
  Flight flight;
  FlightError error;
  ASSERT_FALSE(simhost::ParseFlight(c.Text, "sortie.csv", &flight, &error));
  std::string expected = c.Message;
  // A message that ends in "..." is compared only up to the dots. For example, the UnknownColumn
  // case checks the text through "cht1, " and leaves the rest of the list of known columns free.
  const bool prefix = expected.size() > 3 && expected.compare(expected.size() - 3, 3, "...") == 0;
  if (prefix) {
    expected.resize(expected.size() - 3);
    EXPECT_EQ(error.Text().substr(0, expected.size()), expected) << error.Text();
  } else {
    EXPECT_EQ(error.Text(), expected);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadFlightTest,
    ::testing::Values(
        BadFlight{"EmptyFile", "", "sortie.csv:1: no header row: the flight file is empty"},
        BadFlight{"OnlyComments", "# a flight\n\n# to come\n",
                  "sortie.csv:3: no header row: the flight file is empty"},
        BadFlight{"HeaderOnly", "time,speed\n",
                  "sortie.csv:1: no rows after the header: the flight is empty"},
        BadFlight{"HeaderAndCommentsOnly", "# x\ntime,g\n# no rows\n\n",
                  "sortie.csv:2: no rows after the header: the flight is empty"},
        BadFlight{"UnknownColumn", "time,altitude\n0,1000\n",
                  "sortie.csv:1: unknown column \"altitude\" (known: time, g, speed, cht1, ..."},
        BadFlight{"FifthEngine", "time,cht5\n0,300\n", "sortie.csv:1: unknown column \"cht5\"..."},
        BadFlight{"RepeatedColumn", "time,g,G\n0,1,1\n",
                  "sortie.csv:1: column \"G\" appears twice"},
        BadFlight{"NoTimeColumn", "g,speed\n1,200\n", "sortie.csv:1: no \"time\" column"},
        BadFlight{"Word", "time,speed\n0,100\n1,fast\n",
                  "sortie.csv:3: column speed: \"fast\" is not a number"},
        BadFlight{"EmptyCell", "time,speed\n0,\n",
                  "sortie.csv:2: column speed: \"\" is not a number"},
        BadFlight{"NotANumberWord", "time,g\n0,nan\n",
                  "sortie.csv:2: column g: \"nan\" is not a number"},
        BadFlight{"Infinity", "time,g\n0,inf\n", "sortie.csv:2: column g: \"inf\" is not a number"},
        BadFlight{"Hexadecimal", "time,flaps\n0,0x10\n",
                  "sortie.csv:2: column flaps: \"0x10\" is not a number"},
        BadFlight{"ExponentWithoutDigits", "time,g\n0,1e\n",
                  "sortie.csv:2: column g: \"1e\" is not a number"},
        BadFlight{"TwoPoints", "time,g\n0,1.2.3\n",
                  "sortie.csv:2: column g: \"1.2.3\" is not a number"},
        BadFlight{"BadTime", "time,g\n0:30,1\n",
                  "sortie.csv:2: column time: \"0:30\" is not a number of seconds or a clock "
                  "time (h:mm:ss)"},
        BadFlight{"TooFewCells", "time,g,speed\n0,1\n",
                  "sortie.csv:2: 3 columns in the header, 2 on this row"},
        BadFlight{"TooManyCells", "time,g\n0,1,2\n",
                  "sortie.csv:2: 2 columns in the header, 3 on this row"},
        BadFlight{"TimeRepeated", "time,g\n0,1\n5,1\n5,2\n",
                  "sortie.csv:4: time 5 does not come after 5 (line 3)"},
        BadFlight{"TimeGoesBack", "time,g\n0,1\n\n# later\n10,1\n9.5,1\n",
                  "sortie.csv:6: time 9.5 does not come after 10 (line 5)"},
        BadFlight{"NegativeStart", "time\n-1\n",
                  "sortie.csv:2: time -1 is negative: a flight starts at 0 or later"},
        BadFlight{"BeyondTheTickCount", "time\n0\n5000000\n",
                  "sortie.csv:3: time 5e+06 is beyond the tick count's reach (4.29497e+06 s)"},
        BadFlight{"SuspendHalf", "time,suspend\n0,0.5\n",
                  "sortie.csv:2: column suspend: 0.5 must be 0 or 1"},
        BadFlight{"LoadFactorBeyondTheHost", "time,g\n0,53\n",
                  "sortie.csv:2: column g: 53 is beyond the host's load factor range (-52.5 to "
                  "52.5 g)"},
        BadFlight{"NegativeSpeed", "time,speed\n0,-1\n",
                  "sortie.csv:2: column speed: -1 is beyond the host's airspeed range (0 to "
                  "33554431)"},
        BadFlight{"NegativePosition", "time,gear\n0,-2\n",
                  "sortie.csv:2: column gear: -2 is beyond the host's position range (0 to "
                  "4294967295)"},
        BadFlight{"WindowsLineEnds", "time,speed\r\n0,1\r\n1,x\r\n",
                  "sortie.csv:3: column speed: \"x\" is not a number"}));

// A file that cannot be opened is reported by its path as given, with no line number.
TEST(FlightFileTest, MissingFileNamesTheFile) {
  Flight flight;
  FlightError error;
  EXPECT_FALSE(simhost::ReadFlightFile("/no/such/folder/sortie.csv", &flight, &error));
  EXPECT_EQ(error.Text(), "/no/such/folder/sortie.csv: cannot open the flight file");
}

// Header names are trimmed and matched ignoring case. Cells accept a leading + sign, ".5", "5."
// and exponents written with e or E.
TEST(FlightFileTest, AcceptsLooseHeadersCommentsAndPlainDecimals) {
  Flight flight;
  FlightError error;
  ASSERT_TRUE(simhost::ParseFlight("# a comment first\n"
                                   " Time , G,SPEED ,Oilp4\n"
                                   "\n"
                                   "0, +1.5, .5, 5.\n"
                                   "  # a comment between rows\n"
                                   "1e1,-4.5,1E2,0\n",
                                   "f.csv", &flight, &error))
      << error.Text();
  // Two rows, because comments and blank lines are not rows.
  const std::vector<simhost::FlightRow> rows = RowsOf(flight);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(flight.Has(simhost::LoadFactor));
  EXPECT_TRUE(flight.Has(simhost::Speed));
  EXPECT_TRUE(flight.Has(simhost::OilP4));
  EXPECT_FALSE(flight.Has(simhost::Cht1));
  EXPECT_EQ(rows[0].Line, 4);
  EXPECT_EQ(rows[0].Values[simhost::LoadFactor], 1.5);
  EXPECT_EQ(rows[0].Values[simhost::Speed], 0.5);
  EXPECT_EQ(rows[0].Values[simhost::OilP4], 5.0);
  // "1e1" reads as a time of 10 and "1E2" as a speed of 100.
  EXPECT_EQ(rows[1].Time, 10.0);
  EXPECT_EQ(rows[1].Values[simhost::Speed], 100.0);
  // Duration equals the last row's time, 10, in this case where the first row is at 0.
  EXPECT_EQ(flight.Duration(), 10.0);
}

struct InterpolationCase {
  simhost::Channel Source;
  double Seconds;
  double Value;
};

void PrintTo(const InterpolationCase& c, std::ostream* os) {
  *os << simhost::ChannelName(c.Source) << " at " << c.Seconds << " s";
}

class InterpolationTest : public ::testing::TestWithParam<InterpolationCase> {
 protected:
  // Built afresh for each case. Speed and gear change between rows at 2, 10 and 20 s, while
  // suspend turns to 1 at 10 s and back to 0 at 20 s.
  static Flight Sortie() {
    Flight flight;
    FlightError error;
    EXPECT_TRUE(simhost::ParseFlight("time,speed,suspend,gear\n"
                                     "2,100,0,0\n"
                                     "10,200,1,16383\n"
                                     "20,150,0,16383\n",
                                     "f.csv", &flight, &error));
    return flight;
  }
};

// MoveTo sets the cursor's time, and Value reads one channel at that time. Before the first row a
// channel keeps the first row's value and after the last row the last row's value. In between,
// continuous channels interpolate: speed at 12.5 s is 200 + (2.5 / 10) × (150 - 200) = 187.5.
TEST_P(InterpolationTest, ContinuousValuesAreLinearAndSuspendSteps) {
  const InterpolationCase& c = GetParam();
  const Flight flight = Sortie();
  simhost::FlightCursor cursor(flight);
  cursor.MoveTo(c.Seconds);
  EXPECT_DOUBLE_EQ(cursor.Value(c.Source), c.Value)
      << simhost::ChannelName(c.Source) << " at " << c.Seconds;
}

// Gear at 6 s lies halfway between 0 and 16383, giving 8191.5 with no rounding. Suspend keeps the
// earlier row's value until the next row's time is reached, so 9.999 s gives 0 and 10 s gives 1.
INSTANTIATE_TEST_SUITE_P(
    Rows, InterpolationTest,
    ::testing::Values(InterpolationCase{simhost::Speed, 0, 100},      // before the first row
                      InterpolationCase{simhost::Speed, 2, 100},
                      InterpolationCase{simhost::Speed, 6, 150},
                      InterpolationCase{simhost::Speed, 10, 200},
                      InterpolationCase{simhost::Speed, 12.5, 187.5},
                      InterpolationCase{simhost::Speed, 20, 150},
                      InterpolationCase{simhost::Speed, 99, 150},     // after the last row
                      InterpolationCase{simhost::GearChannel, 6, 8191.5},
                      InterpolationCase{simhost::SuspendChannel, 9.999, 0},
                      InterpolationCase{simhost::SuspendChannel, 10, 1},
                      InterpolationCase{simhost::SuspendChannel, 19.999, 1},
                      InterpolationCase{simhost::SuspendChannel, 20, 0}),
    testnames::CaseName());

// Load factor and airspeed go to the nearest raw unit, halves away from zero.
TEST(HostUnitsTest, LoadFactorAndAirspeedRoundToTheNearestRawUnit) {
  // The scale is 624 raw units per g, so 1 g is 624 and 9 g is 9 × 624 = 5616.
  EXPECT_EQ(simhost::GLoadRawFromG(1.0), 624);
  EXPECT_EQ(simhost::GLoadRawFromG(9.0), 5616);
  EXPECT_EQ(simhost::GLoadRawFromG(-4.5), -2808);
  EXPECT_EQ(simhost::GLoadRawFromG(9.0007), 5616);   // 5616.44
  EXPECT_EQ(simhost::GLoadRawFromG(9.0009), 5617);   // 5616.56
  EXPECT_EQ(simhost::GLoadRawFromG(-4.5009), -2809);  // -2808.56
  EXPECT_EQ(simhost::GLoadRawFromG(1.5 / 624), 2);    // exactly 1.5: away from zero
  EXPECT_EQ(simhost::GLoadRawFromG(-1.5 / 624), -2);
  // 52.5 × 624 = 32760, the raw value at the top of the load factor range the flight file accepts.
  EXPECT_EQ(simhost::GLoadRawFromG(52.5), 32760);

  // The scale is 128 raw units per speed unit, so 520 × 128 = 66560.
  EXPECT_EQ(simhost::AirspeedRawFromSpeed(520), 66560u);
  EXPECT_EQ(simhost::AirspeedRawFromSpeed(520.0039), 66560u);  // 66560.4992
  // 520.00390625 × 128 is exactly 66560.5, so rounding away from zero gives 66561.
  EXPECT_EQ(simhost::AirspeedRawFromSpeed(520.00390625), 66561u);  // exactly .5
  EXPECT_EQ(simhost::AirspeedRawFromSpeed(0.001), 0u);
  // Positions round to the nearest unit too: 8191.5 is a half and goes up to 8192, while 4095.4
  // goes down to 4095.
  EXPECT_EQ(simhost::RawPosition(8191.5), 8192u);
  EXPECT_EQ(simhost::RawPosition(4095.4), 4095u);
}

// RoundHalfAway gives what std::llround gives: on the values where adding
// 2^52 rounds (halves, a hair either side of them, both signs), at the edges
// of 2^51 and 2^52, beyond them, and on a sweep of random bit patterns and of
// raw-unit sized values.
TEST(HostUnitsTest, RoundHalfAwayAgreesWithTheCRuntime) {
  const double twoTo51 = 2251799813685248.0;
  const double twoTo52 = 4503599627370496.0;
  std::vector<double> values = {0.0,     -0.0,  0.5,  -0.5,  1.5,  2.5,  -2.5,  3.5,
                                0.49999999999999994,  twoTo51 - 0.5,  -(twoTo51 - 0.5),
                                twoTo51 - 1.5,        twoTo51,        twoTo51 + 1,
                                4503599627370495.5,   twoTo52,        twoTo52 + 1,
                                -twoTo52 - 2,         9.0e18,         -9.0e18,  5616.5};
  // half runs 0.5, 2.5, 8.5, 26.5, …, since 3 × (n + 0.5) + 1 = 3n + 2.5 keeps it a half. Each
  // half is tried with its neighbouring doubles toward 0 and away from it, in both signs.
  for (double half = 0.5; half < 1e7; half = half * 3 + 1) {
    for (double v : {half, std::nextafter(half, 0.0), std::nextafter(half, 1e300)}) {
      values.push_back(v);
      values.push_back(-v);
    }
  }
  // A xorshift generator with a fixed seed, so the 200000 draws are the same on every run.
  uint64_t state = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < 200000; ++i) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    double pattern;
    // The state's bits are reused as a double. Only finite values below 9e18 in magnitude are
    // kept, so the result of std::llround fits in a long long.
    std::memcpy(&pattern, &state, sizeof pattern);
    if (std::isfinite(pattern) && std::fabs(pattern) < 9.0e18) values.push_back(pattern);
    // This second value is a multiple of 1/8 in [-2.5e9, 2.5e9), so exact halves turn up often.
    values.push_back(static_cast<double>(state % 40000000000ull) / 8.0 - 2.5e9);
  }
  // Every collected value is compared on its own, so a disagreement names the value that caused
  // it.
  for (double v : values) EXPECT_EQ(simhost::RoundHalfAway(v), std::llround(v)) << v;
}

// The module turns the host's values back with G = raw / 624, speed = raw /
// 128, F = R - 459.7 and psi = host x 0.006944: the flight's own values come
// back, a temperature within rounding of the subtraction.
TEST(HostUnitsTest, TheModulesConversionsGiveTheFlightsValuesBack) {
  // 0.0016025641025641025 is 1/624 and 0.0078125 is 1/128, the module's factors. These two
  // products come back exact.
  EXPECT_EQ(simhost::GLoadRawFromG(9.0) * 0.0016025641025641025, 9.0);
  EXPECT_EQ(simhost::AirspeedRawFromSpeed(520) * 0.0078125, 520.0);
  // 460 + 459.7 compares equal to 919.7 as a double, and -459.7 gives exactly 0.
  EXPECT_EQ(simhost::RankineFromFahrenheit(460), 919.7);
  EXPECT_EQ(simhost::RankineFromFahrenheit(-459.7), 0.0);
  EXPECT_NEAR(simhost::RankineFromFahrenheit(460) - 459.7, 460.0, 1e-12);
  // Not always exact: 460 comes back a hair above, so a flight value exactly
  // at a temperature limit counts as beyond it.
  EXPECT_GT(simhost::RankineFromFahrenheit(460) - 459.7, 460.0);
  // The host's oil pressure is psi divided by 0.006944, so multiplying back gives 40 within 1e-12.
  EXPECT_DOUBLE_EQ(simhost::HostOilPressureFromPsi(40), 40 / 0.006944);
  EXPECT_NEAR(simhost::HostOilPressureFromPsi(40) * 0.006944, 40.0, 1e-12);
}

}  // namespace
