#include "cli/command_line.h"

#include <cstddef>  // for size_t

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
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool print = IsOption(arg, "--print");
    if (print || IsOption(arg, "--estimates")) {
      const std::string name = print ? "--print" : "--estimates";
      if (line.action != Action::kInteractive)
        return UsageError(program, "give only one of --print and --estimates");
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
    } else if (arg == "--help" || arg == "-h" || arg == "--version" || arg == "-V") {
      return UsageError(program, arg + " stands alone");
    } else if (!arg.empty() && arg[0] == '-') {
      return UsageError(program, "unknown option '" + arg + "'");
    } else {
      return UsageError(program, "unexpected argument '" + arg + "'");
    }
  }

  if (line.action == Action::kInteractive)
    return UsageError(program, "options need --print or --estimates");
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
         "\n"
         "FILE.DAT is named as on the title screen: upper case, .DAT added, the\n"
         "current folder in front; drive C: is $HOME, and Z:/path is any host path.\n"
         "Exit status: 0 done, 1 the file is refused, 2 wrong arguments,\n"
         "3 the file cannot be read, 4 the printer or output failed.\n"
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
