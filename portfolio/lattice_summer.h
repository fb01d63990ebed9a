// The lattice's passes of a portfolio: each term's transform given the shared
// parts of its normal score, multiplied over its play, each correlated
// play's factor integrated by a rule of points (refined on demand), and
// the product read back as masses, on windows of steps h, 2h, 4h.
#pragma once

#include <cstddef>  // for size_t
#include <map>      // for map
#include <vector>   // for vector

#include "portfolio/gauss_hermite.h"
#include "portfolio/lattice_plays.h"
#include "portfolio/lattice_reader.h"
#include "portfolio/lattice_transform.h"
#include "portfolio/total_methods.h"

namespace dorvak {

class LatticeSummer {
 public:
  LatticeSummer(const Portfolio& portfolio, const LatticePlays& tree, int root, double root_chance,
                double tail, LatticeTransforms& transforms, const ProgressReport& progress);

  // The refinements of the factors' rules: 0 ... Refinements().
  static int Refinements();
  void SetScoreRefinement(int k);
  // Whether points of little weight take their terms on a coarser lattice
  // (see kCoarseWeight): not while rules are compared, whose changes would
  // then hold the two lattices' differences too.
  void SetCoarseFarPoints(bool coarse) { coarse_far_points_ = coarse; }

  // Passes over windows of steps h, 2h, 4h ... (each of half the size of
  // the one before): each term is allocated once, at h (a far point's at
  // four times that), and coarsened.
  std::vector<LatticePass> Run(const std::vector<LatticeWindow>& windows);

 private:
  // A sum's transform on each window, at each point of a grid of scores.
  using Transforms = std::vector<Transform>;           // by window
  using TransformsAtScores = std::vector<Transforms>;  // by point

  // A correlated play's points and, for each point of its enclosing play,
  // their weights (summing to 1 or not: they are normalised where mixed).
  struct FactorRule {
    std::vector<double> points;
    std::vector<std::vector<double>> weights;  // by enclosing point, then point
  };
  FactorRule RuleOf(int play, const std::vector<double>& around);

  const NormalQuadrature& Rule(int nodes);

  // The sum of the terms and plays below play given each shared part of
  // their scores, each of this weight (at most) in the total.
  TransformsAtScores Below(int play, const std::vector<double>& scores,
                           const std::vector<double>& weights,
                           const std::vector<LatticeWindow>& windows);

  // The weighted mean of the sums at the grid's points on window w.
  static Transform Mixed(const TransformsAtScores& at, std::size_t w,
                         const std::vector<double>& weights);

  const Portfolio& portfolio_;
  const LatticePlays& tree_;
  int root_;
  double root_chance_;
  double tail_;
  LatticeTransforms& transforms_;
  const ProgressReport& progress_;
  int nodes_ = 0;
  double score_step_ = 1;
  std::map<int, NormalQuadrature> rules_;
  std::size_t done_ = 0;
  bool coarse_far_points_ = true;
};

}  // namespace dorvak
