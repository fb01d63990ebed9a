// The points of a curve as the batch forms print them: a curve that ends
// early repeats its last point up to the 70th, and a repeat says nothing,
// so every point printed is distinct; json gives each point one shape,
// {"x": X, "probability": P}, for a file's curve and a total alike.
#pragma once

#include <cstddef>  // for size_t
#include <span>     // for span
#include <string>   // for string

namespace dorvak::cli {

// Whether point i prints as the point before it.
bool RepeatsPoint(std::span<const double> x, std::span<const double> probability, std::size_t i);

// The json array of the points, repeats dropped.
void AppendJsonPoints(std::string& out, std::span<const double> x,
                      std::span<const double> probability);

}  // namespace dorvak::cli
