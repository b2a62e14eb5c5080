// Fuzz target: the replay's flight file reader on arbitrary bytes, without a
// column map (the replay's own columns and strict rules) and with one (a
// recorder's log: the example recorder's map, or a map file taken from the
// input itself). A flight that reads must fly: the cursor walks it from start
// to end and every channel it reports has a finite value at every instant.
//
// Input: a first byte choosing the map (0: none, 1: the example's, 2: the
// text up to the first line "%%" is a map file), then the flight's text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "simhost/replay/flight.h"
#include "simhost/replay/flight_format.h"

namespace {

constexpr char ExampleMap[] =
    "skip-rows = 1\n"
    "time = Time\n"
    "speed = IAS * 1.15078\n"
    "g = NormAc + 1\n"
    "cht1 = \"E1 CHT1\" * 1.8 + 32\n"
    "oil1 = \"E1 Oil T\" * 1.8 + 32\n"
    "oilp1 = \"E1 Oil P\"\n"
    "flaps = \"Flap Pos\" * 163.83\n"
    "gear = \"Gear Dn\" * 16383\n";
constexpr int MaxInstants = 400;  // instants flown per flight, spread over its duration

// The format for the chosen map; false when the map does not read.
bool FormatFor(uint8_t choice, std::string* text, simhost::FlightFormat* format) {
  std::string mapText;
  if (choice % 3 == 1) {
    mapText = ExampleMap;
  } else if (choice % 3 == 2) {
    const size_t end = text->find("\n%%\n");
    if (end == std::string::npos) return false;
    mapText = text->substr(0, end);
    *text = text->substr(end + 4);
  } else {
    return true;
  }
  simhost::MapFile map;
  simhost::FlightError error;
  std::string problem;
  return simhost::ParseMapFile(mapText, "fuzz.map", &map, &error) &&
         simhost::ComposeFlightFormat(map, {}, "", -1, format, &problem);
}

void Fly(const simhost::Flight& flight) {
  if (!(flight.Duration() >= 0.0) || !std::isfinite(flight.Duration())) std::abort();
  simhost::FlightCursor cursor(flight);
  for (int i = 0; i <= MaxInstants; ++i) {
    cursor.MoveTo(flight.Duration() * i / MaxInstants);
    for (int c = 0; c < simhost::ChannelCount; ++c) {
      const auto channel = static_cast<simhost::Channel>(c);
      if (cursor.Has(channel) && !std::isfinite(cursor.Value(channel))) std::abort();
    }
  }
  if (!cursor.Problem().Message.empty()) std::abort();  // the text did not change
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  simhost::FlightFormat format;
  if (!FormatFor(data[0], &text, &format)) return 0;
  simhost::Flight flight;
  simhost::FlightError error;
  if (simhost::ParseFlight(text, "fuzz.csv", format, &flight, &error)) Fly(flight);
  else if (error.Message.empty()) std::abort();  // a refusal always says why
  return 0;
}
