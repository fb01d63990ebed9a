/*
 * Writes the summary page as PostScript: values are first defined under names, then shown by name
 * at fixed positions. The header comes first, then the input and output blocks of one or two
 * curves, a footnote where it applies, and showpage. The curve number at the end of a name ties a
 * definition to its display, as /MuVal1 to "MuVal1 show". One PageWriter runs through all the
 * steps and keeps the first error, so the helpers return nothing and the error is read once at the
 * end.
 */
#include "report/summary_page.h"

#include <array>        // for array
#include <string_view>  // for string_view

#include "model/axis_scaling.h"
#include "report/report_texts.h"

namespace dorvak {
namespace {

inline constexpr std::string_view kVersion = "92.7";
inline constexpr std::size_t kFileNameLength = 40;
// Date and time are each padded to this width: an 11-character date gets 9 blanks before it, an
// 8-character time 12.
inline constexpr int kHeadlineField = 20;

// Text as wide as the field or wider comes back whole. The test also keeps the difference from
// going negative, which the cast would turn into a huge count.
std::string RightAlignedIn(const std::string& text, int width) {
  const auto size = static_cast<int>(text.size());
  return size >= width ? text : std::string(static_cast<std::size_t>(width - size), ' ') + text;
}

// The braces make the name a procedure that pushes the string, ready for show. The value goes in
// unescaped, so free text must pass through EscapePsText first, as the file name does in
// WriteHeader.
std::string Definition(std::string_view name, const std::string& value) {
  return std::string(name) + " {(" + value + ")} def";
}

void WriteHeader(PageWriter& page, platform::Clock& clock, const std::string& file_name,
                 GraphSpec& spec) {
  const std::string date = DateText(clock);
  const std::string time = TimeText(clock);
  page.WriteLine("/SumHeadline {(DORVAK " + std::string(kVersion) +
                 RightAlignedIn(date, kHeadlineField) + RightAlignedIn(time, kHeadlineField) +
                 ")} def");
  // Cut twice: to 40 characters of the name, then to 40 bytes after escaping. A 40-character name
  // with two backslashes grows to 42 bytes, so two plain characters at its end are lost.
  page.WriteLine("/InFileName {(" +
                 EscapePsText(file_name.substr(0, kFileNameLength), kFileNameLength) + ")} def");
  // The returned error can be ignored, because the lines pass through page, which remembers the
  // failure itself.
  WriteTitleDefs(page, spec);
  // Words in parentheses are printed as labels; bare names run the definitions, which therefore
  // have to be sent before these lines. The Times-Roman font set in the second line stays in force
  // for the rest of the page, as no later line sets another.
  static constexpr std::array<std::string_view, 11> kLayout = {
      "/Courier findfont 10 scalefont setfont 300 712 moveto InFileName show ",
      "/Times-Roman findfont 10 scalefont setfont 70 712 moveto SumHeadline show ",
      "70 682 moveto (Title) show",
      "70 670 moveto (Subtitle) show",
      "70 658 moveto (Units) show",
      "112 682 moveto (:) show",
      "112 670 moveto (:) show",
      "112 658 moveto (:) show",
      "121 682 moveto Title show",
      "121 670 moveto Subtitle show",
      "121 658 moveto Xlabel show",
  };
  for (const auto line : kLayout) page.WriteLine(line);
}

void WriteInputDefinitions(PageWriter& page, const CurveSpec& curve, const std::string& n) {
  page.WriteLine(Definition("/MPval" + n, FormatValue(curve.MP)));
  page.WriteLine(Definition("/Shiftval" + n, FormatValue(curve.Shift)));
  page.WriteLine(Definition("/CF95val" + n, FormatValue(curve.F95)));
  page.WriteLine(Definition("/CF05val" + n, FormatValue(curve.F05)));
}

void WriteInputBlock1(PageWriter& page, const CurveSpec& curve) {
  // The layout below runs MPval1 and its companions, so they are defined first.
  WriteInputDefinitions(page, curve, "1");
  static constexpr std::array<std::string_view, 9> kLayout = {
      "70 628 moveto (INPUT:) show",
      "70 608 moveto (Marginal probability) show",
      "170 608 moveto MPval1 show",
      "70 596 moveto (Shift parameter) show",
      "170 596 moveto Shiftval1 show",
      "70 584 moveto (Conditional F95) show",
      "170 584 moveto CF95val1 show",
      "70 572 moveto (Conditional F05) show",
      "170 572 moveto CF05val1 show",
  };
  for (const auto line : kLayout) page.WriteLine(line);
}

void WriteInputBlock2(PageWriter& page, const CurveSpec& curve) {
  WriteInputDefinitions(page, curve, "2");
  // The first line completes the "INPUT:" heading that block 1 left at the same height, so curve 1
  // is numbered only when there is a second curve. The rule at x 241 separates the columns and
  // runs down to 194, the height of the last output row. The text columns are block 1's moved
  // right by 218: 70 to 288 and 170 to 388.
  static constexpr std::array<std::string_view, 11> kLayout = {
      "115 628 moveto (Probability curve #1) show",
      "newpath 241 640 moveto 241 194 lineto stroke",
      "288 628 moveto (INPUT:    Probability curve #2) show",
      "288 608 moveto (Marginal probability) show",
      "388 608 moveto MPval2 show",
      "288 596 moveto (Shift parameter) show",
      "388 596 moveto Shiftval2 show",
      "288 584 moveto (Conditional F95) show",
      "388 584 moveto CF95val2 show",
      "288 572 moveto (Conditional F05) show",
      "388 572 moveto CF05val2 show",
  };
  for (const auto line : kLayout) page.WriteLine(line);
}

// The names defined here must match the value names in WriteOutputDisplay letter for letter, since
// PostScript stops with an error on an undefined name.
void WriteOutputDefinitions(PageWriter& page, const CurveResult& r, bool mp_is_one,
                            const std::string& n) {
  const auto define = [&](std::string_view name, double value) {
    page.WriteLine(Definition(std::string(name) + n, FormatValue(value)));
  };
  // In the order of the fractile arrays: element 0 of CondF and UncondF is printed as F95, element
  // 6 as F05. A change of order there has to be made here too.
  static constexpr std::array<std::string_view, kFractiles> kFractileNames = {
      "F95", "F90", "F75", "F50", "F25", "F10", "F05"};
  define("/MuVal", r.Mu);
  define("/SigmaVal", r.Sigma);
  define("/CondMeanVal", r.CondMean);
  define("/CondMedianVal", r.CondMedian);
  define("/CondModeVal", r.CondMode);
  for (int i = 0; i < kFractiles; ++i)
    define("/Cond" + std::string(kFractileNames[i]) + "val", r.CondF[i]);
  define("/CondSDval", r.CondSD);
  define("/UncondMeanVal", r.UncondMean);
  define("/UncondMedianVal", r.UncondMedian);
  // Without certainty of existence the unconditional distribution has its
  // mode at zero amount, which the page does not claim.
  if (mp_is_one)
    define("/UncondModeVal", r.UncondMode);
  else
    page.WriteLine(Definition("/UncondModeVal" + n, "--------"));
  for (int i = 0; i < kFractiles; ++i)
    define("/Uncond" + std::string(kFractileNames[i]) + "val", r.UncondF[i]);
  define("/UncondSDval", r.UncondSD);
}

// One display row: either a fixed label at the heading or label column, or a
// value name at the value column.
struct OutputRow {
  // For curve 1 the columns start at x 70, 88 and 124.
  enum Column { kHeading, kLabel, kValue } column;
  int y;
  std::string_view text;  // label text, or value name without the curve number
};

void WriteOutputDisplay(PageWriter& page, bool mp_is_one, int curve) {
  using enum OutputRow::Column;
  // The 52 rows are 4 headings and 24 pairs of label and value, where both halves of a pair share
  // one y. Rows stand 12 points apart, with 20 above a group heading. A size larger than the list
  // would add blank headings at y 0, so the count has to follow any change.
  static constexpr std::array<OutputRow, 52> kRows = {{
      {kHeading, 542, "OUTPUT:"},
      {kHeading, 522, "Lognormal parameters"},
      {kLabel, 510, "Mu"},       {kValue, 510, "MuVal"},
      {kLabel, 498, "Sigma"},    {kValue, 498, "SigmaVal"},
      {kHeading, 478, "Conditional estimates"},
      {kLabel, 466, "Mean"},     {kValue, 466, "CondMeanVal"},
      {kLabel, 454, "Median"},   {kValue, 454, "CondMedianVal"},
      {kLabel, 442, "Mode"},     {kValue, 442, "CondModeVal"},
      {kLabel, 430, "F95"},      {kValue, 430, "CondF95val"},
      {kLabel, 418, "F90"},      {kValue, 418, "CondF90val"},
      {kLabel, 406, "F75"},      {kValue, 406, "CondF75val"},
      {kLabel, 394, "F50"},      {kValue, 394, "CondF50val"},
      {kLabel, 382, "F25"},      {kValue, 382, "CondF25val"},
      {kLabel, 370, "F10"},      {kValue, 370, "CondF10val"},
      {kLabel, 358, "F05"},      {kValue, 358, "CondF05val"},
      {kLabel, 346, "S.D."},     {kValue, 346, "CondSDval"},
      {kHeading, 326, "Unconditional estimates"},
      {kLabel, 314, "Mean"},     {kValue, 314, "UncondMeanVal"},
      {kLabel, 302, "Median"},   {kValue, 302, "UncondMedianVal"},
      {kLabel, 290, "Mode"},     {kValue, 290, "UncondModeVal"},
      {kLabel, 278, "F95"},      {kValue, 278, "UncondF95val"},
      {kLabel, 266, "F90"},      {kValue, 266, "UncondF90val"},
      {kLabel, 254, "F75"},      {kValue, 254, "UncondF75val"},
      {kLabel, 242, "F50"},      {kValue, 242, "UncondF50val"},
      {kLabel, 230, "F25"},      {kValue, 230, "UncondF25val"},
      {kLabel, 218, "F10"},      {kValue, 218, "UncondF10val"},
      {kLabel, 206, "F05"},      {kValue, 206, "UncondF05val"},
      {kLabel, 194, "S.D."},     {kValue, 194, "UncondSDval"},
  }};
  // Curve 2's column stands 218 points to the right of curve 1's.
  const int offset = curve == 1 ? 0 : 218;
  const std::string n = std::to_string(curve);
  for (const OutputRow& row : kRows) {
    // The part between x and the text. For curve 2 the Mu pair becomes "306 510 moveto (Mu) show"
    // and "342 510 moveto MuVal2 show".
    const std::string at = " " + std::to_string(row.y) + " moveto ";
    switch (row.column) {
      case kHeading: {
        std::string text(row.text);
        // The star refers to the footnote at the end of WriteSummaryPage. The heading is found by
        // its wording, so a new wording in kRows must be repeated here or the star disappears.
        if (mp_is_one && text == "Unconditional estimates") text += " *";
        page.WriteLine(std::to_string(70 + offset) + at + "(" + text + ") show");
        break;
      }
      case kLabel:
        page.WriteLine(std::to_string(88 + offset) + at + "(" + std::string(row.text) + ") show");
        break;
      case kValue:
        // No parentheses here: the printer must run the definition and not print its name.
        page.WriteLine(std::to_string(124 + offset) + at + std::string(row.text) + n + " show");
        break;
    }
  }
}

void WriteOutputBlock(PageWriter& page, const CurveSpec& curve, const CurveResult& result,
                      int n) {
  // An exact comparison: 0.999 still counts as uncertain. WriteSummaryPage tests the same way, so
  // the star and its footnote appear together.
  const bool mp_is_one = curve.MP == 1.0;
  WriteOutputDefinitions(page, result, mp_is_one, std::to_string(n));
  WriteOutputDisplay(page, mp_is_one, n);
}

}  // namespace

platform::DosError WriteSummaryPage(LineSink& out, platform::Clock& clock,
                                    const std::string& file_name, GraphSpec& spec,
                                    const GraphResults& results) {
  PageWriter page(out);
  // Any count other than 2 prints a single curve, and the second curve's entries are then not
  // read.
  const bool two_curves = spec.CurveCount == 2;
  WriteHeader(page, clock, file_name, spec);
  WriteInputBlock1(page, spec.Curves[0]);
  if (two_curves) WriteInputBlock2(page, spec.Curves[1]);
  WriteOutputBlock(page, spec.Curves[0], results.Curve[0], 1);
  // One starred heading is enough to need the footnote, and it is written once even when both
  // curves have a star.
  bool estimates_equal = spec.Curves[0].MP == 1.0;
  if (two_curves) {
    WriteOutputBlock(page, spec.Curves[1], results.Curve[1], 2);
    estimates_equal = estimates_equal || spec.Curves[1].MP == 1.0;
  }
  if (estimates_equal)
    page.WriteLine(
        "70 150 moveto (*  Because the marginal probability is equal to 1, the unconditional "
        "and conditional estimates are equal.) show");
  // Prints the page and clears it for the next one, so everything that belongs on this page has to
  // come before it.
  page.WriteLine("showpage");
  return page.Error();
}

}  // namespace dorvak
