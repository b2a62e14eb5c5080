// The margins to every limit, flown through the module's own sources: each
// row a short flight and what its margins must say. Every row is also held
// against what the module did on the same flight: a limit shows time beyond
// it exactly when the module reported its failure, so that a margin of 0
// and "beyond" mean what they mean to the module.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "case_names.h"
#include "module_fixture.h"
#include "simhost/replay/flight.h"
#include "simhost/replay/replay.h"
#include "simhost/replay/timeline.h"
#include "simhost/report/margins.h"
#include "simhost/report/text_report.h"
#include "simhost/settings/aircraft_settings.h"

namespace {

constexpr char Folder[] = "C:\\Aircraft\\Vestrel";
constexpr char Limits[] =
    "[Airframe]\nGmax = 9.0\nGmin = -4.5\nVmax = 520\n"
    "[Engine]\nCylinderHeadTemp = 460\nRadiatorOutletTemp = 250\nOilTemp = 220\n"
    "[Flaps]\nActivationSpeed = 180\nActivationPercent = 4000\nBreakSpeed = 260\n"
    "BreakPercent = 8000\n";

constexpr double Unjudged = -1e300;  // Expect::Peak for a limit never judged

// A flight's degrees F as the module reads them back: the host holds
// degrees Rankine, and F + 459.7 - 459.7 is a hair above F for these values.
double ThroughTheHost(double fahrenheit) { return (fahrenheit + 459.7) - 459.7; }

// What one margin must say.
struct Expect {
  const char* Limit;      // LimitMargin::Name()
  double Peak;            // Unjudged: never judged
  double Margin;
  uint32_t Beyond;        // notifications beyond
  uint32_t BeyondMs;
};

struct MarginCase {
  const char* Name;
  const char* Flight;     // flown at 10 notifications a second
  uint32_t Engines;
  std::vector<Expect> Expects;
  uint32_t IgnoredLoadFactors = 0;
};

void PrintTo(const MarginCase& c, std::ostream* os) { *os << c.Name; }

const MarginCase Cases[] = {
    // The airspeed's raw unit is 1/128: 520 is exactly Vmax, one raw unit
    // more is beyond it. Eleven notifications, 0 to 1000 ms, each counted
    // until the next one; the last ends the flight.
    {"SpeedExactlyAtVmaxIsNoMargin", "time,speed\n0,520\n1,520\n", 1,
     {{"airframe Vmax", 520.0, 0.0, 0, 0}}},
    {"OneRawUnitAboveVmaxIsBeyond", "time,speed\n0,520.0078125\n1,520.0078125\n", 1,
     {{"airframe Vmax", 520.0078125, -0.0078125, 11, 1000}}},
    // Beyond only at 600 ms: it counts until the notification at 700 ms.
    {"TimeBeyondRunsToTheNextNotification", "time,speed\n0,500\n0.5,500\n0.6,530\n0.7,500\n1,500\n",
     1, {{"airframe Vmax", 530.0, -10.0, 1, 100}}},
    // The module ignores a load factor above 50 g: left out of the peak,
    // counted apart; Gmin is never judged while the load factor is positive.
    {"LoadFactorAbove50gIsLeftOut", "time,g\n0,2\n0.2,2\n0.3,51\n0.5,51\n0.6,2\n1,2\n", 1,
     {{"airframe Gmax", 2.0, 7.0, 0, 0}, {"airframe Gmin", Unjudged, 0, 0, 0}},
     3},
    // Below -4.5 g from 0.5 s to the end.
    {"GminIsJudgedOnlyBelowZero", "time,g\n0,1\n0.5,-5\n1,-5\n", 1,
     {{"airframe Gmax", 1.0, 8.0, 0, 0}, {"airframe Gmin", -5.0, -0.5, 6, 500}}},
    // Nothing is judged while the host's suspend flag is set.
    {"SuspendedNotificationsAreNotJudged", "time,speed,suspend\n0,600,1\n1,600,1\n", 1,
     {{"airframe Vmax", Unjudged, 0, 0, 0}}},
    {"SuspendEndsAndTheLimitIsJudged", "time,speed,suspend\n0,600,1\n0.5,600,0\n1,600,0\n", 1,
     {{"airframe Vmax", 600.0, -80.0, 6, 500}}},
    // A flight value at the limit comes back a hair beyond it, for the
    // module as for the margins.
    {"TemperatureAtTheLimitLiesAHairBeyond", "time,cht1,rad1,oil1\n0,460,240,200\n1,460,240,200\n",
     1,
     {{"engine 1 CylinderHeadTemp", ThroughTheHost(460), 460 - ThroughTheHost(460), 11, 1000},
      {"engine 1 RadiatorOutletTemp", ThroughTheHost(240), 250 - ThroughTheHost(240), 0, 0},
      {"engine 1 OilTemp", ThroughTheHost(200), 220 - ThroughTheHost(200), 0, 0}}},
    // Engine 2 of two: its oil passes 220 between 0.6 and 0.7 s. Engine 1's
    // variables stay at the host's 0.
    {"SecondEngineOfTwo", "time,cht2,rad2,oil2\n0,300,200,200\n1,300,200,230\n", 2,
     {{"engine 2 OilTemp", ThroughTheHost(230), 220 - ThroughTheHost(230), 4, 300},
      {"engine 1 OilTemp", 0.0, 220.0, 0, 0}}},
    // The flaps' speed limits count only while the flaps are out beyond
    // their thresholds: at 3000 not at all, at 5000 the jam speed only.
    {"PartSpeedJudgedOnlyWhileOut",
     "time,speed,flaps\n0,300,3000\n0.5,300,3000\n0.6,200,5000\n1,200,5000\n", 1,
     {{"Flaps ActivationSpeed", 200.0, -20.0, 5, 400}, {"Flaps BreakSpeed", Unjudged, 0, 0, 0}}},
};

class MarginTest : public ModuleTest, public ::testing::WithParamInterface<MarginCase> {
 protected:
  // Flies `flight` and returns the margins; the module's summary in summary_.
  simhost::MarginTracker Fly(const char* flightText, uint32_t engines, bool configured = true) {
    if (configured) (*host().Files.InMemory)[std::string(Folder) + "\\Kestovan.cfg"] = Limits;
    const simhost::AircraftSettings settings = simhost::ReadAircraftSettings(host().Files, Folder);
    simhost::Flight flight;
    simhost::FlightError error;
    EXPECT_TRUE(simhost::ParseFlight(flightText, "margins.csv", &flight, &error)) << error.Text();
    simhost::ReplayOptions options;
    options.Aircraft = Folder;
    options.RateHz = 10;
    options.Engines = static_cast<uint16_t>(engines);
    simhost::TimelineOptions timelineOptions;
    timelineOptions.EngineCount = engines;
    simhost::Timeline timeline(timelineOptions);
    simhost::MarginTracker margins(settings, engines);
    const simhost::ReplayStats stats =
        simhost::RunReplay(host(), Exports(), flight, options, [&](const simhost::ReplayPass& pass) {
          timeline.AddPass(pass.FlightMs, pass.Records);
          if (pass.Sample) margins.AddSample(pass.FlightMs, *pass.Sample);
        });
    timeline.Finish(stats.FlightMs);
    margins.Finish(stats.FlightMs);
    summary_ = timeline.Summary();
    return margins;
  }

  bool Reported(const std::string& failure) const {
    for (const simhost::FailureTally& tally : summary_)
      if (tally.Name == failure) return tally.Times > 0;
    ADD_FAILURE() << "no summary row " << failure;
    return false;
  }

  std::vector<simhost::FailureTally> summary_;
};

const simhost::LimitMargin* Find(const simhost::MarginTracker& margins, const std::string& name) {
  for (const simhost::LimitMargin& margin : margins.Margins())
    if (margin.Name() == name) return &margin;
  return nullptr;
}

uint32_t BeyondOf(const simhost::MarginTracker& margins, const std::string& name) {
  const simhost::LimitMargin* margin = Find(margins, name);
  return margin ? margin->Beyond : 0;
}

TEST_P(MarginTest, SaysHowCloseTheFlightCameAsTheModuleJudges) {
  const MarginCase& c = GetParam();
  const simhost::MarginTracker margins = Fly(c.Flight, c.Engines);
  ASSERT_TRUE(margins.ModelsOn());
  for (const Expect& expect : c.Expects) {
    const simhost::LimitMargin* margin = Find(margins, expect.Limit);
    ASSERT_NE(margin, nullptr) << expect.Limit;
    if (expect.Peak == Unjudged) {
      EXPECT_FALSE(margin->HasPeak) << expect.Limit << " peak " << margin->Peak;
      EXPECT_EQ(margin->Judged, 0u) << expect.Limit;
      continue;
    }
    ASSERT_TRUE(margin->HasPeak) << expect.Limit;
    EXPECT_EQ(margin->Peak, expect.Peak) << expect.Limit;
    EXPECT_EQ(margin->Margin(), expect.Margin) << expect.Limit;
    EXPECT_EQ(margin->Beyond, expect.Beyond) << expect.Limit;
    EXPECT_EQ(margin->BeyondMs, expect.BeyondMs) << expect.Limit;
  }
  EXPECT_EQ(margins.IgnoredLoadFactors(), c.IgnoredLoadFactors);

  // Beyond a limit exactly when the module failed what it guards.
  EXPECT_EQ(BeyondOf(margins, "airframe Gmax") + BeyondOf(margins, "airframe Gmin") +
                    BeyondOf(margins, "airframe Vmax") > 0,
            Reported("airframe"));
  for (uint32_t n = 1; n <= c.Engines; ++n) {
    const std::string engine = "engine " + std::to_string(n);
    EXPECT_EQ(BeyondOf(margins, engine + " CylinderHeadTemp") +
                      BeyondOf(margins, engine + " RadiatorOutletTemp") +
                      BeyondOf(margins, engine + " OilTemp") > 0,
              Reported(engine + " overheat"))
        << engine;
  }
  EXPECT_EQ(BeyondOf(margins, "Flaps ActivationSpeed") + BeyondOf(margins, "Flaps BreakSpeed") > 0,
            Reported("Flaps jam") || Reported("Flaps break"));
}

INSTANTIATE_TEST_SUITE_P(Flights, MarginTest, ::testing::ValuesIn(Cases), testnames::CaseName());

TEST_F(MarginTest, EveryLimitOfTheMonitoredEnginesAndPartsInOrder) {
  const simhost::MarginTracker margins = Fly("time,speed\n0,100\n1,100\n", 2);
  std::vector<std::string> names;
  for (const simhost::LimitMargin& margin : margins.Margins()) names.push_back(margin.Name());
  EXPECT_EQ(names, (std::vector<std::string>{
                       "airframe Gmax", "airframe Gmin", "airframe Vmax",
                       "engine 1 CylinderHeadTemp", "engine 1 RadiatorOutletTemp", "engine 1 OilTemp",
                       "engine 2 CylinderHeadTemp", "engine 2 RadiatorOutletTemp", "engine 2 OilTemp",
                       "Flaps ActivationSpeed", "Flaps BreakSpeed", "Landing Gear ActivationSpeed",
                       "Landing Gear BreakSpeed", "Dive Brakes ActivationSpeed",
                       "Dive Brakes BreakSpeed"}));
  EXPECT_EQ(margins.Margins()[9].Limit, 180.0);
  EXPECT_EQ(margins.Margins()[9].JudgedWhile, "out beyond 4000");
  EXPECT_EQ(margins.Margins()[13].Limit, 400.0) << "the dive brakes' default";
}

// The module watches engines 1 to 4 only: an engine count it does not
// monitor gives no engine margins, and the text says why.
TEST_F(MarginTest, NoEngineMarginsForACountTheModuleDoesNotMonitor) {
  const simhost::MarginTracker margins = Fly("time,cht1\n0,500\n1,500\n", 5);
  EXPECT_EQ(margins.MonitoredEngines(), 0u);
  EXPECT_EQ(Find(margins, "engine 1 CylinderHeadTemp"), nullptr);
  EXPECT_NE(simhost::RenderMargins(margins, 5).find("no engine monitored: the host reports 5 engines"),
            std::string::npos);
}

TEST_F(MarginTest, NoMarginsWithoutAConfigurationFile) {
  const simhost::MarginTracker margins = Fly("time,speed\n0,900\n1,900\n", 1, false);
  EXPECT_FALSE(margins.ModelsOn());
  EXPECT_TRUE(margins.Margins().empty());
  EXPECT_EQ(margins.Notifications(), 11u);
  EXPECT_FALSE(Reported("airframe"));
  EXPECT_EQ(simhost::RenderMargins(margins, 1),
            "  none: no Kestovan.cfg, the failure models are off\n");
}

struct MarginTextCase {
  double Limit;
  double Peak;
  bool Lower;
  const char* Text;
};

TEST(MarginTextTest, SaysToSpareBeyondOrAtTheLimitWithItsShare) {
  const MarginTextCase cases[] = {
      {520, 500, false, "20 to spare (3.8%)"},
      {520, 560, false, "40 beyond (7.7%)"},
      {520, 520, false, "at the limit"},
      {-4.5, -5, true, "0.5 beyond (11.1%)"},
      {-4.5, -1, true, "3.5 to spare (77.8%)"},
      {0, 3, false, "3 beyond"},  // no share of a limit of 0
  };
  for (const MarginTextCase& c : cases) {
    simhost::LimitMargin margin;
    margin.Limit = c.Limit;
    margin.Peak = c.Peak;
    margin.Lower = c.Lower;
    margin.HasPeak = true;
    EXPECT_EQ(simhost::MarginText(margin), c.Text) << c.Limit << " " << c.Peak;
  }
}

}  // namespace
