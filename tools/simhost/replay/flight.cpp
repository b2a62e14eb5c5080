// Reading a flight through, reading it again while it flies, and the unit
// conversions. Part of the simulated host (simhost.exe and the native
// tests).
#include "flight.h"

#include <cmath>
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

int16_t GLoadRawFromG(double g) { return static_cast<int16_t>(std::lround(g * GLoadRawPerG)); }

uint32_t AirspeedRawFromSpeed(double speed) {
  return static_cast<uint32_t>(std::llround(speed * AirspeedRawPerUnit));
}

uint32_t RawPosition(double position) { return static_cast<uint32_t>(std::llround(position)); }

double RankineFromFahrenheit(double fahrenheit) { return fahrenheit + RankineOffset; }

double HostOilPressureFromPsi(double psi) { return psi / PsiPerHostUnit; }

}  // namespace simhost
