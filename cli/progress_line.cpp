/*
 * Formats counts and shares as one status text that overwrites itself on a stream. The reporting
 * calls only build the text and pass it to Show, which decides whether it is drawn now or dropped.
 * Whether a line stands on the screen is kept in drawn_, so Erase, which the destructor also
 * calls, writes nothing when there is no line to clear.
 */
#include "cli/progress_line.h"

#include <unistd.h>

#include <cmath>  // for lround

namespace dorvak::cli {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kQuietStart = std::chrono::milliseconds(500);
constexpr auto kRedraw = std::chrono::milliseconds(100);

// 12,345: counts grouped by thousands.
std::string Count(std::uint64_t n) {
  std::string digits = std::to_string(n);
  // Commas go in from the right, so the positions still to come do not shift: 1234567 gets one at
  // 4, then at 1, giving 1,234,567.
  for (std::size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, ",");
  return digits;
}

// Rounded to the nearest whole number, so a share of 0.996 already reads 100 %.
std::string Percent(double share) { return std::to_string(std::lround(100 * share)) + " %"; }

std::string OfTotals(int total, int totals) {
  return totals > 1 ? " " + std::to_string(total) + " of " + std::to_string(totals) : "";
}

}  // namespace

bool IsTerminal(std::FILE* stream) { return stream && ::isatty(::fileno(stream)) == 1; }

ProgressLine::ProgressLine(std::FILE* err, bool shown)
    : err_(err), shown_(shown), start_(Clock::now()), last_(start_) {}

ProgressLine::~ProgressLine() { Erase(); }

void ProgressLine::FilesRead(std::size_t read, std::size_t of) {
  Show("dv927: " + Count(read) + (of > 0 ? " of " + Count(of) : "") + " files read");
}

void ProgressLine::Summing(int total, int totals, double share) {
  Show("dv927: summing total" + OfTotals(total, totals) + ": " + Percent(share));
}

void ProgressLine::Sampling(int total, int totals, double share, std::uint64_t samples) {
  Show("dv927: total" + OfTotals(total, totals) + ": " + Percent(share) + " of " + Count(samples) +
       " samples drawn");
}

void ProgressLine::Show(const std::string& text) {
  if (!shown_) return;
  const auto now = Clock::now();
  // A text that comes too soon is dropped, not kept for later. The redraw gap counts only while a
  // line is drawn, so the first text after the quiet start, or after Erase, is not held back by
  // it.
  if (now - start_ < kQuietStart || (drawn_ && now - last_ < kRedraw)) return;
  last_ = now;
  // Back to the line's start, the text, the rest of the line cleared.
  std::fputs(("\r" + text + "\x1b[K").c_str(), err_);
  std::fflush(err_);
  drawn_ = true;
}

void ProgressLine::Erase() {
  if (!drawn_) return;
  std::fputs("\r\x1b[K", err_);
  std::fflush(err_);
  drawn_ = false;
}

}  // namespace dorvak::cli
