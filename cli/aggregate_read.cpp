/*
 * Turns the files named for a total into one Assessments record, or into the first fault met. For
 * each input ReadAssessments prepares the report, refuses a file already seen, compares the axis
 * titles and then turns each curve into a checked term. The files, the terms and the file of each
 * term grow together, so an index into one leads to the others. The portfolio as a whole is
 * validated only once the list has ended.
 */
#include "cli/aggregate_read.h"

#include <sys/stat.h>  // for stat

#include <filesystem>  // for path
#include <map>         // for map
#include <optional>    // for optional
#include <utility>     // for pair

#include "cli/aggregate_inputs.h"
#include "cli/data_file_argument.h"
#include "cli/exit_codes.h"
#include "model/axis_scaling.h"  // for FormatValue
#include "platform/characters/upper_case.h"
#include "cli/number_text.h"

namespace dorvak::cli {
namespace {

// Gives the faults that concern one file the same form: program, file, reason.
BatchFault FileFault(int exit_code, const std::string& name, const std::string& why) {
  return BatchFault{exit_code, "dv927: " + name + ": " + why};
}

// What keeps the file's terms out of the total, or nothing.
std::optional<BatchFault> TermFault(const Portfolio& portfolio, const RiskedTerm& term,
                                    const std::string& name) {
  const std::string curve = "curve " + std::to_string(term.Curve);
  // Numbers in full, so that a tiny chance does not read as 0.
  if (term.Play != kNoPlay && portfolio.Reading == MpReading::kMarginal &&
      term.MP > ChainChance(portfolio, term.Play)) {
    // Only the wording depends on nesting. The limit is ChainChance either way: a file cannot
    // exist more often than its plays work, so a marginal MP of 0.3 under a chance of 0.25 is
    // refused, while an MP of exactly 0.25 passes.
    const bool nested = portfolio.Plays[static_cast<std::size_t>(term.Play)].Parent != kNoPlay;
    return FileFault(
        kExitRefused, name,
        curve + "'s marginal probability " + ShortestNumber(term.MP) + " is above " +
            (nested ? "the chance of its plays together " : "its play's chance ") +
            ShortestNumber(ChainChance(portfolio, term.Play)) + " (play " +
            std::to_string(term.Play + 1) + "); give " +
            (nested ? "its plays chances of at least that together" : "the play a chance of at least that") +
            ", or --mp given-play to read MP as a chance given the play");
  }
  if (term.Shift < 0)
    return FileFault(kExitRefused, name,
                     curve + "'s shift " + ShortestNumber(term.Shift) +
                         " is below 0, and a total takes a quantity that does not exist as 0; "
                         "give it a shift of 0 or more");
  return std::nullopt;
}

// The files already in the total: one file is one file however it is
// named, through a symbolic link or a hard link as well.
class FilesSeen {
 public:
  // The name the file at host_path was first given, when it was seen
  // before; else nothing, and it is seen now, as name.
  std::optional<std::string> Add(const std::string& host_path, const std::string& name) {
    struct stat identity {};
    // stat follows symbolic links, and hard links share a device and an inode, so either kind of
    // second name gives the same pair.
    if (::stat(host_path.c_str(), &identity) == 0)
      return Added(identities_, std::pair(identity.st_dev, identity.st_ino), name);
    // A file gone since it was read.
    return Added(paths_, std::filesystem::path(host_path).lexically_normal().string(), name);
  }

 private:
  template <typename Key>
  static std::optional<std::string> Added(std::map<Key, std::string>& seen, const Key& key,
                                          const std::string& name) {
    // emplace leaves an existing entry alone, so a repeat gets back the name given first, which
    // the caller's message quotes.
    const auto [at, added] = seen.emplace(key, name);
    if (added) return std::nullopt;
    return at->second;
  }

  // Keyed by device and inode together, as an inode number is unique only within its device.
  std::map<std::pair<dev_t, ino_t>, std::string> identities_;
  // Used only where stat fails. The key is the normalised spelling, so "a/./b" and "a/b" count as
  // one file.
  std::map<std::string, std::string> paths_;
};

}  // namespace

// Trims blanks only, not tabs, and gives an empty title for a text of nothing but blanks. For "
// oil  " the first letter is at 2 and the last at 4, so 3 characters are kept: "OIL".
std::string ShownAxisTitle(const std::string& xlabel) {
  const auto first = xlabel.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return UpperCase(xlabel.substr(first, xlabel.find_last_not_of(' ') - first + 1));
}

std::variant<Assessments, BatchFault> ReadAssessments(
    const CommandLine& line, platform::DosFileSystem& files, const BatchStreams& streams,
    const std::function<void(std::size_t)>& file_read) {
  Assessments read;
  Portfolio& portfolio = read.portfolio;
  // Set before the loop, because TermFault reads it for each term.
  portfolio.Reading = line.mp_reading;
  portfolio.Minimum = line.minimum;
  // With a title given on the command line the files' own titles are never compared, so files with
  // different titles can be added.
  const bool own_xlabel = line.xlabel.has_value();
  if (own_xlabel) read.xlabel = ShownAxisTitle(*line.xlabel);
  FilesSeen seen;

  AggregateInputs inputs(line, streams.in);
  while (const auto input = inputs.Next()) {
    // A play is whole by its first file: copy the plays when one is new.
    if (portfolio.Plays.size() != inputs.plays().size()) portfolio.Plays = inputs.plays();
    GraphSpec unscaled;
    auto prepared = PrepareReport(
        files, DataFileOf(files, input->argument, streams.working_directory), &unscaled);
    if (auto* fault = std::get_if<BatchFault>(&prepared)) return std::move(*fault);
    PreparedReport& report = std::get<PreparedReport>(prepared);
    // A reference into report, whose file_name is moved away when the file is recorded below; do
    // not use it after that.
    const std::string& name = report.file_name;
    if (const auto first = seen.Add(report.host_path, name))
      return FileFault(kExitUsage, name,
                       "the file is named twice" +
                           (*first == name ? std::string() : " (first as " + *first + ")") +
                           "; each adds to the total once");

    // Cleaned in the same way as the total's title, so that case and outer blanks do not make two
    // files differ.
    const std::string title = ShownAxisTitle(unscaled.Xlabel);
    if (read.files.empty() && !own_xlabel) {
      read.xlabel = title;
    } else if (!own_xlabel && title != read.xlabel) {
      return FileFault(kExitRefused, name,
                       "its X-axis title '" + title + "' is not '" + read.xlabel + "' of " +
                           read.files.front().name +
                           "; give the total's title with --xlabel TEXT");
    }

    // Taken before the file is added, so it equals the index the file will have.
    const int file = static_cast<int>(read.files.size());
    for (int k = 0; k < unscaled.CurveCount; ++k) {
      RiskedTerm term = TermFromCurve(unscaled.Curves[static_cast<std::size_t>(k)]);
      term.Curve = k + 1;
      // Must be set before TermFault, which looks up the chance of this play.
      term.Play = input->play;
      if (auto fault = TermFault(portfolio, term, name)) return std::move(*fault);
      portfolio.Terms.push_back(term);
      // One entry for each term pushed, in the same order; the lookups from a term to its file
      // rely on this.
      read.term_files.push_back(file);
    }
    read.files.push_back({std::move(report.file_name), std::move(report.host_path)});
    if (file_read) file_read(read.files.size());
  }
  // Asked before the test for an empty list, since a failed list also ends the loop and could
  // otherwise be reported as naming no file.
  if (inputs.error()) return BatchFault{inputs.error_exit(), *inputs.error()};
  if (read.files.empty())
    return BatchFault{kExitUsage, "dv927: --aggregate: the list names no data file; give each "
                                  "data file's name on a line of its own"};
  // Copied once more for plays that came after the last file, which the copy in the loop has not
  // seen.
  portfolio.Plays = inputs.plays();
  // A problem with one term is reported under its file's name; a negative Term means that no
  // single curve is to blame.
  if (const auto problem = ValidatePortfolio(portfolio)) {
    const std::string name =
        problem->Term >= 0
            ? read.files[static_cast<std::size_t>(read.term_files[static_cast<std::size_t>(
                             problem->Term)])]
                  .name
            : std::string("--aggregate");
    return FileFault(kExitRefused, name,
                     "its curves cannot be added to a total; dv927 --estimates on it shows "
                     "them");
  }
  return read;
}

}  // namespace dorvak::cli
