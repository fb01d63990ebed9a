// The standard normal distribution as the totals need it.
#pragma once

namespace dorvak {

// P(Z > z), accurate far into the upper tail.
double NormalUpperTail(double z);
// z with P(Z > z) = p, for 0 < p < 1 (relative error about 1e-15).
double NormalUpperQuantile(double p);

}  // namespace dorvak
