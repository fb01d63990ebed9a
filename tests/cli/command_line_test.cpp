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

TEST(Dv927CommandLine, FormsThatRun) {
  EXPECT_EQ(ParseDv927Arguments({}).action, Action::kInteractive);
  EXPECT_EQ(ParseDv927Arguments({"--help"}).action, Action::kHelp);
  EXPECT_EQ(ParseDv927Arguments({"--version"}).action, Action::kVersion);

  auto line = ParseDv927Arguments({"--print", "test1"});
  EXPECT_EQ(line.action, Action::kPrint);
  EXPECT_EQ(line.data_file, "test1");
  EXPECT_FALSE(line.output);

  line = ParseDv927Arguments({"--output=-", "--print=a:x.dat"});
  EXPECT_EQ(line.action, Action::kPrint);
  EXPECT_EQ(line.data_file, "a:x.dat");
  EXPECT_EQ(line.output, "-");

  line = ParseDv927Arguments({"--estimates", "T", "--points", "--format", "json"});
  EXPECT_EQ(line.action, Action::kEstimates);
  EXPECT_EQ(line.format, EstimatesFormat::kJson);
  EXPECT_TRUE(line.points);
  EXPECT_EQ(ParseDv927Arguments({"--estimates", "T"}).format, EstimatesFormat::kText);
}

TEST(Dv927CommandLine, WrongArgumentsGiveOneLineNamingTheFault) {
  struct Case {
    std::vector<std::string> args;
    std::string said;
  };
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"TEST1.DAT"}, "unexpected argument 'TEST1.DAT'"},
      {{"--print"}, "--print needs a data file"},
      {{"--print="}, "--print needs a data file"},
      {{"--print", "A", "--estimates", "B"}, "only one of"},
      {{"--print", "A", "--output"}, "--output needs a path"},
      {{"--print", "A", "-o", "x", "--output", "y"}, "twice"},
      {{"--print", "A", "--points"}, "go with --estimates"},
      {{"--estimates", "A", "--output", "x"}, "--output goes with --print"},
      {{"--estimates", "A", "--format", "xml"}, "unknown format 'xml'"},
      {{"--output", "x"}, "need --print, --estimates or --graph"},
      {{"--help", "--print", "A"}, "--help stands alone"},
  };
  for (const Case& c : cases) {
    const auto line = ParseDv927Arguments(c.args);
    EXPECT_EQ(line.action, Action::kUsageError) << c.said;
    EXPECT_NE(line.error.find(c.said), std::string::npos) << line.error;
    EXPECT_EQ(line.error.rfind("dv927: ", 0), 0u) << line.error;
    EXPECT_EQ(line.error.find('\n'), std::string::npos) << line.error;
  }
}

TEST(DvinstallCommandLine, KnowsOnlyHelpAndVersion) {
  using dorvak::cli::ParseDvinstallArguments;
  EXPECT_EQ(ParseDvinstallArguments({}).action, Action::kInteractive);
  EXPECT_EQ(ParseDvinstallArguments({"--help"}).action, Action::kHelp);
  EXPECT_EQ(ParseDvinstallArguments({"--version"}).action, Action::kVersion);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--print", "X"}, {"-x"}, {"A:"}}) {
    const auto line = ParseDvinstallArguments(args);
    EXPECT_EQ(line.action, Action::kUsageError);
    EXPECT_EQ(line.error.rfind("dvinstall: ", 0), 0u) << line.error;
  }
}

}  // namespace
