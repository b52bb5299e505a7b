#pragma once

#include <cstdint>
#include <vector>

namespace rt {

// A running summary of durations in milliseconds: count, exact minimum and maximum, and
// percentiles from buckets one per cent wide (from 1 us up; longer than a minute shares the last
// bucket). Adding is constant time and the memory is fixed, however long a run lasts; a
// percentile is within one per cent of the exact order statistic.
class TimeHistogram {
  public:
    TimeHistogram();

    void add(double ms);
    std::uint64_t count() const { return count_; }
    double min() const { return count_ ? min_ : 0; }
    double max() const { return count_ ? max_ : 0; }
    // The smallest recorded value v such that a fraction p of the values are at most v (the
    // ceil(p*n)-th smallest), read from its bucket; 0 when nothing was recorded.
    double percentile(double p) const;

  private:
    std::vector<std::uint64_t> buckets_;
    std::uint64_t count_ = 0;
    double min_ = 0, max_ = 0;
};

}  // namespace rt
