#include "portfolio/series_expm1.h"

#include <gtest/gtest.h>

#include <cmath>    // for expm1, fabs
#include <cstddef>  // for size_t
#include <random>   // for mt19937_64, uniform_real_distribution
#include <vector>   // for vector

namespace dorvak {
namespace {

// Every length from none to past two registers' worth, so that each lane
// and the arguments left one at a time are met, over the whole reach (its
// ends included, and the smallest magnitudes, where e^x - 1 is x).
TEST(SeriesExpm1, IsExpm1ToAnUlpOrTwoAndTheSameBitsOnEveryProcessor) {
  std::mt19937_64 random(927);
  std::uniform_real_distribution<double> u(-kSeriesExpm1Reach, kSeriesExpm1Reach);
  for (std::size_t n = 0; n <= 19; ++n) {
    std::vector<double> x;
    for (std::size_t i = 0; i < n; ++i) x.push_back(u(random));
    if (n >= 4) {
      x[0] = kSeriesExpm1Reach;
      x[1] = -kSeriesExpm1Reach;
      x[2] = 1e-300;
      x[3] = -3e-9;
    }
    std::vector<double> fast = x, one = x;
    SeriesExpm1Of(fast.data(), n);
    SeriesExpm1OneAtATime(one.data(), n);
    for (std::size_t i = 0; i < n; ++i) {
      EXPECT_EQ(fast[i], one[i]) << "n " << n << " at " << i;
      const double exact = std::expm1(x[i]);
      EXPECT_LE(std::fabs(fast[i] - exact), 4e-16 * std::fabs(exact)) << x[i];
    }
  }
}

}  // namespace
}  // namespace dorvak
