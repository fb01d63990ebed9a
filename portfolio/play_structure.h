// The plays of a portfolio as a tree: the portfolio of one play's files,
// and the tree the totals walk, inner plays first.
#pragma once

#include <vector>  // for vector

#include "portfolio/risked_terms.h"

namespace dorvak {

// The files below one play (its inner plays' included) as a portfolio of
// their own: the play, the plays inside it and the chain of plays that
// encloses it, in their order (so parents stay earlier), renumbered; the
// terms in their order; the reading and the minimum kept. Its totals are
// the play's totals: the enclosing chain's chances included, so that a
// play's mean is the sum of its files' means. The portfolio must have
// passed the checks.
Portfolio PlayPortfolio(const Portfolio& portfolio, int play);

// The index a play has in PlayPortfolio(portfolio, play).
int PlayIndexInOwnPortfolio(const Portfolio& portfolio, int play);

// The plays from the outermost to the given one (empty for kNoPlay).
std::vector<int> PlayChain(const Portfolio& portfolio, int play);

// The standard deviation of the part of a term's normal score that its
// play adds to its parent's: sqrt(R - R of the parent). Two terms share
// the factors of their common plays, so their scores' correlation is the
// sum of the squares, the innermost common play's R.
double FactorLoading(const Portfolio& portfolio, int play);

// A term's own part of its normal score: sqrt(1 - R of its innermost play).
double OwnScoreSD(const Portfolio& portfolio, const RiskedTerm& term);

// The plays and the terms of one curve as a tree. Node Plays.size() is the
// root, what lies outside every play; a play's node is its index.
struct PlayTree {
  int Root = 0;
  std::vector<int> Parent;                   // of each node; -1 for the root
  std::vector<std::vector<int>> ChildPlays;  // plays directly inside each node
  std::vector<std::vector<int>> Terms;       // terms of the curve directly in each node
  std::vector<int> TermsBelow;               // terms of the curve in each node's subtree
  std::vector<int> InnerFirst;               // every node, each after all the plays inside it
};
PlayTree BuildPlayTree(const Portfolio& portfolio, int curve);

// A total of the terms of one curve below a play (kNoPlay: all of them) is
// 0 unless a chain of plays works: the play and its enclosing plays, and
// below it every play that alone holds the terms of the curve. It is the
// chain's chance times the sum given that the chain works, whose portfolio
// is this one with the chain's chances 1 and each MP read as given its plays
// (made only where the chance is below 1). The sum's moments and lattice are
// taken from that portfolio: from the total's own, products of marginal
// chances underflow where the chain's chance is below about 1e-154.
struct GivenChain {
  double Chance = 1;
  Portfolio Given;
};
GivenChain GivenChainWorks(const Portfolio& portfolio, int curve, int play);

}  // namespace dorvak
