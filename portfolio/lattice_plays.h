// The terms of one curve below each play of a portfolio, the largest factor
// loading among the plays, and the spread of their sums, which bounds the
// lattice's window from below.
#pragma once

#include <cstddef>  // for size_t
#include <vector>   // for vector

#include "portfolio/risked_terms.h"

namespace dorvak {

// Mean, variance and least value of a part of the total (a term, or a
// play's sum), for the lower bound of the window.
struct Spread {
  double least = 0, mean = 0, variance = 0;
};

// The terms of one curve below each play: index play + 1, 0 for none.
class LatticePlays {
 public:
  LatticePlays(const Portfolio& portfolio, int curve);
  static std::size_t Node(int play) { return static_cast<std::size_t>(play + 1); }
  const std::vector<int>& Terms(int play) const { return terms_[Node(play)]; }
  const std::vector<int>& Plays(int play) const { return plays_[Node(play)]; }
  bool Used(int play) const { return used_[Node(play)]; }
  // The largest factor loading of a play holding terms of the curve (0:
  // their sizes are independent).
  double LargestLoading() const;

  // Term i's spread; that of the terms and used plays directly below a
  // play, given that it works; and a play's total of this chance.
  Spread SpreadOfTerm(int i) const;
  Spread SpreadBelow(int play) const;
  Spread SpreadOfPlay(int play, double chance) const;

  // Maurer's bound for a sum of independent non-negative parts: P(T <= E T - s)
  // <= exp(-s^2 / (2 sum E[Y^2])), each part taken above its least value.
  // The parts are the terms outside every play and the outermost plays,
  // whose factors and chances are their own.
  double LowerBound(int root, double root_chance) const;

 private:
  const Portfolio& portfolio_;
  int curve_;
  std::vector<std::vector<int>> terms_;
  std::vector<std::vector<int>> plays_;
  std::vector<bool> used_;
  std::vector<bool> dependent_;
};

}  // namespace dorvak
