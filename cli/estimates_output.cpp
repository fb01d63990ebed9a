#include "cli/estimates_output.h"

#include <array>        // for array
#include <cmath>        // for isfinite
#include <cstdint>      // for uint8_t
#include <cstdio>       // for snprintf
#include <string_view>  // for string_view

#include "model/axis_scaling.h"
#include "platform/cp437.h"
#include "platform/visible_text.h"
#include "shell/upper_case.h"

namespace dorvak::cli {
namespace {

constexpr std::array<std::string_view, kFractiles> kFractileNames = {"F95", "F90", "F75", "F50",
                                                                     "F25", "F10", "F05"};
// The report shows no unconditional mode for a quantity that may be absent.
constexpr std::string_view kNoMode = "--------";

// The mixture of "absent" and the lognormal has no mode of its own unless
// the quantity is certain to exist.
bool HasUncondMode(const CurveSpec& curve) { return curve.MP == 1; }

// Every digit a double carries, so a value read back is the same value.
std::string FullPrecision(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", x);
  return text;
}

std::string JsonNumber(double x) { return std::isfinite(x) ? FullPrecision(x) : "null"; }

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

std::string JsonString(std::string_view cp437) {
  std::string text = "\"";
  for (const char ch : Utf8(cp437)) {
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

std::string Csv(const PreparedReport& report, bool points) {
  std::string out = "curve,scale,MP,Shift,F95,F05,Mu,Sigma";
  for (const std::string_view side : {"Cond", "Uncond"}) {
    for (const std::string_view name : {"Mean", "Median", "Mode", "SD"})
      out += "," + std::string(side) + std::string(name);
    for (const auto name : kFractileNames) out += "," + std::string(side) + std::string(name);
  }
  if (points) {
    for (int p = 1; p <= kCurvePoints; ++p) out += ",X" + std::to_string(p);
    for (int p = 1; p <= kCurvePoints; ++p) out += ",Prob" + std::to_string(p);
  }
  out += "\n";
  for (int k = 0; k < report.spec.CurveCount; ++k) {
    const CurveSpec& c = report.spec.Curves[static_cast<std::size_t>(k)];
    const CurveResult& r = report.results.Curve[static_cast<std::size_t>(k)];
    out += std::to_string(k + 1) + "," + report.scale_word;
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

std::string Json(const PreparedReport& report, bool points) {
  const GraphSpec& spec = report.spec;
  std::string out = "{\"file\": " + JsonString(report.file_name) +
                    ", \"title\": " + JsonString(spec.Title) +
                    ", \"subtitle\": " + JsonString(spec.Subtitle) +
                    ", \"xlabel\": " + JsonString(UpperCase(spec.Xlabel)) +
                    ", \"scale\": " + JsonString(report.scale_word) + ", \"curves\": [";
  for (int k = 0; k < spec.CurveCount; ++k) {
    const CurveSpec& c = spec.Curves[static_cast<std::size_t>(k)];
    const CurveResult& r = report.results.Curve[static_cast<std::size_t>(k)];
    out += k ? ", " : "";
    out += "\n  {\"curve\": " + std::to_string(k + 1) + ", \"MP\": " + JsonNumber(c.MP) +
           ", \"Shift\": " + JsonNumber(c.Shift) + ", \"F95\": " + JsonNumber(c.F95) +
           ", \"F05\": " + JsonNumber(c.F05) + ", \"Mu\": " + JsonNumber(r.Mu) +
           ", \"Sigma\": " + JsonNumber(r.Sigma) +
           ",\n   \"conditional\": " + JsonSide(Conditional(r)) +
           ",\n   \"unconditional\": " + JsonSide(Unconditional(r, c));
    if (points) {
      out += ",\n   \"points\": [";
      for (std::size_t p = 0; p < kCurvePoints; ++p)
        out += (p ? ", " : "") + std::string("{\"x\": ") + JsonNumber(r.CurveX[p]) +
               ", \"probability\": " + JsonNumber(r.CurveProb[p]) + "}";
      out += "]";
    }
    out += "}";
  }
  return out + "\n]}\n";
}

}  // namespace

std::string EstimatesText(const PreparedReport& report, EstimatesFormat format, bool points) {
  switch (format) {
    case EstimatesFormat::kCsv:
      return Csv(report, points);
    case EstimatesFormat::kJson:
      return Json(report, points);
    case EstimatesFormat::kText:
      break;
  }
  return Text(report, points);
}

}  // namespace dorvak::cli
