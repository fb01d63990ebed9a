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

// Values are given in both forms, "--play 0.3" and "--play=1", and must read the same. The two
// plays get the indices 0 and 1 in the order of the line. --mp stands after the files and still
// holds for the whole run, as it is kept on the line and not on a play.
TEST(AggregateCommandLine, FilesBeforeTheFirstPlayAreUnplayedAndEachPlayHoldsTheFilesAfterIt) {
  const auto line = ParseDv927Arguments({"--aggregate", "A", "B", "--play", "0.3", "C", "D",
                                         "--play=1", "E", "--mp", "given-play"});
  ASSERT_EQ(line.action, Action::kAggregate) << line.error;
  EXPECT_EQ(line.data_files, (std::vector<std::string>{"A", "B", "C", "D", "E"}));
  // Runs parallel to data_files: entry i is the index in plays of the play that holds file i. A
  // and B stand before the first --play and so carry kNoPlay, C and D carry 0, E carries 1.
  EXPECT_EQ(line.data_file_plays, (std::vector<int>{kNoPlay, kNoPlay, 0, 0, 1}));
  // An ASSERT and not an EXPECT, because plays[0] and plays[1] are indexed next and a shorter
  // vector would be read past its end.
  ASSERT_EQ(line.plays.size(), 2u);
  EXPECT_EQ(line.plays[0].Chance, 0.3);
  EXPECT_EQ(line.plays[1].Chance, 1);
  EXPECT_EQ(line.plays[1].Parent, kNoPlay);
  EXPECT_EQ(line.mp_reading, MpReading::kGivenPlay);
  EXPECT_EQ(line.aggregate_output, AggregateOutput::kTable);
}

// The four plays get the indices 0 to 3 in the order of their --play: North Sea, two unnamed plays
// inside it, then Apart. --in names a parent by its text, while Parent holds that play's index, so
// a parent has to be given before the plays inside it.
TEST(AggregateCommandLine, PlaysNestByNameAndCarryTheirCorrelation) {
  const auto line = ParseDv927Arguments(
      {"--aggregate", "A", "--play", "0.8", "--name", "North Sea", "--correlation", "0.3", "B",
       "--play", "0.5", "--in", "North Sea", "--correlation=0.6", "C", "--play", "0.9", "--in",
       "North Sea", "D", "--play", "0.7", "--name=Apart", "E", "--minimum", "12.5"});
  ASSERT_EQ(line.action, Action::kAggregate) << line.error;
  EXPECT_EQ(line.data_file_plays, (std::vector<int>{kNoPlay, 0, 1, 2, 3}));
  ASSERT_EQ(line.plays.size(), 4u);
  EXPECT_EQ(line.plays[0].Name, "North Sea");
  EXPECT_EQ(line.plays[0].Correlation, 0.3);
  EXPECT_EQ(line.plays[1].Parent, 0);
  // An inner correlation may be higher than the one around it, here 0.6 inside 0.3. The reverse,
  // 0.4 inside 0.6, is refused among the faults further down.
  EXPECT_EQ(line.plays[1].Correlation, 0.6);
  EXPECT_EQ(line.plays[1].Name, "");
  // Without a correlation of its own an inner play keeps its parent's.
  EXPECT_EQ(line.plays[2].Parent, 0);
  EXPECT_EQ(line.plays[2].Correlation, 0.3);
  EXPECT_EQ(line.plays[3].Parent, kNoPlay);
  // Apart has neither an --in nor a --correlation, so there is nothing to take over and the value
  // is 0, although the plays before it have one.
  EXPECT_EQ(line.plays[3].Correlation, 0);
  EXPECT_EQ(line.minimum, 12.5);
  // A play holding only inner plays holds their files.
  const auto outer = ParseDv927Arguments(
      {"--aggregate", "--play", "0.8", "--name", "Basin", "--play", "0.5", "--in", "Basin", "A"});
  ASSERT_EQ(outer.action, Action::kAggregate) << outer.error;
  // The file carries the innermost play, index 1, and not Basin's 0. Basin is accepted without a
  // file of its own because the play inside it has one; a named play with neither is refused with
  // "holds no data file".
  EXPECT_EQ(outer.data_file_plays, (std::vector<int>{1}));
}

TEST(AggregateCommandLine, PrintGraphAndShowSayWhatBecomesOfTheTotalInEitherOrder) {
  struct Case {
    std::vector<std::string> args;
    AggregateOutput output;
  };
  // Options of the total may stand on either side of --aggregate, unlike --play, --name and
  // --show, which have to follow it. The last case has no file argument at all: --files-from takes
  // the place of the data file, and --format and --points leave the output a table.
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
    // The cases carry no names, so the first and last argument tell them apart in a failure. Both
    // calls need at least one argument in each case.
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    ASSERT_EQ(line.action, Action::kAggregate) << line.error;
    EXPECT_EQ(line.aggregate_output, c.output);
  }
  // The same three sampling options twice, once with the value as an argument of its own and once
  // joined by "=", since a parser may handle the two forms on different paths.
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
    // A piece of the message and not the whole of it: the test searches for it, so wording around
    // it may change. Cases that end in "not '...'" check that the rejected text is quoted back as
    // it was typed.
    std::string fault;
  };
  // The numbers sit on the edges of their ranges. A play chance lies above 0 and at most 1, so 0
  // is refused here while 1 passes in the first test; a correlation lies from 0 up to but not
  // including 1, so 1 is refused; a minimum may be 0 but not -1. "nan" is listed by itself because
  // it compares false with every bound, so a check written as "below the low or above the high
  // end" would let it in.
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
      {{"--aggregate", "A", "--output", "t.ps"}, "--output and --pdf go with --print"},
      {{"--aggregate", "A", "--print", "--show"}, "give only one of --print, --graph and --show"},
      {{"--aggregate", "A", "--estimates"}, "give only one of"},
      {{"--aggregate", "A", "--format", "jsonl"}, "--format text, csv or json"},
      {{"--show", "A"}, "--show goes after --aggregate"},
      // The structure of plays.
      {{"--aggregate", "--play", "0.5", "--in", "B", "A"}, "--in B: no play of that name is given before it"},
      {{"--aggregate", "--play", "0.5", "--name", "B", "--in", "B", "A"}, "--in B: a play cannot lie inside itself"},
      {{"--aggregate", "--play", "0.5", "--in", "B", "--name", "B", "A"}, "--in B: a play cannot lie inside itself"},
      {{"--aggregate", "--play", "0.5", "--name", "B", "A", "--play", "0.5", "--name", "B", "C"},
       "two plays are named 'B'"},
      {{"--aggregate", "A", "--name", "B"}, "--name needs a --play before it"},
      {{"--aggregate", "A", "--in", "B"}, "--in needs a --play before it"},
      {{"--aggregate", "A", "--correlation", "0.5"}, "--correlation needs a --play before it"},
      {{"--aggregate", "--play", "0.5", "A", "--name", "B"}, "--name goes right after its --play"},
      {{"--aggregate", "--play", "0.5", "--correlation", "1", "A"}, "--correlation needs a number from 0 up to but not including 1, not '1'"},
      {{"--aggregate", "--play", "0.5", "--correlation", "-0.1", "A"}, "not '-0.1'"},
      {{"--aggregate", "--play", "0.5", "--correlation", "high", "A"}, "not 'high'"},
      {{"--aggregate", "--play", "0.5", "--correlation", "nan", "A"}, "not 'nan'"},
      {{"--aggregate", "--play", "0.5", "--correlation"}, "--correlation needs a number"},
      {{"--aggregate", "--play", "0.5", "--name", "O", "--correlation", "0.6", "A", "--play", "0.5",
        "--in", "O", "--correlation", "0.4", "B"},
       "--correlation 0.4 of play 2 is below 0.6 of play 'O' around it"},
      {{"--aggregate", "--play", "0.5", "--name", "", "A"}, "--name needs a text"},
      {{"--aggregate", "--play", "0.5", "--name", "X", "--name", "Y", "A"}, "--name is given twice"},
      {{"--aggregate", "--play", "0.5", "--name", "X"}, "play 'X' holds no data file"},
      {{"--aggregate", "--play", "0.5", "--play", "0.4", "A"}, "a --play names no data file"},
      {{"--aggregate", "A", "--minimum", "-1"}, "--minimum needs a size of 0 or more, not '-1'"},
      {{"--aggregate", "A", "--minimum", "ten"}, "not 'ten'"},
      {{"--aggregate", "A", "--minimum", "inf"}, "not 'inf'"},
      {{"--aggregate", "A", "--minimum"}, "--minimum needs a size"},
      {{"--estimates", "A", "--minimum", "3"}, "go with --aggregate"},
      {{"--estimates", "A", "--name", "3"}, "--name goes after --aggregate"},
  };
  for (const Case& c : cases) {
    const auto line = ParseDv927Arguments(c.args);
    SCOPED_TRACE(c.fault);
    // Ends the whole test at the first line that is wrongly accepted, so later cases are not run;
    // the trace above names the one at fault.
    ASSERT_EQ(line.action, Action::kUsageError);
    EXPECT_NE(line.error.find(c.fault), std::string::npos) << line.error;
    // Not even a line feed at the end is allowed in the message.
    EXPECT_EQ(line.error.find('\n'), std::string::npos);
  }
}

// A refused text gives a result that tests as false, so the caller can tell it from a number. The
// comparisons are exact: "0.25" and "1e-3" must give the very doubles that the literals give.
TEST(AggregateCommandLine, PlayChanceIsANumberAboveZeroAndAtMostOne) {
  EXPECT_EQ(PlayChance("1"), 1.0);
  EXPECT_EQ(PlayChance("0.25"), 0.25);
  EXPECT_EQ(PlayChance("1e-3"), 0.001);
  // 1.0000001 lies just past the upper end and would pass if the chance were rounded before the
  // check. The blanks before and after 0.3 show that the whole text has to be the number.
  for (const char* bad : {"", "0", "-0.1", "1.0000001", "inf", " 0.3", "0.3 "})
    EXPECT_FALSE(PlayChance(bad)) << bad;
}

}  // namespace
