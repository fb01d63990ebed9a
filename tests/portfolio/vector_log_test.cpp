#include "portfolio/vector_log.h"

#include <gtest/gtest.h>

#include <cmath>    // for log, fabs, nextafter
#include <cstddef>  // for size_t
#include <random>   // for mt19937_64, uniform_real_distribution
#include <vector>   // for vector

namespace dorvak {
namespace {

// Every length from none to past two registers' worth, so that each lane
// and the arguments left one at a time are met, from just above 1 (where
// the logarithm nears 0) to the sizes of cells far out.
TEST(VectorLog, IsTheLogarithmToAnUlpAtEveryLength) {
  std::mt19937_64 random(927);
  std::uniform_real_distribution<double> u(-3, 30);
  for (std::size_t n = 0; n <= 19; ++n) {
    std::vector<double> x;
    for (std::size_t i = 0; i < n; ++i) x.push_back(std::exp(u(random)));
    if (n >= 2) {
      x[0] = std::nextafter(1.0, 2.0);
      x[1] = 1e-300;
    }
    std::vector<double> out(n);
    LogOf(x.data(), out.data(), n);
    for (std::size_t i = 0; i < n; ++i) {
      const double exact = std::log(x[i]);
      EXPECT_LE(std::fabs(out[i] - exact), 2.3e-16 * std::fabs(exact)) << x[i];
    }
  }
}

}  // namespace
}  // namespace dorvak
