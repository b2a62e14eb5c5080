// Short replays through the module's own sources: the driver's schedule and
// passes, the flight's values reaching the models (limits, the engine clock
// across the tick wrap, the x87 held at 24 bits), the host keeping a part
// where the module put it until the flight file moves it again, the suspend
// flag, and a recorder's log flown through its column map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_platform.h"
#include "simhost/replay/flight.h"
#include "case_names.h"
#include "module_fixture.h"
#include "simhost/replay/replay.h"
#include "shell/module.h"
#include "simhost/replay/timeline.h"
#include "simhost/report/text_report.h"

namespace {

using simhost::RecordKind;
using simhost::ReplayOptions;

constexpr char Folder[] = "C:\\Aircraft\\Vestrel";
constexpr char Limits[] =
    "[Airframe]\nGmax = 9.0\nGmin = -4.5\nVmax = 520\n"
    "[Engine]\nCylinderHeadTemp = 460\nRadiatorOutletTemp = 250\nOilTemp = 220\n"
    "FaultCount = 2\nFaultTime = 2\n"
    "[Flaps]\nActivationSpeed = 180\nActivationPercent = 4000\nBreakSpeed = 260\n"
    "BreakPercent = 8000\n";

class ReplayTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    (*host().Files.InMemory)[std::string(Folder) + "\\Kestovan.cfg"] = Limits;
    options_.Aircraft = Folder;
    options_.RateHz = 10;  // a notification every 100 ms keeps the arithmetic plain
  }

  simhost::Flight Parse(const std::string& text) {
    simhost::Flight flight;
    simhost::FlightError error;
    EXPECT_TRUE(simhost::ParseFlight(text, "test.csv", &flight, &error)) << error.Text();
    return flight;
  }

  // Flies `text` and returns the rendered timeline.
  std::string Fly(const std::string& text, simhost::TimelineOptions timelineOptions = {}) {
    return Fly(Parse(text), timelineOptions);
  }

  std::string Fly(const simhost::Flight& flight, simhost::TimelineOptions timelineOptions = {}) {
    simhost::Timeline timeline(timelineOptions);
    stats_ = simhost::RunReplay(host(), Exports(), flight, options_,
                                [&](const simhost::ReplayPass& pass) {
                                  timeline.AddPass(pass.FlightMs, pass.Records);
                                  passes_.push_back({pass.FlightMs, {pass.Records.begin(), pass.Records.end()},
                                                     pass.Sample != nullptr,
                                                     pass.Sample ? *pass.Sample : simhost::HostSample{}});
                                });
    timeline.Finish(stats_.FlightMs);
    summary_ = timeline.Summary();
    return simhost::RenderTimeline(timeline.Entries());
  }

  struct Pass {
    uint32_t Ms;
    std::vector<simhost::HostRecord> Records;
    bool Sampled;
    simhost::HostSample Sample;
  };

  static size_t Count(const Pass& pass, simhost::HostRoutine routine) {
    size_t count = 0;
    for (const auto& record : pass.Records)
      count += record.Kind == RecordKind::Call && record.Routine == routine;
    return count;
  }

  ReplayOptions options_;
  simhost::ReplayStats stats_;
  std::vector<Pass> passes_;
  std::vector<simhost::FailureTally> summary_;
};

TEST_F(ReplayTest, FliesStartUpLoadNotificationsAndShutdownPassByPass) {
  options_.RateHz = 18;
  options_.StartTick = 5000;
  Fly("time,speed\n0,200\n1,200\n");
  EXPECT_EQ(stats_.MonitorNotifications, 19u);  // 0, 56, 111, ... 1000 ms
  EXPECT_EQ(stats_.FlightMs, 1000u);
  ASSERT_EQ(passes_.size(), 2u + 19u + 1u);
  EXPECT_EQ(Count(passes_[0], simhost::HostRoutine::RegisterLinkage), 1u);
  EXPECT_EQ(Count(passes_[1], simhost::HostRoutine::LoadAircraft), 1u);
  EXPECT_EQ(Count(passes_[1], simhost::HostRoutine::InitVariable), 16u);
  EXPECT_EQ(passes_[3].Ms, 56u);
  EXPECT_EQ(passes_[4].Ms, 111u);
  for (size_t i = 2; i < passes_.size() - 1; ++i) {
    EXPECT_EQ(Count(passes_[i], simhost::HostRoutine::RunPrelude), 2u) << "147 and one other code, pass " << i;
    EXPECT_EQ(Count(passes_[i], simhost::HostRoutine::ReadVariable), 3u) << "engine 1's temperatures, pass " << i;
    for (const auto& record : passes_[i].Records)
      EXPECT_EQ(record.Tick, 5000u + passes_[i].Ms);
  }
  EXPECT_EQ(Count(passes_.back(), simhost::HostRoutine::RemoveHandler), 1u);
  EXPECT_EQ(passes_.back().Ms, 1000u);
  EXPECT_EQ(host().Get(simhost::data::HostEngineCount), 1u);
  EXPECT_EQ(simhost::NotificationMs(1, 18), 56u);
  EXPECT_EQ(simhost::NotificationMs(18, 18), 1000u);
  EXPECT_EQ(simhost::NotificationMs(3600 * 18, 18), 3600000u);
}

// Each notification's pass carries what the host gave the module, in host
// units; a part held by the module is reported where the module holds it.
TEST_F(ReplayTest, NotificationPassesCarryTheHostsValuesBeforeTheModuleRan) {
  options_.RateHz = 2;
  options_.Engines = 2;
  Fly("time,g,speed,cht2,oilp2,flaps,suspend\n0,2,100,400,144,0,0\n1,-1,300,500,0,6000,1\n");
  ASSERT_EQ(passes_.size(), 2u + 3u + 1u);
  EXPECT_FALSE(passes_[0].Sampled || passes_[1].Sampled || passes_.back().Sampled);
  const simhost::HostSample& first = passes_[2].Sample;
  ASSERT_TRUE(passes_[2].Sampled);
  EXPECT_EQ(first.GLoadRaw, 2 * 624);
  EXPECT_EQ(first.AirspeedRaw, 100u * 128u);
  EXPECT_FALSE(first.Suspended);
  EXPECT_EQ(first.Engines[1].CylinderHead, 400 + 459.7);
  EXPECT_EQ(first.Engines[1].OilPressure, 144 / 0.006944);
  EXPECT_EQ(first.Engines[0].CylinderHead, 0.0) << "a channel the flight lacks stays 0";
  const simhost::HostSample& middle = passes_[3].Sample;  // 0.5 s: halfway
  EXPECT_EQ(middle.GLoadRaw, 312);
  EXPECT_EQ(middle.Flaps, 3000u);
  const simhost::HostSample& last = passes_[4].Sample;
  EXPECT_EQ(last.GLoadRaw, -624);
  EXPECT_TRUE(last.Suspended);
}

// Speed crosses Vmax 520 at 0.667 s; the load factor passes Gmax 9.0 only on
// the pass at 2.0 s, which reports the load factor and not the speed.
TEST_F(ReplayTest, AirframeLimitsFromTheAircraftsFile) {
  EXPECT_EQ(Fly("time,g,speed\n0,1,500\n1,1,530\n2,9.5,530\n3,1,400\n"),
            "00:00.700  PILOT  Maximum speed exceeded  (13 times, until 00:01.900)\n"
            "00:00.700  FLAG   AirframeFailed=1  (14 times, until 00:02.000)\n"
            "00:02.000  PILOT  Maximum Gs exceeded\n");
  EXPECT_EQ(summary_[0].Name, "airframe");
  EXPECT_EQ(summary_[0].Times, 1u);
  EXPECT_EQ(summary_[0].Notifications, 14u);
}

struct ClockCase {
  const char* Name;
  uint32_t StartTick;
  bool ReducedX87;
};

void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.Name; }

class EngineClockTest : public ReplayTest, public ::testing::WithParamInterface<ClockCase> {};

// FaultTime 2 s, FaultCount 2: hot from 0.5 s, cut and restarted when 2 s
// have passed (strictly), seized at the third toggle, cut from the pass
// after. The same whether the tick count wraps in the first period or not,
// and whatever the host did to the x87.
TEST_P(EngineClockTest, OverheatCutRestartAndSeizureFollowTheFlightClock) {
  options_.StartTick = GetParam().StartTick;
  host().Behaviour.ReducedX87 = GetParam().ReducedX87;
  EXPECT_EQ(Fly("time,cht1,rad1,oil1\n0,441,200,180\n1,481,200,180\n8,481,200,180\n",
                simhost::TimelineOptions{true, true, 1}),
            "00:00.000  TRACE  KSV000I MODULEINIT\n"
            "00:00.000  TRACE  KSV002I LOAD(C:\\Aircraft\\Vestrel)\n"
            "00:00.000  TRACE  KSV015I CONFIG(C:\\Aircraft\\Vestrel\\Kestovan.cfg) "
            "SECTION(Airframe) KEY(Gmax) DATA(9.0)\n"
            "00:00.000  TRACE  KSV015I CONFIG(C:\\Aircraft\\Vestrel\\Kestovan.cfg) "
            "SECTION(Airframe) KEY(Gmin) DATA(-4.5)\n"
            "00:00.000  TRACE  KSV015I CONFIG(C:\\Aircraft\\Vestrel\\Kestovan.cfg) "
            "SECTION(Airframe) KEY(Vmax) DATA(520)\n"
            "00:00.000  TRACE  KSV015I CONFIG(C:\\Aircraft\\Vestrel\\Kestovan.cfg) "
            "SECTION(Engine) KEY(CylinderHeadTemp) DATA(460)\n"
            "00:00.000  TRACE  KSV015I CONFIG(C:\\Aircraft\\Vestrel\\Kestovan.cfg) "
            "SECTION(Engine) KEY(RadiatorOutletTemp) DATA(250)\n"
            "00:00.000  TRACE  KSV015I CONFIG(C:\\Aircraft\\Vestrel\\Kestovan.cfg) "
            "SECTION(Engine) KEY(OilTemp) DATA(220)\n"
            "00:00.000  TRACE  KSV016I CONFIG(C:\\Aircraft\\Vestrel\\Kestovan.cfg) "
            "SECTION(Engine) KEY(FaultCount) DATA(2)\n"
            "00:00.000  TRACE  KSV016I CONFIG(C:\\Aircraft\\Vestrel\\Kestovan.cfg) "
            "SECTION(Engine) KEY(FaultTime) DATA(2)\n"
            "00:00.000  TRACE  KSV015I CONFIG(C:\\Aircraft\\Vestrel\\Kestovan.cfg) "
            "SECTION(Flaps) KEY(ActivationSpeed) DATA(180)\n"
            "00:00.000  TRACE  KSV016I CONFIG(C:\\Aircraft\\Vestrel\\Kestovan.cfg) "
            "SECTION(Flaps) KEY(ActivationPercent) DATA(4000)\n"
            "00:00.000  TRACE  KSV015I CONFIG(C:\\Aircraft\\Vestrel\\Kestovan.cfg) "
            "SECTION(Flaps) KEY(BreakSpeed) DATA(260)\n"
            "00:00.000  TRACE  KSV016I CONFIG(C:\\Aircraft\\Vestrel\\Kestovan.cfg) "
            "SECTION(Flaps) KEY(BreakPercent) DATA(8000)\n"
            "00:00.000  TRACE  KSV004I KESTOVAN ENABLED, CONFIG(C:\\Aircraft\\Vestrel\\Kestovan.cfg)\n"
            "00:00.500  TRACE  KSV012I ENGINE(1) IS IN OVER_HEAT\n"
            "00:00.500  PILOT  Your engine is overheating  [engine 1]\n"
            "00:02.600  TRACE  KSV009I ENGINE(1) TICKLIMIT(2000) EXPIRED, SHUTDOWN= TRUE\n"
            "00:02.600  EVENT  engine 1 cut\n"
            "00:04.700  TRACE  KSV009I ENGINE(1) TICKLIMIT(2000) EXPIRED, SHUTDOWN= FALSE\n"
            "00:04.700  EVENT  engine 1 restarted\n"
            "00:06.800  TRACE  KSV009I ENGINE(1) TICKLIMIT(2000) EXPIRED, SHUTDOWN= TRUE\n"
            "00:06.800  TRACE  KSV010I ENGINE(1) FAULTCOUNTLIMIT(2) EXCEEDED, ENGINE IS BROKEN\n"
            "00:06.800  PILOT  Your engine has seized  [engine 1]\n"
            "00:06.900  EVENT  engine 1 cut (seized)\n"
            "00:08.000  TRACE  KSV001I MODULEDEINIT\n");
  EXPECT_EQ(host().Seen().EngineRunState[0], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, EngineClockTest,
    ::testing::Values(ClockCase{"FromZero", 0, false},
                      ClockCase{"WrapInTheFirstPeriod", 4294966296u, false},  // wraps at 1.0 s
                      ClockCase{"WrapAtTheToggle", 4294964696u, false},       // wraps at 2.6 s
                      ClockCase{"X87At24Bits", 0, true}),
    testnames::CaseName());

// Jammed at 6000 on the pass at 1.3 s. The host follows the module's
// set-event; the file moving the flaps again (1.4 s, and 3.1 to 3.5 s)
// writes over it, and the module holds them again. Below 180 they come free
// where the module left them.
TEST_F(ReplayTest, AHeldPartStaysUntilTheFlightFileMovesItAgain) {
  EXPECT_EQ(Fly("time,speed,flaps\n0,230,0\n1,230,0\n1.4,230,8000\n3,230,8000\n"
                "3.5,230,8100\n5,150,8100\n"),
            "00:01.300  PILOT  The [part] is jammed  [Flaps]  (32 times, until 00:04.400)\n"
            "00:01.400  EVENT  Flaps held at 6000 (jammed)\n"
            "00:03.100  EVENT  Flaps held at 6000 (jammed)  (5 times, until 00:03.500)\n");
  EXPECT_EQ(host().Get(simhost::data::FlapsPosition), 6000u);
}

// A recorder's log flies through its map: the host gets the converted
// values, the second row stamped 10:00:00 half a second in, its blank
// airspeed held from the row before.
TEST_F(ReplayTest, ARecorderLogFliesThroughItsMap) {
  simhost::FlightFormat format;
  std::string problem;
  ASSERT_TRUE(simhost::ComposeFlightFormat({}, {"time=Clock", "g=NormAc+1", "speed=IAS*2"}, "",
                                           -1, &format, &problem))
      << problem;
  simhost::Flight flight;
  simhost::FlightError error;
  ASSERT_TRUE(simhost::ParseFlight("Clock,IAS,NormAc\n10:00:00,100,0\n10:00:00,,1\n"
                                   "10:00:01,150,0\n",
                                   "log.csv", format, &flight, &error))
      << error.Text();
  options_.RateHz = 4;
  Fly(flight);
  ASSERT_EQ(passes_.size(), 2u + 5u + 1u);
  const int16_t g[] = {624, 936, 1248, 936, 624};
  const uint32_t speed[] = {200, 200, 200, 250, 300};
  for (size_t i = 0; i < 5; ++i) {
    const Pass& pass = passes_[2 + i];
    ASSERT_TRUE(pass.Sampled);
    EXPECT_EQ(pass.Ms, 250u * i);
    EXPECT_EQ(pass.Sample.GLoadRaw, g[i]) << pass.Ms << " ms";
    EXPECT_EQ(pass.Sample.AirspeedRaw, speed[i] * 128) << pass.Ms << " ms";
  }
  EXPECT_EQ(stats_.FlightProblem, "");
}

TEST_F(ReplayTest, FilePositionsOverrideOnlyWhenTheFileMoves) {
  const simhost::Flight flight = Parse("time,gear\n0,100\n1,100\n2,300\n");
  simhost::FlightCursor cursor(flight);
  simhost::FilePositions file = simhost::ApplyFlightValues(host(), cursor, 0, {});
  EXPECT_EQ(host().Get(simhost::data::GearPosition), 100u);
  host().Set(simhost::data::GearPosition, uint32_t{7});  // a set-event moved it
  host().Set(simhost::data::FlapsPosition, uint32_t{9});
  file = simhost::ApplyFlightValues(host(), cursor, 500, file);
  EXPECT_EQ(host().Get(simhost::data::GearPosition), 7u) << "the file did not move it";
  file = simhost::ApplyFlightValues(host(), cursor, 1500, file);
  EXPECT_EQ(host().Get(simhost::data::GearPosition), 200u) << "the file moved it";
  EXPECT_EQ(host().Get(simhost::data::FlapsPosition), 9u) << "no flaps column: never written";
  EXPECT_EQ(host().Get(simhost::data::GLoadRaw), 624) << "no g column: 1 g";
  EXPECT_EQ(host().Get(simhost::data::AirspeedRaw), 0u);
}

TEST_F(ReplayTest, EveryEngineVariableGetsItsOwnColumn) {
  const simhost::Flight flight = Parse(
      "time,cht1,oil1,rad1,oilp1,cht4,oil4,rad4,oilp4\n0,400,200,240,40,401,201,241,41\n");
  simhost::FlightCursor cursor(flight);
  simhost::ApplyFlightValues(host(), cursor, 0, {});
  EXPECT_EQ(host().Variable(0x19F), 400 + 459.7);
  EXPECT_EQ(host().Variable(0x1A0), 200 + 459.7);
  EXPECT_EQ(host().Variable(0x1A1), 240 + 459.7);
  EXPECT_EQ(host().Variable(0x1A2), 40 / 0.006944);
  EXPECT_EQ(host().Variable(0x214), 401 + 459.7);
  EXPECT_EQ(host().Variable(0x215), 201 + 459.7);
  EXPECT_EQ(host().Variable(0x216), 241 + 459.7);
  EXPECT_EQ(host().Variable(0x217), 41 / 0.006944);
  EXPECT_EQ(host().Variable(0x1C6), 0.0) << "engine 2 has no columns";
}

// Suspended from 0.3 s to 0.6 s: the handler does nothing at all, so the
// overspeed is two spells.
TEST_F(ReplayTest, SuspendedPassesRunNothingAndSplitASpell) {
  EXPECT_EQ(Fly("time,speed,suspend\n0,530,0\n0.3,530,1\n0.6,530,0\n0.8,530,0\n"),
            "00:00.000  PILOT  Maximum speed exceeded  (3 times, until 00:00.200)\n"
            "00:00.000  FLAG   AirframeFailed=1  (3 times, until 00:00.200)\n"
            "00:00.600  PILOT  Maximum speed exceeded  (3 times, until 00:00.800)\n"
            "00:00.600  FLAG   AirframeFailed=1  (3 times, until 00:00.800)\n");
  for (const Pass& pass : passes_) {
    if (pass.Ms >= 300 && pass.Ms < 600) {
      EXPECT_TRUE(pass.Records.empty()) << pass.Ms;
    }
  }
  EXPECT_EQ(summary_[0].Times, 2u);
}

TEST_F(ReplayTest, AnAircraftWithoutAFileFliesWithTheModelsOff) {
  options_.Aircraft = "C:\\Aircraft\\Trainer";
  EXPECT_EQ(Fly("time,g,speed,cht1\n0,12,900,900\n1,-8,900,900\n"), "");
  for (const auto& tally : summary_) EXPECT_EQ(tally.Times, 0u) << tally.Name;
}

}  // namespace
