// dv927 --aggregate end to end: the total of the sample files in each
// format, read back; its report through Ghostscript; its graph in a
// pseudo-terminal; every refusal with its exit code and nothing on standard
// output; a list of 10,000 names on standard input.
#include <gtest/gtest.h>

#include <cmath>       // for fabs
#include <filesystem>  // for path, copy_file, create_hard_link
#include <fstream>     // for ofstream
#include <map>         // for map
#include <nlohmann/json.hpp>
#include <regex>     // for regex, regex_replace
#include <sstream>  // for istringstream
#include <string>   // for string
#include <vector>   // for vector

#include "tests/report/report_fixtures.h"
#include "tests/support/program_run.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/sample_home.h"
#include "tests/support/test_pc.h"
#include "tests/support/text_lines.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::ProgramResult;

using testing_support::Lines;

std::vector<std::string> CsvFields(const std::string& line) {
  std::vector<std::string> fields(1);
  for (const char ch : line) {
    if (ch == ',')
      fields.emplace_back();
    else
      fields.back() += ch;
  }
  return fields;
}

// The lines of standard error that the program says as itself.
int OwnLines(const std::string& err) {
  int n = 0;
  for (const auto& line : Lines(err)) n += line.rfind("dv927: ", 0) == 0;
  return n;
}

constexpr const char* kXlabel = "--xlabel=Millions of barrels of oil equivalent";

// HOME is the test's folder and the program starts in ~/WORK, which holds
// the samples, a refused file and an unreadable one.
class Aggregate : public testing::Test, protected testing_support::SampleHome {
 protected:
  Aggregate() {
    home_.Write("WORK/OLD.DAT", "DORVAK92.6\r\nT\r\n\r\n\r\n1\r\n1\r\n0\r\n1\r\n2\r\n");
    fs::copy_file(work_ / "TEST1.DAT", work_ / "LOCKED.DAT");
    fs::permissions(work_ / "LOCKED.DAT", fs::perms::none);
  }
};

TEST_F(Aggregate, SampleFilesGiveOneTotalInEveryFormat) {
  const ProgramResult j = RunDv927({"--aggregate", "TEST1", "TEST2", kXlabel, "--format", "json",
                               "--points"});
  ASSERT_EQ(j.exit_code, 0) << j.err;
  const json total = json::parse(j.out);
  EXPECT_EQ(testing_support::JsonLayoutFault(j.out), "");
  EXPECT_EQ(total["title"], "Total of 2 assessments");
  EXPECT_EQ(total["xlabel"], "MILLIONS OF BARRELS OF OIL EQUIVALENT");
  ASSERT_EQ(total["files"].size(), 2u);
  ASSERT_EQ(total["totals"].size(), 2u);
  const json& t1 = total["totals"][0];
  const json& t2 = total["totals"][1];
  // Only means add: total 1 is curve 1 of both files, total 2 curve 2 of TEST2.
  const double mean1 = total["files"][0]["curves"][0]["unconditional_mean"].get<double>() +
                       total["files"][1]["curves"][0]["unconditional_mean"].get<double>();
  EXPECT_NEAR(t1["mean"].get<double>(), mean1, 1e-9 * mean1);
  EXPECT_EQ(t1["prospects"], 2);
  EXPECT_EQ(t2["prospects"], 1);
  EXPECT_DOUBLE_EQ(t1["p_any"].get<double>(), 1.0);  // TEST2's curve 1 is certain
  EXPECT_DOUBLE_EQ(t2["p_any"].get<double>(), 0.6);
  EXPECT_DOUBLE_EQ(t1["expected_successes"].get<double>(), 1.8);
  EXPECT_EQ(t1["points"].size(), 70u);
  EXPECT_EQ(t2["unconditional"]["fractiles"]["F95"], 0.0);  // P(positive) 0.6 < 0.95
  EXPECT_TRUE(t2["unconditional"]["mode"].is_null());
  EXPECT_FALSE(t2["conditional"]["mode"].is_null());
  // The sum of the files' fractiles is not the total's.
  const double f05_sum = 249.97 + 79.99;
  EXPECT_LT(t1["unconditional"]["fractiles"]["F05"].get<double>(), f05_sum - 10);

  const ProgramResult c = RunDv927({"--aggregate", "TEST1", "TEST2", kXlabel, "--format", "csv"});
  ASSERT_EQ(c.exit_code, 0) << c.err;
  const auto rows = Lines(c.out);
  ASSERT_EQ(rows.size(), 1u + 3u + 2u);  // header, three curves of files, two totals
  const auto header = CsvFields(rows[0]);
  for (const auto& row : rows) EXPECT_EQ(CsvFields(row).size(), header.size()) << row;
  std::map<std::string, std::string> total_row;
  const auto fields = CsvFields(rows[4]);
  for (std::size_t k = 0; k < header.size(); ++k) total_row[header[k]] = fields[k];
  EXPECT_EQ(total_row["row"], "total");
  EXPECT_EQ(std::stod(total_row["UncondMean"]), t1["mean"].get<double>());
  EXPECT_EQ(std::stod(total_row["CondF50"]), t1["conditional"]["fractiles"]["F50"].get<double>());

  EXPECT_EQ(total_row["PAny"], "1");
  EXPECT_EQ(std::stod(total_row["CondSD"]), t1["conditional"]["sd"].get<double>());

  // Given a positive total, the moments are those of the total less its
  // atom at 0: mean / P and (sd^2 + mean^2) / P - (mean / P)^2.
  for (const json* t : {&t1, &t2}) {
    const double p = (*t)["p_any"].get<double>(), mean = (*t)["mean"].get<double>();
    const double sd = (*t)["sd"].get<double>();
    const double cond_mean = (*t)["conditional"]["mean"].get<double>();
    EXPECT_NEAR(cond_mean, mean / p, 1e-9 * cond_mean);
    const double cond_sd = std::sqrt((sd * sd + mean * mean) / p - cond_mean * cond_mean);
    EXPECT_NEAR((*t)["conditional"]["sd"].get<double>(), cond_sd, 1e-6 * cond_sd);
    EXPECT_EQ((*t)["unconditional"]["sd"], (*t)["sd"]);
  }

  // With --points every row still fills every column, and a total's points
  // are the JSON's.
  const ProgramResult cp =
      RunDv927({"--aggregate", "TEST1", "TEST2", kXlabel, "--format", "csv", "--points"});
  ASSERT_EQ(cp.exit_code, 0) << cp.err;
  const auto point_rows = Lines(cp.out);
  ASSERT_EQ(point_rows.size(), rows.size());
  const auto point_header = CsvFields(point_rows[0]);
  ASSERT_EQ(point_header.size(), header.size() + 140);
  EXPECT_EQ(point_header.back(), "Prob70");
  for (const auto& row : point_rows) EXPECT_EQ(CsvFields(row).size(), point_header.size()) << row;
  const auto total2 = CsvFields(point_rows[5]);
  EXPECT_EQ(std::stod(total2.back()), t2["points"][69][1].get<double>());
  EXPECT_EQ(std::stod(total2[header.size()]), t2["points"][0][0].get<double>());

  const ProgramResult text = RunDv927({"--aggregate", "TEST1", "TEST2", kXlabel, "--points"});
  ASSERT_EQ(text.exit_code, 0) << text.err;
  EXPECT_NE(text.out.find("Total 1: curve 1 of 2 data files"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Chance of at least one success 0.6"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Amounts    as entered"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("\nX axis     MILLIONS OF BARRELS OF OIL EQUIVALENT\n"), std::string::npos)
      << text.out;
  // The columns line up: a file's name under "Data file", a total's values
  // ending where the first row's end, each point's number under "Point".
  const auto lines = Lines(text.out);
  std::size_t name_column = 0, value_end = 0, point_end = 0;
  int files = 0, estimates = 0, points = 0;
  for (const std::string& line : lines) {
    if (line.find("Data file") != std::string::npos) {
      name_column = line.find("Data file");
    } else if (line.find("TEST1.DAT") != std::string::npos ||
               line.find("TEST2.DAT") != std::string::npos) {
      ++files;
      EXPECT_EQ(line.find("C:\\WORK\\TEST"), name_column) << line;
    } else if (line.rfind("  Mean ", 0) == 0) {
      value_end = line.size();
    } else if (value_end && line.size() > 20 && line[2] != ' ' && line[2] != '(' &&
               line.find("  ", 3) != std::string::npos && line.find(':') == std::string::npos &&
               line.rfind("  Point", 0) != 0 && line.rfind("  Chance", 0) != 0 &&
               line.rfind("  Expected", 0) != 0) {
      ++estimates;
      EXPECT_EQ(line.size(), value_end) << line;
    } else if (line.rfind("  Point", 0) == 0) {
      point_end = line.find("Point") + 5;
      value_end = 0;
    } else if (point_end && line.size() > point_end && line[point_end - 1] != ' ' &&
               line.substr(0, point_end).find_first_not_of(" 0123456789") == std::string::npos) {
      ++points;
      EXPECT_EQ(line[point_end], ' ') << line;
    }
  }
  EXPECT_EQ(files, 3);
  EXPECT_EQ(estimates, 2 * 10);  // Median to F05, for each total
  EXPECT_EQ(points, 2 * 70);
}

TEST_F(Aggregate, APlayLowersTheChanceOfASuccessButNotTheMean) {
  const auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--aggregate", kXlabel, "--format", "json"});
    const ProgramResult r = RunDv927(args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return json::parse(r.out)["totals"][0];
  };
  const json alone = run({"TEST1", "TEST2"});
  const auto subtitle = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--aggregate", kXlabel, "--format", "json"});
    return json::parse(RunDv927(args).out)["subtitle"].get<std::string>();
  };
  EXPECT_EQ(subtitle({"TEST1", "TEST2"}), "2 data files, 0 plays; MP read as marginal");
  EXPECT_EQ(subtitle({"--play", "1", "TEST1", "--play", "1", "TEST2", "--mp", "given-play"}),
            "2 data files, 2 plays; MP read as given the play");
  EXPECT_EQ(subtitle({"--play", "1", "TEST1"}), "1 data file, 1 play; MP read as marginal");
  // TEST2's MP 1 read as given the play: it exists with chance 0.9.
  const json given = run({"TEST1", "--play", "0.9", "TEST2", "--mp", "given-play"});
  EXPECT_NEAR(given["p_any"].get<double>(), 1 - 0.2 * 0.1, 1e-12);
  EXPECT_NEAR(given["expected_successes"].get<double>(), 0.8 + 0.9, 1e-12);
  // The marginal reading keeps each file's MP: the mean stays, the chance of
  // at least one success falls when both share a play.
  const json apart = run({"TEST1", "--play", "1", "TEST2"});
  EXPECT_DOUBLE_EQ(apart["mean"].get<double>(), alone["mean"].get<double>());
  EXPECT_DOUBLE_EQ(apart["p_any"].get<double>(), alone["p_any"].get<double>());
}

TEST_F(Aggregate, EveryRefusalIsOneLineWithItsExitCodeAndNothingOnStandardOutput) {
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string said;
  };
  const Case cases[] = {
      {{"TEST1", "LOCKED"}, 3, "LOCKED.DAT: "},
      {{"TEST1", "OLD", kXlabel}, 1, "OLD.DAT: This file exists, but is not a valid DORVAK"},
      {{"TEST1", "TEST2"}, 1,
       "TEST2.DAT: its X-axis title 'MILLIONS OF BARRELS OF OIL EQUIVALENT' is not "
       "'MILLIONS OF BARRELS' of "},
      {{"--play", "0.5", "TEST1", "TEST2", kXlabel}, 1,
       "TEST1.DAT: curve 1's marginal probability 0.8 is above its play's chance 0.5"},
      {{"TEST1", "--play", "0", "TEST2"}, 2, "--play needs a chance above 0 and at most 1"},
      {{"TEST1", "--play", "1.01", "TEST2"}, 2, "not '1.01'"},
      {{"TEST1", "--play", "some", "TEST2"}, 2, "not 'some'"},
      {{"TEST1", "test1.dat", kXlabel}, 2, "TEST1.DAT: the file is named twice"},
      {{"--files-from", "/dev/null"}, 2, "--aggregate: the list names no data file"},
      {{}, 2, "--aggregate needs a data file"},
      {{"TEST1", "--show", kXlabel}, 2, "--show: "},
      {{"TEST1", "--print", "--points"}, 2, "--format and --points go with"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "--aggregate");
    const ProgramResult r = RunDv927(args);
    SCOPED_TRACE(c.said);
    EXPECT_EQ(r.exit_code, c.exit_code);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    EXPECT_EQ(OwnLines(r.err), 1) << r.err;
  }
  // The files before the second play were read already: nothing came of them.
  home_.Write("WORK/list", "TEST1\n--play 2\nTEST2\n");
  const ProgramResult listed = RunDv927({"--aggregate", "--files-from", "list", kXlabel});
  EXPECT_EQ(listed.exit_code, 2);
  EXPECT_EQ(listed.out, "");
  EXPECT_NE(listed.err.find("list: --play needs a chance above 0 and at most 1, not '2'"),
            std::string::npos)
      << listed.err;
}

// A report or image named as one of the total's own data files, under any
// of its names, would be written over an assessment.
TEST_F(Aggregate, AReportOrImageOverOneOfItsDataFilesIsRefusedAndTheFileKept) {
  fs::create_hard_link(work_ / "TEST2.DAT", work_ / "ALSO2.DAT");
  fs::create_hard_link(work_ / "TEST2.DAT", work_ / "also2.png");
  fs::copy_file(work_ / "TEST1.DAT", work_ / "one.svg");
  const std::string test1 = home_.Read("WORK/TEST1.DAT");
  const std::string test2 = home_.Read("WORK/TEST2.DAT");
  const std::vector<std::vector<std::string>> cases = {
      {"TEST1", "TEST2", "--print", "--output", "TEST1.DAT"},
      {"TEST1", "TEST2", "--print", "--output", "./ALSO2.DAT", "--pdf"},
      {"TEST1", "TEST2", "--print", "--output", (work_ / "TEST2.DAT").string()},
      {"one.svg", "TEST2", "--graph", "one.svg"},
      {"TEST1", "TEST2", "--graph", "also2.png"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--aggregate", kXlabel};
    args.insert(args.end(), c.begin(), c.end());
    const ProgramResult r = RunDv927(args);
    SCOPED_TRACE(c[2] + " " + c[3]);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(" is a data file of the total"), std::string::npos) << r.err;
    EXPECT_EQ(OwnLines(r.err), 1) << r.err;
    EXPECT_EQ(home_.Read("WORK/TEST1.DAT"), test1);
    EXPECT_EQ(home_.Read("WORK/TEST2.DAT"), test2);
    EXPECT_EQ(home_.Read("WORK/one.svg"), test1);
  }
  // A file of another name beside them is written.
  EXPECT_EQ(RunDv927({"--aggregate", "TEST1", "TEST2", kXlabel, "--print", "--output", "TOTAL.PS"})
                .exit_code,
            0);
  EXPECT_EQ(home_.Read("WORK/TOTAL.PS").rfind("%!PS", 0), 0u);
}

TEST_F(Aggregate, PrintedReportHasTheTotalsPagesAndTheFilesPage) {
  const ProgramResult r = RunDv927({"--aggregate", "TEST1", "TEST2", kXlabel, "--title",
                               "North and East", "--print", "--output", "total.ps"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("dv927: North and East: the report went to total.ps"), std::string::npos)
      << r.err;
  std::ifstream in(work_ / "total.ps", std::ios::binary);
  const std::string ps((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(ps.rfind("%!PS-Adobe-1.0\r\n", 0), 0u);
  EXPECT_NE(ps.find("(North and East)"), std::string::npos);
  EXPECT_NE(ps.find("TEST2.DAT)"), std::string::npos);
  const auto rendered = report_test::RunGhostscript(work_ / "total.ps");
  EXPECT_EQ(rendered.exit_code, 0) << rendered.output;
  EXPECT_EQ(rendered.pages, 3);  // summary, graph, files

  // On standard output: the same report but for the time it was made, and
  // nothing said.
  const ProgramResult out = RunDv927({"--aggregate", "TEST1", "TEST2", kXlabel, "--title",
                                      "North and East", "--print", "--output", "-"});
  EXPECT_EQ(out.exit_code, 0) << out.err;
  EXPECT_EQ(out.err, "");
  const auto untimed = [](const std::string& report) {
    return std::regex_replace(report, std::regex("[0-9]+:[0-9][0-9]:[0-9][0-9]"), "hh:mm:ss");
  };
  EXPECT_EQ(untimed(out.out), untimed(ps));
}

TEST_F(Aggregate, ShowDrawsTheTotalsGraphInTheTerminalUntilAKey) {
  testing_support::PtyTerminal t({{DV927_PATH, "--aggregate", "TEST1", "TEST2", kXlabel,
                                   "--title", "Both basins", "--show"},
                                  work_,
                                  {{"HOME", home_.path().string()}, {"DORVAK_GRAPHICS", "text"}},
                                  80,
                                  25});
  ASSERT_TRUE(t.WaitForText("Both basins")) << t.ScreenText();
  // The X title is on the last rows: the screen may still be on its way.
  EXPECT_TRUE(t.WaitForText("MILLIONS OF BARRELS OF OIL EQUIVALENT")) << t.ScreenText();
  t.Send("x");
  EXPECT_EQ(t.WaitForExit(), 0);
  EXPECT_TRUE(t.LineMode());
}

TEST_F(Aggregate, TenThousandNamesOnStandardInputWithPlays) {
  // Two files of one X title, each under 5,000 names of its own.
  home_.Write("WORK/A.DAT",
              "DORVAK92.7\r\nA\r\n\r\nMMBO\r\n1\r\n0.2\r\n0\r\n3\r\n90\r\n");
  home_.Write("WORK/B.DAT",
              "DORVAK92.7\r\nB\r\n\r\nmmbo \r\n1\r\n0.05\r\n1\r\n2\r\n40\r\n");
  fs::create_directories(work_ / "many");
  std::ofstream list(work_ / "names");
  for (int i = 0; i < 10'000; ++i) {
    if (i == 5'000) list << "--play 0.5\n";
    const std::string name = "many/P" + std::to_string(i) + ".DAT";
    fs::create_hard_link(work_ / (i % 2 ? "B.DAT" : "A.DAT"), work_ / name);
    list << name << "\n";
  }
  list.close();
  const ProgramResult r = Shell("\"$0\" --aggregate --files-from - --format json < names");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const json total = json::parse(r.out);
  EXPECT_EQ(total["files"].size(), 10'000u);
  EXPECT_EQ(total["files"][4'999]["play"], nullptr);
  EXPECT_EQ(total["files"][5'000]["play"], 1);
  EXPECT_EQ(total["plays"][0]["chance"], 0.5);
  const json& t = total["totals"][0];
  EXPECT_EQ(t["prospects"], 10'000);
  EXPECT_NEAR(t["expected_successes"].get<double>(), 5'000 * 0.2 + 5'000 * 0.05, 1e-6);
  // Half the prospects share a play that fails half the time: the chance of
  // nothing at all is that of the unplayed half failing, and no less.
  const double none_unplayed = std::pow(0.8, 2'500) * std::pow(0.95, 2'500);
  EXPECT_NEAR(1 - t["p_any"].get<double>(), none_unplayed, 1e-12);
}

}  // namespace
