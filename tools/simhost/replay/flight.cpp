// Reading a flight through, reading it again while it flies, and the unit
// conversions. Part of the simulated host (simhost.exe and the native
// tests).
#include "flight.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace simhost {
namespace {

constexpr double RankineOffset = 459.7;     // degrees R = degrees F + 459.7
constexpr double PsiPerHostUnit = 0.006944; // psi per pound per square foot

// The one reading through: every row is read and checked, and nothing but
// counts and the last time is kept.
bool ReadThrough(std::istream& in, const std::string& file, const FlightFormat& format,
                 Flight* flight, FlightError* error) {
  FlightRowReader reader(in, file, format, nullptr);
  if (!reader.ReadHeader(error)) return false;
  FlightRow row;
  bool any = false;
  while (reader.Next(&row, error)) {
    flight->LastTime = row.Time;
    any = true;
  }
  if (!error->Message.empty()) return false;
  if (!any) {
    *error = FlightError{file, reader.HeaderLine(), "no rows after the header: the flight is empty"};
    return false;
  }
  flight->Format = format;
  flight->HeaderLine = reader.HeaderLine();
  flight->Readings = reader.Readings();
  flight->FirstValues = reader.FirstValues();
  for (int c = 0; c < ChannelCount; ++c) {
    const bool noValue = format.Recorded() && reader.Mapped()[c] && std::isnan(flight->FirstValues[c]);
    flight->Readings.NoValue[c] = noValue;
    flight->Present[c] = reader.Mapped()[c] && !noValue;
  }
  return true;
}

std::unique_ptr<std::istream> OpenAgain(const Flight& flight) {
  if (flight.FromText) return std::make_unique<std::istringstream>(flight.Text);
  return std::make_unique<std::ifstream>(flight.File, std::ios::binary);
}

}  // namespace

bool ParseFlight(const std::string& text, const std::string& file, Flight* flight,
                 FlightError* error) {
  return ParseFlight(text, file, FlightFormat{}, flight, error);
}

bool ParseFlight(const std::string& text, const std::string& file, const FlightFormat& format,
                 Flight* flight, FlightError* error) {
  *flight = Flight{};
  flight->File = file;
  std::istringstream in(text);
  if (!ReadThrough(in, file, format, flight, error)) return false;
  flight->FromText = true;
  flight->Text = text;
  return true;
}

bool ReadFlightFile(const std::string& path, Flight* flight, FlightError* error) {
  return ReadFlightFile(path, FlightFormat{}, flight, error);
}

bool ReadFlightFile(const std::string& path, const FlightFormat& format, Flight* flight,
                    FlightError* error) {
  *flight = Flight{};
  flight->File = path;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = FlightError{path, 0, "cannot open the flight file"};
    return false;
  }
  return ReadThrough(in, path, format, flight, error);
}

FlightCursor::FlightCursor(const Flight& flight) : flight_(flight), in_(OpenAgain(flight)) {
  reader_ = std::make_unique<FlightRowReader>(*in_, flight.File, flight.Format, &flight.FirstValues);
  if (!*in_) {
    problem_ = FlightError{flight.File, 0, "cannot open the flight file again"};
    return;
  }
  if (!reader_->ReadHeader(&problem_) || !reader_->Next(&from_, &problem_)) return;
  haveAfter_ = reader_->Next(&after_, &problem_);
}

FlightCursor::~FlightCursor() = default;

void FlightCursor::Advance() {
  from_ = after_;
  haveAfter_ = reader_->Next(&after_, &problem_);
}

void FlightCursor::MoveTo(double seconds) {
  seconds_ = seconds;
  while (haveAfter_ && after_.Time <= seconds) Advance();
}

double FlightCursor::Value(Channel channel) const {
  if (seconds_ < from_.Time || !haveAfter_ || channel == SuspendChannel) return from_.Values[channel];
  const double share = (seconds_ - from_.Time) / (after_.Time - from_.Time);
  return from_.Values[channel] + share * (after_.Values[channel] - from_.Values[channel]);
}

bool VisitFlightRows(const Flight& flight, const std::function<void(const FlightRow&)>& visit,
                     FlightError* error) {
  const std::unique_ptr<std::istream> in = OpenAgain(flight);
  FlightRowReader reader(*in, flight.File, flight.Format, &flight.FirstValues);
  if (!reader.ReadHeader(error)) return false;
  FlightRow row;
  while (reader.Next(&row, error)) visit(row);
  return error->Message.empty();
}

// Adding and taking away 2^52 rounds a smaller magnitude to a whole number,
// halves to even, in the arithmetic's own rounding, which holds only where
// doubles are evaluated as doubles. The whole number is then taken from the
// bits of 2^52 plus it, where it is the significand: a conversion of a double
// to a 64-bit integer would go through the x87 and its control word.
static_assert(FLT_EVAL_METHOD == 0, "RoundHalfAway needs double arithmetic in double precision");

int64_t RoundHalfAway(double x) {
  constexpr double TwoTo52 = 4503599627370496.0;
  constexpr double TwoTo51 = 2251799813685248.0;  // the whole number stays below 2^52
  constexpr uint64_t Significand = (uint64_t{1} << 52) - 1;
  const double magnitude = std::fabs(x);
  if (!(magnitude < TwoTo51)) return std::llround(x);
  double whole = (magnitude + TwoTo52) - TwoTo52;
  if (magnitude - whole == 0.5) whole += 1.0;  // a half taken down to even
  const double biased = whole + TwoTo52;
  uint64_t bits;
  std::memcpy(&bits, &biased, sizeof bits);
  const int64_t rounded = static_cast<int64_t>(bits & Significand);
  return x < 0.0 ? -rounded : rounded;
}

int16_t GLoadRawFromG(double g) { return static_cast<int16_t>(RoundHalfAway(g * GLoadRawPerG)); }

uint32_t AirspeedRawFromSpeed(double speed) {
  return static_cast<uint32_t>(RoundHalfAway(speed * AirspeedRawPerUnit));
}

uint32_t RawPosition(double position) { return static_cast<uint32_t>(RoundHalfAway(position)); }

double RankineFromFahrenheit(double fahrenheit) { return fahrenheit + RankineOffset; }

double HostOilPressureFromPsi(double psi) { return psi / PsiPerHostUnit; }

}  // namespace simhost
