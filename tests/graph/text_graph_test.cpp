// The graph in character cells: every text whole and readable at the PC's
// 80 x 25 and in larger windows, the frame and box in lines, the curves in
// braille dots where the picture has them.
#include "graph/text_graph.h"

#include <gtest/gtest.h>

#include <string>  // for string
#include <vector>  // for vector

#include "graph/estimates_table.h"
#include "graph/screen_graph.h"
#include "platform/pictures/memory_graphics.h"
#include "tests/graph/graph_fixture.h"
#include "tests/support/test_pc.h"

namespace {

using dorvak::GraphResults;
using dorvak::GraphSpec;
using platform::CellPicture;

constexpr std::uint8_t kGreen = 10, kRed = 12, kYellow = 14, kWhite = 15;

std::string Trimmed(std::string text) {
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The 1-based column where the ASCII text starts on the row (from column
// `from` on), or 0.
int FindOnRow(const CellPicture& picture, int row, const std::string& text, int from = 1) {
  for (int column = from; column + static_cast<int>(text.size()) - 1 <= picture.Columns(); ++column) {
    bool match = true;
    for (std::size_t i = 0; i < text.size() && match; ++i)
      match = picture.At(column + static_cast<int>(i), row).ch == static_cast<unsigned char>(text[i]);
    if (match) return column;
  }
  return 0;
}

// The first row holding the text (as a whole word: blanks or lines around
// it), or 0.
int FindRow(const CellPicture& picture, const std::string& text) {
  for (int row = 1; row <= picture.Rows(); ++row) {
    const int column = FindOnRow(picture, row, text);
    if (column == 0) continue;
    const char32_t before = picture.At(column - 1, row).ch;
    const char32_t after = picture.At(column + static_cast<int>(text.size()), row).ch;
    if ((before == U' ' || before > 0x2500) && (after == U' ' || after > 0x2500)) return row;
  }
  return 0;
}

bool IsBraille(char32_t ch) { return ch > 0x2800 && ch <= 0x28FF; }

struct Layout {
  int top = 0, bottom = 0, left = 0, right = 0;  // the frame's edge cells
};

Layout FindFrame(const CellPicture& picture) {
  Layout frame;
  for (int row = 1; row <= picture.Rows(); ++row) {
    for (int column = 1; column <= picture.Columns(); ++column) {
      if (picture.At(column, row).ch == U'\u250F') frame.top = row, frame.left = column;
      if (picture.At(column, row).ch == U'\u251B') frame.bottom = row, frame.right = column;
    }
  }
  return frame;
}

struct GraphCase {
  const char* name;
  GraphSpec spec;
};

GraphSpec Scaled() {
  GraphSpec spec = screen_fixture::MakeSpec(1, 1);
  spec.Xlabel = "THOUSAND BILLION TONNES";
  spec.Curves[0] = {3e11, 2.5e13, 1, 0};
  return spec;
}

void PrintTo(const GraphCase& c, std::ostream* os) { *os << c.name; }

class TextGraph : public testing::TestWithParam<std::tuple<GraphCase, platform::CellGridSize>> {};

TEST_P(TextGraph, EveryTextIsWholeAndTheCurvesAreWhereThePictureHasThem) {
  const auto& [c, size] = GetParam();
  const GraphResults results = screen_fixture::MakeResults(c.spec);
  const dorvak::TickChoice ticks = dorvak::ChooseTicks(c.spec, results);
  ASSERT_TRUE(ticks.ok);
  const CellPicture picture = dorvak::LayOutTextGraph(c.spec, results, ticks, size);
  ASSERT_EQ(picture.Size(), size);

  // Titles centred on the first two rows, the prompt in yellow at the bottom.
  for (const auto& [row, text] : {std::pair{1, c.spec.Title}, std::pair{2, c.spec.Subtitle}}) {
    EXPECT_EQ(Trimmed(picture.RowText(row)), text);
    const int start = FindOnRow(picture, row, text);
    const int right_margin = size.columns - (start + static_cast<int>(text.size()) - 1);
    EXPECT_LE(std::abs((start - 1) - right_margin), 1) << text;
  }
  EXPECT_EQ(FindOnRow(picture, size.rows, "Press any key to continue ..."), 1);
  EXPECT_EQ(picture.At(1, size.rows).colour, kYellow);
  const int xlabel_row = FindRow(picture, c.spec.Xlabel);
  EXPECT_GE(xlabel_row, size.rows - 2);
  EXPECT_LT(xlabel_row, size.rows);

  const Layout frame = FindFrame(picture);
  ASSERT_GT(frame.top, 2);
  ASSERT_GT(frame.bottom, frame.top + 16);
  ASSERT_LT(frame.bottom, xlabel_row);

  // Probability labels left of the frame, 1 at the top edge, 0 at the bottom.
  std::vector<int> label_rows;
  for (const char* label : {"1", "0.8", "0.6", "0.4", "0.2", "0"}) {
    int row = 0;
    for (int r = frame.top; r <= frame.bottom && row == 0; ++r) {
      if (FindOnRow(picture, r, label) == frame.left - static_cast<int>(std::string(label).size()))
        row = r;
    }
    EXPECT_GT(row, 0) << label;
    label_rows.push_back(row);
  }
  EXPECT_EQ(label_rows.front(), frame.top);
  EXPECT_EQ(label_rows.back(), frame.bottom);
  for (std::size_t i = 1; i < label_rows.size(); ++i) EXPECT_GT(label_rows[i], label_rows[i - 1]);
  // The axis title: upright from 30 rows on, where the frame is tall enough
  // for it even with two rows of tick labels; else a caption.
  if (size.rows >= 30) {
    std::string down;
    for (int row = 1; row <= size.rows; ++row) down += static_cast<char>(picture.At(1, row).ch);
    EXPECT_NE(down.find("PROBABILITY OF MORE THAN"), std::string::npos);
  } else {
    EXPECT_GT(FindOnRow(picture, frame.top, "PROBABILITY OF MORE THAN"), frame.left);
  }

  // The grid's vertical lines: columns of dots from the frame's top to its
  // bottom, or from below the estimates box where it covers them (a curve
  // that crosses a line may take over a cell's colour); the frame's edges
  // stand for the first and last tick.
  int box_left = frame.right, box_bottom = frame.top;
  for (int row = frame.top; row < frame.bottom; ++row)
    for (int column = frame.left; column < frame.right; ++column)
      if (picture.At(column, row).ch == U'\u2514') box_left = column, box_bottom = row;
  std::vector<int> grid_columns = {frame.left};
  for (int column = frame.left + 1; column < frame.right; ++column) {
    const int first_row = (column < box_left ? frame.top : box_bottom) + 1;
    int dotted = 0;
    for (int row = first_row; row < frame.bottom; ++row) dotted += IsBraille(picture.At(column, row).ch);
    if (dotted * 10 >= (frame.bottom - first_row) * 9) grid_columns.push_back(column);
  }
  grid_columns.push_back(frame.right);
  ASSERT_EQ(static_cast<int>(grid_columns.size()), ticks.TickCount);

  // Tick labels below the frame, whole, left to right, each centred on its
  // grid line (the line on its middle character, or on one of the two).
  int previous_end = 0;
  for (int k = 0; k < ticks.TickCount; ++k) {
    const std::string label = Trimmed(dorvak::FormatValue(k * ticks.TickStep));
    int row = frame.bottom + 1, column = FindOnRow(picture, row, label);
    if (column <= previous_end) column = 0;
    if (column == 0) column = FindOnRow(picture, ++row, label);
    ASSERT_GT(column, previous_end) << "tick " << k << " " << label;
    previous_end = column;
    const int length = static_cast<int>(label.size());
    const bool room = grid_columns[k] + (length - 1) / 2 + (length - 1) % 2 <= size.columns;
    if (room) {
      EXPECT_LE(std::abs(2 * column + length - 1 - 2 * grid_columns[k]), 1)
          << "tick " << k << " " << label << " at column " << column << ", its line at "
          << grid_columns[k];
    }
  }

  // The box: its heading, and every label with its numbers on one row.
  ASSERT_GT(FindRow(picture, "ESTIMATES"), frame.top);
  std::vector<dorvak::EstimatesColumn> columns;
  for (int i = 0; i < c.spec.CurveCount; ++i)
    columns.push_back(dorvak::EstimatesColumnOf(c.spec.Curves[i], results.Curve[i]));
  int heading_row = 0;
  for (int i = 0; i < c.spec.CurveCount; ++i) {
    if (c.spec.CurveCount == 2) {
      const int name_row = FindRow(picture, i == 0 ? "Curve 1" : "Curve 2");
      EXPECT_GT(name_row, frame.top) << "curve " << i + 1;
      const int name_column = FindOnRow(picture, name_row, i == 0 ? "Curve 1" : "Curve 2");
      EXPECT_EQ(picture.At(name_column, name_row + 1).colour, i == 0 ? kWhite : kRed)
          << "legend sample under the curve's name";
    }
    heading_row = FindRow(picture, std::string(columns[static_cast<std::size_t>(i)].heading));
    EXPECT_GT(heading_row, frame.top);
  }
  for (int r = 0; r < dorvak::kEstimateRows; ++r) {
    const std::string label(dorvak::kEstimateLabels[static_cast<std::size_t>(r)]);
    const int row = FindRow(picture, label);
    ASSERT_EQ(row, heading_row + 1 + r) << label;
    int after = FindOnRow(picture, row, label) + static_cast<int>(label.size());
    for (const auto& column : columns) {
      const std::string& value = column.values[static_cast<std::size_t>(r)];
      const int at = FindOnRow(picture, row, value, after + 1);
      EXPECT_GT(at, after) << label << " " << value << " in\n" << picture.RowText(row);
      after = at + static_cast<int>(value.size());
    }
    EXPECT_LT(after, frame.right) << "inside the box";
    EXPECT_EQ(picture.At(FindOnRow(picture, row, label), row).colour, kGreen);
  }

  // A curve starts on the left edge at the height of its first probability
  // (below the frame's top edge, which hides a start at 1): curve 1 white,
  // curve 2 light red.
  for (int i = 0; i < c.spec.CurveCount; ++i) {
    const double p = results.Curve[i].CurveProb[0];
    if (p > 0.95) continue;
    const int want_row = frame.top + static_cast<int>((1 - p) * (frame.bottom - frame.top) + 0.5);
    int first_row = 0;
    for (int row = frame.top + 1; row < frame.bottom && first_row == 0; ++row) {
      const platform::PictureCell cell = picture.At(frame.left + 1, row);
      if (IsBraille(cell.ch) && cell.colour == (i == 0 ? kWhite : kRed)) first_row = row;
    }
    EXPECT_LE(std::abs(first_row - want_row), 1) << "curve " << i + 1 << " starts at p = " << p;
  }
  int red = 0;
  for (int row = frame.top; row <= frame.bottom; ++row)
    for (int column = frame.left; column <= frame.right; ++column)
      red += IsBraille(picture.At(column, row).ch) && picture.At(column, row).colour == kRed;
  EXPECT_EQ(red > 0, c.spec.CurveCount == 2);
}

std::string CaseName(const testing::TestParamInfo<TextGraph::ParamType>& info) {
  const GraphCase& c = std::get<0>(info.param);
  const platform::CellGridSize size = std::get<1>(info.param);
  return std::string(c.name) + "_" + std::to_string(size.columns) + "x" + std::to_string(size.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Graphs, TextGraph,
    testing::Combine(testing::Values(GraphCase{"OneCurve", screen_fixture::MakeSpec(1, 0.8)},
                                     GraphCase{"TwoCurves", screen_fixture::MakeSpec(2, 1, 0.6)},
                                     GraphCase{"Scaled", Scaled()}),
                     testing::Values(platform::CellGridSize{80, 24}, platform::CellGridSize{80, 25},
                                     platform::CellGridSize{80, 29}, platform::CellGridSize{80, 30},
                                     platform::CellGridSize{200, 60},
                                     platform::CellGridSize{300, 90})),
    CaseName);

// Each title in the middle of its row whatever its length: the blanks on
// either side equal, or the odd one on the left.
TEST(TextGraphTitles, AreCentredWhateverTheirLength) {
  for (const int length : {1, 2, 10, 11, 59, 60}) {
    GraphSpec spec = screen_fixture::MakeSpec(1, 1);
    spec.Title = std::string(static_cast<std::size_t>(length), 'T');
    spec.Subtitle = std::string(static_cast<std::size_t>(length), 'S');
    spec.Xlabel = std::string(static_cast<std::size_t>(length), 'X');
    const GraphResults results = screen_fixture::MakeResults(spec);
    const dorvak::TickChoice ticks = dorvak::ChooseTicks(spec, results);
    ASSERT_TRUE(ticks.ok);
    for (const int columns : {80, 81, 200}) {
      const CellPicture picture = dorvak::LayOutTextGraph(spec, results, ticks, {columns, 25});
      for (const std::string& text : {spec.Title, spec.Subtitle, spec.Xlabel}) {
        const int row = FindRow(picture, text);
        ASSERT_GT(row, 0) << text;
        const int left = FindOnRow(picture, row, text) - 1;
        const int right = columns - left - length;
        EXPECT_TRUE(left == right || left == right + 1)
            << columns << " columns, " << text.substr(0, 1) << " of length " << length << ": "
            << left << " blanks left, " << right << " right";
      }
    }
  }
}

TEST(TextGraphTicks, CrowdedLabelsTakeTwoRowsAndStayWhole) {
  const GraphSpec spec = Scaled();
  const GraphResults results = screen_fixture::MakeResults(spec);
  const dorvak::TickChoice ticks{11, 2.5e13, 2.5e12, true};
  for (const auto& [columns, rows] : {std::pair{80, 24}, std::pair{80, 25}, std::pair{200, 25}}) {
    const CellPicture picture = dorvak::LayOutTextGraph(spec, results, ticks, {columns, rows});
    const Layout frame = FindFrame(picture);
    int rows_used = 1;
    for (int k = 0; k < ticks.TickCount; ++k) {
      const std::string label = Trimmed(dorvak::FormatValue(k * ticks.TickStep));
      int found = 0;
      for (int row = frame.bottom + 1; row <= frame.bottom + 2 && found == 0; ++row)
        if (FindOnRow(picture, row, label) > 0) found = row;
      EXPECT_GT(found, 0) << columns << " columns: " << label << " whole";
      rows_used = std::max(rows_used, found - frame.bottom);
    }
    EXPECT_EQ(rows_used, columns == 80 ? 2 : 1) << columns << " columns";
    EXPECT_GT(FindRow(picture, spec.Xlabel), frame.bottom + rows_used) << columns << " columns";
    EXPECT_EQ(FindOnRow(picture, rows, "Press any key to continue ..."), 1) << rows << " rows";
  }
}

TEST(ShowScreenGraph, ATextDeviceGetsTheGraphInCellsAtItsSize) {
  testing_support::TestPc t;
  t.pc().console.SetWindow(1, 3, 80, 23);
  auto& memory = dynamic_cast<platform::MemoryGraphics&>(t.pc().graphics);
  memory.SetTextGrid({120, 40});
  t.keys().Type("x");
  const GraphSpec spec = screen_fixture::MakeSpec(2, 1, 0.6);
  const GraphResults results = screen_fixture::MakeResults(spec);
  dorvak::ShowScreenGraph(t.pc(), spec, results);
  ASSERT_TRUE(memory.LastCells().has_value());
  EXPECT_EQ(memory.LastCells()->Size(), (platform::CellGridSize{120, 40}));
  EXPECT_GT(FindRow(*memory.LastCells(), "ESTIMATES"), 0);
  EXPECT_FALSE(memory.LastShown().has_value()) << "no pixels drawn for a text device";
  EXPECT_EQ(memory.TimesShown(), 1);
  EXPECT_FALSE(memory.InGraphicsMode());
  EXPECT_EQ(t.clock().WaitedMilliseconds(), 1000);
}

}  // namespace
