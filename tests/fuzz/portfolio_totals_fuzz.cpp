// The totals engine on fuzzed files and plays: whatever amounts the data
// files may hold (1E-38 to 1.7E38) and however the plays nest, a total
// ends, with fractiles that are numbers, in order, or with a refusal.
//
// The input, byte by byte: the MP reading, the count of plays and whether
// sizes are tied (the head's bits 0, 1 to 6 and 7); per play its chance and
// its parent, and where tied its correlation (at least its parent's); where
// tied, a minimum size (an amount); then per file 9 bytes: shift, F95 above
// the shift and F05 above F95 (each a mantissa byte and a decade byte), MP,
// and its play and curve.

#include <cmath>    // for pow, isfinite
#include <cstddef>  // for size_t
#include <cstdint>  // for uint8_t

#include "portfolio/totals.h"
#include "tests/fuzz/fuzz_pc.h"

namespace {

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Left(std::size_t n) const { return size_ - at_ >= n; }
  int Next() { return at_ < size_ ? data_[at_++] : 0; }
  // 0, or (1 + m / 256) x 10^d, d in -38 .. 38.
  double Amount() {
    const int mantissa = Next();
    const int decade = Next();
    if (decade == 255) return 0;
    return (1 + mantissa / 256.0) * std::pow(10.0, decade % 77 - 38);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

constexpr double kRealMax = 1.7014118346031449e38;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in(data, size);
  dorvak::Portfolio portfolio;
  const int head = in.Next();
  portfolio.Reading = head & 1 ? dorvak::MpReading::kGivenPlay : dorvak::MpReading::kMarginal;
  const int plays = ((head & 0x7f) >> 1) % 6;
  const bool tied = (head & 0x80) != 0;
  for (int p = 0; p < plays; ++p) {
    dorvak::Play play;
    play.Chance = (in.Next() + 1) / 256.0;
    play.Parent = in.Next() % (p + 1) - 1;
    if (tied) {
      // 0 to 0.996, never below the enclosing play's.
      const double outer = play.Parent == dorvak::kNoPlay
                               ? 0
                               : portfolio.Plays[static_cast<std::size_t>(play.Parent)].Correlation;
      play.Correlation = std::fmax(in.Next() / 256.0, outer);
    }
    portfolio.Plays.push_back(play);
  }
  if (tied) portfolio.Minimum = in.Amount();
  while (in.Left(9) && portfolio.Terms.size() < 12) {
    const double shift = in.Amount();
    const double f95 = shift + in.Amount();
    const double f05 = f95 + in.Amount();
    const double mp = (in.Next() + 1) / 256.0;
    const int play = in.Next() % (plays + 1) - 1;
    const int curve = in.Next() % 2 + 1;
    // What a data file holds: reals of the program, F95 below F05.
    if (!(f95 > shift && f05 > f95 && f05 <= kRealMax)) continue;
    dorvak::RiskedTerm term = dorvak::TermFromCurve({f95, f05, mp, shift});
    term.Play = play;
    term.Curve = curve;
    if (portfolio.Reading == dorvak::MpReading::kMarginal && play != dorvak::kNoPlay)
      term.MP = std::fmin(term.MP, dorvak::ChainChance(portfolio, play));
    portfolio.Terms.push_back(term);
  }
  const dorvak::TotalsOutcome out = dorvak::ComputeTotals(portfolio, {});
  if (out.Problem) return 0;
  for (const dorvak::TotalEstimates& total : out.Totals) {
    FUZZ_CHECK(total.PAny > 0 && total.PAny <= 1);
    FUZZ_CHECK(std::isfinite(total.Mean) && std::isfinite(total.SD));
    for (int j = 0; j < dorvak::kFractiles; ++j) {
      FUZZ_CHECK(std::isfinite(total.CondF[j]) && total.CondF[j] >= 0);
      FUZZ_CHECK(std::isfinite(total.UncondF[j]) && total.UncondF[j] >= 0);
      if (j > 0) FUZZ_CHECK(total.CondF[j] >= total.CondF[j - 1]);
    }
    for (int k = 0; k < dorvak::kCurvePoints; ++k) {
      FUZZ_CHECK(std::isfinite(total.CurveX[k]));
      if (k > 0) FUZZ_CHECK(total.CurveX[k] >= total.CurveX[k - 1]);
    }
  }
  return 0;
}
