// The plays of --aggregate as the command line and --files-from lists give
// them: "--play CHANCE", then before the play's first file any of "--name
// NAME", "--in PARENT" (a play named earlier, which then encloses it) and
// "--correlation R". A play lasts until the next --play. Each fault is one
// line's text, without the program's name.
#pragma once

#include <optional>  // for optional
#include <string>    // for string
#include <vector>    // for vector

#include "portfolio/risked_terms.h"

namespace dorvak::cli {

// A number R with 0 <= R < 1, or nothing.
std::optional<double> CorrelationValue(const std::string& text);
// An amount of 0 or more, finite, or nothing.
std::optional<double> MinimumSize(const std::string& text);

class PlayHeaders {
 public:
  // Where a play without a file is said: on the command line, or in a list
  // (after the plays of the command line, whose names it may use).
  enum class Source { kArguments, kList };
  explicit PlayHeaders(Source source, std::vector<Play> earlier = {});

  // Each option with its value (nothing where none was given).
  std::optional<std::string> Start(const std::optional<std::string>& chance);
  std::optional<std::string> Name(const std::optional<std::string>& name);
  std::optional<std::string> In(const std::optional<std::string>& parent);
  std::optional<std::string> Correlation(const std::optional<std::string>& r);
  // A file of the current play; its play (kNoPlay before the first) or the fault.
  std::optional<std::string> AddFile(int& play);
  // After the last file: a play that holds no file.
  std::optional<std::string> Finish();

  const std::vector<Play>& plays() const { return plays_; }

 private:
  std::optional<std::string> OpenHeader(const std::string& option) const;
  std::optional<std::string> CloseHeader();
  std::string Called(int play) const;

  Source source_;
  std::size_t earlier_ = 0;  // plays given before this source's
  std::vector<Play> plays_;
  std::vector<int> files_;    // files directly in each play
  int current_ = kNoPlay;
  bool header_open_ = false;  // no file of the current play yet
  std::optional<std::string> pending_parent_;
  bool named_ = false, placed_ = false, correlated_ = false;
};

}  // namespace dorvak::cli
