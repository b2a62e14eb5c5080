// SeriesBuckets: time series of any length kept in a bounded number of time
// buckets, each holding every channel's minimum and maximum with their
// times, so that a picture drawn from them loses no peak. The buckets double
// in width (merging in pairs) whenever the flight outgrows them, so the
// flight's length need not be known in advance and memory stays bounded
// whatever it is. Part of the simulated host's reports (simhost.exe and the
// native tests).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace simhost {

struct SeriesPoint {
  uint32_t Ms;
  double Value;  // NaN: a gap (no value in that stretch)
};

class SeriesBuckets {
 public:
  // `maxBuckets` bounds the buckets, and so the points of each channel
  // (two per bucket at most).
  SeriesBuckets(size_t channels, size_t maxBuckets);

  // One sample of every channel at `ms` (not before the last); NaN is no
  // value.
  void Add(uint32_t ms, const double* values);

  size_t Channels() const { return channels_; }
  uint32_t BucketMs() const { return bucketMs_; }

  // One channel in time order: for each stretch of `columnMs` (0: a bucket)
  // its minimum and maximum at the times they were first reached, one point
  // when they coincide; a stretch with samples but no value of the channel
  // gives one NaN point after a stretch with values (a gap); a stretch
  // without samples gives nothing.
  std::vector<SeriesPoint> Points(size_t channel, uint32_t columnMs = 0) const;

  // Every channel on one shared time grid, for charts whose panels share
  // their rows: a bucket with one sample gives one row at its time, any
  // other bucket two rows, at its first and at its last sample's time, with
  // each channel's minimum and maximum in the order they came (so no peak is
  // lost, and a peak is shown at most a bucket away from its time). NaN
  // where a channel had no value in the bucket. `columns` gets one vector
  // per channel.
  void Grid(std::vector<uint32_t>* times, std::vector<std::vector<double>>* columns) const;

  // The lowest and highest value of a channel; false when it has none.
  bool Range(size_t channel, double* low, double* high) const;

 private:
  struct Extremes {
    uint32_t Count = 0;  // values in the bucket
    double Min = 0, Max = 0;
    uint32_t MinMs = 0, MaxMs = 0;
  };
  static void Merge(Extremes& into, const Extremes& from);
  void Widen();

  size_t channels_;
  size_t maxBuckets_;
  uint32_t bucketMs_ = 1;          // width of a bucket, ms; a power of two
  std::vector<Extremes> buckets_;  // bucket b, channel c at b * channels_ + c
  struct Samples {
    uint32_t Count = 0;  // samples in the bucket
    uint32_t FirstMs = 0, LastMs = 0;
  };
  std::vector<Samples> samples_;  // per bucket
};

}  // namespace simhost
