/*
 * Checks the step that turns a request into a scaled, fitted one or names what is wrong with it.
 * Spec builds small requests; one test follows good requests through scaling and fitting, the
 * other pairs requests with the expected fault and the curve it belongs to.
 */
#include "model/prepare_request.h"

#include <gtest/gtest.h>

#include <string>  // for string

namespace dorvak {
namespace {

// The default second curve is valid and stored even with a count of 1, so a fault in a test comes
// from what that test passes.
GraphSpec Spec(CurveSpec curve1, int count = 1, CurveSpec curve2 = {2, 4, 1, 0}) {
  GraphSpec spec;
  spec.Xlabel = "barrels";
  spec.CurveCount = count;
  spec.Curves = {curve1, curve2};
  return spec;
}

TEST(PrepareRequest, ScalesFitsAndNamesTheScaleWord) {
  struct Case {
    GraphSpec spec;
    std::string word, xlabel;
    double f05;
  };
  const Case cases[] = {
      {Spec({10, 100, 1, 0}), "", "barrels", 100},
      {Spec({10000, 100000, 0.5, 0}), "THOUSAND", "THOUSAND barrels", 100},
      {Spec({0.005, 1.2345e6, 1, 0}), "MILLION", "MILLION barrels", 1.2345},
  };
  for (const Case& c : cases) {
    const PreparedRequest prepared = PrepareRequest(c.spec);
    ASSERT_EQ(prepared.fault, RequestFault::kNone) << c.word;
    EXPECT_EQ(prepared.scale_word, c.word);
    EXPECT_EQ(prepared.spec.Xlabel, c.xlabel);
    EXPECT_DOUBLE_EQ(prepared.spec.Curves[0].F05, c.f05);
    EXPECT_NEAR(prepared.results.Curve[0].CondF[6], c.f05, 1e-9 * c.f05);
  }
}

// The checks run in the order the view and the print command both rely on:
// the count, each curve in turn, the scaling, then the results.
TEST(PrepareRequest, NamesTheFirstCheckARequestFails) {
  struct Case {
    const char* what;
    GraphSpec spec;
    RequestFault fault;
    // Counted from 1; 0 means the fault belongs to no single curve, or there is none.
    int curve;
  };
  // The row "no X above 0" needs its small MP: the curve then stops at point 10, where X is
  // exp(2.31 - 3.0 * 1.40) - 100, about -99.85, though F05 is 1.
  const Case cases[] = {
      {"three curves", Spec({10, 100, 1, 0}, 3), RequestFault::kCurveCount, 0},
      {"MP 0", Spec({10, 100, 0, 0}), RequestFault::kMarginalProbability, 1},
      {"MP above 1", Spec({10, 100, 1.5, 0}), RequestFault::kMarginalProbability, 1},
      {"shift at F95", Spec({10, 100, 1, 10}), RequestFault::kNotMonotone, 1},
      {"curve 2 backwards", Spec({10, 100, 1, 0}, 2, {5, 4, 1, 0}), RequestFault::kNotMonotone, 2},
      {"curve 2 not shown", Spec({10, 100, 1, 0}, 1, {5, 4, 0, 9}), RequestFault::kNone, 0},
      {"all negative", Spec({-10, -5, 1, -20}), RequestFault::kNoPositiveAmount, 0},
      {"no X above 0", Spec({-99, 1, 0.001, -100}), RequestFault::kNoAxis, 0},
      {"too far apart to scale", Spec({5e-301, 1e-300, 1, -1e10}), RequestFault::kScaleRange, 0},
  };
  for (const Case& c : cases) {
    const PreparedRequest prepared = PrepareRequest(c.spec);
    EXPECT_EQ(prepared.fault, c.fault) << c.what;
    EXPECT_EQ(prepared.fault_curve, c.curve) << c.what;
  }
}

}  // namespace
}  // namespace dorvak
