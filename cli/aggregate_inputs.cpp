/*
 * Hands out one data file per call of Next, from the parsed arguments first and then line by line
 * from the list reader. Play lines are consumed on the way: each appends its chance and sets the
 * index that the names after it carry. The chances are therefore complete only once Next has
 * returned nothing, and error() then tells a fault from the end.
 */
#include "cli/aggregate_inputs.h"

#include "cli/exit_codes.h"

namespace dorvak::cli {
namespace {

constexpr std::string_view kPlayLine = "--play";

std::string ListName(const std::string& list) {
  return list == "-" ? std::string("standard input") : list;
}

}  // namespace

AggregateInputs::AggregateInputs(const CommandLine& line, std::FILE* standard_input)
    : line_(line), play_chances_(line.play_chances) {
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
  while (auto name = list_->Next()) {
    // A space or the line's end must follow, so "--player.dat" is still a data file.
    if (name->rfind(kPlayLine, 0) == 0 &&
        (name->size() == kPlayLine.size() || (*name)[kPlayLine.size()] == ' ')) {
      const std::string value =
          name->size() > kPlayLine.size() + 1 ? name->substr(kPlayLine.size() + 1) : "";
      const auto chance = PlayChance(value);
      if (!chance || !list_play_named_) {
        error_ = "dv927: " + ListName(*line_.files_from) + ": " +
                 (chance ? "the play before it names no data file"
                         : "--play needs a chance above 0 and at most 1, not '" + value + "'");
        error_exit_ = kExitUsage;
        return std::nullopt;
      }
      // Taken before the push: after two chances from the command line, the list's first play gets
      // index 2.
      list_play_ = static_cast<int>(play_chances_.size());
      play_chances_.push_back(*chance);
      list_play_named_ = false;
      continue;
    }
    list_play_named_ = true;
    return AggregateInput{std::move(*name), list_play_};
  }
  // The list's own error goes first, as it may have cut off the last play's names.
  if (list_->error()) {
    error_ = *list_->error();
    error_exit_ = list_->error_exit();
  } else if (!list_play_named_) {
    error_ = "dv927: " + ListName(*line_.files_from) + ": its last play names no data file";
    error_exit_ = kExitUsage;
  }
  return std::nullopt;
}

}  // namespace dorvak::cli
