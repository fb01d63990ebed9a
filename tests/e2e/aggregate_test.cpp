// dv927 --aggregate end to end: the total of the sample files in each
// format, read back; plays inside plays, correlated sizes and a minimum
// size, in arguments and in a list; its report through Ghostscript; its
// graph in a pseudo-terminal; every refusal with its exit code and nothing
// on standard output; a list of 10,000 names on standard input.
#include <gtest/gtest.h>

#include <algorithm>   // for find, max
#include <cmath>       // for fabs
#include <cstdio>      // for popen
#include <filesystem>  // for path, copy_file, create_hard_link
#include <fstream>     // for ofstream
#include <map>         // for map
#include <nlohmann/json.hpp>
#include <regex>     // for regex, regex_replace
#include <sstream>  // for istringstream
#include <string>   // for string
#include <vector>   // for vector

#include "tests/report/report_fixtures.h"
#include "tests/support/csv_text.h"
#include "tests/support/program_run.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/sample_home.h"
#include "tests/support/test_pc.h"
#include "tests/support/text_lines.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::CsvFields;
using testing_support::Lines;
using testing_support::ProgramResult;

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

  // Eight prospects of one X title, P1 to P8: MP, shift, F95 and F05.
  void WriteProspects() {
    const char* curves[] = {"0.5\r\n0\r\n8\r\n90", "0.6\r\n1\r\n3\r\n40", "0.3\r\n0\r\n5\r\n70",
                            "0.35\r\n0\r\n12\r\n150", "0.4\r\n0\r\n2\r\n30", "0.7\r\n0\r\n20\r\n200",
                            "0.5\r\n2\r\n6\r\n60", "0.5\r\n0\r\n4\r\n50"};
    for (int i = 0; i < 8; ++i)
      home_.Write("WORK/P" + std::to_string(i + 1) + ".DAT",
                  "DORVAK92.7\r\nP" + std::to_string(i + 1) + "\r\n\r\nMMBO\r\n1\r\n" +
                      curves[i] + "\r\n");
  }
};

// The structure of the examples: P8 alone; a basin of P1 and P2 holding a
// fairway of P3 to P5; an unnamed play of P6 and P7.
const std::vector<std::string> kStructure = {
    "P8", "--play", "0.7", "--name", "Basin", "--correlation", "0.2", "P1", "P2",
    "--play", "0.6", "--name", "Fairway", "--in", "Basin", "--correlation", "0.6", "P3", "P4", "P5",
    "--play", "0.8", "P6", "P7"};
constexpr const char* kStructureList =
    "P8\n--play 0.7\n--name Basin\n--correlation 0.2\nP1\nP2\n--play 0.6\n--name Fairway\n"
    "--in Basin\n--correlation 0.6\nP3\nP4\nP5\n--play 0.8\nP6\nP7\n";

// The text Ghostscript reads off the pages of a report, and their number.
struct PageText {
  std::string text;
  int pages = 0;
};
PageText ReadPages(const fs::path& ps) {
  PageText read;
  const std::string command =
      "gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=txtwrite -sOutputFile=- '" + ps.string() + "'";
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) read.text.append(buffer, n);
    ::pclose(pipe);
  }
  for (std::size_t at = 0; (at = read.text.find("DORVAK 92.7", at)) != std::string::npos; ++at)
    ++read.pages;
  return read;
}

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
  EXPECT_GT(t1["points"].size(), 60u);
  EXPECT_LE(t1["points"].size(), 70u);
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
  // The points stand between the estimates and the columns of the plays.
  const auto column = [&](const std::string& name) {
    return static_cast<std::size_t>(
        std::find(point_header.begin(), point_header.end(), name) - point_header.begin());
  };
  const std::size_t first_x = column("X1"), last_prob = column("Prob70");
  ASSERT_EQ(last_prob - first_x + 1, 140u);
  for (const auto& row : point_rows) EXPECT_EQ(CsvFields(row).size(), point_header.size()) << row;
  // A point that repeats the one before leaves its cells empty, as the JSON
  // leaves it out: the last point drawn is the JSON's last.
  const auto total2 = CsvFields(point_rows[5]);
  std::size_t drawn_prob = last_prob;
  while (total2[drawn_prob].empty()) --drawn_prob;
  EXPECT_EQ(std::stod(total2[drawn_prob]), t2["points"].back()["probability"].get<double>());
  EXPECT_EQ(std::stod(total2[first_x]), t2["points"][0]["x"].get<double>());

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
  // Every point drawn, as many as the JSON has (a repeat is left out).
  EXPECT_EQ(static_cast<std::size_t>(points), t1["points"].size() + t2["points"].size());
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

TEST_F(Aggregate, PlaysInsidePlaysGiveATotalForEveryPlayInEveryFormat) {
  WriteProspects();
  std::vector<std::string> args = {"--aggregate", "--minimum", "25", "--format", "json",
                                   "--method", "montecarlo", "--samples", "200000"};
  args.insert(args.end(), kStructure.begin(), kStructure.end());
  const ProgramResult j = RunDv927(args);
  ASSERT_EQ(j.exit_code, 0) << j.err;
  const json total = json::parse(j.out);
  ASSERT_EQ(total["plays"].size(), 3u);
  EXPECT_EQ(total["plays"][1]["name"], "Fairway");
  EXPECT_EQ(total["plays"][1]["in"], 1);
  EXPECT_EQ(total["plays"][1]["correlation"], 0.6);
  EXPECT_TRUE(total["plays"][2]["name"].is_null());
  EXPECT_EQ(total["minimum"], 25);
  // The portfolio's total, then each play's: by name, or by number unnamed.
  const json& totals = total["totals"];
  ASSERT_EQ(totals.size(), 4u);
  EXPECT_TRUE(totals[0]["play"].is_null());
  EXPECT_EQ(totals[1]["play"], "Basin");
  EXPECT_EQ(totals[2]["play"], "Fairway");
  EXPECT_EQ(totals[3]["play"], 3);
  EXPECT_EQ(totals[1]["prospects"], 5);  // the fairway's files are the basin's too
  // Each total's mean is its files' commercial means; its count law sums to 1.
  std::map<int, double> file_mean;  // by the file's innermost play (0: none)
  for (const json& file : total["files"]) {
    const json& curve = file["curves"][0];
    EXPECT_LT(curve["commercial_MP"].get<double>(), curve["MP"].get<double>());
    file_mean[file["play"].is_null() ? 0 : file["play"].get<int>()] +=
        curve["commercial_mean"].get<double>();
  }
  const double all = file_mean[0] + file_mean[1] + file_mean[2] + file_mean[3];
  const double want[] = {all, file_mean[1] + file_mean[2], file_mean[2], file_mean[3]};
  for (std::size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(totals[k]["mean"].get<double>(), want[k], 1e-9 * want[k]);
    double sum = 0, mean = 0;
    for (const json& pair : totals[k]["successes"]) {
      sum += pair[1].get<double>();
      mean += pair[0].get<double>() * pair[1].get<double>();
    }
    EXPECT_NEAR(sum, 1, 1e-9);
    EXPECT_NEAR(mean, totals[k]["expected_successes"].get<double>(), 1e-8);
    EXPECT_NEAR(1 - totals[k]["successes"][0][1].get<double>(), totals[k]["p_any"].get<double>(), 1e-9);
  }

  // The same plays in a list, the minimum as csv: a row per play's total.
  home_.Write("WORK/list", kStructureList);
  const ProgramResult c = RunDv927({"--aggregate", "--files-from", "list", "--format", "csv",
                                    "--minimum", "25", "--method", "montecarlo", "--samples", "200000"});
  ASSERT_EQ(c.exit_code, 0) << c.err;
  const auto rows = Lines(c.out);
  ASSERT_EQ(rows.size(), 1u + 8u + 4u);
  const auto header = CsvFields(rows[0]);
  std::map<std::string, std::size_t> column;
  for (std::size_t k = 0; k < header.size(); ++k) column[header[k]] = k;
  for (const auto& row : rows) ASSERT_EQ(CsvFields(row).size(), header.size()) << row;
  const auto fairway = CsvFields(rows[11]);
  EXPECT_EQ(fairway[column["row"]], "total");
  EXPECT_EQ(fairway[column["play"]], "2");
  EXPECT_EQ(fairway[column["play_name"]], "Fairway");
  EXPECT_EQ(std::stod(fairway[column["UncondMean"]]), totals[2]["mean"].get<double>());
  EXPECT_EQ(CsvFields(rows[4])[column["play_name"]], "Fairway");  // P3's row
  EXPECT_EQ(std::stod(CsvFields(rows[4])[column["CommercialMP"]]),
            total["files"][3]["curves"][0]["commercial_MP"].get<double>());

  // The text table: a block per play, named, with its count of successes.
  args = {"--aggregate", "--minimum", "25"};
  args.insert(args.end(), kStructure.begin(), kStructure.end());
  const ProgramResult text = RunDv927(args);
  ASSERT_EQ(text.exit_code, 0) << text.err;
  for (const char* said : {"\nPlay 1     'Basin' works with chance 0.7; sizes correlated 0.2\n",
                           "Play 2     'Fairway' in play 1, works with chance 0.6 (0.42 with the plays around it); sizes correlated 0.6",
                           "\nPlay 3     works with chance 0.8\n",
                           "Minimum    a success below 25 counts as none", "Comm MP   Comm mean",
                           "\nPlay 1 'Basin', total 1: curve 1 of 5 data files below it\n",
                           "\nPlay 3, total 1: curve 1 of 2 data files below it\n",
                           "  Successes k            0       1       2\n"})
    EXPECT_NE(text.out.find(said), std::string::npos) << said << "\n" << text.out;
}

TEST_F(Aggregate, LatticeTotalsWithCorrelatedPlaysAndAMinimumAgreeWithMonteCarlo) {
  WriteProspects();
  const auto run = [&](std::vector<std::string> method) {
    std::vector<std::string> args = {"--aggregate", "--minimum", "25", "--format", "json"};
    args.insert(args.end(), method.begin(), method.end());
    args.insert(args.end(), kStructure.begin(), kStructure.end());
    const ProgramResult r = RunDv927(args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return json::parse(r.out)["totals"];
  };
  const json lattice = run({});
  const json sampled = run({"--method", "montecarlo", "--samples", "2000000", "--seed", "5"});
  ASSERT_EQ(lattice.size(), 4u);
  ASSERT_EQ(sampled.size(), 4u);
  for (std::size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_LE(lattice[k]["estimated_error"].get<double>(), 1e-4);
    EXPECT_EQ(lattice[k]["p_any"], sampled[k]["p_any"]);
    // Within 4.5 of the sample's standard errors, its largest taken for all.
    const double error = sampled[k]["estimated_error"].get<double>();
    for (const char* side : {"conditional", "unconditional"})
      for (const auto& [name, value] : lattice[k][side]["fractiles"].items()) {
        const double x = value.get<double>(), y = sampled[k][side]["fractiles"][name].get<double>();
        EXPECT_NEAR(x, y, 4.5 * error * std::max(x, y) + 1e-9) << side << " " << name;
      }
  }
}

TEST_F(Aggregate, CorrelationWidensTheSpreadAndANestedPlayLowersTheChanceOfASuccess) {
  WriteProspects();
  const auto run = [&](std::vector<std::string> args) {
    args.insert(args.begin(), {"--aggregate", "--format", "json", "--method", "montecarlo",
                               "--samples", "1000000"});
    const ProgramResult r = RunDv927(args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return json::parse(r.out)["totals"][0];
  };
  const json apart = run({"--play", "0.7", "--name", "B", "P1", "P2", "P3", "P4"});
  const json close = run({"--play", "0.7", "--name", "B", "--correlation", "0.8", "P1", "P2", "P3", "P4"});
  EXPECT_NEAR(close["mean"].get<double>(), apart["mean"].get<double>(), 1e-9 * apart["mean"].get<double>());
  EXPECT_GT(close["sd"].get<double>(), apart["sd"].get<double>() * 1.1);
  const auto spread = [](const json& t) {
    return t["conditional"]["fractiles"]["F05"].get<double>() - t["conditional"]["fractiles"]["F95"].get<double>();
  };
  EXPECT_GT(spread(close), spread(apart) * 1.1);
  // P3 and P4 in a play of chance 0.6 inside it: the same marginal chances.
  const json inner = run({"--play", "0.7", "--name", "B", "P1", "P2", "--play", "0.6", "--in", "B", "P3", "P4"});
  EXPECT_NEAR(inner["mean"].get<double>(), apart["mean"].get<double>(), 1e-9 * apart["mean"].get<double>());
  EXPECT_LT(inner["p_any"].get<double>(), apart["p_any"].get<double>());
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
      // The structure of plays.
      {{"--play", "0.5", "--in", "X", "TEST1"}, 2, "--in X: no play of that name is given before it"},
      {{"--play", "0.5", "--name", "X", "--in", "X", "TEST1"}, 2, "--in X: a play cannot lie inside itself"},
      {{"--play", "0.5", "--name", "X", "TEST1", "--play", "0.5", "--name", "X", "TEST2"}, 2,
       "two plays are named 'X'"},
      {{"TEST1", "--name", "X"}, 2, "--name needs a --play before it"},
      {{"TEST1", "--in", "X"}, 2, "--in needs a --play before it"},
      {{"TEST1", "--correlation", "0.3"}, 2, "--correlation needs a --play before it"},
      {{"--play", "0.5", "--correlation", "1", "TEST1"}, 2, "--correlation needs a number from 0 up to but not including 1, not '1'"},
      {{"--play", "0.5", "--correlation", "-0.2", "TEST1"}, 2, "not '-0.2'"},
      {{"--play", "0.5", "--correlation", "half", "TEST1"}, 2, "not 'half'"},
      {{"--play", "0.5", "--name", "O", "--correlation", "0.5", "TEST1", "--play", "0.5", "--in", "O",
        "--correlation", "0.2", "TEST2"},
       2, "--correlation 0.2 of play 2 is below 0.5 of play 'O' around it"},
      {{"TEST1", "--minimum", "-3"}, 2, "--minimum needs a size of 0 or more, not '-3'"},
      {{"TEST1", "--minimum", "big"}, 2, "not 'big'"},
      {{"--play", "0.5", "--play", "0.5", "TEST1"}, 2, "a --play names no data file after it"},
      {{"--play", "0.5", "--name", "empty", "--play", "0.5", "TEST1"}, 2, "play 'empty' holds no data file"},
      {{"--play", "1", "--name", "O", "TEST1", "--play", "0.6", "--in", "O", "TEST2", kXlabel}, 1,
       "TEST2.DAT: curve 1's marginal probability 1 is above the chance of its plays together 0.6"},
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
  // The same faults in a list: exit 2, one line naming the list and the fault.
  const std::pair<const char*, const char*> lists[] = {
      {"--play 0.5\n--play 0.6\nTEST1\n", "list: the play before it names no data file"},
      {"TEST1\n--play 0.5\n", "list: its last play names no data file"},
      {"--play 0.5\n--name B\n--in B\nTEST1\n", "list: --in B: a play cannot lie inside itself"},
      {"--play 0.5\n--in Nowhere\nTEST1\n", "list: --in Nowhere: no play of that name is given before it"},
      {"--play 0.5\n--name B\nTEST1\n--play 0.5\n--name B\nTEST2\n", "list: two plays are named 'B'"},
      {"TEST1\n--name B\n", "list: --name needs a --play before it"},
      {"--play 0.5\nTEST1\n--correlation 0.3\nTEST2\n", "list: --correlation goes right after its --play"},
      {"--play 0.5\n--correlation 1.5\nTEST1\n", "list: --correlation needs a number from 0 up to but not including 1, not '1.5'"},
      {"--play 0.5\n--name O\n--correlation 0.4\nTEST1\n--play 0.5\n--in O\n--correlation 0.1\nTEST2\n",
       "list: --correlation 0.1 of play 2 is below 0.4 of play 'O' around it"},
      {"--play 0.5\n--name\nTEST1\n", "list: --name needs a text"},
  };
  for (const auto& [list, said] : lists) {
    SCOPED_TRACE(said);
    home_.Write("WORK/list", list);
    const ProgramResult r =
        RunDv927({"--aggregate", "--files-from", "list", kXlabel, "--mp", "given-play"});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(said), std::string::npos) << r.err;
    EXPECT_EQ(OwnLines(r.err), 1) << r.err;
  }
  // A list's play may lie inside a play of the command line.
  home_.Write("WORK/list", "--play 0.5\n--in Outer\nTEST2\n");
  const ProgramResult inside =
      RunDv927({"--aggregate", "--play", "1", "--name", "Outer", "TEST1", "--files-from", "list",
                kXlabel, "--format", "json", "--mp", "given-play"});
  ASSERT_EQ(inside.exit_code, 0) << inside.err;
  EXPECT_EQ(json::parse(inside.out)["plays"][1]["in"], 1);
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

TEST_F(Aggregate, PrintedReportHasAPageOfSummaryAndOfGraphForEveryPlay) {
  WriteProspects();
  std::vector<std::string> args = {"--aggregate", "--minimum", "25", "--print", "--output",
                                   "plays.ps", "--title", "Eight prospects"};
  args.insert(args.end(), kStructure.begin(), kStructure.end());
  const ProgramResult r = RunDv927(args);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const PageText read = ReadPages(work_ / "plays.ps");
  // The summaries of the total and of each play, and the files, carry the
  // headline (the graph pages do not).
  EXPECT_EQ(read.pages, 1 + 3 + 1) << read.text;
  for (const char* said : {"Play 1 \u2019Basin\u2019", "Play 2 \u2019Fairway\u2019", "Play 3",
                           "in play 1, chance 0.6 (0.42 in all), sizes correlated 0.6; 3 data files",
                           "chance 0.8; 2 data files", "minimum 25", "Files, page 1 of 1"})
    EXPECT_NE(read.text.find(said), std::string::npos) << said << "\n" << read.text;
  // The files page numbers the plays from 1, as the table does, with each
  // file's path of plays.
  const std::size_t files = read.text.find("Files, page 1 of 1");
  ASSERT_NE(files, std::string::npos);
  const std::string page = read.text.substr(files);
  const auto play_of = [&](const std::string& file) {
    const std::size_t at = page.find(file);
    if (at == std::string::npos) return std::string("missing");
    std::istringstream line(page.substr(at + file.size()));
    std::string play;
    line >> play;
    return play;
  };
  EXPECT_EQ(play_of("P8.DAT"), "-");
  EXPECT_EQ(play_of("P1.DAT"), "1");
  EXPECT_EQ(play_of("P4.DAT"), "1/2");
  EXPECT_EQ(play_of("P7.DAT"), "3");
  const auto rendered = report_test::RunGhostscript(work_ / "plays.ps");
  EXPECT_EQ(rendered.exit_code, 0) << rendered.output;
  EXPECT_EQ(rendered.pages, 9);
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
  // The shell's screen holds only what the shell showed: no line of the
  // program's screen is left on it.
  t.Pump(std::chrono::milliseconds(100));
  EXPECT_FALSE(t.AlternateScreen());
  EXPECT_EQ(t.ScreenText().find_first_not_of(" \n"), std::string::npos) << t.ScreenText();
}

TEST_F(Aggregate, TenThousandNamesOnStandardInputWithPlays) {
  // Two files of one X title, each copied to 5,000 files of their own.
  home_.Write("WORK/A.DAT",
              "DORVAK92.7\r\nA\r\n\r\nMMBO\r\n1\r\n0.2\r\n0\r\n3\r\n90\r\n");
  home_.Write("WORK/B.DAT",
              "DORVAK92.7\r\nB\r\n\r\nmmbo \r\n1\r\n0.05\r\n1\r\n2\r\n40\r\n");
  fs::create_directories(work_ / "many");
  std::ofstream list(work_ / "names");
  for (int i = 0; i < 10'000; ++i) {
    if (i == 5'000) list << "--play 0.5\n";
    const std::string name = "many/P" + std::to_string(i) + ".DAT";
    fs::copy_file(work_ / (i % 2 ? "B.DAT" : "A.DAT"), work_ / name);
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
