#include "cli/aggregate_inputs.h"

#include <string_view>  // for string_view
#include <utility>      // for pair

#include "cli/exit_codes.h"

namespace dorvak::cli {
namespace {

// The lines that describe a play, as the options of the same names.
constexpr std::string_view kPlayLines[] = {"--play", "--name", "--in", "--correlation"};

// The option a line gives and its value, or nothing for a data file's name.
std::optional<std::pair<std::string_view, std::optional<std::string>>> PlayLine(
    const std::string& line) {
  for (const std::string_view option : kPlayLines) {
    if (line.rfind(option, 0) != 0) continue;
    if (line.size() == option.size()) return std::pair{option, std::optional<std::string>()};
    if (line[option.size()] == ' ')
      return std::pair{option, std::optional<std::string>(line.substr(option.size() + 1))};
  }
  return std::nullopt;
}

std::string ListName(const std::string& list) {
  return list == "-" ? std::string("standard input") : list;
}

}  // namespace

AggregateInputs::AggregateInputs(const CommandLine& line, std::FILE* standard_input)
    : line_(line), plays_(PlayHeaders::Source::kList, line.plays) {
  if (!line.files_from) return;
  list_only_.files_from = line.files_from;
  list_.emplace(list_only_, standard_input);
}

std::optional<AggregateInput> AggregateInputs::Next() {
  if (next_argument_ < line_.data_files.size()) {
    const std::size_t k = next_argument_++;
    const int play = k < line_.data_file_plays.size() ? line_.data_file_plays[k] : kNoPlay;
    return AggregateInput{line_.data_files[k], play};
  }
  if (!list_ || error_) return std::nullopt;
  const auto fault = [&](const std::string& why) {
    error_ = "dv927: " + ListName(*line_.files_from) + ": " + why;
    error_exit_ = kExitUsage;
  };
  while (auto name = list_->Next()) {
    if (const auto play_line = PlayLine(*name)) {
      const auto& [option, value] = *play_line;
      // "--play" alone says what --play needs, as the option does.
      const auto wrong = option == "--play"   ? plays_.Start(value ? value : std::string())
                         : option == "--name" ? plays_.Name(value)
                         : option == "--in"   ? plays_.In(value)
                                              : plays_.Correlation(value);
      if (wrong) {
        fault(*wrong);
        return std::nullopt;
      }
      continue;
    }
    int play = kNoPlay;
    if (const auto wrong = plays_.AddFile(play)) {
      fault(*wrong);
      return std::nullopt;
    }
    return AggregateInput{std::move(*name), play};
  }
  if (list_->error()) {
    error_ = *list_->error();
    error_exit_ = list_->error_exit();
  } else if (const auto wrong = plays_.Finish()) {
    fault(*wrong);
  }
  return std::nullopt;
}

}  // namespace dorvak::cli
