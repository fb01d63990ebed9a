// Distributions on the uniform lattice x_k = k h, and their sums.
#pragma once

#include <complex>  // for complex
#include <cstdint>  // for int64_t
#include <map>      // for map
#include <memory>   // for unique_ptr
#include <utility>  // for pair
#include <vector>   // for vector

namespace dorvak {

// Mass[i] sits at cell Offset + i.
struct LatticeMass {
  std::int64_t Offset = 0;
  std::vector<double> Mass;
};

// One risked term on the lattice of step h: (1 - q) at cell 0 and q times
// Shift + lognormal(Mu, Sigma) by mean-preserving linear allocation (each
// cell's mass goes to its two ends so that mass and mean are kept), from
// second differences of E[(X - x)+]. Mass above cell top is put on top,
// which keeps P(total > x) exact for x below top h; the term's conditional
// mass above its (1 - tail) quantile goes to the cell of that quantile.
LatticeMass AllocateRiskedTerm(double q, double shift, double mu, double sigma, double h,
                               std::int64_t top, double tail);

// A lattice variable of step h / factor put on the lattice of step h by the
// same mean-preserving linear allocation, the variance that adds taken out
// as AllocateRiskedTerm takes it out. A term only a few cells wide is put
// on the lattice poorly (its third moment most, which moves the far tails
// of a total of many), and the sum of many such terms, wider, far less so.
LatticeMass Coarsen(const LatticeMass& fine, int factor, std::int64_t top);

// A play: (1 - chance) at cell 0 and chance times the given sum.
void MixWithZero(LatticeMass& mass, double chance);

// Sums of independent lattice variables by linear convolution (FFTW r2c and
// c2r), each sum held at cell top as AllocateRiskedTerm holds a term, and
// trimmed: the lowest and the highest cells of mass below trim in all are
// moved onto the nearest cell kept. Keeps its transform plans and buffers.
class LatticeConvolver {
 public:
  LatticeConvolver(std::int64_t top, double trim);
  ~LatticeConvolver();
  LatticeConvolver(const LatticeConvolver&) = delete;
  LatticeConvolver& operator=(const LatticeConvolver&) = delete;

  // A new lattice (another pass) keeps the plans: planning costs as much
  // as many transforms of the size.
  void Retarget(std::int64_t top, double trim) {
    top_ = top;
    trim_ = trim;
  }

  LatticeMass Add(const LatticeMass& a, const LatticeMass& b);

 private:
  struct Plan;
  Plan& PlanFor(std::size_t size);
  void HoldAndTrim(LatticeMass& mass) const;

  std::int64_t top_;
  double trim_;
  std::map<std::size_t, std::unique_ptr<Plan>> plans_;
};

// A sum taken by pairs as the terms come (as a binary counter carries), so
// that most sums are short and only a few partial sums are held at a time.
class PairwiseSum {
 public:
  explicit PairwiseSum(LatticeConvolver& convolver) : convolver_(convolver) {}
  void Push(LatticeMass term);
  // The sum of everything pushed; a point mass at 0 when nothing was.
  LatticeMass Finish();

 private:
  LatticeConvolver& convolver_;
  std::vector<std::pair<int, LatticeMass>> pending_;  // (rank, partial sum)
};

}  // namespace dorvak
