/*
 * Counts durations in buckets whose bounds grow geometrically; percentile() walks those counts up
 * to the wanted rank and bounds its estimate by the exact extremes that add() keeps.
 */
#include "runtime/backend/headless/TimeHistogram.h"

#include <algorithm>
#include <cmath>

namespace rt {

namespace {
constexpr double firstMs = 0.001;  // bucket 0 holds everything up to this
constexpr double growth = 1.01;
constexpr double lastMs = 60000;
const double logGrowth = std::log(growth);
// Comes to 1801: 1800 steps of growth span the range, plus bucket 0.
const auto bucketCount = static_cast<std::size_t>(std::ceil(std::log(lastMs / firstMs) / logGrowth)) + 1;

std::size_t bucketOf(double ms) {
    if (!(ms > firstMs)) return 0;  // also NaN
    double i = std::ceil(std::log(ms / firstMs) / logGrowth);
    return std::min(bucketCount - 1, static_cast<std::size_t>(i));
}

// Bucket i holds (firstMs * growth^(i-1), firstMs * growth^i]; its geometric middle stands for it.
double valueOf(std::size_t i) {
    if (i == 0) return 0;
    return firstMs * std::pow(growth, static_cast<double>(i) - 0.5);
}
}  // namespace

TimeHistogram::TimeHistogram() : buckets_(bucketCount, 0) {}

void TimeHistogram::add(double ms) {
    if (std::isnan(ms)) return;
    ms = std::max(0.0, ms);
    ++buckets_[bucketOf(ms)];
    min_ = count_ ? std::min(min_, ms) : ms;
    max_ = count_ ? std::max(max_, ms) : ms;
    ++count_;
}

double TimeHistogram::percentile(double p) const {
    if (count_ == 0) return 0;
    auto rank = static_cast<std::uint64_t>(std::ceil(std::clamp(p, 0.0, 1.0) * static_cast<double>(count_)));
    // p = 0 gives rank 0, which the first bucket would meet even when empty.
    rank = std::max<std::uint64_t>(rank, 1);
    std::uint64_t seen = 0;
    for (std::size_t i = 0; i < buckets_.size(); ++i) {
        seen += buckets_[i];
        if (seen < rank) continue;
        // The last bucket has no upper bound, so max_ stands for it; elsewhere the clamp makes a
        // lone 5 ms read back as exactly 5.
        return i + 1 == buckets_.size() ? max_ : std::clamp(valueOf(i), min_, max_);
    }
    return max_;
}

}  // namespace rt
