/*
 * Runs the aggregate command from its arguments to its exit code. BatchAggregate reads the files,
 * computes the totals, derives the files' rows and scales the result for display, then hands it to
 * one output: a table, a report, an image or the terminal. Each step needs the one before it, and
 * a fault at any of them ends the run before output begins. The helpers word the titles and
 * subtitles and prepare the rows and pages of the report.
 */
#include "cli/batch_aggregate.h"

#include <cmath>         // for exp
#include <filesystem>    // for equivalent
#include <system_error>  // for error_code
#include <variant>       // for get_if

#include "cli/aggregate_output.h"
#include "cli/aggregate_read.h"
#include "cli/aggregate_report.h"
#include "cli/aggregate_show.h"
#include "cli/batch_graph.h"
#include "cli/error_line.h"
#include "cli/exit_codes.h"
#include "cli/progress_line.h"
#include "cli/standard_output.h"
#include "model/axis_scaling.h"  // for FormatValue
#include "portfolio/display_records.h"
#include "portfolio/totals.h"

namespace dorvak::cli {
namespace {

// The standard normal's quantile at 0.95: F95 and F05 lie this many Sigma
// either side of Mu.
constexpr double kZ95 = 1.6448536269514722;

// Only a count of 1 takes the singular, so 0 gives "0 plays".
std::string Plural(std::size_t n, const std::string& one, const std::string& many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Subtitle(const Assessments& read) {
  std::string subtitle = Plural(read.files.size(), "data file", "data files") + ", " +
                         Plural(read.portfolio.Plays.size(), "play", "plays") + "; MP read as " +
                         (read.portfolio.Reading == MpReading::kMarginal ? "marginal" : "given the play");
  // A minimum of 0 means that none applies, so it is not mentioned.
  if (read.portfolio.Minimum > 0) subtitle += "; minimum " + FormatValue(read.portfolio.Minimum);
  return subtitle;
}

// What a play's pages say of it: where it lies, its chance and correlation.
std::string PlaySubtitle(const Portfolio& portfolio, int play, int prospects) {
  // The play must be a valid index, not kNoPlay.
  const Play& p = portfolio.Plays[static_cast<std::size_t>(play)];
  std::string subtitle;
  if (p.Parent != kNoPlay) subtitle += "in play " + std::to_string(p.Parent + 1) + ", ";
  subtitle += "chance " + FormatValue(p.Chance);
  // The chance before this is the play's own; inside another play the chance of the whole chain is
  // added, as the two then differ.
  if (p.Parent != kNoPlay) subtitle += " (" + FormatValue(ChainChance(portfolio, play)) + " in all)";
  if (p.Correlation > 0) subtitle += ", sizes correlated " + FormatValue(p.Correlation);
  return subtitle + "; " + Plural(static_cast<std::size_t>(prospects), "data file", "data files");
}

// Each play's pages; a play whose total has nothing to draw has none.
std::vector<PlayPages> PlaysPages(const Assessments& read, const TotalsOutcome& outcome) {
  std::vector<PlayPages> pages;
  for (int play = 0; play < static_cast<int>(read.portfolio.Plays.size()); ++play) {
    std::vector<TotalEstimates> totals;
    // Picks this play's totals out of the common list and keeps their order, so a play may have
    // several curves on its pages.
    for (const TotalEstimates& total : outcome.PlayTotals)
      if (total.Play == play) totals.push_back(total);
    // Also protects totals[0] below, which supplies the number of data files for the subtitle.
    if (totals.empty()) continue;
    const std::string name = PlayCalled(read.portfolio, play);
    PlayPages page{name, ToDisplayRecords(totals, name,
                                          PlaySubtitle(read.portfolio, play, totals[0].Prospects),
                                          read.xlabel)};
    // Any other outcome means that the play's amounts could not be scaled for drawing.
    if (page.shown.Outcome == ScaleOutcome::kScaled) pages.push_back(std::move(page));
  }
  return pages;
}

// Makes one row for each curve, not for each file. The power must be that of the total, so that
// these amounts agree with its pages.
std::vector<FilesPageRow> FilesRows(const Assessments& read, const std::vector<TermRow>& rows,
                                    int power) {
  std::vector<FilesPageRow> page_rows;
  page_rows.reserve(rows.size());
  for (const TermRow& row : rows) {
    // row.Term indexes both Terms and term_files, which run in parallel.
    const RiskedTerm& term = read.portfolio.Terms[static_cast<std::size_t>(row.Term)];
    FilesPageRow r;
    r.file_name = read.files[static_cast<std::size_t>(
                                 read.term_files[static_cast<std::size_t>(row.Term)])]
                      .name;
    r.play = PlayPath(read.portfolio, row.Play);
    r.curve = row.Curve;
    r.mp = row.MP;
    // Applied after the shift is added, because Shift and the exponential are both in the files'
    // units.
    const auto shown = [&](double amount) { return InDisplayUnits(amount, power); };
    // F95 is the amount exceeded with a chance of 95%, so it is the low end and takes the minus
    // sign. With Shift 0, Mu 0 and Sigma 1 the three values are about 0.193, 1 and 5.18.
    r.f95 = shown(term.Shift + std::exp(term.Mu - kZ95 * term.Sigma));
    r.f50 = shown(term.Shift + std::exp(term.Mu));
    r.f05 = shown(term.Shift + std::exp(term.Mu + kZ95 * term.Sigma));
    r.cond_mean = shown(row.CondMean);
    r.uncond_mean = shown(row.UncondMean);
    page_rows.push_back(std::move(r));
  }
  return page_rows;
}

// The image must not replace a data file of the total.
bool IsDataFile(const Assessments& read, const std::string& path) {
  // Compares the files themselves, not their spelling. An image that does not exist yet makes
  // equivalent fail and return false, so it passes.
  for (const AssessedFile& file : read.files) {
    std::error_code ignored;
    if (std::filesystem::equivalent(file.host_path, path, ignored)) return true;
  }
  return false;
}

}  // namespace

int BatchAggregate(const CommandLine& line, platform::Environment& environment,
                   platform::DosFileSystem& files, platform::Clock& clock,
                   const BatchStreams& streams) {
  std::FILE* err = streams.err;
  // Erased when the run ends, whichever way it ends.
  ProgressLine progress(err, IsTerminal(err) && !line.quiet);
  // The number of files is known beforehand only when they stand on the command line; for a list 0
  // is passed instead.
  const std::size_t listed = line.files_from ? 0 : line.data_files.size();
  auto assessed = ReadAssessments(line, files, streams,
                                  [&](std::size_t read) { progress.FilesRead(read, listed); });
  if (const auto* fault = std::get_if<BatchFault>(&assessed))
    return Say(err, fault->exit_code, fault->message);
  // Refers into assessed, as do the table and the lookups below, so assessed must stay alive and
  // unchanged until the output is done.
  const Assessments& read = std::get<Assessments>(assessed);

  TotalsOptions options;
  options.Method = line.method;
  options.Samples = line.samples;
  options.Seed = line.seed;
  options.Progress = &progress;
  const TotalsOutcome outcome = ComputeTotals(read.portfolio, options);
  // Cleared before the messages below, which go to the same stream.
  progress.Erase();
  // The one problem that can be pinned to a curve is handled first, and only with a valid Term, as
  // that is used as an index; the rest get the general message after it.
  if (outcome.Problem && outcome.Problem->Error == PortfolioError::kBeyondAccuracy &&
      outcome.Problem->Term >= 0)
    return Say(err, kExitRefused,
               "dv927: " + read.files[static_cast<std::size_t>(
                                          read.term_files[static_cast<std::size_t>(
                                              outcome.Problem->Term)])]
                               .name +
                   ": curve " +
                   std::to_string(read.portfolio.Terms[static_cast<std::size_t>(
                                                           outcome.Problem->Term)]
                                      .Curve) +
                   " spreads too far for a total to hold it to 1e-4 (its amounts' squares "
                   "exceed a double, or the lattice would not fit in memory)");
  if (outcome.Problem)
    return Say(err, kExitRefused,
               "dv927: --aggregate: these curves cannot be added to a total; dv927 --estimates "
               "on each file shows its curves");
  // Needs the totals, since a row's share is measured against the mean of its total.
  const std::vector<TermRow> rows = TermRows(read.portfolio, outcome.Totals);

  const std::string title =
      line.title ? *line.title
                 : "Total of " + Plural(read.files.size(), "assessment", "assessments");
  // Settles the scale for every output: the power chosen here is the one the table and the files'
  // rows use.
  DisplayRecords shown = ToDisplayRecords(outcome.Totals, title, Subtitle(read), read.xlabel);
  // Tested ahead of the switch, so a total without amounts to draw is refused for the table as
  // well.
  if (shown.Outcome != ScaleOutcome::kScaled)
    return Say(err, kExitRefused,
               "dv927: --aggregate: the total has no amount above 0 to draw or print; give a "
               "file a curve with amounts above 0");

  switch (line.aggregate_output) {
    case AggregateOutput::kTable: {
      // The table holds only references, all to locals of this function, and is gone once the text
      // is made.
      const std::string text =
          AggregateText({read, outcome.Totals, outcome.PlayTotals, rows, shown}, line.format,
                        line.points);
      if (!WriteWhole(streams.out, text, true)) return StandardOutputFailed("dv927", err);
      return kExitDone;
    }
    case AggregateOutput::kPrint: {
      TotalReport report{title, shown, PlaysPages(read, outcome),
                         FilesRows(read, rows, shown.ScalePower), {}};
      // Lets PrintTotalReport refuse an output path that is one of the data files.
      for (const AssessedFile& file : read.files) report.data_paths.push_back(file.host_path);
      return PrintTotalReport(line, environment, files, clock, streams, report);
    }
    case AggregateOutput::kGraph:
      // WriteGraphImage is given no list of data files, so the test has to come before it.
      if (IsDataFile(read, line.graph_image))
        return Say(err, kExitUsage,
                   "dv927: --graph " + line.graph_image +
                       " is a data file of the total; give the image another name");
      return WriteGraphImage(shown.Spec, shown.Results, line.graph_image, line.scale, err);
    case AggregateOutput::kShow:
      return ShowGraphInTerminal(environment, files, shown.Spec, shown.Results, err);
  }
  return kExitDone;
}

}  // namespace dorvak::cli
