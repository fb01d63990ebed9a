#include "cli/aggregate_output.h"

#include <array>        // for array
#include <cstdio>       // for snprintf
#include <string_view>  // for string_view

#include "cli/curve_points.h"
#include "cli/estimates_output.h"
#include "model/axis_scaling.h"  // for FormatValue

namespace dorvak::cli {
namespace {

constexpr std::array<std::string_view, kFractiles> kFractileNames = {"F95", "F90", "F75", "F50",
                                                                     "F25", "F10", "F05"};
constexpr std::string_view kNoMode = "--------";

// One side of a total's estimates, in display units.
struct Side {
  double mean, median, sd;
  std::optional<double> mode;
  std::array<double, kFractiles> fractiles;
};

// Given a positive total. Its mode is the peak of that density, where it
// has one inside its range.
Side Conditional(const TotalEstimates& t, int power) {
  Side side{InDisplayUnits(t.CondMean, power), InDisplayUnits(t.CondMedian, power),
            InDisplayUnits(t.CondSD, power), std::nullopt, {}};
  if (t.Mode) side.mode = InDisplayUnits(*t.Mode, power);
  for (int j = 0; j < kFractiles; ++j) side.fractiles[j] = InDisplayUnits(t.CondF[j], power);
  return side;
}

// As for one file, the mixture with "nothing at all" has no mode of its own
// unless a positive total is certain.
Side Unconditional(const TotalEstimates& t, int power) {
  Side side{InDisplayUnits(t.Mean, power), InDisplayUnits(t.UncondMedian, power),
            InDisplayUnits(t.SD, power), std::nullopt, {}};
  if (t.Mode && t.PAny == 1) side.mode = InDisplayUnits(*t.Mode, power);
  for (int j = 0; j < kFractiles; ++j) side.fractiles[j] = InDisplayUnits(t.UncondF[j], power);
  return side;
}

// The X of the total's curve points in display units.
std::array<double, kCurvePoints> ShownX(const TotalEstimates& t, int power) {
  std::array<double, kCurvePoints> x{};
  for (std::size_t p = 0; p < kCurvePoints; ++p) x[p] = InDisplayUnits(t.CurveX[p], power);
  return x;
}

std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string RightAligned(const std::string& text, std::size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

std::string Percent(double share) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f%%", 100 * share);
  return text;
}

std::string MpReadingName(MpReading reading) {
  return reading == MpReading::kMarginal ? "marginal" : "given-play";
}

const AssessedFile& FileOf(const AggregateTable& table, const TermRow& row) {
  return table.read.files[static_cast<std::size_t>(
      table.read.term_files[static_cast<std::size_t>(row.Term)])];
}

double PlayChanceOf(const AggregateTable& table, int play) {
  return table.read.portfolio.Plays[static_cast<std::size_t>(play)].Chance;
}

const Play& PlayOf(const AggregateTable& table, int play) {
  return table.read.portfolio.Plays[static_cast<std::size_t>(play)];
}

std::string Probability(double p) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", p);
  return text;
}

// The ks the text table shows of a law: all of a short one; of a long one
// 0, then a dozen about its most likely k.
std::vector<std::size_t> ShownCounts(const std::vector<double>& law) {
  constexpr std::size_t kShown = 12;
  std::vector<std::size_t> ks;
  if (law.size() <= kShown) {
    for (std::size_t k = 0; k < law.size(); ++k) ks.push_back(k);
    return ks;
  }
  std::size_t mode = 0;
  for (std::size_t k = 1; k < law.size(); ++k)
    if (law[k] > law[mode]) mode = k;
  const std::size_t first = std::min(std::max<std::size_t>(mode, kShown / 2) - kShown / 2 + 1,
                                     law.size() - (kShown - 1));
  ks.push_back(0);
  for (std::size_t k = first; k < first + kShown - 1; ++k) ks.push_back(k);
  return ks;
}

// The number of successes: P(K = k) and P(K >= k) for the ks shown.
void SuccessRows(std::string& out, const std::vector<double>& law) {
  const std::vector<std::size_t> ks = ShownCounts(law);
  std::vector<double> at_least(law.size() + 1, 0.0);
  for (std::size_t k = law.size(); k-- > 0;) at_least[k] = at_least[k + 1] + law[k];
  std::string k_row = "  Successes k     ", equal = "  P(K = k)        ", more = "  P(K >= k)       ";
  for (std::size_t i = 0; i < ks.size(); ++i) {
    const bool gap = i > 0 && ks[i] != ks[i - 1] + 1;
    const std::size_t width = gap ? 11 : 8;
    k_row += RightAligned((gap ? "... " : "") + std::to_string(ks[i]), width);
    equal += RightAligned(Probability(law[ks[i]]), width);
    more += RightAligned(Probability(std::min(at_least[ks[i]], 1.0)), width);
  }
  out += k_row + "\n" + equal + "\n" + more + "\n";
}

std::string PlayHeading(const AggregateTable& table, const TotalEstimates& total) {
  if (total.Play == kNoPlay)
    return "Total " + std::to_string(total.Curve) + ": curve " + std::to_string(total.Curve) +
           " of " + std::to_string(total.Prospects) +
           (total.Prospects == 1 ? " data file" : " data files");
  return Shown(PlayCalled(table.read.portfolio, total.Play)) + ", total " +
         std::to_string(total.Curve) + ": curve " + std::to_string(total.Curve) + " of " +
         std::to_string(total.Prospects) + (total.Prospects == 1 ? " data file" : " data files") +
         " below it";
}

std::string Text(const AggregateTable& table, bool points) {
  const int power = table.shown.ScalePower;
  const GraphSpec& spec = table.shown.Spec;
  std::string out;
  out += "Title      " + Shown(spec.Title) + "\n";
  out += "Subtitle   " + Shown(spec.Subtitle) + "\n";
  out += "X axis     " + Shown(table.read.xlabel) + "\n";
  out += "Amounts    " +
         (table.shown.ScaleWord.empty() ? std::string("as entered")
                                        : "in " + table.shown.ScaleWord) +
         "\n";
  out += "MP         " +
         std::string(table.read.portfolio.Reading == MpReading::kMarginal
                         ? "marginal: a file's chance of existing at all"
                         : "given-play: a played file's chance once its play works") +
         "\n";
  const Portfolio& portfolio = table.read.portfolio;
  const auto& plays = portfolio.Plays;
  for (std::size_t p = 0; p < plays.size(); ++p) {
    const Play& play = plays[p];
    const int index = static_cast<int>(p);
    std::string line = Padded("Play " + std::to_string(p + 1), 11);
    if (!play.Name.empty()) line += "'" + Shown(play.Name) + "' ";
    if (play.Parent != kNoPlay) line += "in play " + std::to_string(play.Parent + 1) + ", ";
    line += "works with chance " + FormatValue(play.Chance);
    if (play.Parent != kNoPlay)
      line += " (" + FormatValue(ChainChance(portfolio, index)) + " with the plays around it)";
    if (play.Correlation > 0) line += "; sizes correlated " + FormatValue(play.Correlation);
    out += line + "\n";
  }
  const bool minimum = portfolio.Minimum > 0;
  if (minimum)
    out += "Minimum    a success below " + FormatValue(InDisplayUnits(portfolio.Minimum, power)) +
           " counts as none\n";

  out += "\n  Play  Curve         MP   Cond mean Uncond mean" +
         std::string(minimum ? "    Comm MP   Comm mean" : "") + "   Share  Data file\n";
  for (const TermRow& row : table.rows) {
    out += RightAligned(row.Play == kNoPlay ? "-" : std::to_string(row.Play + 1), 6) +
           RightAligned(std::to_string(row.Curve), 7) + RightAligned(FormatValue(row.MP), 11) +
           RightAligned(FormatValue(InDisplayUnits(row.CondMean, power)), 12) +
           RightAligned(FormatValue(InDisplayUnits(row.UncondMean, power)), 12);
    if (minimum)
      out += RightAligned(FormatValue(row.CommercialMP), 11) +
             RightAligned(FormatValue(InDisplayUnits(row.CommercialMean, power)), 12);
    out += RightAligned(Percent(row.Share), 8) + "  " + Shown(FileOf(table, row).name) + "\n";
  }

  for (const auto* totals : {&table.totals, &table.play_totals})
    for (const TotalEstimates& total : *totals) {
    out += "\n" + PlayHeading(table, total) + "\n";
    out += "  Chance of at least one success " + FormatValue(total.PAny) + "\n";
    out += "  Expected successes             " + FormatValue(total.ExpectedSuccesses) + "\n";
    SuccessRows(out, total.Successes);
    out += "                       Conditional  Unconditional\n";
    const Side cond = Conditional(total, power);
    const Side uncond = Unconditional(total, power);
    const auto row = [&](std::string_view name, const std::string& a, const std::string& b) {
      out += "  " + Padded(std::string(name), 18) + RightAligned(a, 12) + RightAligned(b, 15) + "\n";
    };
    const auto mode = [](const Side& side) {
      return side.mode ? FormatValue(*side.mode) : std::string(kNoMode);
    };
    row("Mean", FormatValue(cond.mean), FormatValue(uncond.mean));
    row("Median", FormatValue(cond.median), FormatValue(uncond.median));
    row("Mode", mode(cond), mode(uncond));
    row("Std deviation", FormatValue(cond.sd), FormatValue(uncond.sd));
    for (std::size_t j = 0; j < kFractiles; ++j)
      row(kFractileNames[j], FormatValue(cond.fractiles[j]), FormatValue(uncond.fractiles[j]));
    out += "  (conditional: given that the total is above 0)\n";
    if (points) {
      out += "\n  Point             X  Probability of more\n";
      const auto x = ShownX(total, power);
      for (std::size_t p = 0; p < kCurvePoints; ++p)
        if (!RepeatsPoint(x, total.CurveProb, p))
          out += "  " + RightAligned(std::to_string(p + 1), 5) +
                 RightAligned(FormatValue(x[p]), 12) +
                 RightAligned(FormatValue(total.CurveProb[p]), 12) + "\n";
    }
  }
  return out;
}

std::string CsvHeader(bool points) {
  return "row,file,host_path,play,play_chance,curve,scale,MP,Share,Prospects,ExpectedSuccesses,"
         "PAny" + EstimateColumns(points) + ",play_name,CommercialMP,CommercialMean\n";
}

std::string CsvSide(const Side& side) {
  std::string out = "," + ShortestNumber(side.mean) + "," + ShortestNumber(side.median) + ",";
  if (side.mode) out += ShortestNumber(*side.mode);
  out += "," + ShortestNumber(side.sd);
  for (const double f : side.fractiles) out += "," + ShortestNumber(f);
  return out;
}

std::string Csv(const AggregateTable& table, bool points) {
  const int power = table.shown.ScalePower;
  const std::string& scale = table.shown.ScaleWord;
  // A file's row holds its means alone; the columns of a total stay empty.
  const std::string empty_side(1 + 4 + kFractiles - 2, ',');
  const std::string empty_points = points ? std::string(2 * kCurvePoints, ',') : "";
  std::string out = CsvHeader(points);
  for (const TermRow& row : table.rows) {
    const AssessedFile& file = FileOf(table, row);
    out += "file," + CsvField(Utf8(file.name)) + "," + CsvField(file.host_path) + ",";
    if (row.Play != kNoPlay)
      out += std::to_string(row.Play + 1) + "," + ShortestNumber(PlayChanceOf(table, row.Play));
    else
      out += ",";
    out += "," + std::to_string(row.Curve) + "," + scale + "," + ShortestNumber(row.MP) + "," +
           ShortestNumber(row.Share) + ",,,";
    out += "," + ShortestNumber(InDisplayUnits(row.CondMean, power)) + empty_side;
    out += "," + ShortestNumber(InDisplayUnits(row.UncondMean, power)) + empty_side;
    out += empty_points + ",";
    if (row.Play != kNoPlay) out += CsvField(Utf8(PlayOf(table, row.Play).Name));
    out += "," + ShortestNumber(row.CommercialMP) + "," +
           ShortestNumber(InDisplayUnits(row.CommercialMean, power)) + "\n";
  }
  // The portfolio's totals, then each play's, its number and name in the
  // columns of a file's play.
  for (const auto* totals : {&table.totals, &table.play_totals})
    for (const TotalEstimates& total : *totals) {
      out += "total,,,";
      if (total.Play != kNoPlay)
        out += std::to_string(total.Play + 1) + "," + ShortestNumber(PlayChanceOf(table, total.Play));
      else
        out += ",";
      out += "," + std::to_string(total.Curve) + "," + scale + ",,1," +
             std::to_string(total.Prospects) + "," + ShortestNumber(total.ExpectedSuccesses) + "," +
             ShortestNumber(total.PAny);
      out += CsvSide(Conditional(total, power)) + CsvSide(Unconditional(total, power));
      if (points) {
        const auto x = ShownX(total, power);
        for (const auto* values : {&x, &total.CurveProb})
          for (std::size_t p = 0; p < kCurvePoints; ++p)
            out += "," + (RepeatsPoint(x, total.CurveProb, p) ? "" : ShortestNumber((*values)[p]));
      }
      out += ",";
      if (total.Play != kNoPlay) out += CsvField(Utf8(PlayOf(table, total.Play).Name));
      out += ",,\n";
    }
  return out;
}

std::string JsonSide(const Side& side) {
  std::string out = "{\"mean\": " + JsonNumber(side.mean) +
                    ", \"median\": " + JsonNumber(side.median) +
                    ", \"mode\": " + (side.mode ? JsonNumber(*side.mode) : "null") +
                    ", \"sd\": " + JsonNumber(side.sd) + ", \"fractiles\": {";
  for (std::size_t j = 0; j < kFractiles; ++j)
    out += (j ? ", \"" : "\"") + std::string(kFractileNames[j]) +
           "\": " + JsonNumber(side.fractiles[j]);
  return out + "}}";
}

std::string Json(const AggregateTable& table, bool points) {
  const int power = table.shown.ScalePower;
  const GraphSpec& spec = table.shown.Spec;
  const Portfolio& portfolio = table.read.portfolio;
  std::string out = "{\"title\": " + JsonString(spec.Title) +
                    ", \"subtitle\": " + JsonString(spec.Subtitle) +
                    ", \"xlabel\": " + JsonString(table.read.xlabel) +
                    ", \"scale\": " + JsonString(table.shown.ScaleWord) + ",\n \"mp\": \"" +
                    MpReadingName(portfolio.Reading) +
                    "\", \"minimum\": " + JsonNumber(InDisplayUnits(portfolio.Minimum, power)) +
                    ", \"plays\": [";
  for (std::size_t p = 0; p < portfolio.Plays.size(); ++p) {
    const Play& play = portfolio.Plays[p];
    out += (p ? ", " : "") + std::string("{\"play\": ") + std::to_string(p + 1) +
           ", \"name\": " + (play.Name.empty() ? std::string("null") : JsonString(play.Name)) +
           ", \"in\": " +
           (play.Parent == kNoPlay ? std::string("null") : std::to_string(play.Parent + 1)) +
           ", \"chance\": " + JsonNumber(play.Chance) +
           ", \"correlation\": " + JsonNumber(play.Correlation) + "}";
  }
  out += "],\n \"files\": [";
  // One object per file with its curves, as --estimates lists them.
  int open_file = -1;
  for (const TermRow& row : table.rows) {
    const int file = table.read.term_files[static_cast<std::size_t>(row.Term)];
    if (file != open_file) {
      if (open_file >= 0) out += "]},";
      const AssessedFile& f = table.read.files[static_cast<std::size_t>(file)];
      out += "\n  {\"file\": " + JsonString(f.name) +
             ", \"host_path\": " + JsonStringOfUtf8(f.host_path) + ", \"play\": " +
             (row.Play == kNoPlay ? std::string("null") : std::to_string(row.Play + 1)) +
             ", \"curves\": [";
      open_file = file;
    } else {
      out += ", ";
    }
    out += "{\"curve\": " + std::to_string(row.Curve) + ", \"MP\": " + JsonNumber(row.MP) +
           ", \"conditional_mean\": " + JsonNumber(InDisplayUnits(row.CondMean, power)) +
           ", \"unconditional_mean\": " + JsonNumber(InDisplayUnits(row.UncondMean, power)) +
           ", \"commercial_MP\": " + JsonNumber(row.CommercialMP) +
           ", \"commercial_mean\": " + JsonNumber(InDisplayUnits(row.CommercialMean, power)) +
           ", \"share\": " + JsonNumber(row.Share) + "}";
  }
  if (open_file >= 0) out += "]}";
  out += "],\n \"totals\": [";
  // The portfolio's totals ("play": null), then each play's, by its name,
  // or by its number where it has none.
  std::vector<const TotalEstimates*> totals;
  for (const TotalEstimates& total : table.totals) totals.push_back(&total);
  for (const TotalEstimates& total : table.play_totals) totals.push_back(&total);
  for (std::size_t k = 0; k < totals.size(); ++k) {
    const TotalEstimates& total = *totals[k];
    std::string play = "null";
    if (total.Play != kNoPlay) {
      const std::string& name = PlayOf(table, total.Play).Name;
      play = name.empty() ? std::to_string(total.Play + 1) : JsonString(name);
    }
    const Side uncond = Unconditional(total, power);
    out += (k ? ",\n  " : "\n  ") + std::string("{\"play\": ") + play +
           ", \"curve\": " + std::to_string(total.Curve) +
           ", \"prospects\": " + std::to_string(total.Prospects) +
           ", \"expected_successes\": " + JsonNumber(total.ExpectedSuccesses) +
           ", \"p_any\": " + JsonNumber(total.PAny) + ", \"mean\": " + JsonNumber(uncond.mean) +
           ", \"median\": " + JsonNumber(uncond.median) +
           ", \"mode\": " + (uncond.mode ? JsonNumber(*uncond.mode) : "null") +
           ", \"sd\": " + JsonNumber(uncond.sd) +
           ", \"estimated_error\": " + JsonNumber(total.EstimatedError) +
           ",\n   \"conditional\": " + JsonSide(Conditional(total, power)) +
           ",\n   \"unconditional\": " + JsonSide(uncond) + ",\n   \"successes\": [";
    for (std::size_t n = 0; n < total.Successes.size(); ++n)
      out += (n ? ", [" : "[") + std::to_string(n) + ", " + JsonNumber(total.Successes[n]) + "]";
    out += "]";
    if (points) {
      out += ",\n   \"points\": ";
      AppendJsonPoints(out, ShownX(total, power), total.CurveProb);
    }
    out += "}";
  }
  return out + "\n ]}\n";
}

}  // namespace

double InDisplayUnits(double amount, int scale_power) {
  // By 1000 once for each 3 of the power, as the request's amounts moved.
  for (int n = scale_power; n > 0; n -= 3) amount /= 1000;
  for (int n = scale_power; n < 0; n += 3) amount *= 1000;
  return amount;
}

std::string PlayCalled(const Portfolio& portfolio, int play) {
  const std::string& name = portfolio.Plays[static_cast<std::size_t>(play)].Name;
  return "Play " + std::to_string(play + 1) + (name.empty() ? "" : " '" + name + "'");
}

std::string PlayPath(const Portfolio& portfolio, int play) {
  std::string path;
  for (; play != kNoPlay; play = portfolio.Plays[static_cast<std::size_t>(play)].Parent)
    path = std::to_string(play + 1) + (path.empty() ? "" : "/" + path);
  return path;
}

std::string AggregateText(const AggregateTable& table, EstimatesFormat format, bool points) {
  switch (format) {
    case EstimatesFormat::kCsv:
      return Csv(table, points);
    case EstimatesFormat::kJson:
    case EstimatesFormat::kJsonl:
      return Json(table, points);
    case EstimatesFormat::kText:
      break;
  }
  return Text(table, points);
}

}  // namespace dorvak::cli
