// The one way the batch forms write a computed number for scripts (csv,
// json): to the 15 significant digits a double carries through the fit and
// the totals, then in the shortest text that reads back as that, so an F95
// entered as 12 comes back as 12, not 11.999999999999995.
#pragma once

#include <string>  // for string

namespace dorvak::cli {

// The number appended to out; "inf", "-inf" or "nan" for one that is not
// finite. A number whose 15 digits round past the largest double keeps all
// of its digits.
void AppendNumber(std::string& out, double x);
// The same in json: null for a number that is not finite.
void AppendJsonNumber(std::string& out, double x);

// The same as strings, for code that builds its lines from pieces.
std::string ShortestNumber(double x);
std::string JsonNumber(double x);

// x as AppendNumber writes it, read back: the value a reader of the text
// gets, so that two numbers can be compared as they are printed.
double PrintedValue(double x);

}  // namespace dorvak::cli
