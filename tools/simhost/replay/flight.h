// A recorded flight for the replay: a flight file or a recorder's log, read
// through once to find every problem before anything flies, then read again
// row by row while it flies (FlightCursor), so that a log of any length
// replays in the memory of a few rows. The value of every channel at any
// instant (linear between rows; the suspend flag steps), and the
// conversions from the flight's units to the host's. Part of the simulated
// host (simhost.exe and the native tests).
//
// What a flight file and a recorder's log hold, and how each is read:
// flight_format.h (channels, the column map) and flight_rows.h (rows).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>

#include "simhost/replay/flight_format.h"
#include "simhost/replay/flight_rows.h"

namespace simhost {

// A flight read through once and found good: what it holds, what reading it
// made of a recorder's rows, and how to read it again. It keeps none of the
// rows.
struct Flight {
  std::string File;                         // as given, for messages and titles
  std::array<bool, ChannelCount> Present{};
  FlightFormat Format;                      // how it is read
  LogReadings Readings;                     // held, clamped, spread and cut-off rows
  std::array<double, ChannelCount> FirstValues{};  // each channel's first value
  double LastTime = 0.0;                    // s: the last row's time
  int HeaderLine = 0;
  bool FromText = false;                    // read from Text, not from the file File
  std::string Text;

  bool Has(Channel channel) const { return Present[channel]; }
  double Duration() const { return LastTime; }
};

// Reads a flight from its text; `file` names it in messages. False with the
// first problem in `error`. Without a map: no header, an unknown or repeated
// column, no time column, a row with another number of cells than the
// header, a value that is not a decimal number, a value the host cannot
// hold, a suspend value other than 0 or 1, a negative start time or a time
// that does not increase, or no row at all; with a map, the problems
// flight_rows.h names.
bool ParseFlight(const std::string& text, const std::string& file, Flight* flight,
                 FlightError* error);
bool ParseFlight(const std::string& text, const std::string& file, const FlightFormat& format,
                 Flight* flight, FlightError* error);
// The same for a file on disk, read as a stream; a file that cannot be read
// is an error too.
bool ReadFlightFile(const std::string& path, Flight* flight, FlightError* error);
bool ReadFlightFile(const std::string& path, const FlightFormat& format, Flight* flight,
                    FlightError* error);

// Reads a flight again while it flies, keeping the two rows around the
// present instant.
class FlightCursor {
 public:
  // Opens `flight`, which must outlive the cursor, and stands at time 0.
  explicit FlightCursor(const Flight& flight);
  ~FlightCursor();

  bool Has(Channel channel) const { return flight_.Has(channel); }
  // Moves to `seconds`, never less than the time before.
  void MoveTo(double seconds);
  // The channel's value at the present instant: linear between the rows
  // around it, the suspend flag that of the last row at or before it; the
  // first row's value before the first row and the last row's after the
  // last.
  double Value(Channel channel) const;
  // A problem of the second reading (the file changed or went away since it
  // was read through); the cursor then holds the last good row. Its Message
  // is empty when there is none.
  const FlightError& Problem() const { return problem_; }

 private:
  void Advance();

  const Flight& flight_;
  std::unique_ptr<std::istream> in_;
  std::unique_ptr<FlightRowReader> reader_;
  FlightRow from_{0.0, 0, {}};   // the last row at or before the present instant
  FlightRow after_{0.0, 0, {}};  // the row after it
  bool haveAfter_ = false;
  double seconds_ = 0.0;
  FlightError problem_;
};

// Reads `flight` again and hands each row to `visit`, in order. False with
// the problem in `error` when the second reading fails.
bool VisitFlightRows(const Flight& flight, const std::function<void(const FlightRow&)>& visit,
                     FlightError* error);

constexpr double GLoadRawPerG = 624.0;        // raw load factor units per g
constexpr double AirspeedRawPerUnit = 128.0;  // raw airspeed units per host airspeed unit

// The nearest integer to x, halves away from zero: std::llround's result,
// without its call into the C runtime, which costs more than all the rest of
// a conversion; a replay rounds six values on every pass. Magnitudes of 2^51
// and more go to std::llround.
int64_t RoundHalfAway(double x);

// Host units. Load factor and airspeed are rounded to the nearest raw unit,
// halves away from zero; the reader refuses or clamps values whose raw form
// does not fit the host's field, so these never overflow for a read flight.
int16_t GLoadRawFromG(double g);               // g x 624
uint32_t AirspeedRawFromSpeed(double speed);   // speed x 128
uint32_t RawPosition(double position);         // nearest whole raw position
double RankineFromFahrenheit(double fahrenheit);  // + 459.7
double HostOilPressureFromPsi(double psi);        // / 0.006944 (pounds per square foot)

}  // namespace simhost
