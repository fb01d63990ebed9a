// dv927 --aggregate on the command line: which play each file joins, what
// becomes of the total, and the complaints for options out of place.
#include <gtest/gtest.h>

#include <string>  // for string
#include <vector>  // for vector

#include "cli/command_line.h"

namespace {

using dorvak::kNoPlay;
using dorvak::MpReading;
using dorvak::TotalsMethod;
using dorvak::cli::Action;
using dorvak::cli::AggregateOutput;
using dorvak::cli::ParseDv927Arguments;
using dorvak::cli::PlayChance;

TEST(AggregateCommandLine, FilesBeforeTheFirstPlayAreUnplayedAndEachPlayHoldsTheFilesAfterIt) {
  const auto line = ParseDv927Arguments({"--aggregate", "A", "B", "--play", "0.3", "C", "D",
                                         "--play=1", "E", "--mp", "given-play"});
  ASSERT_EQ(line.action, Action::kAggregate) << line.error;
  EXPECT_EQ(line.data_files, (std::vector<std::string>{"A", "B", "C", "D", "E"}));
  EXPECT_EQ(line.data_file_plays, (std::vector<int>{kNoPlay, kNoPlay, 0, 0, 1}));
  EXPECT_EQ(line.play_chances, (std::vector<double>{0.3, 1}));
  EXPECT_EQ(line.mp_reading, MpReading::kGivenPlay);
  EXPECT_EQ(line.aggregate_output, AggregateOutput::kTable);
}

TEST(AggregateCommandLine, PrintGraphAndShowSayWhatBecomesOfTheTotalInEitherOrder) {
  struct Case {
    std::vector<std::string> args;
    AggregateOutput output;
  };
  const Case cases[] = {
      {{"--aggregate", "A", "--print", "--output", "t.pdf"}, AggregateOutput::kPrint},
      {{"--print", "--aggregate", "A"}, AggregateOutput::kPrint},
      {{"--aggregate", "A", "--graph", "t.svg"}, AggregateOutput::kGraph},
      {{"--graph=t.png", "--scale", "2", "--aggregate", "A"}, AggregateOutput::kGraph},
      {{"--aggregate", "A", "--show"}, AggregateOutput::kShow},
      {{"--aggregate", "--files-from", "-", "--format", "csv", "--points"},
       AggregateOutput::kTable},
  };
  for (const Case& c : cases) {
    const auto line = ParseDv927Arguments(c.args);
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    ASSERT_EQ(line.action, Action::kAggregate) << line.error;
    EXPECT_EQ(line.aggregate_output, c.output);
  }
  const auto sampled = ParseDv927Arguments(
      {"--aggregate", "A", "--method", "montecarlo", "--samples", "5000", "--seed", "7"});
  EXPECT_EQ(sampled.method, TotalsMethod::kMonteCarlo);
  EXPECT_EQ(sampled.samples, 5000u);
  EXPECT_EQ(sampled.seed, 7u);
  const auto joined = ParseDv927Arguments(
      {"--aggregate", "A", "--method=montecarlo", "--samples=5000", "--seed=7"});
  EXPECT_EQ(joined.method, TotalsMethod::kMonteCarlo);
  EXPECT_EQ(joined.samples, 5000u);
  EXPECT_EQ(joined.seed, 7u);
}

TEST(AggregateCommandLine, OptionsOutOfPlaceGiveOneLineNamingTheFault) {
  struct Case {
    std::vector<std::string> args;
    std::string fault;
  };
  const Case cases[] = {
      {{"--aggregate"}, "--aggregate needs a data file"},
      {{"--aggregate", "A", "--play", "0", "B"}, "not '0'"},
      {{"--aggregate", "A", "--play", "1.5", "B"}, "not '1.5'"},
      {{"--aggregate", "A", "--play", "nan", "B"}, "not 'nan'"},
      {{"--aggregate", "A", "--play", "0.3x", "B"}, "not '0.3x'"},
      {{"--aggregate", "A", "--play", "0.3"}, "a --play names no data file"},
      {{"--play", "0.3", "A", "--aggregate"}, "--play goes after --aggregate"},
      {{"--estimates", "A", "--mp", "marginal"}, "go with --aggregate"},
      {{"--aggregate", "A", "--mp", "joint"}, "--mp needs marginal or given-play"},
      {{"--aggregate", "A", "--samples", "100"}, "go with --method montecarlo"},
      {{"--aggregate", "A", "--print", "--format", "csv"}, "--format and --points go with"},
      {{"--aggregate", "A", "--output", "t.ps"}, "--output, --pdf and --quiet go with --print"},
      {{"--aggregate", "A", "--print", "--show"}, "give only one of --print, --graph and --show"},
      {{"--aggregate", "A", "--estimates"}, "give only one of"},
      {{"--aggregate", "A", "--format", "jsonl"}, "--format text, csv or json"},
      {{"--show", "A"}, "--show goes after --aggregate"},
  };
  for (const Case& c : cases) {
    const auto line = ParseDv927Arguments(c.args);
    SCOPED_TRACE(c.fault);
    ASSERT_EQ(line.action, Action::kUsageError);
    EXPECT_NE(line.error.find(c.fault), std::string::npos) << line.error;
    EXPECT_EQ(line.error.find('\n'), std::string::npos);
  }
}

TEST(AggregateCommandLine, PlayChanceIsANumberAboveZeroAndAtMostOne) {
  EXPECT_EQ(PlayChance("1"), 1.0);
  EXPECT_EQ(PlayChance("0.25"), 0.25);
  EXPECT_EQ(PlayChance("1e-3"), 0.001);
  for (const char* bad : {"", "0", "-0.1", "1.0000001", "inf", " 0.3", "0.3 "})
    EXPECT_FALSE(PlayChance(bad)) << bad;
}

}  // namespace
