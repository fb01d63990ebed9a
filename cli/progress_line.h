// One line on standard error that tells how a long --aggregate goes: the
// files read, then the totals being summed or the samples drawn. It shows
// only on a terminal and only once a run has gone on for half a second, is
// redrawn in place at most ten times a second, and is erased at the end, so
// that what the run says after it stands on a clean line.
#pragma once

#include <chrono>   // for steady_clock
#include <cstddef>  // for size_t
#include <cstdint>  // for uint64_t
#include <cstdio>   // for FILE
#include <string>   // for string

#include "portfolio/totals.h"

namespace dorvak::cli {

class ProgressLine final : public TotalsProgress {
 public:
  // shown: standard error is a terminal and --quiet was not given.
  ProgressLine(std::FILE* err, bool shown);
  ~ProgressLine() override;
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // of: 0 while the count is not known (a list read from standard input).
  void FilesRead(std::size_t read, std::size_t of);
  void Summing(int total, int totals, double share) override;
  void Sampling(int total, int totals, double share, std::uint64_t samples) override;
  void Erase();

 private:
  void Show(const std::string& text);

  std::FILE* err_;
  bool shown_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_;
};

// Whether the stream is a terminal.
bool IsTerminal(std::FILE* stream);

}  // namespace dorvak::cli
