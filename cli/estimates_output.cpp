#include "cli/estimates_output.h"

#include <algorithm>    // for find, sort
#include <array>        // for array
#include <cstdint>      // for uint8_t
#include <charconv>     // for to_chars
#include <cstdio>       // for snprintf
#include <span>         // for span
#include <string_view>  // for string_view
#include <utility>      // for pair

#include "cli/curve_points.h"
#include "model/axis_scaling.h"
#include "platform/characters/cp437.h"
#include "platform/characters/upper_case.h"
#include "platform/characters/visible_text.h"

namespace dorvak::cli {
namespace {

// The order is the index order of CondF and UncondF: the long text, CSV and json forms label
// fractile j with name j, and the many-file table picks entries 0, 3 and 6 for F95, F50 and F05.
// Reordering this list alone would mislabel the figures.
constexpr std::array<std::string_view, kFractiles> kFractileNames = {"F95", "F90", "F75", "F50",
                                                                     "F25", "F10", "F05"};
// The report shows no unconditional mode for a quantity that may be absent.
constexpr std::string_view kNoMode = "--------";

// The mixture of "absent" and the lognormal has no mode of its own unless
// the quantity is certain to exist.
bool HasUncondMode(const CurveSpec& curve) { return curve.MP == 1; }

// The four estimates and seven fractiles of one side (conditional or not).
struct Side {
  double mean, median, mode, sd;
  // Refers to the array inside the CurveResult, not to a copy, so a Side must not outlive the
  // result it was made from.
  const std::array<double, kFractiles>& fractiles;
  // False for the unconditional side unless MP is exactly 1. At MP 0.8 the text forms print
  // dashes, CSV leaves the field empty and json writes null.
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
        if (!RepeatsPoint(r.CurveX, r.CurveProb, p))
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

// Rows are written straight into the entry's buffer: a run over thousands
// of files would otherwise spend more on building small strings than on the
// files themselves.
void AppendCount(std::string& out, std::size_t n) {
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, n);
  out.append(text, result.ptr);
}

void AppendCsvRows(std::string& out, const PreparedReport& report, bool points) {
  const std::string file = CsvField(Utf8(report.file_name)) + "," + CsvField(report.host_path);
  for (int k = 0; k < report.spec.CurveCount; ++k) {
    const CurveSpec& c = report.spec.Curves[static_cast<std::size_t>(k)];
    const CurveResult& r = report.results.Curve[static_cast<std::size_t>(k)];
    out += file;
    out += ',';
    AppendCount(out, static_cast<std::size_t>(k + 1));
    out += ',';
    out += report.scale_word;
    const auto field = [&out](double x) {
      out += ',';
      AppendNumber(out, x);
    };
    for (const double x : {c.MP, c.Shift, c.F95, c.F05, r.Mu, r.Sigma}) field(x);
    for (const Side& side : {Conditional(r), Unconditional(r, c)}) {
      field(side.mean);
      field(side.median);
      out += ',';
      if (side.has_mode) AppendNumber(out, side.mode);
      field(side.sd);
      for (const double f : side.fractiles) field(f);
    }
    if (points) {
      // A repeated point leaves its cells empty; the columns stay the same.
      for (const auto* values : {&r.CurveX, &r.CurveProb})
        for (std::size_t p = 0; p < kCurvePoints; ++p) {
          out += ',';
          if (!RepeatsPoint(r.CurveX, r.CurveProb, p)) AppendNumber(out, (*values)[p]);
        }
    }
    out += '\n';
  }
}

// The length of the well-formed UTF-8 sequence that starts text (no
// overlong forms, no surrogates, nothing above U+10FFFF), or 0.
std::size_t Utf8SequenceLength(std::string_view text) {
  const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = at(0);
  std::size_t length = 0;
  std::uint8_t low = 0x80, high = 0xbf;  // the bounds of the second byte
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;
    if (lead == 0xed) high = 0x9f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;
  }
  if (length == 0 || text.size() < length || at(1) < low || at(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (at(i) < 0x80 || at(i) > 0xbf) return 0;
  return length;
}

// A json string of host bytes, or of code page 437 bytes turned into UTF-8
// on the way. A host name need not be UTF-8, and json must be: a byte that
// is not part of well-formed UTF-8 becomes U+FFFD.
void AppendJsonText(std::string& out, std::string_view text, bool cp437) {
  out += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    const auto byte = static_cast<std::uint8_t>(ch);
    if (cp437 && byte >= 0x80) {
      out += platform::Cp437ToUtf8(byte);
    } else if (byte >= 0x80) {
      const std::size_t length = Utf8SequenceLength(text.substr(i));
      out += length == 0 ? std::string_view("\xef\xbf\xbd") : text.substr(i, length);
      if (length > 0) i += length - 1;
    } else if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (byte < 0x20 || byte == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += ch;
    }
  }
  out += '"';
}

void AppendJsonSide(std::string& out, const Side& side) {
  out += "{\"mean\": ";
  AppendJsonNumber(out, side.mean);
  out += ", \"median\": ";
  AppendJsonNumber(out, side.median);
  out += ", \"mode\": ";
  if (side.has_mode)
    AppendJsonNumber(out, side.mode);
  else
    out += "null";
  out += ", \"sd\": ";
  AppendJsonNumber(out, side.sd);
  out += ", \"fractiles\": {";
  for (std::size_t j = 0; j < kFractiles; ++j) {
    out += j ? ", \"" : "\"";
    out += kFractileNames[j];
    out += "\": ";
    AppendJsonNumber(out, side.fractiles[j]);
  }
  out += "}}";
}

// One file's object; a line of its own when one_line.
void AppendJson(std::string& out, const PreparedReport& report, bool points, bool one_line) {
  const std::string_view newline = one_line ? "" : "\n";
  const std::string_view indent = one_line ? "" : "  ";
  const GraphSpec& spec = report.spec;
  const auto member = [&out](std::string_view name, double x) {
    out += ", \"";
    out += name;
    out += "\": ";
    AppendJsonNumber(out, x);
  };
  out += "{\"file\": ";
  AppendJsonText(out, report.file_name, true);
  out += ", \"host_path\": ";
  AppendJsonText(out, report.host_path, false);
  out += ", \"title\": ";
  AppendJsonText(out, spec.Title, true);
  out += ", \"subtitle\": ";
  AppendJsonText(out, spec.Subtitle, true);
  out += ", \"xlabel\": ";
  AppendJsonText(out, UpperCase(spec.Xlabel), true);
  out += ", \"scale\": ";
  AppendJsonText(out, report.scale_word, true);
  out += ", \"curves\": [";
  for (int k = 0; k < spec.CurveCount; ++k) {
    const CurveSpec& c = spec.Curves[static_cast<std::size_t>(k)];
    const CurveResult& r = report.results.Curve[static_cast<std::size_t>(k)];
    if (k) out += ", ";
    out += newline;
    out += indent;
    out += "{\"curve\": ";
    AppendCount(out, static_cast<std::size_t>(k + 1));
    member("MP", c.MP);
    member("Shift", c.Shift);
    member("F95", c.F95);
    member("F05", c.F05);
    member("Mu", r.Mu);
    member("Sigma", r.Sigma);
    out += ',';
    out += newline;
    out += indent;
    out += " \"conditional\": ";
    AppendJsonSide(out, Conditional(r));
    out += ',';
    out += newline;
    out += indent;
    out += " \"unconditional\": ";
    AppendJsonSide(out, Unconditional(r, c));
    if (points) {
      out += ',';
      out += newline;
      out += indent;
      out += " \"points\": ";
      AppendJsonPoints(out, r.CurveX, r.CurveProb);
    }
    out += '}';
  }
  out += newline;
  out += "]}";
}

// The table of many files: two lines per curve, the name last, since its
// width is not known before the last file is read.
constexpr std::size_t kTableNumberWidth = 11;

// The 20 characters before the numbers match the rows: 5 for the curve number, 2 blanks and 13 for
// the side's name. The widths here and in AppendTableRows have to change together.
std::string TableHead() {
  std::string out = "Curve  Estimates    ";
  for (const std::string_view name :
       {"MP", "Mean", "Median", "Mode", "Std dev", "F95", "F50", "F05"})
    out += RightAligned(std::string(name), kTableNumberWidth);
  return out + "  Amounts     Data file\n";
}

void AppendRightAligned(std::string& out, std::string_view text, std::size_t width) {
  if (text.size() < width) out.append(width - text.size(), ' ');
  out += text;
}

// The table's number columns, in its order.
constexpr std::array<std::string_view, 8> kTableColumns = {"MP",      "Mean", "Median", "Mode",
                                                           "Std dev", "F95",  "F50",    "F05"};
// What a narrow terminal keeps: the mean and the three fractiles always,
// then as many of the others as fit, in this order.
constexpr std::array<int, 4> kEssentialColumns = {1, 5, 6, 7};
constexpr std::array<int, 4> kColumnsAsRoomAllows = {0, 4, 2, 3};
constexpr std::size_t kRowStartWidth = 20;  // "    1  unconditional"
// The full table, with room for a data file name of 26 characters.
constexpr int kFullTableColumns =
    static_cast<int>(kRowStartWidth + kTableColumns.size() * kTableNumberWidth + 2 + 10 + 2 + 26);

std::string TableCell(int column, const CurveSpec& c, const Side& side) {
  switch (column) {
    case 0: return FormatValue(c.MP);
    case 1: return FormatValue(side.mean);
    case 2: return FormatValue(side.median);
    case 3: return side.has_mode ? FormatValue(side.mode) : std::string(kNoMode);
    case 4: return FormatValue(side.sd);
    case 5: return FormatValue(side.fractiles[0]);
    case 6: return FormatValue(side.fractiles[3]);
    default: return FormatValue(side.fractiles[6]);
  }
}

// A file's rows, two a curve (its conditional and unconditional side), with
// these columns in this order; each row ends with row_end.
void AppendCurveRows(std::string& out, const PreparedReport& report,
                     std::span<const int> columns, std::string_view row_end) {
  for (int k = 0; k < report.spec.CurveCount; ++k) {
    const CurveSpec& c = report.spec.Curves[static_cast<std::size_t>(k)];
    const CurveResult& r = report.results.Curve[static_cast<std::size_t>(k)];
    const std::pair<std::string_view, Side> sides[] = {{"conditional", Conditional(r)},
                                                        {"unconditional", Unconditional(r, c)}};
    for (const auto& [side_name, side] : sides) {
      AppendRightAligned(out, std::to_string(k + 1), 5);
      out += "  ";
      out += side_name;
      if (side_name.size() < 13) out.append(13 - side_name.size(), ' ');
      for (const int column : columns)
        AppendRightAligned(out, TableCell(column, c, side), kTableNumberWidth);
      out += row_end;
    }
  }
}

// The full table: every column, then the units and the file on every row.
constexpr std::array<int, kTableColumns.size()> kAllColumns = {0, 1, 2, 3, 4, 5, 6, 7};

void AppendTableRows(std::string& out, const PreparedReport& report) {
  const std::string amounts =
      Padded(report.scale_word.empty() ? std::string("as entered") : report.scale_word, 10);
  AppendCurveRows(out, report, kAllColumns, "  " + amounts + "  " + Shown(report.file_name) + "\n");
}

// The columns a terminal of this width shows, in the table's order.
std::vector<int> NarrowColumns(int terminal_columns) {
  std::vector<int> shown(kEssentialColumns.begin(), kEssentialColumns.end());
  for (const int column : kColumnsAsRoomAllows)
    if (kRowStartWidth + (shown.size() + 1) * kTableNumberWidth <=
        static_cast<std::size_t>(terminal_columns))
      shown.push_back(column);
  std::sort(shown.begin(), shown.end());
  return shown;
}

std::string NarrowTableHead(const std::vector<int>& columns) {
  std::string out = "Curve  Estimates    ";
  for (const int column : columns)
    out += RightAligned(std::string(kTableColumns[static_cast<std::size_t>(column)]),
                        kTableNumberWidth);
  return out + "\n";
}

// A block per file: its name and units on a line of their own, so that the
// numbers keep the width.
void AppendNarrowTableRows(std::string& out, const PreparedReport& report,
                           const std::vector<int>& columns) {
  out += Shown(report.file_name);
  out += report.scale_word.empty() ? std::string(", amounts as entered")
                                   : ", amounts in " + report.scale_word;
  out += '\n';
  AppendCurveRows(out, report, columns, "\n");
}

// Where the narrow table tells what it left out.
std::string NarrowTableFoot(const std::vector<int>& columns) {
  std::vector<std::string_view> left_out;
  for (int column = 0; column < static_cast<int>(kTableColumns.size()); ++column)
    if (std::find(columns.begin(), columns.end(), column) == columns.end())
      left_out.push_back(kTableColumns[static_cast<std::size_t>(column)]);
  if (left_out.empty()) return {};
  std::string names;
  for (std::size_t i = 0; i < left_out.size(); ++i) {
    if (i > 0) names += ", ";
    names += left_out[i];
  }
  // Short lines, since the terminal is narrow.
  return "Left out to fit: " + names + ".\n--format csv has every column.\n";
}

}  // namespace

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
  std::string text;
  AppendJsonText(text, utf8, false);
  return text;
}

std::string JsonString(std::string_view cp437) {
  std::string text;
  AppendJsonText(text, cp437, true);
  return text;
}

// A field that holds a comma, a quote or a line end is quoted, its quotes
// doubled.
std::string Shown(std::string_view cp437) { return platform::VisibleControls(Utf8(cp437)); }

// Must list the columns in the order AppendCsvRows fills them. Each side has 4 estimates and 7
// fractiles, so this adds 22 columns to the 10 that CsvHeader names, 32 in all; 70 points add 140
// more.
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

namespace {

// Control bytes (DEL among them) are no csv text: a field that holds one
// is quoted, as one with a line end is, and keeps its bytes.
bool NeedsCsvQuotes(std::string_view text) {
  for (const char ch : text) {
    const auto byte = static_cast<std::uint8_t>(ch);
    if (byte < 0x20 || byte == 0x7f || ch == ',' || ch == '"') return true;
  }
  return false;
}

}  // namespace

std::string CsvField(std::string_view text) {
  if (!NeedsCsvQuotes(text)) return std::string(text);
  std::string quoted = "\"";
  for (const char ch : text) {
    if (ch == '"') quoted += '"';
    quoted += ch;
  }
  return quoted + "\"";
}

EstimatesWriter::EstimatesWriter(EstimatesFormat format, bool points, bool several,
                                 std::optional<int> terminal_columns)
    : format_(format), points_(points), several_(several) {
  if (format == EstimatesFormat::kText && several && terminal_columns &&
      *terminal_columns < kFullTableColumns)
    narrow_columns_ = NarrowColumns(*terminal_columns);
}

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
  if (!several_) return "";
  return narrow_columns_.empty() ? TableHead() : NarrowTableHead(narrow_columns_);
}

const std::string& EstimatesWriter::Entry(const PreparedReport& report) {
  const bool first = first_;
  first_ = false;
  entry_.clear();
  switch (format_) {
    case EstimatesFormat::kCsv:
      AppendCsvRows(entry_, report, points_);
      return entry_;
    case EstimatesFormat::kJson:
      if (several_) entry_ += first ? "\n" : ",\n";
      AppendJson(entry_, report, points_, false);
      if (!several_) entry_ += '\n';
      return entry_;
    case EstimatesFormat::kJsonl:
      AppendJson(entry_, report, points_, true);
      entry_ += '\n';
      return entry_;
    case EstimatesFormat::kText:
      break;
  }
  if (several_ && !narrow_columns_.empty())
    AppendNarrowTableRows(entry_, report, narrow_columns_);
  else if (several_)
    AppendTableRows(entry_, report);
  else
    entry_ = Text(report, points_);
  return entry_;
}

std::string EstimatesWriter::Finish() const {
  if (format_ == EstimatesFormat::kJson && several_) return first_ ? "]\n" : "\n]\n";
  return narrow_columns_.empty() ? "" : NarrowTableFoot(narrow_columns_);
}

}  // namespace dorvak::cli
