/*
 * Climbs Parent links to tell which plays enclose which, and from that builds one play's own
 * portfolio, its chain, the score weights and the tree of a curve. The code relies on a parent
 * having a smaller index than its plays: renumbering then works in one forward pass, and counts of
 * terms add up in one backward pass. GivenChainWorks joins both directions, climbing to the
 * enclosing plays and then descending the tree while a single branch holds the terms.
 */
#include "portfolio/play_structure.h"

#include <cmath>  // for sqrt

namespace dorvak {

namespace {

// Whether play lies inside outer (or is it).
bool Inside(const Portfolio& portfolio, int play, int outer) {
  for (; play != kNoPlay; play = portfolio.Plays[static_cast<std::size_t>(play)].Parent)
    if (play == outer) return true;
  return false;
}

// Which plays the portfolio of one play keeps: its chain and its inner plays.
std::vector<bool> KeptPlays(const Portfolio& portfolio, int play) {
  std::vector<bool> kept(portfolio.Plays.size(), false);
  // The first test keeps play and what lies inside it, the second what encloses it. If 0 holds 1
  // and 3, and 1 holds 2, then play 1 keeps 0, 1 and 2 but drops its sibling 3.
  for (int p = 0; p < static_cast<int>(portfolio.Plays.size()); ++p)
    kept[static_cast<std::size_t>(p)] = Inside(portfolio, p, play) || Inside(portfolio, play, p);
  return kept;
}

}  // namespace

Portfolio PlayPortfolio(const Portfolio& portfolio, int play) {
  Portfolio own;
  own.Reading = portfolio.Reading;
  own.Minimum = portfolio.Minimum;
  const std::vector<bool> kept = KeptPlays(portfolio, play);
  std::vector<int> renumbered(portfolio.Plays.size(), kNoPlay);
  for (std::size_t p = 0; p < portfolio.Plays.size(); ++p) {
    if (!kept[p]) continue;
    renumbered[p] = static_cast<int>(own.Plays.size());
    Play copy = portfolio.Plays[p];
    // A kept play's parent is kept too and comes earlier, so its new number is already set here;
    // otherwise the copy would become an outermost play.
    if (copy.Parent != kNoPlay) copy.Parent = renumbered[static_cast<std::size_t>(copy.Parent)];
    own.Plays.push_back(std::move(copy));
  }
  for (const RiskedTerm& term : portfolio.Terms) {
    if (term.Play == kNoPlay || !Inside(portfolio, term.Play, play)) continue;
    RiskedTerm copy = term;
    copy.Play = renumbered[static_cast<std::size_t>(term.Play)];
    own.Terms.push_back(copy);
  }
  return own;
}

int PlayIndexInOwnPortfolio(const Portfolio& portfolio, int play) {
  const std::vector<bool> kept = KeptPlays(portfolio, play);
  int index = 0;
  // Must count by the same KeptPlays and in the same order as PlayPortfolio numbers its copies.
  for (int p = 0; p < play; ++p) index += kept[static_cast<std::size_t>(p)] ? 1 : 0;
  return index;
}

std::vector<int> PlayChain(const Portfolio& portfolio, int play) {
  std::vector<int> chain;
  for (; play != kNoPlay; play = portfolio.Plays[static_cast<std::size_t>(play)].Parent)
    chain.insert(chain.begin(), play);
  return chain;
}

double FactorLoading(const Portfolio& portfolio, int play) {
  const Play& p = portfolio.Plays[static_cast<std::size_t>(play)];
  const double outer =
      p.Parent == kNoPlay ? 0 : portfolio.Plays[static_cast<std::size_t>(p.Parent)].Correlation;
  // Correlations 0.3 outside and 0.5 inside add 0.2, a loading of about 0.447. An equal or smaller
  // inner value gives 0, never the root of a negative number.
  const double added = p.Correlation - outer;
  return added > 0 ? std::sqrt(added) : 0;
}

double OwnScoreSD(const Portfolio& portfolio, const RiskedTerm& term) {
  if (term.Play == kNoPlay) return 1;
  return std::sqrt(1 - portfolio.Plays[static_cast<std::size_t>(term.Play)].Correlation);
}

PlayTree BuildPlayTree(const Portfolio& portfolio, int curve) {
  const int plays = static_cast<int>(portfolio.Plays.size());
  PlayTree tree;
  tree.Root = plays;
  tree.Parent.assign(static_cast<std::size_t>(plays) + 1, -1);
  tree.ChildPlays.resize(static_cast<std::size_t>(plays) + 1);
  tree.Terms.resize(static_cast<std::size_t>(plays) + 1);
  tree.TermsBelow.assign(static_cast<std::size_t>(plays) + 1, 0);
  for (int p = 0; p < plays; ++p) {
    const int parent = portfolio.Plays[static_cast<std::size_t>(p)].Parent;
    tree.Parent[static_cast<std::size_t>(p)] = parent == kNoPlay ? plays : parent;
    tree.ChildPlays[static_cast<std::size_t>(tree.Parent[static_cast<std::size_t>(p)])].push_back(p);
  }
  for (int i = 0; i < static_cast<int>(portfolio.Terms.size()); ++i) {
    const RiskedTerm& term = portfolio.Terms[static_cast<std::size_t>(i)];
    if (term.Curve != curve) continue;
    tree.Terms[static_cast<std::size_t>(term.Play == kNoPlay ? plays : term.Play)].push_back(i);
  }
  // Parents are earlier than their plays: from the last play back, every
  // play comes before its parent.
  for (int p = plays - 1; p >= 0; --p) tree.InnerFirst.push_back(p);
  tree.InnerFirst.push_back(plays);
  // A node's count is complete before it is added to its parent, since its inner plays have
  // already added theirs.
  for (const int node : tree.InnerFirst) {
    tree.TermsBelow[static_cast<std::size_t>(node)] +=
        static_cast<int>(tree.Terms[static_cast<std::size_t>(node)].size());
    if (node != plays)
      tree.TermsBelow[static_cast<std::size_t>(tree.Parent[static_cast<std::size_t>(node)])] +=
          tree.TermsBelow[static_cast<std::size_t>(node)];
  }
  return tree;
}

GivenChain GivenChainWorks(const Portfolio& portfolio, int curve, int play) {
  const PlayTree tree = BuildPlayTree(portfolio, curve);
  std::vector<int> chain = PlayChain(portfolio, play);
  // Descends while the node has no terms of its own and exactly one child play has terms below it.
  // With no terms of the curve at all, used is 0 and the descent stops at once.
  for (int node = play == kNoPlay ? tree.Root : play;
       tree.Terms[static_cast<std::size_t>(node)].empty();) {
    int only = kNoPlay, used = 0;
    for (const int p : tree.ChildPlays[static_cast<std::size_t>(node)])
      if (tree.TermsBelow[static_cast<std::size_t>(p)] > 0) {
        only = p;
        ++used;
      }
    if (used != 1) break;
    chain.push_back(only);
    node = only;
  }
  GivenChain given;
  for (const int p : chain) given.Chance *= portfolio.Plays[static_cast<std::size_t>(p)].Chance;
  // Given stays an empty portfolio here, so callers must look at Chance before using it.
  if (!(given.Chance < 1)) return given;
  given.Given = portfolio;
  // Each term's chance given its plays stays what it was.
  given.Given.Reading = MpReading::kGivenPlay;
  // Reads the original portfolio, whose Reading and chances are still unchanged. Terms of both
  // kinds of curve, chosen or not, are converted, because Reading holds for the whole copy.
  for (RiskedTerm& term : given.Given.Terms) term.MP = ChanceGivenPlay(portfolio, term);
  for (const int p : chain) given.Given.Plays[static_cast<std::size_t>(p)].Chance = 1;
  return given;
}

}  // namespace dorvak
