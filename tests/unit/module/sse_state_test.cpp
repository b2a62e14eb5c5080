// The host's SSE state across calls into the module: a host that unmasked
// every SSE exception and set flush-to-zero and denormals-are-zero gets no
// trap from readings that are not numbers or infinite, finds its MXCSR as it
// left it, flags included (the fixture's host checks that after every call),
// and the models judge exactly as in the default state.
#include <cstdint>
#include <limits>

#include "module_fixture.h"
#include "simhost/host/module_call.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double SmallestDenormal = std::numeric_limits<double>::denorm_min();

class SseStateTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    host().Behaviour.ModuleMxcsr = simhost::MxcsrStrict;
  }
};

TEST_F(SseStateTest, StrictHostSurvivesNaNAndInfiniteReadingsWithItsMxcsrIntact) {
  StartModule();
  host().Set(simhost::data::HostEngineCount, uint16_t{4});
  // Loading scans reals too, among them one beyond single precision.
  LoadAircraftWithConfig("C:\\Aircraft\\A", "[Engine]\nFaultTime = 0\nOilTemp = 1e39\n");
  ASSERT_EQ(State().Enabled, 1);
  EXPECT_EQ(State().Limits.OilTempLimit, Infinity);
  const double readings[] = {NaN, Infinity, -Infinity, -NaN};
  uint32_t id = 0x19F;
  for (uint32_t engine = 0; engine < 4; ++engine, id += 39) {
    host().SetVariable(id, readings[engine]);       // cylinder head
    host().SetVariable(id + 1, readings[3 - engine]);  // oil
    host().SetVariable(id + 2, NaN);                // radiator outlet
  }
  host().Set(simhost::data::GLoadRaw, int16_t{-32768});
  host().Set(simhost::data::AirspeedRaw, uint32_t{0xFFFFFFFF});
  host().Set(simhost::data::FlapsPosition, uint32_t{5000});
  for (int pass = 0; pass < 5; ++pass) {
    host().Tick += 100;
    host().Notify(147);
  }
  EXPECT_EQ(State().Engines[0].Condition, ksv::Normal) << "NaN never makes an engine hot";
  EXPECT_EQ(State().Engines[1].Condition, ksv::OverHeat) << "an infinite reading does";
  EXPECT_EQ(State().Parts[0].Condition, ksv::Broken);
}

// Under denormals-are-zero a tiny positive host value would read as 0 and
// escape the conversion; the module must convert it as a positive value:
// -459.7 degrees F, below a limit of -459.65.
TEST_F(SseStateTest, DenormalReadingsAreJudgedAsInTheDefaultState) {
  StartModule();
  LoadAircraftWithConfig("C:\\Aircraft\\A", "[Engine]\nCylinderHeadTemp = -459.65\n");
  host().SetVariable(0x19F, SmallestDenormal);
  host().SetVariable(0x1A0, -500.0);
  host().SetVariable(0x1A1, -500.0);
  host().Notify(147);
  EXPECT_EQ(State().Engines[0].Condition, ksv::Normal);
}

}  // namespace
