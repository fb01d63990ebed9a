// dv927 --estimates and --print over many data files in one run: one table
// that holds what each file alone gives, one line on standard error per bad
// file, the worst exit code, host paths as names, and where each report went.
#include <gtest/gtest.h>

#include <cstdlib>     // for strtod
#include <filesystem>  // for path, copy_file, permissions
#include <map>         // for map
#include <memory>      // for make_unique
#include <nlohmann/json.hpp>
#include <regex>    // for regex
#include <sstream>  // for istringstream
#include <string>   // for string
#include <vector>   // for vector

#include "tests/support/private_cupsd.h"
#include "tests/support/program_run.h"
#include "tests/support/sample_home.h"
#include "tests/support/test_pc.h"
#include "tests/support/text_lines.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::ProgramResult;

using testing_support::Lines;

// The report without its second line, the headline with the clock.
std::string WithoutHeadline(std::string stream) {
  // The stream must hold two lines that end in CR LF. For "A\r\nB\r\nC" start is 3, the second
  // search finds 4, and 4 + 2 - 3 = 3 characters go, which leaves "A\r\nC": the first line keeps
  // its own line end, and the cut takes the headline with its line end.
  const auto start = stream.find("\r\n") + 2;
  return stream.erase(start, stream.find("\r\n", start) + 2 - start);
}

// HOME is the test's folder and the program starts in ~/WORK (C:\WORK), which
// holds the samples, a scaled file, a refused file and an unreadable one.
class BatchManyFiles : public testing::Test, protected testing_support::SampleHome {
 protected:
  BatchManyFiles() {
    fs::create_directories(work_ / "sub");
    home_.Write("WORK/sub/SCALED.DAT",
                "DORVAK92.7\r\nBig\r\nSub\r\nbarrels\r\n1\r\n0.8\r\n0\r\n1200000\r\n2500000\r\n");
    home_.Write("WORK/OLD.DAT", "DORVAK92.6\r\nT\r\n\r\n\r\n1\r\n1\r\n0\r\n1\r\n2\r\n");
    // Copied while TEST1.DAT is readable, and closed only afterwards, so the content is a good
    // data file and nothing but the access can make it fail.
    fs::copy_file(work_ / "TEST1.DAT", work_ / "LOCKED.DAT");
    fs::permissions(work_ / "LOCKED.DAT", fs::perms::none);  // read-denied, even for root
  }

};

// The order matters: the tests pair the i-th name here with the i-th object or line of a joint
// run. The three names also differ in form: a bare name, a host path with its extension, and a
// name in small letters.
const std::vector<std::string> kGood = {"TEST1", "sub/SCALED.DAT", "test2"};
// The good names in the order of kGood with a bad one after the first and after the second, so a
// run that stopped at a bad file would lose rows.
const std::vector<std::string> kAll = {"TEST1", "OLD", "sub/SCALED.DAT", "LOCKED", "test2"};

TEST_F(BatchManyFiles, OneTableHoldsEachFilesOwnRowsAndNamesTheBadOnes) {
  for (const std::string format : {"csv", "json", "jsonl"}) {
    SCOPED_TRACE(format);
    std::vector<std::string> args = {"--estimates", "--format", format, "--points"};
    args.insert(args.end(), kAll.begin(), kAll.end());
    const ProgramResult many = RunDv927(args);
    EXPECT_EQ(many.exit_code, 3);  // unreadable is worse than refused
    const auto said = Lines(many.err);
    // ASSERT, not EXPECT, as the next checks index both lines. The messages come in the order of
    // the arguments, OLD before LOCKED.
    ASSERT_EQ(said.size(), 2u) << many.err;
    EXPECT_EQ(said[0],
              "dv927: C:\\WORK\\OLD.DAT: This file exists, but is not a valid DORVAK data file; "
              "or its version number is not compatible with the present release of DORVAK. "
              "Its first line must be DORVAK92.7; find the correct data file name and try "
              "again");
    EXPECT_EQ(said[1],
              "dv927: C:\\WORK\\LOCKED.DAT: Runtime error 5: file access denied; give yourself "
              "leave to read it (chmod u+r)");

    std::vector<std::string> alone;
    // The expected values are not written down here: each good file is run alone with the same
    // options, and the joint output must be made of those pieces.
    for (const auto& name : kGood) {
      const ProgramResult one = RunDv927({"--estimates", "--format", format, "--points", name});
      ASSERT_EQ(one.exit_code, 0) << one.err;
      alone.push_back(one.out);
    }
    if (format == "csv") {
      const auto rows = Lines(many.out);
      std::vector<std::string> expected = {Lines(alone[0]).front()};  // the one header
      // The header of each single run must equal the first one, and is then skipped by begin() +
      // 1, so the joint table may hold it just once, at the top.
      for (const auto& out : alone) {
        const auto own = Lines(out);
        EXPECT_EQ(own.front(), expected.front());
        expected.insert(expected.end(), own.begin() + 1, own.end());
      }
      EXPECT_EQ(rows, expected);
    } else if (format == "json") {
      // Several files give an array, while one file alone gives a bare object; each element must
      // equal the object of the single run.
      const json array = json::parse(many.out);
      ASSERT_TRUE(array.is_array());
      ASSERT_EQ(array.size(), kGood.size());
      for (std::size_t i = 0; i < kGood.size(); ++i) {
        EXPECT_EQ(array[i], json::parse(alone[i])) << kGood[i];
        // Each file's JSON ends its line, one object a line apart.
        EXPECT_EQ(alone[i].back(), '\n');
        EXPECT_EQ(alone[i].find("\n\n"), std::string::npos);
      }
      EXPECT_EQ(many.out.find("\n\n"), std::string::npos) << many.out;
    } else {
      // jsonl has no array around it: each line parses by itself. Parsed values are compared, so
      // spacing and the order of keys do not count.
      const auto lines = Lines(many.out);
      ASSERT_EQ(lines.size(), kGood.size());
      for (std::size_t i = 0; i < kGood.size(); ++i)
        EXPECT_EQ(json::parse(lines[i]), json::parse(alone[i])) << kGood[i];
    }
  }
}

TEST_F(BatchManyFiles, TheExitCodeIsTheWorstThatHappened) {
  // Each case names TEST1, because the loop looks for TEST1.DAT in the output whatever the exit
  // code. The bad names stand before it in some cases and after it in others. LOCKED, OLD and
  // TEST1 would give 3, 1 and 0 alone, and together give 3; a DOS device name such as lpt1 counts
  // as refused (1), a missing file as unreadable (3).
  const struct {
    std::vector<std::string> files;
    int exit_code;
  } cases[] = {
      {{"TEST1", "TEST2"}, 0},
      {{"OLD", "TEST1"}, 1},
      {{"LOCKED", "OLD", "TEST1"}, 3},
      {{"TEST1", "MISSING"}, 3},
      {{"lpt1", "TEST1"}, 1},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--estimates", "--format", "csv"};
    args.insert(args.end(), c.files.begin(), c.files.end());
    const ProgramResult run = RunDv927(args);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.files.front() << ": " << run.err;
    EXPECT_NE(run.out.find("TEST1.DAT"), std::string::npos) << "the good file is still done";
  }
  // A write that fails is worst of all, and ends the run.
  EXPECT_EQ(Shell("\"$0\" --estimates OLD TEST1 TEST2 > /dev/full").exit_code, 4);
}

TEST_F(BatchManyFiles, TextIsOneTableWithTwoLinesPerCurve) {
  const ProgramResult run = RunDv927({"--estimates", "TEST1", "test2"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const auto lines = Lines(run.out);
  // One header, then a conditional and an unconditional line for each of three curves, one in
  // TEST1 and two in TEST2: 1 + 2 * 3 = 7.
  ASSERT_EQ(lines.size(), 1u + 2u * 3u) << run.out;
  EXPECT_TRUE(lines[0].starts_with("Curve  Estimates")) << lines[0];
  // regex_match must cover the whole line, so the data file name has to come last. The groups are
  // the curve number, the side and the file name; the amounts between them are passed over by
  // ".*".
  const std::regex row(R"( +([12])  (conditional|unconditional) +.*  C:\\WORK\\(TEST[12]\.DAT))");
  const char* expected[][3] = {{"1", "conditional", "TEST1.DAT"},
                               {"1", "unconditional", "TEST1.DAT"},
                               {"1", "conditional", "TEST2.DAT"},
                               {"1", "unconditional", "TEST2.DAT"},
                               {"2", "conditional", "TEST2.DAT"},
                               {"2", "unconditional", "TEST2.DAT"}};
  // lines[0] is the header, hence i + 1.
  for (std::size_t i = 0; i < 6; ++i) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(lines[i + 1], match, row)) << lines[i + 1];
    EXPECT_EQ(match[1], expected[i][0]);
    EXPECT_EQ(match[2], expected[i][1]);
    EXPECT_EQ(match[3], expected[i][2]);
  }
}

TEST_F(BatchManyFiles, TenThousandNamesFromStandardInput) {
  constexpr int kNames = 10000;
  std::string list;
  // Even i gives SCALED.DAT with a DOS line end, odd i gives TEST1 with a plain one, so both ends
  // are accepted in one list. The first name (0) is thus SCALED.DAT and the last (9999) TEST1,
  // which the checks on front and back rely on.
  for (int i = 0; i < kNames; ++i) list += (i % 2 ? "TEST1\n" : "sub/SCALED.DAT\r\n");
  list += "\n";  // an empty line names nothing
  home_.Write("list.txt", list);
  const ProgramResult run =
      Shell("\"$0\" --estimates --files-from - --format jsonl < \"$HOME/list.txt\"");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const auto lines = Lines(run.out);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kNames));
  EXPECT_EQ(json::parse(lines.front())["file"], "C:\\WORK\\sub\\SCALED.DAT");
  EXPECT_EQ(json::parse(lines.back())["file"], "C:\\WORK\\TEST1.DAT");

  // A reader that goes away early is a failed write, not a success; it is
  // said by the exit code alone, as the standard tools say it.
  const ProgramResult closed = Shell(
      "(\"$0\" --estimates --files-from - --format csv < \"$HOME/list.txt\"; echo \"rc=$?\" >&2)"
      " | head -c 1 > /dev/null");
  // The status of the pipeline would be that of head, so the subshell writes the program's own
  // code to standard error. Comparing the whole text also proves that the program said nothing
  // there itself. Ten thousand rows are more than a Linux pipe holds by default, so output is
  // still to come when head leaves.
  EXPECT_EQ(closed.err, "rc=4\n");

  // A list that cannot be read counts as an unreadable file (3), and the names given beside it are
  // still done.
  const ProgramResult missing = RunDv927({"--estimates", "--files-from", "nolist", "TEST1"});
  EXPECT_EQ(missing.exit_code, 3);
  EXPECT_NE(missing.err.find("dv927: nolist: No such file"), std::string::npos) << missing.err;
  EXPECT_NE(missing.out.find("TEST1.DAT"), std::string::npos);
}

// As a shell user names files: paths it completes, a name with blanks and
// small letters, names after "--"; DOS names keep the title screen's rules.
TEST_F(BatchManyFiles, HostPathsAndDosNames) {
  fs::copy_file(work_ / "TEST1.DAT", work_ / "sub/my data.dat");
  fs::copy_file(work_ / "TEST1.DAT", work_ / "-odd.dat");
  const std::string work = work_.string();
  // "file" is the DOS form and "host_path" the real place, and they can differ in case:
  // "sub\\scaled" is a DOS name, so it is shown as SUB\SCALED.DAT though the folder on disk is
  // sub, while a host path keeps its small letters. A DOS name may leave out .DAT. substr(1) drops
  // the leading slash of the work folder, since "/tmp/../" already ends in one.
  const struct {
    std::vector<std::string> args;
    std::string file, host_path;
  } cases[] = {
      {{work + "/sub/SCALED.DAT"}, "C:\\WORK\\sub\\SCALED.DAT", work + "/sub/SCALED.DAT"},
      {{"sub/my data.dat"}, "C:\\WORK\\sub\\my data.dat", work + "/sub/my data.dat"},
      {{"./sub/../TEST2.DAT"}, "C:\\WORK\\TEST2.DAT", work + "/TEST2.DAT"},
      {{"/tmp/../" + work.substr(1) + "/TEST1.DAT"}, "C:\\WORK\\TEST1.DAT", work + "/TEST1.DAT"},
      {{"--", "-odd.dat"}, "C:\\WORK\\-odd.dat", work + "/-odd.dat"},
      {{"test1"}, "C:\\WORK\\TEST1.DAT", work + "/TEST1.DAT"},
      {{"sub\\scaled"}, "C:\\WORK\\SUB\\SCALED.DAT", work + "/sub/SCALED.DAT"},
      {{"c:\\work\\test2."}, "C:\\WORK\\TEST2.DAT", work + "/TEST2.DAT"},
      {{"C:/work/test1"}, "C:\\WORK\\TEST1.DAT", work + "/TEST1.DAT"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--estimates", "--format", "json"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramResult run = RunDv927(args);
    ASSERT_EQ(run.exit_code, 0) << c.args.back() << ": " << run.err;
    const json object = json::parse(run.out);
    EXPECT_EQ(object["file"], c.file) << c.args.back();
    EXPECT_EQ(object["host_path"], c.host_path) << c.args.back();
  }
}

TEST_F(BatchManyFiles, CsvAndJsonWriteTheSameNumbers) {
  const ProgramResult csv = RunDv927({"--estimates", "TEST1", "--format", "csv", "--points"});
  const ProgramResult js = RunDv927({"--estimates", "TEST1", "--format", "json", "--points"});
  ASSERT_EQ(csv.exit_code, 0) << csv.err;
  const auto lines = Lines(csv.out);
  // The header and the single curve of TEST1; the row is lines[1].
  ASSERT_EQ(lines.size(), 2u);
  std::vector<std::string> fields;
  std::istringstream row(lines[1]);
  // Splits at every comma, which holds only while no quoted field contains one. Fields count from
  // 0: 4 is MP, 8 is Mu, and 32 to 101 are the x of points 1 to 70.
  for (std::string field; std::getline(row, field, ',');) fields.push_back(field);
  EXPECT_EQ(fields[4], "0.8");  // MP as typed, not 0.80000000000000004
  const json curve = json::parse(js.out)["curves"][0];
  EXPECT_EQ(curve["MP"].dump(), "0.8");
  // The same text in both forms, point by point where csv has a point.
  const double mu = std::strtod(fields[8].c_str(), nullptr);
  // Exact equality without a tolerance is meant: both forms must read back as the same double, and
  // the next check wants the same digits too.
  EXPECT_EQ(mu, curve["Mu"].get<double>());
  EXPECT_EQ(fields[8], curve["Mu"].dump());
  std::size_t point = 0;
  for (std::size_t p = 0; p < 70; ++p) {
    // An empty cell is a point that json leaves out, so only filled cells move the json index on.
    // If cells 0 and 2 are filled and 1 is empty, they are compared with json points 0 and 1.
    if (fields[32 + p].empty()) continue;
    // Stops the test before point++ can run past the end of the array.
    ASSERT_LT(point, curve["points"].size());
    EXPECT_EQ(std::strtod(fields[32 + p].c_str(), nullptr),
              curve["points"][point++]["x"].get<double>());
  }
  // No json point may be left over without a csv cell.
  EXPECT_EQ(point, curve["points"].size());
}

TEST_F(BatchManyFiles, HelpAndVersionIntoAFullDiskFail) {
  // Text this short can wait in an output buffer, so the failure may show only when the buffer is
  // flushed; the exit code must still tell of it. /dev/full refuses each write with "No space left
  // on device".
  for (const char* form : {"--help", "--version"}) {
    const ProgramResult run = Shell(std::string("\"$0\" ") + form + " > /dev/full");
    EXPECT_EQ(run.exit_code, 4) << form;
    EXPECT_NE(run.err.find("dv927: standard output: No space left"), std::string::npos) << run.err;
  }
}

// --print: one report per file in a folder, one job per file on a printer,
// and after each a line saying where it went.
TEST_F(BatchManyFiles, PrintIntoAFolderSaysWhereEachReportWent) {
  fs::create_directory(work_ / "out");
  const ProgramResult run = RunDv927({"--print", "TEST1", "OLD", "sub/SCALED.DAT", "--output", "out"});
  EXPECT_EQ(run.exit_code, 1);
  const auto said = Lines(run.err);
  // Two notes and one refusal, in the order of the arguments.
  ASSERT_EQ(said.size(), 3u) << run.err;
  EXPECT_EQ(said[0], "dv927: C:\\WORK\\TEST1.DAT: the report went to out/TEST1.ps");
  EXPECT_TRUE(said[1].starts_with("dv927: C:\\WORK\\OLD.DAT: This file exists")) << said[1];
  // Only the stem of the data file names the report: the folder sub is dropped, and this is how
  // two files can clash further down.
  EXPECT_EQ(said[2], "dv927: C:\\WORK\\sub\\SCALED.DAT: the report went to out/SCALED.ps");
  // "--output -" sends the same report to standard output, which serves as the expected text. The
  // headline is cut from both, as the two runs may see different clock times.
  for (const std::string name : {"TEST1", "sub/SCALED.DAT"}) {
    const ProgramResult alone = RunDv927({"--print", name, "--output", "-"});
    ASSERT_EQ(alone.exit_code, 0) << alone.err;
    const std::string stem = fs::path(name).stem();
    EXPECT_EQ(WithoutHeadline(home_.Read("WORK/out/" + stem + ".ps")), WithoutHeadline(alone.out));
  }
  EXPECT_FALSE(fs::exists(work_ / "out/OLD.ps"));

  // TEST1.ps is still there from the first run and may be written again: only a clash within one
  // run is refused. --quiet drops the notes on where reports went.
  const ProgramResult quiet = RunDv927({"--print", "TEST1", "TEST2", "-o", "out/", "--quiet"});
  EXPECT_EQ(quiet.exit_code, 0);
  EXPECT_EQ(quiet.err, "");
  EXPECT_TRUE(fs::exists(work_ / "out/TEST2.ps"));

  // Two data files of one name would share a report: the second is not written.
  fs::copy_file(work_ / "TEST2.DAT", work_ / "sub/TEST1.DAT");
  // Both names have the stem TEST1 and so lead to out/TEST1.ps. -q hides the notes but not this
  // error.
  const ProgramResult clash = RunDv927({"--print", "TEST1", "sub/TEST1.DAT", "-o", "out", "-q"});
  EXPECT_EQ(clash.exit_code, 4);
  EXPECT_NE(clash.err.find("would replace that of an earlier file"), std::string::npos)
      << clash.err;

  const ProgramResult pdf = RunDv927({"--print", "TEST2", "-o", "out/", "--pdf"});
  ASSERT_EQ(pdf.exit_code, 0) << pdf.err;
  EXPECT_EQ(pdf.err, "dv927: C:\\WORK\\TEST2.DAT: the report went to out/TEST2.pdf\n");
  EXPECT_EQ(home_.Read("WORK/out/TEST2.pdf").substr(0, 5), "%PDF-");
}

TEST_F(BatchManyFiles, PrintToADeviceSaysTheDevice) {
  const fs::path device = home_.path() / "lp.out";
  // Starts empty, so that the first report must begin at offset 0.
  home_.Write("lp.out", "");
  // DVPRPORT picks the port, and DORVAK_PRINTERS ties that port to a host file that stands in for
  // the device.
  const std::map<std::string, std::string> port = {
      {"DVPRPORT", "LPT2"}, {"DORVAK_PRINTERS", "LPT2=" + device.string()}};
  const ProgramResult run = RunDv927({"--print", "TEST1", "TEST2"}, port);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "dv927: C:\\WORK\\TEST1.DAT: the report went to " + device.string() +
                         "\ndv927: C:\\WORK\\TEST2.DAT: the report went to " + device.string() +
                         "\n");
  const std::string printed = home_.Read("lp.out");
  EXPECT_EQ(printed.find("%!PS-Adobe-1.0"), 0u);
  // Searching from 1 passes the header at 0, so a hit means that the second report follows the
  // first instead of replacing it.
  EXPECT_NE(printed.find("%!PS-Adobe-1.0", 1), std::string::npos) << "two reports";
  // Prints once more to the same file, which is harmless only because its content was read before.
  EXPECT_EQ(RunDv927({"--print", "TEST1", "-q"}, port).err, "");
}

TEST_F(BatchManyFiles, PrintToACupsQueueSaysTheQueueAndJob) {
  // A machine on which the private print server cannot run skips the test rather than failing it.
  if (const auto why = testing_support::PrivateCupsd::Unavailable()) GTEST_SKIP() << *why;
  testing_support::PrivateCupsd cupsd;
  ASSERT_TRUE(cupsd.started()) << cupsd.Log();
  ASSERT_TRUE(cupsd.AddQueue("Office")) << cupsd.Log();
  // CUPS_SERVER is the variable the CUPS client library reads, and it turns the jobs to the
  // private server instead of the machine's own.
  const std::map<std::string, std::string> port = {{"DVPRPORT", "LPT1"},
                                                   {"DORVAK_PRINTERS", "LPT1=cups:Office"},
                                                   {"CUPS_SERVER", cupsd.server()}};
  const ProgramResult run = RunDv927({"--print", "TEST1", "TEST2"}, port);
  ASSERT_EQ(run.exit_code, 0) << run.err << cupsd.Log();
  const auto jobs = cupsd.Jobs("Office");
  ASSERT_EQ(jobs.size(), 2u);  // one job per file
  EXPECT_EQ(jobs[0].title, "C:\\WORK\\TEST1.DAT");
  // The server hands out the job numbers, so the expected text takes them from its job list, in
  // which the job of TEST1 must come first.
  EXPECT_EQ(run.err, "dv927: C:\\WORK\\TEST1.DAT: the report went to CUPS destination Office, job " +
                         std::to_string(jobs[0].id) +
                         "\ndv927: C:\\WORK\\TEST2.DAT: the report went to CUPS destination "
                         "Office, job " +
                         std::to_string(jobs[1].id) + "\n");
  EXPECT_EQ(RunDv927({"--print", "TEST1", "--quiet"}, port).err, "");
}

}  // namespace
