// What the batch forms write on standard output, as a script or a person
// at a terminal meets it: numbers without float noise, curve points each
// distinct and of one json shape, a closed pipe that ends the run quietly,
// and the table of many files fitted to a narrow terminal.
#include <gtest/gtest.h>

#include <filesystem>  // for path
#include <nlohmann/json.hpp>
#include <optional>  // for optional
#include <utility>   // for pair
#include <chrono>  // for seconds
#include <string>  // for string
#include <vector>  // for vector

#include "tests/support/csv_text.h"
#include "tests/support/program_run.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/sample_home.h"
#include "tests/support/text_lines.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::CsvColumn;
using testing_support::Lines;
using testing_support::ProgramResult;

// ~/WORK holds the samples and two files whose numbers come back noisy
// through the fit or a sum: F95 12 and F05 250, MP 0.8 and 0.9.
class BatchOutput : public testing::Test, protected testing_support::SampleHome {
 protected:
  BatchOutput() {
    home_.Write("WORK/NOISE.DAT",
                "DORVAK92.7\r\nNoise\r\n\r\nBarrels\r\n1\r\n0.8\r\n0\r\n12\r\n250\r\n");
    home_.Write("WORK/OTHER.DAT",
                "DORVAK92.7\r\nOther\r\n\r\nBarrels\r\n1\r\n0.9\r\n0\r\n5\r\n60\r\n");
  }
};

TEST_F(BatchOutput, NumbersComeBackAsEnteredWithoutFloatNoise) {
  const ProgramResult csv = RunDv927({"--estimates", "NOISE", "--format", "csv"});
  ASSERT_EQ(csv.exit_code, 0) << csv.err;
  for (const char* column : {"F95", "CondF95"})
    EXPECT_EQ(CsvColumn(csv.out, column), "12") << column;
  for (const char* column : {"F05", "CondF05"}) EXPECT_EQ(CsvColumn(csv.out, column), "250");
  EXPECT_EQ(CsvColumn(csv.out, "CondMean"), "83.8572389082977");

  const ProgramResult js = RunDv927({"--estimates", "NOISE", "--format", "json"});
  ASSERT_EQ(js.exit_code, 0) << js.err;
  EXPECT_NE(js.out.find("\"F95\": 12,"), std::string::npos) << js.out;
  EXPECT_NE(js.out.find("\"F05\": 250}"), std::string::npos) << js.out;
  EXPECT_EQ(js.out.find("99999"), std::string::npos) << js.out;

  const ProgramResult total =
      RunDv927({"--aggregate", "NOISE", "OTHER", "--format", "json"});
  ASSERT_EQ(total.exit_code, 0) << total.err;
  EXPECT_NE(total.out.find("\"expected_successes\": 1.7,"), std::string::npos) << total.out;
  const ProgramResult total_csv =
      RunDv927({"--aggregate", "NOISE", "OTHER", "--format", "csv"});
  ASSERT_EQ(total_csv.exit_code, 0) << total_csv.err;
  EXPECT_EQ(CsvColumn(total_csv.out, "ExpectedSuccesses", 3), "1.7") << total_csv.out;
}

// The points of a json object's "points": each {"x": X, "probability": P}
// and none the same as the one before it.
void ExpectDistinctPoints(const json& points, const std::string& what) {
  ASSERT_TRUE(points.is_array()) << what;
  ASSERT_GT(points.size(), 10u) << what;
  for (std::size_t p = 0; p < points.size(); ++p) {
    ASSERT_TRUE(points[p].is_object()) << what << " point " << p;
    EXPECT_EQ(points[p].size(), 2u) << what;
    EXPECT_TRUE(points[p]["x"].is_number() && points[p]["probability"].is_number()) << what;
    if (p > 0) {
      EXPECT_NE(points[p], points[p - 1]) << what << ": points " << p << " and " << p + 1;
    }
  }
}

// TEST1's curve ends before its 70th point, as do the total's.
TEST_F(BatchOutput, EveryCurvePointPrintedIsDistinctAndOfOneShape) {
  const ProgramResult one = RunDv927({"--estimates", "TEST1", "--format", "json", "--points"});
  ASSERT_EQ(one.exit_code, 0) << one.err;
  const json points = json::parse(one.out)["curves"][0]["points"];
  ExpectDistinctPoints(points, "TEST1");
  EXPECT_LT(points.size(), 70u);

  const ProgramResult total = RunDv927(
      {"--aggregate", "TEST1", "NOISE", "--xlabel", "X", "--format", "json", "--points"});
  ASSERT_EQ(total.exit_code, 0) << total.err;
  ExpectDistinctPoints(json::parse(total.out)["totals"][0]["points"], "the total");

  // csv keeps its 70 columns and leaves a repeat's cells empty; text drops
  // its row: both hold the points json holds.
  const ProgramResult csv = RunDv927({"--estimates", "TEST1", "--format", "csv", "--points"});
  std::size_t shown = 0;
  for (int p = 1; p <= 70; ++p) {
    const std::string x = CsvColumn(csv.out, "X" + std::to_string(p));
    EXPECT_EQ(x.empty(), CsvColumn(csv.out, "Prob" + std::to_string(p)).empty()) << p;
    if (!x.empty()) {
      EXPECT_EQ(std::stod(x), points[shown++]["x"].get<double>()) << p;
    }
  }
  EXPECT_EQ(shown, points.size());
  const ProgramResult text = RunDv927({"--estimates", "TEST1", "--points"});
  std::size_t rows = 0;
  bool in_points = false;
  for (const auto& line : Lines(text.out)) {
    if (in_points) ++rows;
    in_points = in_points || line.find("Probability of more") != std::string::npos;
  }
  EXPECT_EQ(rows, points.size()) << text.out;
}

// A name holding DEL, which a terminal or a spreadsheet would act on: a
// quoted csv field with its bytes, a json escape.
TEST_F(BatchOutput, ANameHoldingDelIsQuotedInCsvAndEscapedInJson) {
  fs::copy_file(work_ / "TEST1.DAT", work_ / "d\x7f" "el.DAT");
  const std::string path = "./d\x7f" "el.DAT";
  const ProgramResult csv = RunDv927({"--estimates", path, "--format", "csv"});
  ASSERT_EQ(csv.exit_code, 0) << csv.err;
  const std::string row = Lines(csv.out).at(1);
  const std::string name_and_path =
      "\"C:\\WORK\\d\x7f" "el.DAT\",\"" + work_.string() + "/d\x7f" "el.DAT\",";
  EXPECT_TRUE(row.starts_with(name_and_path + "1,")) << row;
  const ProgramResult js = RunDv927({"--estimates", path, "--format", "json"});
  ASSERT_EQ(js.exit_code, 0) << js.err;
  EXPECT_NE(js.out.find("\"file\": \"C:\\\\WORK\\\\d\\u007fel.DAT\""), std::string::npos)
      << js.out;
  EXPECT_EQ(js.out.find('\x7f'), std::string::npos);
  EXPECT_EQ(json::parse(js.out)["host_path"], work_.string() + "/d\x7f" "el.DAT");
}

// A reader that has gone (`| head -c 0`) ends the run at once, with the
// exit code of a failed output and not a word on standard error.
TEST_F(BatchOutput, AClosedPipeEndsTheRunQuietly) {
  const std::vector<std::vector<std::string>> forms = {
      {"--estimates", "TEST1", "TEST2"},
      {"--estimates", "TEST1"},
      {"--estimates", "TEST1", "TEST2", "--format", "csv", "--points"},
      {"--estimates", "TEST1", "TEST2", "--format", "json"},
      {"--estimates", "TEST1", "TEST2", "--format", "jsonl"},
      {"--print", "TEST1", "--output", "-"},
      {"--aggregate", "NOISE", "OTHER"},
      {"--aggregate", "NOISE", "OTHER", "--format", "csv"},
      {"--aggregate", "NOISE", "OTHER", "--print", "--output", "-"},
  };
  for (std::vector<std::string> args : forms) {
    std::string shown;
    for (const auto& arg : args) shown += arg + " ";
    args.insert(args.begin(), DV927_PATH);
    testing_support::ProgramOptions options{args, work_, {{"HOME", home_.path().string()}}};
    options.closed_pipe_out = true;
    const ProgramResult run = testing_support::RunProgram(options);
    EXPECT_EQ(run.exit_code, 4) << shown;
    EXPECT_EQ(run.err, "") << shown;
  }
}

// What the table of many files writes to a terminal of this width, as
// lines; the exit code first.
std::pair<std::optional<int>, std::vector<std::string>> TableInTerminal(
    const fs::path& home, const fs::path& work, int columns) {
  testing_support::PtyTerminal::Options options;
  options.argv = {DV927_PATH, "--estimates", "TEST1", "TEST2"};
  options.working_directory = work;
  options.environment = {{"HOME", home.string()}};
  options.columns = columns;
  testing_support::PtyTerminal terminal(options);
  const auto exit_code = terminal.WaitForExit(std::chrono::seconds(10));
  terminal.Pump(std::chrono::milliseconds(50));
  std::vector<std::string> lines;
  std::string output = terminal.Output();
  for (std::size_t start = 0; start < output.size();) {
    const auto end = output.find("\r\n", start);
    lines.push_back(output.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return {exit_code, lines};
}

TEST_F(BatchOutput, TheTableOfManyFilesFitsANarrowTerminal) {
  for (const int columns : {80, 70}) {
    SCOPED_TRACE(columns);
    const auto [exit_code, lines] = TableInTerminal(home_.path(), work_, columns);
    ASSERT_EQ(exit_code, 0);
    ASSERT_GE(lines.size(), 9u);
    for (const auto& line : lines)
      EXPECT_LE(line.size(), static_cast<std::size_t>(columns)) << line;
    // The essential columns stay; a block per file names it once.
    for (const char* name : {"Curve", "Estimates", "Mean", "F95", "F50", "F05"})
      EXPECT_NE(lines[0].find(name), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "C:\\WORK\\TEST1.DAT, amounts as entered");
    EXPECT_NE(lines[2].find("conditional"), std::string::npos);
    EXPECT_EQ(lines[4], "C:\\WORK\\TEST2.DAT, amounts as entered");
    EXPECT_EQ(lines.back(), "--format csv has every column.")
        << lines.back();
  }
  // 80 columns keep MP beside them; 70 do not.
  EXPECT_EQ(TableInTerminal(home_.path(), work_, 80).second.end()[-2],
            "Left out to fit: Median, Mode, Std dev.");
  EXPECT_NE(TableInTerminal(home_.path(), work_, 80).second[0].find("MP"), std::string::npos);
  EXPECT_EQ(TableInTerminal(home_.path(), work_, 70).second[0].find("MP"), std::string::npos);

  // A wide terminal, a file or a pipe: the full table, a line per curve side.
  const std::string full_head =
      "Curve  Estimates             MP       Mean     Median       Mode    Std dev        F95"
      "        F50        F05  Amounts     Data file";
  EXPECT_EQ(TableInTerminal(home_.path(), work_, 160).second.at(0), full_head);
  const ProgramResult piped = RunDv927({"--estimates", "TEST1", "TEST2"}, {{"COLUMNS", "60"}});
  EXPECT_EQ(Lines(piped.out).at(0), full_head);
  EXPECT_EQ(Lines(piped.out).size(), 7u);
}

}  // namespace
