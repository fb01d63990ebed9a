// The command lines of dv927 and dvinstall. Without arguments both are the
// full-screen programs; everything else here runs without a terminal.
#pragma once

#include <optional>  // for optional
#include <string>    // for string
#include <vector>    // for vector

namespace dorvak::cli {

inline constexpr const char* kProgramVersion = "92.7";

enum class Action { kInteractive, kHelp, kVersion, kPrint, kEstimates, kGraph, kUsageError };
enum class EstimatesFormat { kText, kCsv, kJson };

struct CommandLine {
  Action action = Action::kInteractive;
  std::string data_file;              // --print, --estimates and --graph
  std::optional<std::string> output;  // --print: a host path, or "-"
  EstimatesFormat format = EstimatesFormat::kText;
  bool points = false;  // --estimates: the 70 curve points too
  std::string graph_image;  // --graph: the host path of the .png, .svg or .pdf
  int scale = 1;            // --graph with a PNG: each pixel scale x scale
  std::string error;    // kUsageError: the one line for standard error
};

// The arguments after the program's name.
CommandLine ParseDv927Arguments(const std::vector<std::string>& args);
// dvinstall knows only --help and --version.
CommandLine ParseDvinstallArguments(const std::vector<std::string>& args);

std::string Dv927Usage();
std::string DvinstallUsage();
std::string VersionText(const std::string& program);

}  // namespace dorvak::cli
