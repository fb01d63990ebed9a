// The 17-character number form of the graph page's curve points and axis
// maximum: sign position, one digit, point, ten digits, E and a signed
// two-digit exponent, " 1.2345678901E+02".
#pragma once

#include <string>  // for string

namespace dorvak {

std::string LongNumber(double x);

}  // namespace dorvak
