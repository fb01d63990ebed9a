/*
 * Turns the words of a command line into one CommandLine: an action with its settings, or a usage
 * error with its message. ParseDv927Arguments walks the arguments once from left to right and
 * keeps what was chosen so far in the CommandLine itself, so some options depend on what stands
 * before them. A fault that shows at one argument ends the walk there; those between options wait
 * for Conflict and AggregateConflict, when order no longer matters. Files and play options also
 * pass through PlayHeaders, whose plays are taken at the end. The dvinstall parser and the usage
 * and version texts stand apart from this.
 */
#include "cli/command_line.h"

#include <charconv>  // for from_chars
#include <cstddef>   // for size_t
#include <cstdint>   // for uint64_t

#include "cli/play_headers.h"
#include "image/graph_image.h"

namespace dorvak::cli {
namespace {

// Starts from a fresh CommandLine, so nothing parsed before the fault reaches the caller. For
// dv927 and "--show goes after --aggregate" the error reads "dv927: --show goes after --aggregate;
// try 'dv927 --help'".
CommandLine UsageError(const std::string& program, const std::string& what) {
  CommandLine line;
  line.action = Action::kUsageError;
  line.error = program + ": " + what + "; try '" + program + " --help'";
  return line;
}

// "--name=value" or "--name value"; the value, or nothing when it is
// missing. Moves i past what it used.
std::optional<std::string> OptionValue(const std::vector<std::string>& args, std::size_t& i,
                                       const std::string& name) {
  const std::string& arg = args[i];
  // The "=" form can give an empty value: "--title=" yields an empty text, not nothing. Callers
  // that cannot use an empty value check for it themselves.
  if (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 && arg[name.size()] == '=')
    return arg.substr(name.size() + 1);
  if (i + 1 >= args.size()) return std::nullopt;
  // The next argument is taken whatever it looks like, so "--title --show" makes "--show" the
  // title. i is left on the value, and the caller's loop then steps past it.
  return args[++i];
}

// Only the bare name or the name followed by "=" fits, so "--printer" is not taken for "--print".
// Options without a value are compared with == instead, which leaves "--pdf=x" an unknown option.
bool IsOption(const std::string& arg, const std::string& name) {
  return arg == name || arg.rfind(name + "=", 0) == 0;
}

std::optional<EstimatesFormat> FormatNamed(const std::string& name) {
  if (name == "text") return EstimatesFormat::kText;
  if (name == "csv") return EstimatesFormat::kCsv;
  if (name == "json") return EstimatesFormat::kJson;
  if (name == "jsonl") return EstimatesFormat::kJsonl;
  return std::nullopt;
}

// The whole text must be one decimal int: "8" gives 8, while "8x", "+8", " 8", an empty text and a
// number too large for int give nothing. "-3" does pass, so the caller checks the range.
std::optional<int> WholeNumber(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// As WholeNumber, but unsigned over 64 bits: from_chars takes no minus sign here, so "-1" gives
// nothing instead of wrapping round to a huge count.
std::optional<std::uint64_t> CountNumber(const std::string& text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Which of the options that only --aggregate reads were given.
struct AggregateOptions {
  // Decides only when the run turns out not to be an --aggregate one. --play, --name, --in and
  // --correlation are refused on the spot before --aggregate, so what this catches later is
  // --minimum, --mp, --xlabel, --title and --method.
  bool any = false;          // --play, --minimum, --mp, --xlabel, --title, --method
  bool sampling = false;     // --samples or --seed
};

// The checks of --aggregate's own options; the fault, or nothing.
std::optional<std::string> AggregateConflict(const CommandLine& line, bool format_given,
                                             bool scale_given, const AggregateOptions& given) {
  // Runs for every action, since this is where "dv927 --minimum 5 A.DAT" is refused: those options
  // are accepted during the walk wherever they stand, as --aggregate may still follow.
  if (line.action != Action::kAggregate) {
    if (given.any || given.sampling)
      return "--play, --minimum, --mp, --xlabel, --title, --method, --samples and --seed go "
             "with --aggregate";
    return std::nullopt;
  }
  if (line.data_files.empty() && !line.files_from) return "--aggregate needs a data file";
  // Looked at after the walk, so --samples may stand before or after --method montecarlo.
  if (given.sampling && line.method != TotalsMethod::kMonteCarlo)
    return "--samples and --seed go with --method montecarlo";
  // From here on each option is held against the one output that reads it. A table takes --format
  // and --points, a report --output and --pdf, and an image --scale.
  const AggregateOutput output = line.aggregate_output;
  if (output != AggregateOutput::kTable && (format_given || line.points))
    return "--format and --points go with the table of --aggregate";
  if (output != AggregateOutput::kPrint && (line.output || line.pdf))
    return "--output and --pdf go with --print";
  if (scale_given && output != AggregateOutput::kGraph) return "--scale goes with --graph";
  if (scale_given &&
      image::GraphImageFormatOf(line.graph_image) != image::GraphImageFormat::kPng)
    return "--scale goes with a .png graph; vectors scale by themselves";
  // Only a table gets this far with a format given, since the check on --format above has already
  // turned the other outputs away.
  if (line.format == EstimatesFormat::kJsonl)
    return "--aggregate writes one table: --format text, csv or json";
  return std::nullopt;
}

// The checks between options, once all are read; the fault, or nothing.
std::optional<std::string> Conflict(const CommandLine& line, bool format_given, bool scale_given) {
  const bool files = !line.data_files.empty() || line.files_from;
  // --aggregate reads several of these options in another way, for instance --output with its own
  // --print, so AggregateConflict judges them instead.
  if (line.action == Action::kAggregate) return std::nullopt;
  if (scale_given && line.action != Action::kGraph) return "--scale goes with --graph";
  switch (line.action) {
    case Action::kInteractive:
      // kInteractive here means that no action was chosen, so an option that only shapes a batch
      // run has nothing to act on.
      if (format_given || line.points || line.output || line.pdf || line.quiet || line.files_from)
        return "options need --print, --estimates or --graph";
      if (line.data_files.size() > 1)
        return "the full-screen program takes one data file; --estimates and --print take "
               "several";
      return std::nullopt;
    case Action::kPrint:
      if (!files) return "--print needs a data file";
      if (format_given || line.points) return "--format and --points go with --estimates";
      // An output that was not given compares unequal to "-", so no separate test for it is
      // needed.
      if (line.output == "-" && line.SeveralFiles())
        return "--output - takes one data file; give a folder for several";
      return std::nullopt;
    case Action::kEstimates:
      if (!files) return "--estimates needs a data file";
      if (line.output) return "--output goes with --print";
      if (line.pdf || line.quiet) return "--pdf and --quiet go with --print";
      // Text is the one format refused here: "--points A.DAT B.DAT" fails without --format csv,
      // json or jsonl, while a single file passes.
      if (line.points && line.format == EstimatesFormat::kText && line.SeveralFiles())
        return "--points with several files needs --format csv, json or jsonl";
      return std::nullopt;
    case Action::kGraph:
      // BatchGraph takes the first entry of data_files without looking, so this and the next check
      // must leave exactly one name there.
      if (line.data_files.empty() || line.files_from) return "--graph needs a data file";
      if (line.data_files.size() > 1) return "--graph draws one data file";
      if (format_given || line.points || line.output || line.pdf || line.quiet)
        return "--format, --points, --output, --pdf and --quiet do not go with --graph";
      if (scale_given &&
          image::GraphImageFormatOf(line.graph_image) != image::GraphImageFormat::kPng)
        return "--scale goes with a .png graph; vectors scale by themselves";
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace

// A chance above 0 and at most 1, or nothing: "0.3" gives 0.3 and "1" gives 1, while "0", "1.5"
// and "30%" are refused. The range is tested as "not inside" so that "nan", which from_chars reads
// as a number, fails as well.
std::optional<double> PlayChance(const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (!(value > 0 && value <= 1)) return std::nullopt;
  return value;
}

// The walk over the arguments, then the checks that need all of them. A caller must look at action
// first: for kUsageError only error is filled in, and no fault is printed here.
CommandLine ParseDv927Arguments(const std::vector<std::string>& args) {
  const std::string program = "dv927";
  CommandLine line;
  if (args.empty()) return line;
  // Help and version count only as the sole argument. Beside others they reach the loop, which
  // refuses them as standing alone.
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    line.action = Action::kHelp;
    return line;
  }
  if (args.size() == 1 && (args[0] == "--version" || args[0] == "-V")) {
    line.action = Action::kVersion;
    return line;
  }

  bool format_given = false;
  bool scale_given = false;
  bool options_ended = false;
  AggregateOptions aggregate_given;
  PlayHeaders plays(PlayHeaders::Source::kArguments);
  // add_operand returns nothing, so it leaves its fault here, and each place that calls it must
  // look at this straight afterwards.
  std::optional<std::string> play_fault;
  // Where the names that are not options go; an option that takes a list
  // of its own would point this elsewhere.
  std::vector<std::string>* operands = &line.data_files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Adds one name and one play, so that entry n of data_file_plays belongs to entry n of
    // data_files; both must grow together. Files named before --aggregate go through here too,
    // since the action may still change to it.
    const auto add_operand = [&](const std::string& name) {
      operands->push_back(name);
      int play = kNoPlay;
      if (!play_fault) play_fault = plays.AddFile(play);
      line.data_file_plays.push_back(play);
    };
    // A lone "-" and an empty argument are taken as names, not options. After "--" everything is,
    // so "-- --print" names a file called "--print".
    if (options_ended || arg == "-" || arg.empty() || arg[0] != '-') {
      add_operand(arg);
      if (play_fault) return UsageError(program, *play_fault);
      continue;
    }
    // Worked out ahead of the chain because two branches need it. The one for a total must come
    // first, or "--aggregate --print" would fall to the later branch and be refused as a second
    // action.
    const bool print = IsOption(arg, "--print");
    // True only once --aggregate has been passed, as it is taken anew for each argument.
    // "--aggregate A.DAT --show" therefore works, while "--show --aggregate A.DAT" is refused.
    const bool aggregate = line.action == Action::kAggregate;
    // With --aggregate, --print, --graph and --show say what becomes of the
    // total; only one of them.
    const auto aggregate_output = [&](AggregateOutput output) -> std::optional<std::string> {
      // Giving the same output again is allowed; only a different one is a fault. After "--print
      // --aggregate" the output is already kPrint, so a following --graph is refused.
      if (line.aggregate_output != AggregateOutput::kTable && line.aggregate_output != output)
        return "give only one of --print, --graph and --show with --aggregate";
      line.aggregate_output = output;
      return std::nullopt;
    };
    if (arg == "--") {
      options_ended = true;
    } else if (arg == "--aggregate") {
      // An earlier --print or --graph becomes the output of the total rather than an action of its
      // own. "--print A.DAT --aggregate B.DAT" ends as kAggregate with kPrint and both files. A
      // repeated --aggregate leaves the output as it was.
      if (line.action == Action::kPrint) {
        line.aggregate_output = AggregateOutput::kPrint;
      } else if (line.action == Action::kGraph) {
        line.aggregate_output = AggregateOutput::kGraph;
      } else if (line.action != Action::kInteractive && line.action != Action::kAggregate) {
        return UsageError(program, "give only one of --aggregate, --estimates and --graph");
      }
      line.action = Action::kAggregate;
    } else if (print && aggregate) {
      if (const auto fault = aggregate_output(AggregateOutput::kPrint))
        return UsageError(program, *fault);
      // print holds only for "--print" or "--print=...", so a longer argument must be the form
      // with "=".
      if (arg.size() > std::string("--print").size())
        return UsageError(program, "--print=FILE does not go with --aggregate");
    } else if (arg == "--show") {
      if (!aggregate) return UsageError(program, "--show goes after --aggregate");
      if (const auto fault = aggregate_output(AggregateOutput::kShow))
        return UsageError(program, *fault);
    } else if (IsOption(arg, "--play") || IsOption(arg, "--name") || IsOption(arg, "--in") ||
               IsOption(arg, "--correlation")) {
      // Cuts "--play=0.3" to "--play"; without "=" find gives npos and the whole argument stays.
      // arg still refers to the option after OptionValue has moved i.
      const std::string name = arg.substr(0, arg.find('='));
      if (!aggregate) return UsageError(program, name + " goes after --aggregate");
      const auto value = OptionValue(args, i, name);
      // The value is handed on even when it is missing, so PlayHeaders gives the fault for that as
      // well.
      const auto fault = name == "--play"   ? plays.Start(value)
                         : name == "--name" ? plays.Name(value)
                         : name == "--in"   ? plays.In(value)
                                            : plays.Correlation(value);
      if (fault) return UsageError(program, *fault);
      aggregate_given.any = true;
    } else if (IsOption(arg, "--minimum")) {
      const auto value = OptionValue(args, i, "--minimum");
      // A missing value and one that MinimumSize refuses both end as nothing here; the message
      // quotes the value only when there was one.
      const auto size = value ? MinimumSize(*value) : std::nullopt;
      if (!size)
        return UsageError(program, "--minimum needs a size of 0 or more" +
                                       (value ? ", not '" + *value + "'" : std::string()));
      line.minimum = *size;
      aggregate_given.any = true;
    } else if (IsOption(arg, "--mp")) {
      const auto value = OptionValue(args, i, "--mp");
      // A missing value equals neither word, so it gets the same message as a wrong one.
      if (value == "marginal")
        line.mp_reading = MpReading::kMarginal;
      else if (value == "given-play")
        line.mp_reading = MpReading::kGivenPlay;
      else
        return UsageError(program, "--mp needs marginal or given-play");
      aggregate_given.any = true;
    } else if (IsOption(arg, "--xlabel") || IsOption(arg, "--title")) {
      const bool xlabel = IsOption(arg, "--xlabel");
      const std::string name = xlabel ? "--xlabel" : "--title";
      const auto value = OptionValue(args, i, name);
      // Only a missing value is refused; an empty text is kept as given.
      if (!value) return UsageError(program, name + " needs a text");
      (xlabel ? line.xlabel : line.title) = *value;
      aggregate_given.any = true;
    } else if (IsOption(arg, "--method")) {
      const auto value = OptionValue(args, i, "--method");
      if (value == "lattice")
        line.method = TotalsMethod::kLattice;
      else if (value == "montecarlo")
        line.method = TotalsMethod::kMonteCarlo;
      else
        return UsageError(program, "--method needs lattice or montecarlo");
      aggregate_given.any = true;
    } else if (IsOption(arg, "--samples") || IsOption(arg, "--seed")) {
      const bool samples = IsOption(arg, "--samples");
      const std::string name = samples ? "--samples" : "--seed";
      const auto value = OptionValue(args, i, name);
      const auto number = value ? CountNumber(*value) : std::nullopt;
      // Two is the least for --samples, while --seed takes any number that CountNumber reads, 0
      // included.
      if (!number || (samples && *number < 2))
        return UsageError(program, name + " needs a whole number" +
                                       std::string(samples ? " from 2 on" : ""));
      (samples ? line.samples : line.seed) = *number;
      aggregate_given.sampling = true;
    } else if (print || IsOption(arg, "--estimates")) {
      const std::string name = print ? "--print" : "--estimates";
      const Action action = print ? Action::kPrint : Action::kEstimates;
      // The same action may be repeated, as in "--print A.DAT --print B.DAT", which prints both
      // files.
      if (line.action != Action::kInteractive && line.action != action)
        return UsageError(program, "give only one of --print, --estimates and --graph");
      line.action = action;
      // With "--print A.DAT" the name is left for the next turn of the loop, which adds it as an
      // operand. "--print=A.DAT" carries it along, so it is added here. "--print=" is 8
      // characters, one more than the name, and so has no file.
      if (arg.size() > name.size()) {  // --print=FILE
        if (arg.size() == name.size() + 1) return UsageError(program, name + " needs a data file");
        add_operand(arg.substr(name.size() + 1));
        if (play_fault) return UsageError(program, *play_fault);
      }
    } else if (IsOption(arg, "--files-from")) {
      if (line.files_from) return UsageError(program, "--files-from is given twice");
      const auto list = OptionValue(args, i, "--files-from");
      if (!list || list->empty())
        return UsageError(program, "--files-from needs a file of names, or - for standard input");
      line.files_from = *list;
    } else if (IsOption(arg, "--output") || arg == "-o") {
      if (line.output) return UsageError(program, "--output is given twice");
      // "-o" takes its path only as the next argument: "-o=x" does not reach this branch and is an
      // unknown option.
      const auto path = OptionValue(args, i, arg == "-o" ? "-o" : "--output");
      if (!path || path->empty())
        return UsageError(program, "--output needs a path, or - for standard output");
      line.output = *path;
    } else if (IsOption(arg, "--format")) {
      const auto value = OptionValue(args, i, "--format");
      if (!value) return UsageError(program, "--format needs text, csv, json or jsonl");
      const auto format = FormatNamed(*value);
      if (!format)
        return UsageError(program, "unknown format '" + *value + "' (text, csv, json or jsonl)");
      // A later --format replaces an earlier one, unlike --output and --files-from, which are
      // refused when given twice.
      line.format = *format;
      format_given = true;
    } else if (arg == "--points") {
      line.points = true;
    } else if (arg == "--pdf") {
      line.pdf = true;
    } else if (arg == "--quiet" || arg == "-q") {
      line.quiet = true;
    } else if (IsOption(arg, "--graph")) {
      // Without --aggregate a second --graph is refused too, since the first has already set the
      // action. With it, a second --graph passes and its image replaces the first.
      if (line.action != Action::kInteractive && !aggregate)
        return UsageError(program, "give only one of --print, --estimates and --graph");
      if (aggregate) {
        if (const auto fault = aggregate_output(AggregateOutput::kGraph))
          return UsageError(program, *fault);
      }
      const auto image = OptionValue(args, i, "--graph");
      if (!image || image->empty())
        return UsageError(program, "--graph needs an image file (.png, .svg or .pdf)");
      // Checked here so that a wrong ending is a usage error before any data file is read;
      // WriteGraphImage relies on it.
      if (!image::GraphImageFormatOf(*image))
        return UsageError(program,
                          "--graph " + *image + ": the name must end in .png, .svg or .pdf");
      // Under --aggregate the action must stay kAggregate; the graph is then recorded only as the
      // output of the total.
      if (!aggregate) line.action = Action::kGraph;
      line.graph_image = *image;
    } else if (IsOption(arg, "--scale")) {
      const auto value = OptionValue(args, i, "--scale");
      const auto scale = value ? WholeNumber(*value) : std::nullopt;
      if (!scale || *scale < 1 || *scale > image::kMaxPngScale)
        return UsageError(program, "--scale needs a whole number from 1 to " +
                                       std::to_string(image::kMaxPngScale));
      line.scale = *scale;
      scale_given = true;
    } else if (arg == "--help" || arg == "-h" || arg == "--version" || arg == "-V") {
      return UsageError(program, arg + " stands alone");
    } else {
      return UsageError(program, "unknown option '" + arg + "'");
    }
  }
  // Conflict has nothing to say about --aggregate, so for a total the next fault comes from Finish
  // and the last from AggregateConflict. A command line with several faults reports just the first
  // in this order.
  if (const auto fault = Conflict(line, format_given, scale_given))
    return UsageError(program, *fault);
  if (line.action == Action::kAggregate) {
    // Finish comes before plays are taken, and only for a total: the other actions have fed their
    // files to PlayHeaders as well but make no use of its plays.
    if (const auto fault = plays.Finish()) return UsageError(program, *fault);
    line.plays = plays.plays();
  }
  if (const auto fault = AggregateConflict(line, format_given, scale_given, aggregate_given))
    return UsageError(program, *fault);
  return line;
}

// No arguments give a CommandLine as it is by default, and the installer takes nothing but help or
// version, each alone.
CommandLine ParseDvinstallArguments(const std::vector<std::string>& args) {
  CommandLine line;
  if (args.empty()) return line;
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    line.action = Action::kHelp;
  } else if (args.size() == 1 && (args[0] == "--version" || args[0] == "-V")) {
    line.action = Action::kVersion;
  } else {
    const std::string& arg = args[0];
    // A single argument beginning with "-" is named as an unknown option. Anything else, such as
    // "A.DAT" or "--help x", gets the general message.
    return UsageError("dvinstall", !arg.empty() && arg[0] == '-' && args.size() == 1
                                       ? "unknown option '" + arg + "'"
                                       : "takes no arguments but --help or --version");
  }
  return line;
}

// The limits and defaults in this text are written by hand. The parser takes the top of --scale
// from kMaxPngScale, for instance, while the 8 here is plain text, so a change to one needs a
// change to the other.
std::string Dv927Usage() {
  return "Usage: dv927 [FILE.DAT]              the full-screen program\n"
         "       dv927 --print FILE.DAT... [--output PATH|FOLDER/|-] [--pdf] [--quiet]\n"
         "       dv927 --estimates FILE.DAT... [--format text|csv|json|jsonl] [--points]\n"
         "       dv927 --graph IMAGE.png|IMAGE.svg|IMAGE.pdf [--scale N] FILE.DAT\n"
         "       dv927 --aggregate FILE.DAT... [--play CHANCE [--name NAME] [--in PLAY]\n"
         "             [--correlation R] FILE.DAT...]... [--minimum SIZE]\n"
         "             [--mp marginal|given-play] [--xlabel TEXT] [--title TEXT]\n"
         "             [--format text|csv|json] [--points]\n"
         "             [--print [--output PATH|-] | --graph IMAGE | --show]\n"
         "             [--method lattice|montecarlo [--samples N] [--seed S]] [--quiet]\n"
         "       dv927 --help | --version\n"
         "\n"
         "DORVAK fits a shifted lognormal distribution through the F95 and F05\n"
         "fractiles of one or two uncertain quantities and prints a two-page\n"
         "PostScript report.\n"
         "\n"
         "  FILE.DAT             alone: start the full-screen program on it, as if\n"
         "                       its name had been typed at the title screen\n"
         "  --print FILE.DAT...  print each data file's report, as P does: one job\n"
         "                       each on the printer that DVPRPORT names, or with\n"
         "                       --output to PATH (a PDF when PATH ends in .pdf),\n"
         "                       to FOLDER/ as NAME.ps each, or - for standard output;\n"
         "                       each report's destination is said on standard error\n"
         "  --pdf                PDF reports (NAME.pdf in FOLDER/)\n"
         "  --quiet, -q          do not say where each report went, nor how a long\n"
         "                       total goes (shown on a terminal after half a second)\n"
         "  --estimates FILE.DAT...\n"
         "                       write the fitted estimates of each curve on\n"
         "                       standard output, in the report's units, as one\n"
         "                       table for all the files\n"
         "  --format FORMAT      text (the default), csv, json, or jsonl (one json\n"
         "                       object a line, written as each file is done)\n"
         "  --points             also the 70 points of each curve\n"
         "  --files-from LIST    also the data files named in LIST, one a line;\n"
         "                       - reads the names from standard input\n"
         "  --graph IMAGE        draw the data file's graph into IMAGE: .png is the\n"
         "                       screen's 640 x 480 picture, .svg and .pdf the\n"
         "                       report's graph page with its words as text\n"
         "  --scale N            a .png N times as wide and high (1 to 8)\n"
         "  --aggregate FILE.DAT...\n"
         "                       the total of the files' risked curves (curve 1\n"
         "                       of all to total 1, curve 2 to total 2): a table\n"
         "                       of the files and the total's estimates; with\n"
         "                       --print its report, --graph its graph as an\n"
         "                       image, --show its graph on the terminal\n"
         "  --play CHANCE        the files after it share one play that works\n"
         "                       with CHANCE (above 0, at most 1); in --files-from\n"
         "                       a line \"--play CHANCE\" starts a play\n"
         "  --name NAME          names the play (otherwise it is called by its number)\n"
         "  --in PLAY            puts the play inside the play named PLAY, given\n"
         "                       earlier: its files need both to work\n"
         "  --correlation R      the sizes of the files below the play go up and\n"
         "                       down together, their normal scores correlated by R\n"
         "                       (0 to below 1; an inner play keeps at least its\n"
         "                       outer play's, and that by default)\n"
         "  --minimum SIZE       a success below SIZE (in the files' amounts) counts\n"
         "                       as none\n"
         "  --mp READING         marginal (the default: a file's MP is its chance\n"
         "                       of existing at all) or given-play (its chance\n"
         "                       once the play works)\n"
         "  --xlabel TEXT        the total's X-axis title, where the files' differ\n"
         "  --title TEXT         the total's title (\"Total of N assessments\")\n"
         "  --method METHOD      lattice (exact to 1e-4, the default) or montecarlo\n"
         "                       with --samples N (10000000) and --seed S (1)\n"
         "  --                   every argument after it is a data file\n"
         "\n"
         "FILE.DAT is a host path when it holds a / or names a file in the\n"
         "current folder as typed; otherwise a DOS name, as on the title screen:\n"
         "upper case, .DAT added, the current folder in front; drive C: is $HOME,\n"
         "Z: the host's root.\n"
         "Exit status: 0 done, 1 a file is refused, 2 wrong arguments, 3 a file\n"
         "cannot be read, 4 the printer, output or image failed; with several\n"
         "files the worst that happened, in the order 4, 2, 3, 1, 0. See dv927(1).\n";
}

// The doubled backslash is an escape: the folder is shown as \DORVAK.
std::string DvinstallUsage() {
  return "Usage: dvinstall                     the full-screen installer\n"
         "       dvinstall --help | --version\n"
         "\n"
         "Copies DV927, the sample files and the guide from the distribution\n"
         "folder (drive A:, the folder holding dvinstall) to \\DORVAK on a chosen\n"
         "drive, and writes DORVAK.BAT, which sets DVPRPORT and starts DV927.\n"
         "See dvinstall(1).\n";
}

// Ends with its own newline, so it can be written out as it is: the program's name, "(DORVAK)" and
// kProgramVersion on one line.
std::string VersionText(const std::string& program) {
  return program + " (DORVAK) " + kProgramVersion + "\n";
}

}  // namespace dorvak::cli
