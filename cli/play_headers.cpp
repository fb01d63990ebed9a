/*
 * Builds the list of plays from options taken in the order given, each step returning a fault text
 * or nothing. Start opens a header, Name, In and Correlation fill it, and the next Start, AddFile
 * or Finish closes it through CloseHeader, which settles parent and correlation. A play added here
 * can only have a parent with a lower index, and Finish relies on that. files_ runs parallel to
 * plays_, one count for each play.
 */
#include "cli/play_headers.h"

#include <charconv>  // for from_chars
#include <cmath>     // for isfinite

#include "cli/command_line.h"  // for PlayChance
#include "model/axis_scaling.h"  // for FormatValue

namespace dorvak::cli {
namespace {

std::optional<double> WholeNumberText(const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must take up the whole text: "0.5x" stops at the x and is refused. "inf" and "nan"
  // do parse, so the callers check the range.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

}  // namespace

std::optional<double> CorrelationValue(const std::string& text) {
  const auto value = WholeNumberText(text);
  // Written as a negated range so that a NaN, for which both comparisons are false, is refused
  // too.
  if (!value || !(*value >= 0 && *value < 1)) return std::nullopt;
  return value;
}

std::optional<double> MinimumSize(const std::string& text) {
  const auto value = WholeNumberText(text);
  if (!value || !(*value >= 0) || !std::isfinite(*value)) return std::nullopt;
  return value;
}

// earlier_ is declared before plays_ and so is set first, while the vector still has its size; the
// move comes after.
PlayHeaders::PlayHeaders(Source source, std::vector<Play> earlier)
    : source_(source), earlier_(earlier.size()), plays_(std::move(earlier)) {
  files_.assign(plays_.size(), 1);  // the earlier plays were checked where they were given
}

std::string PlayHeaders::Called(int play) const {
  const Play& p = plays_[static_cast<std::size_t>(play)];
  return p.Name.empty() ? "play " + std::to_string(play + 1) : "play " + Quoted(p.Name);
}

std::optional<std::string> PlayHeaders::Start(const std::optional<std::string>& chance) {
  // The play before must be settled while current_ still points at it.
  if (auto fault = CloseHeader()) return fault;
  const auto value = chance ? PlayChance(*chance) : std::nullopt;
  if (!value)
    return "--play needs a chance above 0 and at most 1" +
           (chance ? ", not " + Quoted(*chance) : std::string());
  // Nothing can be put inside a play without a name: holding no file when
  // the next begins, it holds none.
  if (current_ != kNoPlay && plays_[static_cast<std::size_t>(current_)].Name.empty() &&
      files_[static_cast<std::size_t>(current_)] == 0)
    return source_ == Source::kList ? std::string("the play before it names no data file")
                                    : std::string("a --play names no data file after it");
  Play play;
  play.Chance = *value;
  current_ = static_cast<int>(plays_.size());
  plays_.push_back(play);
  files_.push_back(0);
  header_open_ = true;
  named_ = placed_ = correlated_ = false;
  pending_parent_.reset();
  return std::nullopt;
}

std::optional<std::string> PlayHeaders::OpenHeader(const std::string& option) const {
  if (current_ == kNoPlay || static_cast<std::size_t>(current_) < earlier_)
    return option + " needs a --play before it: --play CHANCE " + option + " ... FILE...";
  if (!header_open_) return option + " goes right after its --play, before the play's files";
  return std::nullopt;
}

std::optional<std::string> PlayHeaders::Name(const std::optional<std::string>& name) {
  if (auto fault = OpenHeader("--name")) return fault;
  if (!name || name->empty()) return "--name needs a text";
  if (named_) return "--name is given twice for one play";
  // The current play cannot match itself: its name is still empty here, and the new one is not.
  for (const Play& other : plays_)
    if (other.Name == *name) return "two plays are named " + Quoted(*name);
  plays_[static_cast<std::size_t>(current_)].Name = *name;
  named_ = true;
  return std::nullopt;
}

std::optional<std::string> PlayHeaders::In(const std::optional<std::string>& parent) {
  if (auto fault = OpenHeader("--in")) return fault;
  if (!parent || parent->empty()) return "--in needs the name of a play given before it";
  if (placed_) return "--in is given twice for one play";
  // Only the text is kept, since --name and --correlation may still follow in the same header;
  // CloseHeader looks the parent up.
  pending_parent_ = *parent;
  placed_ = true;
  return std::nullopt;
}

std::optional<std::string> PlayHeaders::Correlation(const std::optional<std::string>& r) {
  if (auto fault = OpenHeader("--correlation")) return fault;
  const auto value = r ? CorrelationValue(*r) : std::nullopt;
  if (!value)
    return "--correlation needs a number from 0 up to but not including 1" +
           (r ? ", not " + Quoted(*r) : std::string());
  if (correlated_) return "--correlation is given twice for one play";
  plays_[static_cast<std::size_t>(current_)].Correlation = *value;
  correlated_ = true;
  return std::nullopt;
}

// The header ends at the play's first file or the next --play: its parent
// is found, and its correlation checked against the parent's.
std::optional<std::string> PlayHeaders::CloseHeader() {
  // Later files of the same play stop here, so a header is settled once.
  if (!header_open_) return std::nullopt;
  header_open_ = false;
  Play& play = plays_[static_cast<std::size_t>(current_)];
  if (!pending_parent_) return std::nullopt;
  const std::string& name = *pending_parent_;
  if (name == play.Name) return "--in " + name + ": a play cannot lie inside itself";
  int parent = kNoPlay;
  for (int p = 0; p < current_; ++p)
    if (plays_[static_cast<std::size_t>(p)].Name == name) parent = p;
  if (parent == kNoPlay) return "--in " + name + ": no play of that name is given before it";
  play.Parent = parent;
  // The parent's header closed earlier, so its correlation is final, and an inherited value passes
  // down through several levels.
  const double outer = plays_[static_cast<std::size_t>(parent)].Correlation;
  // An inner play without a correlation of its own keeps its parent's.
  if (!correlated_) play.Correlation = outer;
  // Inside a parent with 0.3, a play given 0.2 is refused, while 0.3 or 0.5 passes.
  if (play.Correlation < outer)
    return "--correlation " + FormatValue(play.Correlation) + " of " + Called(current_) +
           " is below " + FormatValue(outer) + " of " + Called(parent) +
           " around it; an inner play's sizes are at least as close";
  return std::nullopt;
}

// Files before the first --play get kNoPlay and are not counted. On a fault, play is left unset.
std::optional<std::string> PlayHeaders::AddFile(int& play) {
  if (auto fault = CloseHeader()) return fault;
  play = current_;
  if (current_ != kNoPlay) ++files_[static_cast<std::size_t>(current_)];
  return std::nullopt;
}

std::optional<std::string> PlayHeaders::Finish() {
  if (auto fault = CloseHeader()) return fault;
  // A play holds a file when one is in it or in a play inside it: inner
  // plays come later, so from the last back.
  std::vector<int> below = files_;
  // The test comes before the decrement, so with 5 plays, 2 of them earlier, this visits 4, 3 and
  // 2 and the unsigned index never wraps.
  for (std::size_t p = plays_.size(); p-- > earlier_;) {
    if (below[p] == 0) {
      // Only the last play can be nameless and empty here, as Start refuses to go on past such a
      // one.
      if (plays_[p].Name.empty())
        return source_ == Source::kList ? std::string("its last play names no data file")
                                        : std::string("a --play names no data file after it");
      return Called(static_cast<int>(p)) + " holds no data file";
    }
    // If A holds no file itself but B inside it holds 2, B's turn raises A's count to 2 before A
    // is checked.
    if (plays_[p].Parent != kNoPlay) below[static_cast<std::size_t>(plays_[p].Parent)] += below[p];
  }
  return std::nullopt;
}

}  // namespace dorvak::cli
