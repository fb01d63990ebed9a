// The command lines of dv927 and dvinstall. Without arguments both are the
// full-screen programs; everything else here runs without a terminal, but
// for "dv927 FILE", the full-screen program started on that file.
#pragma once

#include <cstdint>   // for uint64_t
#include <optional>  // for optional
#include <string>    // for string
#include <vector>    // for vector

#include "portfolio/risked_terms.h"  // for MpReading, kNoPlay
#include "portfolio/totals.h"        // for TotalsMethod

namespace dorvak::cli {

inline constexpr const char* kProgramVersion = "92.7";

enum class Action {
  kInteractive,
  kHelp,
  kVersion,
  kPrint,
  kEstimates,
  kGraph,
  kAggregate,
  kUsageError
};
enum class EstimatesFormat { kText, kCsv, kJson, kJsonl };
// What --aggregate makes of the total: its table, its report, its graph as
// an image, or its graph on the terminal.
enum class AggregateOutput { kTable, kPrint, kGraph, kShow };

struct CommandLine {
  Action action = Action::kInteractive;
  // --print and --estimates: the data files in the order given; --graph: one;
  // kInteractive:
  // at most one, the file to start on.
  std::vector<std::string> data_files;
  std::optional<std::string> files_from;  // a list of names, one a line; "-" is stdin
  std::optional<std::string> output;      // --print: a host path, a folder, or "-"
  bool pdf = false;                       // --print: PDF reports
  bool quiet = false;                     // --print: no line saying where a report went
  EstimatesFormat format = EstimatesFormat::kText;
  bool points = false;  // --estimates: the 70 curve points too
  std::string graph_image;  // --graph: the host path of the .png, .svg or .pdf
  int scale = 1;            // --graph with a PNG: each pixel scale x scale
  std::string error;    // kUsageError: the one line for standard error

  // --aggregate: the play of each of data_files (an index into plays;
  // kNoPlay before the first --play), and the plays, each after any it
  // lies in.
  std::vector<int> data_file_plays;
  std::vector<Play> plays;
  double minimum = 0;  // --minimum: the smallest size that counts as a success
  MpReading mp_reading = MpReading::kMarginal;
  std::optional<std::string> xlabel;  // the total's X-axis title
  std::optional<std::string> title;
  AggregateOutput aggregate_output = AggregateOutput::kTable;
  TotalsMethod method = TotalsMethod::kLattice;
  std::uint64_t samples = 10'000'000;  // --method montecarlo
  std::uint64_t seed = 1;

  // More than one report or table row source: the outputs take their
  // several-file form (a json array, a text table, a folder of reports).
  bool SeveralFiles() const { return files_from.has_value() || data_files.size() > 1; }
};

// A play's chance as --play and a list's "--play CHANCE" line give it: a
// number above 0 and at most 1, or nothing.
std::optional<double> PlayChance(const std::string& text);

// The arguments after the program's name.
CommandLine ParseDv927Arguments(const std::vector<std::string>& args);
// dvinstall knows only --help and --version.
CommandLine ParseDvinstallArguments(const std::vector<std::string>& args);

std::string Dv927Usage();
std::string DvinstallUsage();
std::string VersionText(const std::string& program);

}  // namespace dorvak::cli
