// The command lines of dv927 and dvinstall: what each form asks for, and
// the one-line complaint for everything else.
#include <gtest/gtest.h>

#include <string>  // for string
#include <vector>  // for vector

#include "cli/command_line.h"

namespace {

using dorvak::cli::Action;
using dorvak::cli::EstimatesFormat;
using dorvak::cli::ParseDv927Arguments;

// Arguments arrive without the program name, and the result is one value: an action plus the
// options that go with it. The blocks below reuse `line`, each assignment replacing the whole
// result, so no option carries over from the block before.
TEST(Dv927CommandLine, FormsThatRun) {
  EXPECT_EQ(ParseDv927Arguments({}).action, Action::kInteractive);
  EXPECT_EQ(ParseDv927Arguments({"--help"}).action, Action::kHelp);
  EXPECT_EQ(ParseDv927Arguments({"--version"}).action, Action::kVersion);

  auto line = ParseDv927Arguments({"--print", "test1"});
  EXPECT_EQ(line.action, Action::kPrint);
  EXPECT_EQ(line.data_files, std::vector<std::string>{"test1"});
  EXPECT_FALSE(line.output);
  EXPECT_FALSE(line.SeveralFiles());

  // A value may follow its option after "=" or as the next argument, and options may come before
  // the action. The "-" is taken as the value of --output, not as an option, and "a:x.dat" comes
  // back exactly as typed.
  line = ParseDv927Arguments({"--output=-", "--print=a:x.dat"});
  EXPECT_EQ(line.action, Action::kPrint);
  EXPECT_EQ(line.data_files, std::vector<std::string>{"a:x.dat"});
  EXPECT_EQ(line.output, "-");

  line = ParseDv927Arguments({"--estimates", "T", "--points", "--format", "json"});
  EXPECT_EQ(line.action, Action::kEstimates);
  EXPECT_EQ(line.format, EstimatesFormat::kJson);
  EXPECT_TRUE(line.points);
  // Without --format the estimates come out as text.
  EXPECT_EQ(ParseDv927Arguments({"--estimates", "T"}).format, EstimatesFormat::kText);
}

TEST(Dv927CommandLine, TakesManyFilesInOrderAndEndsOptionsAtTwoDashes) {
  // Names are collected even with an option between them. After "--" the word "--points" is a file
  // name, so the points flag stays false and five names result, the lone "-" among them.
  auto line = ParseDv927Arguments(
      {"--estimates", "A.DAT", "b", "--format=jsonl", "/x/c.dat", "--", "--points", "-"});
  EXPECT_EQ(line.action, Action::kEstimates) << line.error;
  EXPECT_EQ(line.format, EstimatesFormat::kJsonl);
  EXPECT_FALSE(line.points);
  EXPECT_EQ(line.data_files,
            (std::vector<std::string>{"A.DAT", "b", "/x/c.dat", "--points", "-"}));
  EXPECT_TRUE(line.SeveralFiles());

  // SeveralFiles() is true here with an empty data_files, so it cannot be replaced by a test on
  // the size of that list.
  line = ParseDv927Arguments({"--files-from", "-", "--estimates"});
  EXPECT_EQ(line.action, Action::kEstimates) << line.error;
  EXPECT_EQ(line.files_from, "-");
  EXPECT_TRUE(line.data_files.empty());
  EXPECT_TRUE(line.SeveralFiles());  // however many the list holds

  line = ParseDv927Arguments({"--print", "A", "B", "-o", "out/", "--pdf", "-q"});
  EXPECT_EQ(line.action, Action::kPrint) << line.error;
  EXPECT_TRUE(line.pdf);
  EXPECT_TRUE(line.quiet);
  EXPECT_EQ(line.output, "out/");

  // One name alone starts the full-screen program on it.
  for (const auto& args : {std::vector<std::string>{"test1"}, {"--", "--odd.dat"}}) {
    // In both cases the last argument is the name: for {"--", "--odd.dat"} the two dashes are
    // dropped and "--odd.dat" is kept.
    line = ParseDv927Arguments(args);
    EXPECT_EQ(line.action, Action::kInteractive) << line.error;
    EXPECT_EQ(line.data_files, std::vector<std::string>{args.back()});
  }
}

TEST(Dv927CommandLine, WrongArgumentsGiveOneLineNamingTheFault) {
  struct Case {
    std::vector<std::string> args;
    std::string said;
  };
  // An empty value counts as a missing one, as "--print=" shows. In the row with "csv" that word
  // is used up as the value of --format, so no data file is left. "-o x --output y" is a repeat
  // because both spellings set the same option.
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"A.DAT", "B.DAT"}, "the full-screen program takes one data file"},
      {{"--print"}, "--print needs a data file"},
      {{"--print="}, "--print needs a data file"},
      {{"--estimates", "--format", "csv"}, "--estimates needs a data file"},
      {{"--print", "A", "--estimates", "B"}, "only one of"},
      {{"--print", "A", "--output"}, "--output needs a path"},
      {{"--print", "A", "-o", "x", "--output", "y"}, "twice"},
      {{"--print", "A", "B", "--output", "-"}, "--output - takes one data file"},
      {{"--print", "A", "--points"}, "go with --estimates"},
      {{"--estimates", "A", "--output", "x"}, "--output goes with --print"},
      {{"--estimates", "A", "--quiet"}, "go with --print"},
      {{"--estimates", "A", "--format", "xml"}, "unknown format 'xml'"},
      {{"--estimates", "A", "B", "--points"}, "--points with several files needs"},
      {{"--estimates", "--files-from"}, "--files-from needs a file of names"},
      {{"--estimates", "--files-from", "a", "--files-from", "b"}, "twice"},
      {{"--output", "x"}, "need --print, --estimates or --graph"},
      {{"--files-from", "-", "A"}, "need --print, --estimates or --graph"},
      {{"--help", "--print", "A"}, "--help stands alone"},
  };
  for (const Case& c : cases) {
    const auto line = ParseDv927Arguments(c.args);
    EXPECT_EQ(line.action, Action::kUsageError) << c.said;
    // Only a fragment is compared, so the wording around it may change without touching the table.
    EXPECT_NE(line.error.find(c.said), std::string::npos) << line.error;
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(line.error.rfind("dv927: ", 0), 0u) << line.error;
    EXPECT_EQ(line.error.find('\n'), std::string::npos) << line.error;
  }
}

// The Action type is shared with dv927, but here a bare word such as "A:" is an error and not a
// data file.
TEST(DvinstallCommandLine, KnowsOnlyHelpAndVersion) {
  using dorvak::cli::ParseDvinstallArguments;
  EXPECT_EQ(ParseDvinstallArguments({}).action, Action::kInteractive);
  EXPECT_EQ(ParseDvinstallArguments({"--help"}).action, Action::kHelp);
  EXPECT_EQ(ParseDvinstallArguments({"--version"}).action, Action::kVersion);
  // The first element spells out its type because the loop deduces the element type from it;
  // {"-x"} by itself gives nothing to deduce from.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--print", "X"}, {"-x"}, {"A:"}}) {
    const auto line = ParseDvinstallArguments(args);
    EXPECT_EQ(line.action, Action::kUsageError);
    EXPECT_EQ(line.error.rfind("dvinstall: ", 0), 0u) << line.error;
  }
}

}  // namespace
