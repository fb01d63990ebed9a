#include <gtest/gtest.h>

#include <algorithm>  // for max
#include <cmath>      // for ceil, exp, fabs
#include <random>     // for mt19937_64, uniform_real_distribution
#include <string>     // for string

#include "model/lognormal_fit.h"
#include "portfolio/play_structure.h"
#include "portfolio/totals.h"
#include "tests/portfolio/portfolio_cases.h"

namespace dorvak {
namespace {

using namespace portfolio_cases;

constexpr double kRelative = 1e-4;      // fractiles and curve points
// Takes over from kRelative where an amount is below a tenth of the SD, since 1e-5 / 1e-4 = 0.1; a
// purely relative bound would shrink to nothing near zero.
constexpr double kNearZeroOfSD = 1e-5;  // absolute, as a share of the SD

// Returns the total of the given curve. If there is none, it records a failure and returns an
// empty total, so the caller runs on with default values.
TotalEstimates LatticeTotal(const Portfolio& p, int curve = 1) {
  const TotalsOutcome out = ComputeTotals(p, {});
  EXPECT_FALSE(out.Problem);
  for (const TotalEstimates& t : out.Totals)
    if (t.Curve == curve) return t;
  ADD_FAILURE() << "no total " << curve;
  return {};
}

// The total of p's files against the fine reference, whose step is at most
// the engine's over `finer`.
void ExpectFineReference(const Portfolio& p, const TotalEstimates& total, double finer = 4) {
  double highest = total.CondF.back();
  for (const double x : total.CurveX) highest = std::max(highest, x);
  const double cells = static_cast<double>(std::int64_t{1} << 21);
  // The reference rounds to the nearest cell, an error of its own that falls
  // as the square of its step: it must not grow with the engine's step.
  const double h = std::max(std::min(total.Step / finer, highest / 65536), 1.3 * highest / cells);
  const FineReference reference(p, 1, h, static_cast<long>(std::ceil(1.3 * highest / h)));
  EXPECT_NEAR(total.PAny, reference.PAny(), 1e-12);
  EXPECT_LE(total.EstimatedError, kTargetRelativeError);
  auto expect_close = [&](double got, double p_exceeded, const std::string& what) {
    const double want = reference.Quantile(p_exceeded);
    if (want == 0) {
      EXPECT_EQ(got, 0) << what;
    } else {
      EXPECT_NEAR(got, want, std::max(kRelative * want, kNearZeroOfSD * total.SD)) << what;
    }
  };
  for (int j = 0; j < kFractiles; ++j) {
    expect_close(total.UncondF[j], FractileProbs[j], "F" + std::to_string(j));
    expect_close(total.CondF[j], FractileProbs[j] * total.PAny, "conditional F" + std::to_string(j));
  }
  for (int k = 0; k < kCurvePoints; ++k)
    expect_close(total.CurveX[k], total.CurveProb[k], "curve point " + std::to_string(k + 1));
}

class AgainstFineReference : public testing::TestWithParam<Case> {};

TEST_P(AgainstFineReference, FractilesAndCurveAgree) {
  const Portfolio& p = GetParam().portfolio;
  ExpectFineReference(p, LatticeTotal(p));
}

INSTANTIATE_TEST_SUITE_P(
    Totals, AgainstFineReference,
    testing::Values(Case{"TwoProspects", TwoProspects()}, Case{"TenWithAPlay", TenWithAPlay()},
                    Case{"TenInTwoPlaysGivenPlay", TenInTwoPlaysGivenPlay()},
                    Case{"VeryUnequalSizes", VeryUnequalSizes()}, Case{"TinyChances", TinyChances()},
                    Case{"LongTailBesideSmallOnes", LongTailBesideSmallOnes()},
                    Case{"Thousand", Thousand()}, Case{"NarrowOneAtTheTop", NarrowOneAtTheTop()},
                    Case{"ManyPlays", ManyPlays()}),
    [](const testing::TestParamInfo<Case>& param) { return param.param.name; });

// A play's total is 0 unless its chain of plays works, and is read from
// its sum given that the chain works; the reference sums the play's own
// portfolio with its chances as they are. Its amounts near 0 are read to a
// share of the SD from a window of their own, a quarter of the step, so the
// reference's step is finer still.
TEST(LatticeTotal, EachPlaysTotalAgreesWithTheFineReference) {
  Portfolio p;
  p.Reading = MpReading::kGivenPlay;
  // Unlikely, with files that fail too; certain files, whose sum given
  // the play lies far above 0; a few files; nearly certain, many files;
  // a file far below one cell beside large ones, so that the curve's
  // first points lie within the first cell, read from the chance that the
  // play's sum is positive.
  p.Plays = Plays({0.03, 0.6, 0.5, 0.97, 0.4});
  // (The reference transforms each kind of file once.)
  for (int i = 0; i < 30; ++i) p.Terms.push_back(Term(1 + i % 6, 40 + 90 * (i % 6), 0.3, 0, 0));
  for (int i = 0; i < 40; ++i) p.Terms.push_back(Term(50 + i % 4, 200 + 40 * (i % 4), 1, 5, 1));
  for (int i = 0; i < 3; ++i) p.Terms.push_back(Term(2, 60 + 100 * i, 0.7, 0, 2));
  for (int i = 0; i < 60; ++i)
    p.Terms.push_back(Term(0.05 + 0.5 * (i % 6), 3 + 250 * (i % 6), 0.05 + 0.03 * (i % 6), 0, 3));
  p.Terms.push_back(Term(0.001, 0.01, 0.5, 0, 4));
  for (int i = 0; i < 3; ++i) p.Terms.push_back(Term(100, 5000, 0.3, 0, 4));
  for (int i = 0; i < 5; ++i) p.Terms.push_back(Term(5, 90, 0.4));
  const TotalsOutcome out = ComputeTotals(p, {});
  ASSERT_FALSE(out.Problem);
  ASSERT_EQ(out.PlayTotals.size(), p.Plays.size());
  for (const TotalEstimates& total : out.PlayTotals) {
    SCOPED_TRACE(total.Play);
    ExpectFineReference(PlayPortfolio(p, total.Play), total, 16);
  }
  ExpectFineReference(p, out.Totals[0], 16);
}

// The chain of a play inside plays is every play that encloses it: the
// same files in one play of the chain's chance are the same total, and a
// portfolio whose files all lie in one play is read through it too.
TEST(LatticeTotal, AnInnerPlaysTotalIsThatOfOnePlayOfItsChainsChance) {
  Portfolio nested;
  nested.Reading = MpReading::kGivenPlay;
  nested.Plays = Plays({0.3, 0.5, 0.2});
  nested.Plays[1].Parent = 0;
  nested.Plays[2].Parent = 1;
  for (int i = 0; i < 25; ++i) nested.Terms.push_back(Term(3 + i, 100 + 20 * i, 0.35, 0, 2));
  nested.Terms.push_back(Term(10, 80, 0.5, 0, 0));
  Portfolio flat = PlayPortfolio(nested, 2);
  flat.Plays = Plays({0.3 * 0.5 * 0.2});
  for (RiskedTerm& t : flat.Terms) t.Play = 0;
  const TotalsOutcome out = ComputeTotals(nested, {});
  ASSERT_FALSE(out.Problem);
  ASSERT_EQ(out.PlayTotals.size(), 3u);
  EXPECT_NEAR(out.PlayTotals[2].PAny, FineReference(flat, 1, 1, 1).PAny(), 1e-14);
  ExpectFineReference(flat, out.PlayTotals[2], 16);
  ExpectFineReference(flat, LatticeTotal(flat), 16);
}

// A play so unlikely that the squares of its total underflow: read given
// that it works, its conditional fractiles and its curve are those of its
// files' sum (the reference's, with the play certain).
TEST(LatticeTotal, AVeryUnlikelyPlaysTotalIsItsFilesSumGivenThePlay) {
  Portfolio p;
  p.Reading = MpReading::kGivenPlay;
  p.Plays = Plays({1e-200});
  for (int i = 0; i < 20; ++i) p.Terms.push_back(Term(2 + i, 100 + 10 * i, 0.3, 0, 0));
  p.Terms.push_back(Term(5, 50, 0.5));
  const TotalsOutcome out = ComputeTotals(p, {});
  ASSERT_FALSE(out.Problem);
  ASSERT_EQ(out.PlayTotals.size(), 1u);
  const TotalEstimates& total = out.PlayTotals[0];
  Portfolio works = PlayPortfolio(p, 0);
  works.Plays[0].Chance = 1;
  const FineReference reference(works, 1, total.Step / 16,
                                static_cast<long>(std::ceil(1.3 * total.CondF.back() * 16 / total.Step)));
  const double sd = ExactMoments(works, 1).SD;
  for (int j = 0; j < kFractiles; ++j) {
    EXPECT_EQ(total.UncondF[j], 0);
    const double want = reference.Quantile(FractileProbs[j] * reference.PAny());
    EXPECT_NEAR(total.CondF[j], want, std::max(kRelative * want, kNearZeroOfSD * sd)) << j;
  }
  for (int k = 0; k < kCurvePoints; ++k) {
    const double want = reference.Quantile(total.CurveProb[k] / 1e-200);
    EXPECT_NEAR(total.CurveX[k], want, std::max(kRelative * want, kNearZeroOfSD * sd)) << k;
  }
}

TEST(LatticeTotal, APlayOfChanceOneIsTheSameFilesUnplayed) {
  Portfolio played = TenWithAPlay();
  played.Plays = portfolio_cases::Plays({1.0});
  Portfolio unplayed = played;
  for (RiskedTerm& t : unplayed.Terms) t.Play = kNoPlay;
  const TotalEstimates a = LatticeTotal(played);
  const TotalEstimates b = LatticeTotal(unplayed);
  EXPECT_DOUBLE_EQ(a.Mean, b.Mean);
  EXPECT_DOUBLE_EQ(a.SD, b.SD);
  EXPECT_DOUBLE_EQ(a.PAny, b.PAny);
  for (int j = 0; j < kFractiles; ++j) EXPECT_NEAR(a.UncondF[j], b.UncondF[j], 1e-6 * b.UncondF[j]);
  for (int k = 0; k < kCurvePoints; ++k) EXPECT_NEAR(a.CurveX[k], b.CurveX[k], 1e-6 * b.CurveX[k]);
}

// With success certain, conditional and unconditional figures coincide, so the total can be held
// to the file's own conditional mean and SD.
TEST(LatticeTotal, OneFileWithCertainSuccessIsThatFile) {
  const CurveSpec file{12, 340, 1, 3};
  CurveResult own;
  FitCurve(file, own);
  const TotalEstimates total = LatticeTotal({{TermFromCurve(file)}, {}, MpReading::kMarginal});
  EXPECT_NEAR(total.Mean, own.CondMean, 1e-12 * own.CondMean);
  EXPECT_NEAR(total.SD, own.CondSD, 1e-12 * own.CondSD);
  EXPECT_EQ(total.PAny, 1);
  // The file's table rounds its normal quantiles: a few tenths of a percent.
  for (int j = 0; j < kFractiles; ++j) EXPECT_NEAR(total.UncondF[j], own.UncondF[j], 3e-3 * own.UncondF[j]);
  ASSERT_TRUE(total.Mode);
  EXPECT_NEAR(*total.Mode, own.CondMode, 1e-2 * own.CondMode);
}

TEST(LatticeTotal, CurveTwoIsItsOwnTotal) {
  Portfolio p = TwoProspects();
  p.Terms.push_back(Term(1000, 5000, 0.5, 0, kNoPlay, 2));
  const TotalsOutcome out = ComputeTotals(p, {});
  ASSERT_EQ(out.Totals.size(), 2u);
  EXPECT_EQ(out.Totals[0].Prospects, 2);
  EXPECT_EQ(out.Totals[1].Prospects, 1);
  EXPECT_EQ(out.Totals[1].PAny, 0.5);
  // Only the curve-2 file: its own conditional fractiles, none of curve 1's.
  EXPECT_NEAR(out.Totals[1].CondF[0], 1000, 3);
  // Adding a file on curve 2 must leave the curve 1 total as it was.
  EXPECT_NEAR(out.Totals[0].Mean, LatticeTotal(TwoProspects()).Mean, 1e-12);
}

TEST(LatticeTotal, CurveIsLaidOutAsAFilesCurve) {
  const TotalEstimates total =
      LatticeTotal({{Term(10, 100, 0.001), Term(20, 300, 0.0005, 5)}, {}, MpReading::kMarginal});
  // Chance 0.0015 in all: the first ten points are kept, the rest repeat the tenth.
  for (int k = 1; k < kCurvePoints; ++k) EXPECT_LE(total.CurveProb[k], total.CurveProb[k - 1]);
  // Index 9 is the tenth point, the last one with an amount of its own.
  EXPECT_GT(total.CurveX[9], total.CurveX[8]);
  for (int k = 10; k < kCurvePoints; ++k) {
    EXPECT_EQ(total.CurveX[k], total.CurveX[9]);
    EXPECT_EQ(total.CurveProb[k], total.CurveProb[9]);
  }
  // The chance of any success, about 0.0015, is below the probability of each fractile, so zero is
  // the right unconditional amount for them all.
  for (int j = 0; j < kFractiles; ++j) EXPECT_EQ(total.UncondF[j], 0);
}

TEST(LatticeTotal, APlayOfChanceOneHalfSplitsTheTotalAndItsMedianIsTheGapsMiddle) {
  // Half the files outside every play, half in a play of chance 0.5, all
  // certain: two humps of equal weight, around 60,000 and 120,000, with
  // nothing between, so the exceedance stands at 0.5 across the gap and
  // any amount there is a median. It is read as the gap's middle, and the
  // lattice ends at an ordinary size.
  Portfolio p;
  p.Plays = Plays({0.5});
  for (int i = 0; i < 800; ++i)
    p.Terms.push_back(Term(100, 200, i < 400 ? 1.0 : 0.5, 0, i < 400 ? kNoPlay : 0));
  const TotalEstimates total = LatticeTotal(p);
  EXPECT_LE(total.EstimatedError, kTargetRelativeError);
  EXPECT_LT(total.Cells, std::size_t{1} << 18);
  // The F75 is the lower hump's median, the F25 the upper one's; the gap
  // lies between their edges, some five of their SDs out.
  const RiskedTerm& term = p.Terms[0];
  const double hump = 400 * std::exp(term.Mu + term.Sigma * term.Sigma / 2);
  EXPECT_NEAR(total.UncondF[2], hump, 1e-2 * hump);
  EXPECT_NEAR(total.UncondF[4], 2 * hump, 1e-2 * hump);
  const double median = total.UncondF[3];
  EXPECT_NEAR(median, 1.5 * hump, 0.03 * hump);
  // The same at a coarser and a finer step: the middle does not wander.
  for (const double cells : {50.0, 200.0}) {
    TotalsOptions options;
    options.CellsPerGap = cells;
    const TotalsOutcome out = ComputeTotals(p, options);
    ASSERT_FALSE(out.Problem);
    EXPECT_NEAR(out.Totals.at(0).UncondF[3], median, 1e-3 * median) << cells;
  }
}

}  // namespace
}  // namespace dorvak

namespace dorvak {
namespace {

using namespace portfolio_cases;

// Inputs that once hung the engine or aborted it: each ends, with a total
// that agrees with the fine reference, or with a refusal naming the term.
struct HardCase {
  std::string name;
  Portfolio portfolio;
  int refused_term;  // -1: a total is expected
};

Portfolio ManyBesideATinyOne() {
  Portfolio p;
  const double f95s[] = {100, 800, 2000, 5000};
  for (int i = 0; i < 999; ++i) p.Terms.push_back(Term(f95s[i % 4], 20 * f95s[i % 4], 0.3));
  p.Terms.push_back(Term(0.01, 0.02, 0.5));
  return p;
}

// A thousand files of random amounts from forty kinds, and four tiny ones.
// (The reference rounds every term to its nearest cell, so a term below
// its cell loses its mean there: a few tiny ones keep that below the
// tolerance.)
Portfolio ThousandRandom() {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<RiskedTerm> kinds;
  for (int k = 0; k < 40; ++k) {
    const double f05 = std::exp(1 + 7 * u(random));
    const double f95 = f05 / (2 + 60 * u(random));
    kinds.push_back(Term(f95, f05, 0.02 + 0.9 * u(random), k % 3 ? 0 : f95 / 2));
  }
  Portfolio p;
  for (int i = 0; i < 996; ++i) p.Terms.push_back(kinds[static_cast<std::size_t>(i % 40)]);
  for (int i = 0; i < 4; ++i) p.Terms.push_back(Term(0.002 * (i + 1), 0.01 * (i + 1), 0.5));
  return p;
}

Portfolio Beside(RiskedTerm extreme) {
  return {{Term(10, 100, 0.8), extreme}, {}, MpReading::kMarginal};
}

class HardInputs : public testing::TestWithParam<HardCase> {};

TEST_P(HardInputs, EndWithATotalOrARefusal) {
  const HardCase& c = GetParam();
  const TotalsOutcome out = ComputeTotals(c.portfolio, {});
  if (c.refused_term >= 0) {
    ASSERT_TRUE(out.Problem);
    EXPECT_EQ(out.Problem->Error, PortfolioError::kBeyondAccuracy);
    EXPECT_EQ(out.Problem->Term, c.refused_term);
    EXPECT_TRUE(out.Totals.empty());
    return;
  }
  ASSERT_FALSE(out.Problem);
  const TotalEstimates& total = out.Totals.at(0);
  EXPECT_LE(total.EstimatedError, kTargetRelativeError);
  double highest = total.CondF.back();
  for (const double x : total.CurveX) highest = std::max(highest, x);
  // Finer than for the other cases: many terms only a few of its cells wide
  // move the reference's own fractiles by its rounding.
  const double h = std::max(std::min(total.Step / 16, highest / 262144), 1.3 * highest / (1 << 21));
  const FineReference reference(c.portfolio, 1, h, static_cast<long>(std::ceil(1.3 * highest / h)));
  for (int j = 0; j < kFractiles; ++j) {
    const double want = reference.Quantile(FractileProbs[j] * total.PAny);
    EXPECT_NEAR(total.CondF[j], want, std::max(kRelative * want, kNearZeroOfSD * total.SD)) << j;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Totals, HardInputs,
    testing::Values(
        HardCase{"ManyBesideATinyOne", ManyBesideATinyOne(), -1},
        HardCase{"ThousandRandom", ThousandRandom(), -1},
        HardCase{"HugeShiftBesideAnOrdinaryFile", Beside(Term(1.0000001e37, 1.1e37, 0.5, 1e37)), -1},
        HardCase{"TinyAmountsBesideAnOrdinaryFile", Beside(Term(1e-38, 1e-37, 0.5)), -1},
        HardCase{"SpreadTooWide", {{Term(12, 1.7e38, 1)}, {}, MpReading::kMarginal}, 0},
        HardCase{"SpreadTooWideBesideAnOrdinaryFile", Beside(Term(12, 1.7e38, 0.5)), 1},
        HardCase{"SixtyDecades", Beside(Term(1e-30, 1e30, 0.5)), 1}),
    [](const testing::TestParamInfo<HardCase>& param) { return param.param.name; });

// One file's total is that file: its fractiles from the closed form.
struct OneFile {
  std::string name;
  CurveSpec file;
};

class OneFileTotal : public testing::TestWithParam<OneFile> {};

TEST_P(OneFileTotal, IsItsClosedForm) {
  const CurveSpec& file = GetParam().file;
  const RiskedTerm term = TermFromCurve(file);
  const TotalEstimates total = LatticeTotal({{term}, {}, MpReading::kMarginal});
  EXPECT_DOUBLE_EQ(total.PAny, file.MP);
  auto quantile = [&](double p) {  // P(X > x) = p for the file's success
    return file.Shift + std::exp(term.Mu + term.Sigma * NormalQuantileForTest(p));
  };
  for (int j = 0; j < kFractiles; ++j) {
    const double p = FractileProbs[j];
    const double cond = quantile(p);
    EXPECT_NEAR(total.CondF[j], cond, kRelative * cond) << "conditional F" << j;
    const double uncond = p < file.MP ? quantile(p / file.MP) : 0;
    EXPECT_NEAR(total.UncondF[j], uncond, kRelative * uncond) << "F" << j;
  }
  // The peak of the success's density, as the file's own conditional mode,
  // whether or not the file may fail.
  ASSERT_TRUE(total.Mode);
  const double mode = file.Shift + std::exp(term.Mu - term.Sigma * term.Sigma);
  EXPECT_NEAR(*total.Mode, mode, 1e-2 * mode);
}

INSTANTIATE_TEST_SUITE_P(Totals, OneFileTotal,
                         testing::Values(OneFile{"SampleTwoCurveTwo", {20, 400, 0.6, 2}},
                                         OneFile{"SampleTwoCurveOne", {5, 80, 1, 0}},
                                         OneFile{"UnlikelyAndNarrow", {90, 110, 0.3, 0}},
                                         OneFile{"ShiftedAndWide", {301, 5000, 0.05, 300}}),
                         [](const testing::TestParamInfo<OneFile>& param) { return param.param.name; });

TEST(LatticeTotal, ATotalIsZeroExactlyWhenNothingSucceeds) {
  // A certain file in a play of chance 0.4: the total is 0 with chance 0.6
  // and otherwise the file, so its median is 0 and its F25 the file's median.
  Portfolio p;
  p.Plays = Plays({0.4});
  p.Terms.push_back(Term(10, 100, 0.4, 0, 0));
  const TotalEstimates total = LatticeTotal(p);
  EXPECT_NEAR(total.PAny, 0.4, 1e-15);
  EXPECT_EQ(total.UncondF[3], 0);
  const double median = std::exp(p.Terms[0].Mu + p.Terms[0].Sigma * NormalQuantileForTest(0.25 / 0.4));
  EXPECT_NEAR(total.UncondF[4], median, kRelative * median);
  EXPECT_NEAR(total.CondMedian, std::exp(p.Terms[0].Mu), kRelative * std::exp(p.Terms[0].Mu));
}

}  // namespace
}  // namespace dorvak

namespace dorvak {
namespace {

using namespace portfolio_cases;

TEST(LatticeTotal, AStructureOfNoEffectChangesNothing) {
  // One play of chance 1 around every file, sizes independent, no minimum.
  const Portfolio plain = Thousand();
  Portfolio wrapped = plain;
  wrapped.Plays.insert(wrapped.Plays.begin(), Plays({1.0})[0]);
  for (std::size_t p = 1; p < wrapped.Plays.size(); ++p) wrapped.Plays[p].Parent = 0;
  for (RiskedTerm& term : wrapped.Terms) term.Play = term.Play == kNoPlay ? 0 : term.Play + 1;
  const TotalEstimates a = LatticeTotal(plain);
  const TotalEstimates b = LatticeTotal(wrapped);
  for (int j = 0; j < kFractiles; ++j) {
    EXPECT_NEAR(b.UncondF[j], a.UncondF[j], 1e-9 * a.UncondF[j]) << j;
    EXPECT_NEAR(b.CondF[j], a.CondF[j], 1e-9 * a.CondF[j]) << j;
  }
  for (int k = 0; k < kCurvePoints; ++k) EXPECT_NEAR(b.CurveX[k], a.CurveX[k], 1e-9 * a.CurveX[k]) << k;
}

}  // namespace
}  // namespace dorvak
