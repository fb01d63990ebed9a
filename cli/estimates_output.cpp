#include "cli/estimates_output.h"

#include <array>        // for array
#include <cmath>        // for isfinite
#include <cstdint>      // for uint8_t
#include <charconv>     // for to_chars
#include <cstdio>       // for snprintf
#include <string_view>  // for string_view
#include <utility>      // for pair

#include "model/axis_scaling.h"
#include "platform/cp437.h"
#include "platform/upper_case.h"
#include "platform/visible_text.h"

namespace dorvak::cli {
namespace {

constexpr std::array<std::string_view, kFractiles> kFractileNames = {"F95", "F90", "F75", "F50",
                                                                     "F25", "F10", "F05"};
// The report shows no unconditional mode for a quantity that may be absent.
constexpr std::string_view kNoMode = "--------";

// The mixture of "absent" and the lognormal has no mode of its own unless
// the quantity is certain to exist.
bool HasUncondMode(const CurveSpec& curve) { return curve.MP == 1; }

std::string FullPrecision(double x) { return ShortestNumber(x); }

// The four estimates and seven fractiles of one side (conditional or not).
struct Side {
  double mean, median, mode, sd;
  const std::array<double, kFractiles>& fractiles;
  bool has_mode;
};

Side Conditional(const CurveResult& r) {
  return Side{r.CondMean, r.CondMedian, r.CondMode, r.CondSD, r.CondF, true};
}
Side Unconditional(const CurveResult& r, const CurveSpec& c) {
  return Side{r.UncondMean, r.UncondMedian, r.UncondMode, r.UncondSD, r.UncondF, HasUncondMode(c)};
}

std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string RightAligned(const std::string& text, std::size_t width) {
  return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

// Plain text is read on a terminal: a title's control bytes are shown, not
// sent.
std::string Shown(std::string_view cp437) { return platform::VisibleControls(Utf8(cp437)); }

std::string Text(const PreparedReport& report, bool points) {
  const GraphSpec& spec = report.spec;
  std::string out;
  out += "Data file  " + Shown(report.file_name) + "\n";
  out += "Host path  " + platform::VisibleControls(report.host_path) + "\n";
  out += "Title      " + Shown(spec.Title) + "\n";
  out += "Subtitle   " + Shown(spec.Subtitle) + "\n";
  out += "X axis     " + Shown(UpperCase(spec.Xlabel)) + "\n";
  out += "Amounts    " +
         (report.scale_word.empty() ? std::string("as entered") : "in " + report.scale_word) + "\n";
  for (int k = 0; k < spec.CurveCount; ++k) {
    const CurveSpec& c = spec.Curves[static_cast<std::size_t>(k)];
    const CurveResult& r = report.results.Curve[static_cast<std::size_t>(k)];
    out += "\nCurve " + std::to_string(k + 1) + "    marginal probability " + FormatValue(c.MP) +
           ", shift " + FormatValue(c.Shift) + ", F95 " + FormatValue(c.F95) + ", F05 " +
           FormatValue(c.F05) + "\n";
    out += "           Mu " + FormatValue(r.Mu) + ", Sigma " + FormatValue(r.Sigma) + "\n";
    out += "                       Conditional  Unconditional\n";
    const Side cond = Conditional(r);
    const Side uncond = Unconditional(r, c);
    const auto row = [&](std::string_view name, double a, double b, bool b_shown) {
      out += "  " + Padded(std::string(name), 18) + RightAligned(FormatValue(a), 12) +
             RightAligned(b_shown ? FormatValue(b) : std::string(kNoMode), 15) + "\n";
    };
    row("Mean", cond.mean, uncond.mean, true);
    row("Median", cond.median, uncond.median, true);
    row("Mode", cond.mode, uncond.mode, uncond.has_mode);
    row("Std deviation", cond.sd, uncond.sd, true);
    for (std::size_t j = 0; j < kFractiles; ++j)
      row(kFractileNames[j], cond.fractiles[j], uncond.fractiles[j], true);
    if (points) {
      out += "\n  Point             X  Probability of more\n";
      for (std::size_t p = 0; p < kCurvePoints; ++p)
        out += "  " + RightAligned(std::to_string(p + 1), 5) +
               RightAligned(FormatValue(r.CurveX[p]), 12) +
               RightAligned(FormatValue(r.CurveProb[p]), 12) + "\n";
    }
  }
  return out;
}

std::string CsvHeader(bool points) {
  return "file,host_path,curve,scale,MP,Shift,F95,F05,Mu,Sigma" + EstimateColumns(points) + "\n";
}

std::string CsvRows(const PreparedReport& report, bool points) {
  const std::string file = CsvField(Utf8(report.file_name)) + "," + CsvField(report.host_path);
  std::string out;
  for (int k = 0; k < report.spec.CurveCount; ++k) {
    const CurveSpec& c = report.spec.Curves[static_cast<std::size_t>(k)];
    const CurveResult& r = report.results.Curve[static_cast<std::size_t>(k)];
    out += file + "," + std::to_string(k + 1) + "," + report.scale_word;
    for (const double x : {c.MP, c.Shift, c.F95, c.F05, r.Mu, r.Sigma})
      out += "," + FullPrecision(x);
    for (const Side& side : {Conditional(r), Unconditional(r, c)}) {
      out += "," + FullPrecision(side.mean) + "," + FullPrecision(side.median) + ",";
      if (side.has_mode) out += FullPrecision(side.mode);
      out += "," + FullPrecision(side.sd);
      for (const double f : side.fractiles) out += "," + FullPrecision(f);
    }
    if (points) {
      for (const double x : r.CurveX) out += "," + FullPrecision(x);
      for (const double p : r.CurveProb) out += "," + FullPrecision(p);
    }
    out += "\n";
  }
  return out;
}

std::string JsonSide(const Side& side) {
  std::string out = "{\"mean\": " + JsonNumber(side.mean) +
                    ", \"median\": " + JsonNumber(side.median) +
                    ", \"mode\": " + (side.has_mode ? JsonNumber(side.mode) : "null") +
                    ", \"sd\": " + JsonNumber(side.sd) + ", \"fractiles\": {";
  for (std::size_t j = 0; j < kFractiles; ++j)
    out += (j ? ", \"" : "\"") + std::string(kFractileNames[j]) +
           "\": " + JsonNumber(side.fractiles[j]);
  return out + "}}";
}

// One file's object; a line of its own when one_line.
std::string Json(const PreparedReport& report, bool points, bool one_line) {
  const std::string newline = one_line ? "" : "\n";
  const std::string indent = one_line ? "" : "  ";
  const GraphSpec& spec = report.spec;
  std::string out = "{\"file\": " + JsonString(report.file_name) +
                    ", \"host_path\": " + JsonStringOfUtf8(report.host_path) +
                    ", \"title\": " + JsonString(spec.Title) +
                    ", \"subtitle\": " + JsonString(spec.Subtitle) +
                    ", \"xlabel\": " + JsonString(UpperCase(spec.Xlabel)) +
                    ", \"scale\": " + JsonString(report.scale_word) + ", \"curves\": [";
  for (int k = 0; k < spec.CurveCount; ++k) {
    const CurveSpec& c = spec.Curves[static_cast<std::size_t>(k)];
    const CurveResult& r = report.results.Curve[static_cast<std::size_t>(k)];
    out += k ? ", " : "";
    out += newline + indent + "{\"curve\": " + std::to_string(k + 1) +
           ", \"MP\": " + JsonNumber(c.MP) + ", \"Shift\": " + JsonNumber(c.Shift) +
           ", \"F95\": " + JsonNumber(c.F95) + ", \"F05\": " + JsonNumber(c.F05) +
           ", \"Mu\": " + JsonNumber(r.Mu) + ", \"Sigma\": " + JsonNumber(r.Sigma) + "," +
           newline + indent + " \"conditional\": " + JsonSide(Conditional(r)) + "," + newline +
           indent + " \"unconditional\": " + JsonSide(Unconditional(r, c));
    if (points) {
      out += "," + newline + indent + " \"points\": [";
      for (std::size_t p = 0; p < kCurvePoints; ++p)
        out += (p ? ", " : "") + std::string("{\"x\": ") + JsonNumber(r.CurveX[p]) +
               ", \"probability\": " + JsonNumber(r.CurveProb[p]) + "}";
      out += "]";
    }
    out += "}";
  }
  return out + newline + "]}";
}

// The table of many files: two lines per curve, the name last, since its
// width is not known before the last file is read.
constexpr std::size_t kTableNumberWidth = 11;

std::string TableHead() {
  std::string out = "Curve  Estimates    ";
  for (const std::string_view name :
       {"MP", "Mean", "Median", "Mode", "Std dev", "F95", "F50", "F05"})
    out += RightAligned(std::string(name), kTableNumberWidth);
  return out + "  Amounts     Data file\n";
}

std::string TableRows(const PreparedReport& report) {
  std::string out;
  const std::string amounts =
      Padded(report.scale_word.empty() ? std::string("as entered") : report.scale_word, 10);
  for (int k = 0; k < report.spec.CurveCount; ++k) {
    const CurveSpec& c = report.spec.Curves[static_cast<std::size_t>(k)];
    const CurveResult& r = report.results.Curve[static_cast<std::size_t>(k)];
    const std::pair<std::string_view, Side> sides[] = {{"conditional", Conditional(r)},
                                                        {"unconditional", Unconditional(r, c)}};
    for (const auto& [side_name, side] : sides) {
      out += RightAligned(std::to_string(k + 1), 5) + "  " + Padded(std::string(side_name), 13);
      for (const double x : {c.MP, side.mean, side.median})
        out += RightAligned(FormatValue(x), kTableNumberWidth);
      out += RightAligned(side.has_mode ? FormatValue(side.mode) : std::string(kNoMode),
                          kTableNumberWidth);
      for (const double x : {side.sd, side.fractiles[0], side.fractiles[3], side.fractiles[6]})
        out += RightAligned(FormatValue(x), kTableNumberWidth);
      out += "  " + amounts + "  " + Shown(report.file_name) + "\n";
    }
  }
  return out;
}

}  // namespace

std::string JsonNumber(double x) { return std::isfinite(x) ? ShortestNumber(x) : "null"; }

// Titles are code page 437 bytes; scripts read UTF-8.
std::string Utf8(std::string_view cp437) {
  std::string text;
  for (const char ch : cp437) {
    const auto byte = static_cast<std::uint8_t>(ch);
    if (byte < 0x80)
      text += ch;
    else
      text += platform::Cp437ToUtf8(byte);
  }
  return text;
}

// Host paths are in the locale's characters already.
std::string JsonStringOfUtf8(std::string_view utf8) {
  std::string text = "\"";
  for (const char ch : utf8) {
    const auto byte = static_cast<std::uint8_t>(ch);
    if (ch == '"' || ch == '\\') {
      text += '\\';
      text += ch;
    } else if (byte < 0x20 || byte == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      text += escaped;
    } else {
      text += ch;
    }
  }
  return text + "\"";
}

std::string JsonString(std::string_view cp437) { return JsonStringOfUtf8(Utf8(cp437)); }

// A field that holds a comma, a quote or a line end is quoted, its quotes
// doubled.
std::string EstimateColumns(bool points) {
  std::string out;
  for (const std::string_view side : {"Cond", "Uncond"}) {
    for (const std::string_view name : {"Mean", "Median", "Mode", "SD"})
      out += "," + std::string(side) + std::string(name);
    for (const auto name : kFractileNames) out += "," + std::string(side) + std::string(name);
  }
  if (points) {
    for (int p = 1; p <= kCurvePoints; ++p) out += ",X" + std::to_string(p);
    for (int p = 1; p <= kCurvePoints; ++p) out += ",Prob" + std::to_string(p);
  }
  return out;
}

std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char ch : text) {
    if (ch == '"') quoted += '"';
    quoted += ch;
  }
  return quoted + "\"";
}

std::string ShortestNumber(double x) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, x);
  return std::string(text, result.ptr);
}

EstimatesWriter::EstimatesWriter(EstimatesFormat format, bool points, bool several)
    : format_(format), points_(points), several_(several) {}

std::string EstimatesWriter::Start() const {
  switch (format_) {
    case EstimatesFormat::kCsv:
      return CsvHeader(points_);
    case EstimatesFormat::kJson:
      return several_ ? "[" : "";
    case EstimatesFormat::kJsonl:
      return "";
    case EstimatesFormat::kText:
      break;
  }
  return several_ ? TableHead() : "";
}

std::string EstimatesWriter::Entry(const PreparedReport& report) {
  const bool first = first_;
  first_ = false;
  switch (format_) {
    case EstimatesFormat::kCsv:
      return CsvRows(report, points_);
    case EstimatesFormat::kJson:
      if (!several_) return Json(report, points_, false) + "\n";
      return (first ? "\n" : ",\n") + Json(report, points_, false);
    case EstimatesFormat::kJsonl:
      return Json(report, points_, true) + "\n";
    case EstimatesFormat::kText:
      break;
  }
  return several_ ? TableRows(report) : Text(report, points_);
}

std::string EstimatesWriter::Finish() const {
  if (format_ == EstimatesFormat::kJson && several_) return first_ ? "]\n" : "\n]\n";
  return "";
}

}  // namespace dorvak::cli
