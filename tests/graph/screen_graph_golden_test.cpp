// The whole graph against pictures that were checked by eye. Set
// DORVAK_UPDATE_GOLDEN=1 to write new pictures after a deliberate change
// (then look at them before committing).
#include <gtest/gtest.h>

#include <cstdlib>     // for getenv
#include <filesystem>  // for path

#include "graph/screen_graph.h"
#include "platform/pictures/png_image.h"
#include "tests/graph/graph_fixture.h"
#include "tests/support/test_names.h"

namespace {

const std::filesystem::path kGoldenDir = std::filesystem::path(DORVAK_SOURCE_DIR) / "tests/graph/golden";

// Compares palette indices, not colours, so a pixel counts once however far apart its two indices
// are. The loop runs over the indices of `a`, so `b` must hold at least as many.
int DifferingPixels(const platform::Framebuffer& a, const platform::Framebuffer& b) {
  int count = 0;
  for (std::size_t i = 0; i < a.Indices().size(); ++i) count += a.Indices()[i] != b.Indices()[i];
  return count;
}

// `mp2` is needed even for one curve: MakeSpec fills both curve entries, while MakeResults
// computes just the first `curves` of them.
struct GoldenCase {
  const char* file;
  int curves;
  double mp1, mp2;
};

class ScreenGraphGolden : public testing::TestWithParam<GoldenCase> {};

TEST_P(ScreenGraphGolden, MatchesThePictureExactly) {
  const GoldenCase& c = GetParam();
  const dorvak::GraphSpec spec = screen_fixture::MakeSpec(c.curves, c.mp1, c.mp2);
  const dorvak::GraphResults results = screen_fixture::MakeResults(spec);
  const dorvak::TickChoice ticks = dorvak::ChooseTicks(spec, results);
  // DrawScreenGraph is handed these ticks, so the test ends here if none could be chosen, before
  // anything is drawn or a golden picture is overwritten.
  ASSERT_TRUE(ticks.ok);
  platform::Framebuffer frame;
  // The screen's picture: the graph and its key prompt.
  dorvak::DrawScreenGraph(frame, spec, results, ticks);
  dorvak::DrawKeyPrompt(frame);

  const std::filesystem::path golden = kGoldenDir / c.file;
  // Being set is what counts, whatever the value. The new picture is then read back and compared
  // like an old one, so an update run also checks the PNG round trip.
  if (std::getenv("DORVAK_UPDATE_GOLDEN")) {
    ASSERT_TRUE(platform::WritePngFile(golden, frame));
  }
  const auto expected = platform::ReadPngFile(golden);
  ASSERT_TRUE(expected.has_value()) << golden;
  EXPECT_EQ(DifferingPixels(*expected, frame), 0) << "see " << golden;
}

INSTANTIATE_TEST_SUITE_P(Graphs, ScreenGraphGolden,
                         testing::Values(GoldenCase{"one_curve.png", 1, 1, 1},
                                         GoldenCase{"two_curves.png", 2, 1, 0.6}),
                         [](const testing::TestParamInfo<GoldenCase>& case_info) {
                           // gtest allows only letters, digits and underscores in a parameter's
                           // name, so "one_curve.png" is cut at its point to "one_curve" first.
                           const std::string file = case_info.param.file;
                           return testing_support::WordsAsName(file.substr(0, file.find('.')));
                         });

}  // namespace
