// The graph where no pixel picture can be shown: dv927 in a tmux pane (tmux
// passes no sixel or kitty picture unless told to), read back as text. Every
// number of the estimates box, every tick label, the titles and "ESTIMATES"
// must be there as text, and a key brings the form back on the same field.
#include <gtest/gtest.h>

#include <chrono>      // for milliseconds
#include <filesystem>  // for exists
#include <string>      // for string
#include <thread>      // for sleep_for
#include <vector>      // for vector

#include "graph/estimates_table.h"
#include "graph/view_graph.h"
#include "model/axis_scaling.h"
#include "tests/support/test_pc.h"
#include "tests/support/text_lines.h"
#include "tests/support/tmux.h"

namespace {

using namespace std::chrono_literals;
using testing_support::Lines;
using testing_support::Quoted;
using testing_support::Tmux;

// Strips spaces only, not tabs or line ends; an empty or all-blank text comes back empty. The
// screen rows, number columns and tick labels pass through here so that centring and padding don't
// count in the comparisons.
std::string Trimmed(std::string text) {
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Whether a line holds the words in order, each standing alone (blanks or
// box lines around it) and only blanks between them.
bool HoldsRow(const std::string& line, const std::vector<std::string>& words) {
  // A hit that fails is no verdict on the line: the search goes on one byte further. For the word
  // 5 in "F05 5" the hit at index 2 is refused because a 0 stands before it, and the one at index
  // 4 is taken.
  for (std::size_t at = line.find(words.front()); at != std::string::npos;
       at = line.find(words.front(), at + 1)) {
    std::size_t end = at + words.front().size();
    // A byte from 0x80 up belongs to a multi-byte UTF-8 character, here taken as a box line. The
    // cast matters where char is signed, since such bytes would be negative.
    bool ok = at == 0 || line[at - 1] == ' ' || static_cast<unsigned char>(line[at - 1]) >= 0x80;
    for (std::size_t w = 1; w < words.size() && ok; ++w) {
      const std::size_t next = line.find_first_not_of(' ', end);
      // next > end asks for at least one blank: 12 and 5 match "12  5" but not "125". The npos
      // test must come before compare, which throws for a start past the end of the line.
      ok = next != std::string::npos && next > end && line.compare(next, words[w].size(), words[w]) == 0;
      end = next + words[w].size();
    }
    // ok is tested first because end means nothing after a failed word. The closing check keeps 1
    // from matching the start of "1.5".
    ok = ok && (end == line.size() || line[end] == ' ' || static_cast<unsigned char>(line[end]) >= 0x80);
    if (ok) return true;
  }
  return false;
}

struct DataCase {
  const char* name;
  dorvak::GraphInput input;
};

// count becomes CurveCount and should equal the number of curves given, since FileText and the
// checks go by CurveCount.
dorvak::GraphInput Input(int count, std::vector<dorvak::CurveInput> curves, const char* xlabel) {
  dorvak::GraphInput input;
  input.MainTitle = "Undiscovered oil, North Basin play";
  input.SubTitle = "Conditional on a commercial discovery";
  input.XAxisTitle = xlabel;
  input.CurveCount = count;
  for (std::size_t i = 0; i < curves.size(); ++i) input.Curves[i] = curves[i];
  return input;
}

// Writes the input as a data file with CR LF line ends: five lines of heading, then four per
// curve, so nine lines for one curve. The program reads the same values that the test hands to
// PrepareView.
std::string FileText(const dorvak::GraphInput& input) {
  std::string out = "DORVAK92.7\r\n" + input.MainTitle + "\r\n" + input.SubTitle + "\r\n" +
                    input.XAxisTitle + "\r\n" + std::to_string(input.CurveCount) + "\r\n";
  for (int i = 0; i < input.CurveCount; ++i) {
    const dorvak::CurveInput& c = input.Curves[static_cast<std::size_t>(i)];
    out += c.MPText + "\r\n" + c.ShiftText + "\r\n" + c.F95Text + "\r\n" + c.F05Text + "\r\n";
  }
  return out;
}

// googletest finds this by the argument's namespace, so it has to stay beside DataCase.
void PrintTo(const DataCase& c, std::ostream* os) { *os << c.name; }

// The pair is the pane's size, columns first.
class TmuxGraph : public testing::TestWithParam<std::tuple<DataCase, std::pair<int, int>>> {};

TEST_P(TmuxGraph, TheGraphReadsBackAsTextAndAKeyBringsTheFormBack) {
  if (!std::filesystem::exists("/usr/bin/tmux")) GTEST_SKIP() << "tmux is not installed";
  const auto& [c, size] = GetParam();
  testing_support::TempFolder folder;
  folder.Write("WORK/GRAPH.DAT", FileText(c.input));
  // The expected texts are computed in this process from the same input, so no numbers are written
  // out in the test.
  const dorvak::PreparedView view = dorvak::PrepareView(c.input);
  ASSERT_TRUE(view.problem.empty()) << view.problem;
  const dorvak::TickChoice ticks = dorvak::ChooseTicks(view.spec, view.results);

  Tmux tmux(folder.path());
  // The path is quoted for the shell that runs the command, and the whole command is quoted once
  // more below to reach tmux as one argument.
  const std::string program = "env HOME=" + Quoted(folder.path().string()) + " LANG=C.UTF-8 " +
                              Quoted(DV927_PATH);
  tmux.Run("new-session -d -s dv -x " + std::to_string(size.first) + " -y " +
           std::to_string(size.second) + " -c " + Quoted((folder.path() / "WORK").string()) + " " +
           Quoted(program));
  ASSERT_TRUE(tmux.WaitFor("Name of data file")) << tmux.Pane();
  tmux.Keys("graph Enter");
  ASSERT_TRUE(tmux.WaitFor("Select one")) << tmux.Pane();
  tmux.Keys("e");
  ASSERT_TRUE(tmux.WaitFor("Graph labelling")) << tmux.Pane();
  // Leaves the first field, so that a form reopened at its start would show up in the cursor
  // comparison at the end.
  tmux.Keys("Down");
  std::this_thread::sleep_for(300ms);
  const std::string form = tmux.Pane();
  const std::string cursor = tmux.Cursor();

  tmux.Keys("C-g");
  ASSERT_TRUE(tmux.WaitFor("ESTIMATES")) << tmux.Pane();
  std::this_thread::sleep_for(200ms);
  const std::vector<std::string> pane = Lines(tmux.Pane());
  std::string all;
  for (const std::string& line : pane) all += line + "\n";
  // Guards the fixed indexes below; one row fewer than the window is accepted.
  ASSERT_GE(pane.size(), static_cast<std::size_t>(size.second - 1)) << all;

  EXPECT_EQ(Trimmed(pane[0]), view.spec.Title) << all;
  EXPECT_EQ(Trimmed(pane[1]), view.spec.Subtitle) << all;
  EXPECT_NE(all.find(view.spec.Xlabel), std::string::npos) << all;
  EXPECT_EQ(all.find("VGA graphics"), std::string::npos) << all;
  // Estimates: each label with the numbers of every curve on its row.
  std::vector<dorvak::EstimatesColumn> columns;
  for (int i = 0; i < view.spec.CurveCount; ++i)
    columns.push_back(dorvak::EstimatesColumnOf(view.spec.Curves[i], view.results.Curve[i]));
  for (int r = 0; r < dorvak::kEstimateRows; ++r) {
    // The label and the values of all curves form one list, so they must stand on the same line,
    // in curve order.
    std::vector<std::string> words{std::string(dorvak::kEstimateLabels[static_cast<std::size_t>(r)])};
    for (const auto& column : columns) words.push_back(Trimmed(column.values[static_cast<std::size_t>(r)]));
    bool found = false;
    for (const std::string& line : pane) found = found || HoldsRow(line, words);
    EXPECT_TRUE(found) << words[0] << " " << words[1] << "\n" << all;
  }
  std::vector<std::string> headings;
  for (const auto& column : columns) headings.emplace_back(column.heading);
  if (view.spec.CurveCount == 2) {
    EXPECT_NE(all.find("Curve 1  Curve 2"), std::string::npos) << all;
  }
  // Tick labels, in order, on the rows below the frame.
  std::size_t frame_bottom = 0;
  // The last row with the frame's lower left corner wins. Row 0 holds the title, so 0 can mean
  // that none was found.
  for (std::size_t i = 0; i < pane.size(); ++i)
    if (pane[i].find("\u2517") != std::string::npos) frame_bottom = i;
  ASSERT_GT(frame_bottom, 0u) << all;
  for (int k = 0; k < ticks.TickCount; ++k) {
    // Labels are multiples of the step from zero: a step of 100 gives the values 0, 100, 200.
    const std::string label = Trimmed(dorvak::FormatValue(k * ticks.TickStep));
    bool found = false;
    for (std::size_t i = frame_bottom + 1; i <= frame_bottom + 2 && i < pane.size(); ++i)
      found = found || HoldsRow(pane[i], {label});
    EXPECT_TRUE(found) << "tick label " << label << "\n" << all;
  }

  tmux.Keys("x");
  ASSERT_TRUE(tmux.WaitFor("Graph labelling")) << tmux.Pane();
  // Leaves time for a wrongly typed x to appear before the whole pane is compared.
  std::this_thread::sleep_for(700ms);
  EXPECT_EQ(tmux.Pane(), form) << "the same form, nothing of the key typed in";
  EXPECT_EQ(tmux.Cursor(), cursor) << "on the same field";
}

// Gives names such as OneCurve_80x25; googletest accepts only letters, digits and underscores
// here, and no duplicates.
std::string CaseName(const testing::TestParamInfo<TmuxGraph::ParamType>& info) {
  const auto& size = std::get<1>(info.param);
  return std::string(std::get<0>(info.param).name) + "_" + std::to_string(size.first) + "x" +
         std::to_string(size.second);
}

// Combine runs each of the three inputs at both sizes, six tests in all.
INSTANTIATE_TEST_SUITE_P(
    Windows, TmuxGraph,
    testing::Combine(
        testing::Values(
            DataCase{"OneCurve", Input(1, {{"12", "250", "0.8", "0"}}, "Millions of barrels")},
            DataCase{"TwoCurves",
                     Input(2, {{"12", "250", "1", "0"}, {"30", "420", "0.6", "5"}}, "Millions of barrels")},
            DataCase{"Scaled", Input(1, {{"4.0E+11", "2.5E+13", "1", "0"}}, "Barrels")}),
        testing::Values(std::pair{80, 25}, std::pair{200, 60})),
    CaseName);

}  // namespace
