// SeriesBuckets: any length of flight in a bounded number of points per
// channel, no peak lost, gaps only where a channel had no value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "simhost/report/series_buckets.h"

namespace {

using simhost::SeriesBuckets;
using simhost::SeriesPoint;

constexpr size_t MaxBuckets = 500;
const double NoValue = std::nan("");

bool HasPoint(const std::vector<SeriesPoint>& points, uint32_t ms, double value) {
  return std::any_of(points.begin(), points.end(),
                     [&](const SeriesPoint& p) { return p.Ms == ms && p.Value == value; });
}

size_t Gaps(const std::vector<SeriesPoint>& points) {
  return std::count_if(points.begin(), points.end(),
                       [](const SeriesPoint& p) { return std::isnan(p.Value); });
}

// Nine hours at 18 notifications a second: a gentle wave with one spike up
// and one dip down, each a single sample at an odd time.
class NineHoursTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (uint32_t n = 0;; ++n) {
      const uint32_t ms = static_cast<uint32_t>(std::llround(n * 1000.0 / 18.0));
      if (ms > 32400000) break;
      double values[2] = {std::sin(ms / 100000.0), ms >= 1000000 && ms < 2000000 ? 5.0 : NoValue};
      if (spikeMs_ == 0 && ms >= 23456789) {
        spikeMs_ = ms;
        values[0] = 9.75;
      }
      if (dipMs_ == 0 && ms >= 30000001) {
        dipMs_ = ms;
        values[0] = -7.5;
      }
      buckets_.Add(ms, values);
      last_ = ms;
    }
  }

  SeriesBuckets buckets_{2, MaxBuckets};
  uint32_t last_ = 0;
  uint32_t spikeMs_ = 0;  // the one sample of 9.75
  uint32_t dipMs_ = 0;    // the one sample of -7.5
};

TEST_F(NineHoursTest, PointsStayBoundedAndKeepEveryPeakAtItsTime) {
  const std::vector<SeriesPoint> points = buckets_.Points(0);
  EXPECT_LE(points.size(), 2 * MaxBuckets);
  EXPECT_GT(points.size(), MaxBuckets) << "a wave keeps both extremes of most buckets";
  EXPECT_TRUE(HasPoint(points, spikeMs_, 9.75));
  EXPECT_TRUE(HasPoint(points, dipMs_, -7.5));
  EXPECT_EQ(Gaps(points), 0u);
  EXPECT_TRUE(std::is_sorted(points.begin(), points.end(),
                             [](const SeriesPoint& a, const SeriesPoint& b) { return a.Ms < b.Ms; }));
  double low = 0, high = 0;
  ASSERT_TRUE(buckets_.Range(0, &low, &high));
  EXPECT_EQ(low, -7.5);
  EXPECT_EQ(high, 9.75);
}

TEST_F(NineHoursTest, PixelColumnsKeepTheirMinimumAndMaximum) {
  const uint32_t columnMs = last_ / 800 + 1;  // 800 columns across the flight
  const std::vector<SeriesPoint> points = buckets_.Points(0, columnMs);
  EXPECT_LE(points.size(), 2u * 801u);
  EXPECT_TRUE(HasPoint(points, spikeMs_, 9.75));
  EXPECT_TRUE(HasPoint(points, dipMs_, -7.5));
}

TEST_F(NineHoursTest, TheSharedGridHasOneRowPerColumnValueAndKeepsThePeaks) {
  std::vector<uint32_t> times;
  std::vector<std::vector<double>> columns;
  buckets_.Grid(&times, &columns);
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_LE(times.size(), 2 * MaxBuckets);
  EXPECT_EQ(columns[0].size(), times.size());
  EXPECT_EQ(columns[1].size(), times.size());
  EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
  EXPECT_NE(std::find(columns[0].begin(), columns[0].end(), 9.75), columns[0].end());
  EXPECT_NE(std::find(columns[0].begin(), columns[0].end(), -7.5), columns[0].end());
  // The second channel has values between 1000 and 2000 s only.
  for (size_t i = 0; i < times.size(); ++i) {
    const bool wellOutside = times[i] < 900000 || times[i] > 2100000;
    const bool inside = times[i] >= 1000000 && times[i] < 2000000;
    if (wellOutside) {
      EXPECT_TRUE(std::isnan(columns[1][i])) << times[i];
    }
    if (inside && i > 0 && times[i - 1] >= 1000000) {
      EXPECT_EQ(columns[1][i], 5.0) << times[i];
    }
  }
}

// A channel without a value in a stretch where there were samples breaks its
// line there, once; a stretch without any sample (buckets finer than the
// notifications) is no gap.
TEST(SeriesBucketsTest, GapsOnlyWhereAChannelHadNoValue) {
  SeriesBuckets buckets(2, 1000);
  for (uint32_t ms = 0; ms <= 10000; ms += 100) {
    const bool out = (ms >= 2000 && ms < 4000) || ms >= 7000;
    const double values[2] = {static_cast<double>(ms), out ? 180.0 : NoValue};
    buckets.Add(ms, values);
  }
  const std::vector<SeriesPoint> always = buckets.Points(0);
  EXPECT_EQ(Gaps(always), 0u);
  EXPECT_EQ(always.size(), 101u) << "one point per sample while the buckets are finer";
  const std::vector<SeriesPoint> sometimes = buckets.Points(1);
  EXPECT_EQ(Gaps(sometimes), 1u) << "between the two stretches, none before the first";
  ASSERT_FALSE(sometimes.empty());
  EXPECT_EQ(sometimes.front().Ms, 2000u);
  EXPECT_FALSE(std::isnan(sometimes.back().Value));
  double low = 0, high = 0;
  EXPECT_FALSE(SeriesBuckets(1, 10).Range(0, &low, &high)) << "no value, no range";
}

}  // namespace
