#include "cli/command_line.h"

#include <charconv>  // for from_chars
#include <cstddef>   // for size_t

#include "image/graph_image.h"

namespace dorvak::cli {
namespace {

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
  if (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 && arg[name.size()] == '=')
    return arg.substr(name.size() + 1);
  if (i + 1 >= args.size()) return std::nullopt;
  return args[++i];
}

bool IsOption(const std::string& arg, const std::string& name) {
  return arg == name || arg.rfind(name + "=", 0) == 0;
}

std::optional<EstimatesFormat> FormatNamed(const std::string& name) {
  if (name == "text") return EstimatesFormat::kText;
  if (name == "csv") return EstimatesFormat::kCsv;
  if (name == "json") return EstimatesFormat::kJson;
  return std::nullopt;
}

std::optional<int> WholeNumber(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

CommandLine ParseDv927Arguments(const std::vector<std::string>& args) {
  const std::string program = "dv927";
  CommandLine line;
  if (args.empty()) return line;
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
  std::optional<std::string> graph_data_file;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool print = IsOption(arg, "--print");
    if (print || IsOption(arg, "--estimates")) {
      const std::string name = print ? "--print" : "--estimates";
      if (line.action != Action::kInteractive)
        return UsageError(program, "give only one of --print, --estimates and --graph");
      const auto file = OptionValue(args, i, name);
      if (!file || file->empty()) return UsageError(program, name + " needs a data file");
      line.action = print ? Action::kPrint : Action::kEstimates;
      line.data_file = *file;
    } else if (IsOption(arg, "--output") || arg == "-o") {
      if (line.output) return UsageError(program, "--output is given twice");
      const auto path = OptionValue(args, i, arg == "-o" ? "-o" : "--output");
      if (!path || path->empty())
        return UsageError(program, "--output needs a path, or - for standard output");
      line.output = *path;
    } else if (IsOption(arg, "--format")) {
      const auto value = OptionValue(args, i, "--format");
      if (!value) return UsageError(program, "--format needs text, csv or json");
      const auto format = FormatNamed(*value);
      if (!format)
        return UsageError(program, "unknown format '" + *value + "' (text, csv or json)");
      line.format = *format;
      format_given = true;
    } else if (arg == "--points") {
      line.points = true;
    } else if (IsOption(arg, "--graph")) {
      if (line.action != Action::kInteractive)
        return UsageError(program, "give only one of --print, --estimates and --graph");
      const auto image = OptionValue(args, i, "--graph");
      if (!image || image->empty())
        return UsageError(program, "--graph needs an image file (.png, .svg or .pdf)");
      if (!image::GraphImageFormatOf(*image))
        return UsageError(program, "--graph " + *image + ": the name must end in .png, .svg or .pdf");
      line.action = Action::kGraph;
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
    } else if (!arg.empty() && arg[0] == '-') {
      return UsageError(program, "unknown option '" + arg + "'");
    } else if (line.action == Action::kGraph && !graph_data_file) {
      graph_data_file = arg;  // the one data file a graph is drawn from
    } else {
      return UsageError(program, "unexpected argument '" + arg + "'");
    }
  }

  if (line.action == Action::kInteractive)
    return UsageError(program, "options need --print, --estimates or --graph");
  if (line.action == Action::kGraph) {
    if (!graph_data_file || graph_data_file->empty())
      return UsageError(program, "--graph needs a data file");
    if (format_given || line.points || line.output)
      return UsageError(program, "--format, --points and --output do not go with --graph");
    if (scale_given && image::GraphImageFormatOf(line.graph_image) != image::GraphImageFormat::kPng)
      return UsageError(program, "--scale goes with a .png graph; vectors scale by themselves");
    line.data_file = *graph_data_file;
    return line;
  }
  if (scale_given) return UsageError(program, "--scale goes with --graph");
  if (line.action == Action::kPrint && (format_given || line.points))
    return UsageError(program, "--format and --points go with --estimates");
  if (line.action == Action::kEstimates && line.output)
    return UsageError(program, "--output goes with --print");
  return line;
}

CommandLine ParseDvinstallArguments(const std::vector<std::string>& args) {
  CommandLine line;
  if (args.empty()) return line;
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    line.action = Action::kHelp;
  } else if (args.size() == 1 && (args[0] == "--version" || args[0] == "-V")) {
    line.action = Action::kVersion;
  } else {
    const std::string& arg = args[0];
    return UsageError("dvinstall", !arg.empty() && arg[0] == '-' && args.size() == 1
                                       ? "unknown option '" + arg + "'"
                                       : "takes no arguments but --help or --version");
  }
  return line;
}

std::string Dv927Usage() {
  return "Usage: dv927                         the full-screen program\n"
         "       dv927 --print FILE.DAT [--output PATH|-]\n"
         "       dv927 --estimates FILE.DAT [--format text|csv|json] [--points]\n"
         "       dv927 --graph IMAGE.png|IMAGE.svg|IMAGE.pdf [--scale N] FILE.DAT\n"
         "       dv927 --help | --version\n"
         "\n"
         "DORVAK fits a shifted lognormal distribution through the F95 and F05\n"
         "fractiles of one or two uncertain quantities and prints a two-page\n"
         "PostScript report.\n"
         "\n"
         "  --print FILE.DAT     print the data file's report, as P does: on the\n"
         "                       printer that DVPRPORT names, or with --output to\n"
         "                       PATH (a PDF when PATH ends in .pdf) or - for\n"
         "                       standard output\n"
         "  --estimates FILE.DAT write the fitted estimates of each curve on\n"
         "                       standard output, in the report's units\n"
         "  --format FORMAT      text (the default), csv or json\n"
         "  --points             also the 70 points of each curve\n"
         "  --graph IMAGE        draw the data file's graph into IMAGE: .png is the\n"
         "                       screen's 640 x 480 picture, .svg and .pdf the\n"
         "                       report's graph page with its words as text\n"
         "  --scale N            a .png N times as wide and high (1 to 8)\n"
         "\n"
         "FILE.DAT is named as on the title screen: upper case, .DAT added, the\n"
         "current folder in front; drive C: is $HOME, and Z:/path is any host path.\n"
         "Exit status: 0 done, 1 the file is refused, 2 wrong arguments,\n"
         "3 the file cannot be read, 4 the printer, output or image failed.\n"
         "See dv927(1).\n";
}

std::string DvinstallUsage() {
  return "Usage: dvinstall                     the full-screen installer\n"
         "       dvinstall --help | --version\n"
         "\n"
         "Copies DV927, the sample files and the guide from the distribution\n"
         "folder (drive A:, the folder holding dvinstall) to \\DORVAK on a chosen\n"
         "drive, and writes DORVAK.BAT, which sets DVPRPORT and starts DV927.\n"
         "See dvinstall(1).\n";
}

std::string VersionText(const std::string& program) {
  return program + " (DORVAK) " + kProgramVersion + "\n";
}

}  // namespace dorvak::cli
