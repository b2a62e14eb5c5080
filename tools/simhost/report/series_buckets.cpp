// SeriesBuckets. Part of the simulated host's reports (simhost.exe and the
// native tests).
#include "simhost/report/series_buckets.h"

#include <cmath>

namespace simhost {

// A bound below 2 is raised to 2; with a bound of 0, Add's widening loop would never end, because
// ms / bucketMs_ >= 0 always holds. Buckets start 1 ms wide.
SeriesBuckets::SeriesBuckets(size_t channels, size_t maxBuckets)
    : channels_(channels), maxBuckets_(maxBuckets < 2 ? 2 : maxBuckets) {}

// An empty `from` changes nothing, and an empty `into` takes `from` whole, so the zero defaults of
// an empty Extremes never compete with real values. The comparisons are strict, so equal values
// keep the earlier time.
void SeriesBuckets::Merge(Extremes& into, const Extremes& from) {
  if (from.Count == 0) return;
  if (into.Count == 0) {
    into = from;
    return;
  }
  // `from` is the later bucket: on a tie the earlier time stays.
  if (from.Min < into.Min) {
    into.Min = from.Min;
    into.MinMs = from.MinMs;
  }
  if (from.Max > into.Max) {
    into.Max = from.Max;
    into.MaxMs = from.MaxMs;
  }
  into.Count += from.Count;
}

// Bucket b of width w covers [b*w, (b+1)*w), so buckets 2k and 2k+1 together cover new bucket k at
// width 2w. An odd count leaves the last bucket alone: 5 buckets become 3.
void SeriesBuckets::Widen() {
  const size_t count = buckets_.size() / channels_;
  std::vector<Extremes> wider(((count + 1) / 2) * channels_);
  std::vector<Samples> widerSamples((count + 1) / 2);
  for (size_t b = 0; b < count; ++b) {
    Samples& into = widerSamples[b / 2];
    const Samples& from = samples_[b];
    if (from.Count > 0) {
      // FirstMs comes from the first bucket of the pair that has samples, and LastMs from the last
      // one, because b runs in time order.
      if (into.Count == 0) into.FirstMs = from.FirstMs;
      into.LastMs = from.LastMs;
      into.Count += from.Count;
    }
    for (size_t c = 0; c < channels_; ++c)
      Merge(wider[(b / 2) * channels_ + c], buckets_[b * channels_ + c]);
  }
  buckets_.swap(wider);
  samples_.swap(widerSamples);
  bucketMs_ *= 2;
}

// `ms` must not come before the previous sample, since LastMs is overwritten and FirstMs is set
// only once.
void SeriesBuckets::Add(uint32_t ms, const double* values) {
  while (ms / bucketMs_ >= maxBuckets_) Widen();
  const size_t bucket = ms / bucketMs_;
  if (samples_.size() < bucket + 1) {
    samples_.resize(bucket + 1);
    buckets_.resize((bucket + 1) * channels_);
  }
  Samples& samples = samples_[bucket];
  if (samples.Count == 0) samples.FirstMs = ms;
  samples.LastMs = ms;
  samples.Count += 1;
  for (size_t c = 0; c < channels_; ++c) {
    // The sample still counts in Samples, so a bucket with samples but no value of a channel
    // becomes a gap in Points and NaN in Grid.
    if (std::isnan(values[c])) continue;
    Merge(buckets_[bucket * channels_ + c], Extremes{1, values[c], values[c], ms, ms});
  }
}

std::vector<SeriesPoint> SeriesBuckets::Points(size_t channel, uint32_t columnMs) const {
  std::vector<SeriesPoint> points;
  const size_t count = samples_.size();
  bool gapShown = true;  // no gap before the first value
  // A column without samples returns before gapShown changes, so a run of value-less columns, even
  // with empty stretches between them, gives a single NaN point.
  const auto emit = [&](const Extremes& column, uint32_t samples, uint32_t columnStartMs) {
    if (samples == 0) return;
    if (column.Count == 0) {
      if (!gapShown) points.push_back({columnStartMs, std::nan("")});
      gapShown = true;
      return;
    }
    gapShown = false;
    // On a time tie the minimum comes first, and the second point is skipped, so a single value
    // gives one point.
    const bool minFirst = column.MinMs <= column.MaxMs;
    points.push_back(minFirst ? SeriesPoint{column.MinMs, column.Min}
                              : SeriesPoint{column.MaxMs, column.Max});
    if (column.MinMs != column.MaxMs)
      points.push_back(minFirst ? SeriesPoint{column.MaxMs, column.Max}
                                : SeriesPoint{column.MinMs, column.Min});
  };
  // A bucket goes wholly into the column where it starts. With 4 ms buckets and columnMs 10,
  // buckets starting at 0, 4 and 8 form column 0, and the bucket at 12 starts column 1. The 64-bit
  // product avoids overflow in b * bucketMs_.
  const uint64_t width = columnMs > bucketMs_ ? columnMs : bucketMs_;
  Extremes column;
  uint32_t columnSamples = 0;
  uint64_t columnIndex = 0;
  for (size_t b = 0; b < count; ++b) {
    const uint64_t index = uint64_t{b} * bucketMs_ / width;
    if (index != columnIndex) {
      emit(column, columnSamples, static_cast<uint32_t>(columnIndex * width));
      column = Extremes{};
      columnSamples = 0;
      columnIndex = index;
    }
    columnSamples += samples_[b].Count;
    Merge(column, buckets_[b * channels_ + channel]);
  }
  emit(column, columnSamples, static_cast<uint32_t>(columnIndex * width));
  return points;
}

void SeriesBuckets::Grid(std::vector<uint32_t>* times,
                         std::vector<std::vector<double>>* columns) const {
  times->clear();
  columns->assign(channels_, {});
  for (size_t b = 0; b < samples_.size(); ++b) {
    const Samples& samples = samples_[b];
    if (samples.Count == 0) continue;
    // Every channel pushes as many values as times gets rows, so all vectors keep the same length.
    // The minimum and maximum go in their time order under the first and last sample times, not at
    // their own times.
    const bool two = samples.FirstMs != samples.LastMs;
    times->push_back(samples.FirstMs);
    if (two) times->push_back(samples.LastMs);
    for (size_t c = 0; c < channels_; ++c) {
      const Extremes& e = buckets_[b * channels_ + c];
      std::vector<double>& column = (*columns)[c];
      if (e.Count == 0) {
        column.insert(column.end(), two ? 2 : 1, std::nan(""));
        continue;
      }
      const bool minFirst = e.MinMs <= e.MaxMs;
      column.push_back(minFirst ? e.Min : e.Max);
      if (two) column.push_back(minFirst ? e.Max : e.Min);
    }
  }
}

bool SeriesBuckets::Range(size_t channel, double* low, double* high) const {
  Extremes all;
  for (size_t b = 0; b < samples_.size(); ++b)
    Merge(all, buckets_[b * channels_ + channel]);
  if (all.Count == 0) return false;
  *low = all.Min;
  *high = all.Max;
  return true;
}

}  // namespace simhost
