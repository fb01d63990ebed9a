#include "portfolio/normal_tail.h"

#include <gtest/gtest.h>

namespace dorvak {
namespace {

// Far in either tail the quantile is what the tail says, to the last digits:
// the lattice's far quantile of every term rests on it.
TEST(NormalUpperQuantile, InvertsTheTailFarOut) {
  struct Point {
    double p, z;
  };
  // z to 16 digits, from the inverse error function at 40.
  for (const Point& point :
       {Point{1e-10, 6.361340902404056}, Point{0.975, -1.959963984540054}, Point{0.5, 0.0}}) {
    EXPECT_NEAR(NormalUpperQuantile(point.p), point.z, 1e-9) << point.p;
  }
  for (const double p : {1e-300, 1e-100, 1e-30, 1e-16, 1e-6, 0.02, 0.3}) {
    const double z = NormalUpperQuantile(p);
    EXPECT_NEAR(NormalUpperTail(z) / p, 1, 1e-12) << p;
  }
}

}  // namespace
}  // namespace dorvak
