#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "runtime/backend/headless/TimeHistogram.h"

using rt::TimeHistogram;

namespace {
double exact(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size())));
    return v[std::max<std::size_t>(rank, 1) - 1];
}
}  // namespace

// The running summary stands in for sorting every frame time: its percentiles stay within one
// per cent of the exact ones, for the spreads frame times have.
TEST(TimeHistogram, PercentilesStayWithinOnePerCentOfTheExactOnes) {
    struct Case {
        const char* what;
        int n;
        double lo, hi;   // log-uniform
        double spikeMs;  // every 50th value, 0: none
    };
    const Case cases[] = {
        {"quick steps", 10000, 0.01, 0.2, 0},
        {"frames with stalls", 20000, 2, 8, 300},
        {"wide", 5000, 0.002, 5000, 0},
        {"few", 3, 1, 10, 0},
    };
    for (const Case& c : cases) {
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> u(std::log(c.lo), std::log(c.hi));
        std::vector<double> all;
        TimeHistogram h;
        for (int i = 0; i < c.n; ++i) {
            double v = c.spikeMs > 0 && i % 50 == 49 ? c.spikeMs : std::exp(u(rng));
            all.push_back(v);
            h.add(v);
        }
        EXPECT_EQ(h.count(), static_cast<std::uint64_t>(c.n)) << c.what;
        EXPECT_DOUBLE_EQ(h.max(), *std::max_element(all.begin(), all.end())) << c.what;
        for (double p : {0.5, 0.9, 0.99, 1.0}) {
            double want = exact(all, p);
            EXPECT_NEAR(h.percentile(p), want, want * 0.01) << c.what << " p=" << p;
        }
    }
}

TEST(TimeHistogram, EmptyAndOddValues) {
    TimeHistogram h;
    EXPECT_EQ(h.percentile(0.5), 0);
    h.add(std::nan(""));
    h.add(-3);   // a clock step backwards counts as zero
    h.add(1e9);  // beyond the last bucket: reported as the exact maximum
    EXPECT_EQ(h.count(), 2u);
    EXPECT_EQ(h.percentile(0.5), 0);
    EXPECT_DOUBLE_EQ(h.percentile(0.99), 1e9);
}
