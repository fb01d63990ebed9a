// dv927's batch forms with the real program and no terminal: --print gives
// the interactive report's bytes and its refusals as exit codes, a PDF goes
// through Ghostscript, --estimates agrees with the report in every format.
#include <gtest/gtest.h>

#include <cerrno>      // for EDQUOT, EIO
#include <filesystem>  // for path, copy_file, exists
#include <fstream>     // for ifstream, ofstream
#include <iostream>    // for cout
#include <iterator>    // for istreambuf_iterator
#include <map>         // for map
#include <nlohmann/json.hpp>
#include <regex>    // for regex, sregex_iterator
#include <set>      // for set
#include <sstream>  // for istringstream
#include <string>   // for string
#include <vector>   // for vector

#include "model/axis_scaling.h"
#include "tests/report/report_fixtures.h"
#include "tests/support/io_fault.h"
#include "tests/support/program_run.h"
#include "tests/support/small_disk.h"
#include "tests/support/test_pc.h"
#include "tests/support/text_lines.h"
#include "tests/support/sample_home.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramResult;

std::string Golden(const std::string& name) {
  // A file that cannot be opened gives an empty string and no error here, so a caller has to check
  // for that, as the first test does.
  std::ifstream in(fs::path(DORVAK_SOURCE_DIR) / "tests/report/golden" / name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The report without its second line, the headline with the clock.
std::string WithoutHeadline(std::string stream) {
  // Without a line end find returns npos, and npos + 2 wraps round to 1. A true match gives at
  // least 2, so start < 2 means there is none, and the stream comes back whole. This lets an empty
  // golden text reach the caller's check still empty.
  const auto start = stream.find("\r\n") + 2;
  const auto end = stream.find("\r\n", start);
  if (start < 2 || end == std::string::npos) return stream;
  return stream.erase(start, end + 2 - start);
}

// Every "/Name {(text)} def" of the summary page: the value texts.
std::map<std::string, std::string> ReportValues(const std::string& stream) {
  std::map<std::string, std::string> values;
  // The pattern takes names that end in val or Val and the curve's number, 1 or 2. From "/MPval1
  // {(0.8)} def" it takes MPval1 and 0.8. emplace keeps the first text of a name, so a later page
  // that defines it again changes nothing.
  const std::regex definition(R"(/(\w+val[12]|\w+Val[12]) \{\(([^)]*)\)\} def)");
  for (auto it = std::sregex_iterator(stream.begin(), stream.end(), definition);
       it != std::sregex_iterator(); ++it)
    values.emplace((*it)[1].str(), (*it)[2].str());  // the summary page comes first
  return values;
}

// HOME is the test's folder and the program starts in ~/WORK, so the data
// files are C:\WORK\... as in the golden reports.
class BatchPrint : public testing::Test, protected testing_support::SampleHome {
 protected:
  // Data files get DOS line ends, while the tests below write plain ones: "T\nS\n" is stored as
  // "T\r\nS\r\n". An empty line is kept, so the lines after it hold their places.
  void WriteData(const std::string& name, const std::string& lines) const {
    std::string crlf;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) crlf += line + "\r\n";
    home_.Write("WORK/" + name, crlf);
  }
};

// The same bytes must arrive by three ways: standard output, a named file and the port device. The
// golden files supply the expected bytes, with the headline cut on both sides because it holds the
// time.
TEST_F(BatchPrint, GivesTheInteractiveReportOnEveryDestination) {
  for (const std::string name : {"TEST1", "TEST2"}) {
    const std::string golden = WithoutHeadline(Golden(name + ".PS"));
    ASSERT_FALSE(golden.empty());

    // Typed as on the title screen: lower case, no extension.
    const ProgramResult to_stdout = RunDv927({"--print", "test" + name.substr(4), "--output", "-"});
    EXPECT_EQ(to_stdout.exit_code, 0) << to_stdout.err;
    EXPECT_EQ(WithoutHeadline(to_stdout.out), golden) << name;
    EXPECT_EQ(to_stdout.err, "");

    const ProgramResult to_file = RunDv927({"--print", name, "--output", work_ / "out.ps"});
    EXPECT_EQ(to_file.exit_code, 0) << to_file.err;
    EXPECT_EQ(WithoutHeadline(home_.Read("WORK/out.ps")), golden) << name;

    // Without --output: the DVPRPORT device, here a file in the current folder.
    const ProgramResult to_port = RunDv927({"--print", name}, {{"DVPRPORT", "PORT.PS"}});
    EXPECT_EQ(to_port.exit_code, 0) << to_port.err;
    EXPECT_EQ(WithoutHeadline(home_.Read("WORK/PORT.PS")), golden) << name;
  }
}

TEST_F(BatchPrint, RefusedAndUnreadableFilesGiveTheirCodeAndTextAndNoReport) {
  const std::string head = "DORVAK92.7\nT\nS\nX\n";
  WriteData("MP.DAT", head + "2\n1\n0\n1\n2\n0\n0\n1\n2\n");  // curve 2 has MP 0
  WriteData("MONO.DAT", head + "1\n1\n5\n5\n10\n");           // shift equal to F95
  WriteData("FLAT.DAT", head + "1\n1\n0\n7\n7\n");            // F95 equal to F05
  WriteData("COUNT.DAT", head + "3\n");
  WriteData("NEG.DAT", head + "1\n1\n-30\n-20\n-10\n");  // no positive axis
  WriteData("SIG.DAT", "DORVAK92.6\nT\nS\nX\n1\n1\n0\n1\n2\n");
  WriteData("NUM.DAT", head + "1\n1\n0\n1x\n2\n");
  // 5E-301 to 2E-300 written out in full: scaling them up by thousands would
  // carry the shift of -1E10 past the largest real.
  const auto decimal = [](int place, char digit) {
    return "0." + std::string(static_cast<std::size_t>(place - 1), '0') + digit + "\n";
  };
  WriteData("HUGE.DAT", head + "2\n1\n-1E10\n" + decimal(301, '5') + decimal(300, '1') +
                            "1\n0\n" + decimal(300, '1') + decimal(300, '2'));
  struct Case {
    std::string file;
    int exit_code;
    std::string said;
  };
  const Case cases[] = {
      {"mp", 1, "C:\\WORK\\MP.DAT: curve 2, line 10: Input for marginal probability is out of range"},
      {"mono", 1, "C:\\WORK\\MONO.DAT: curve 1, lines 7 to 9: Input for Shift and fractiles is not monotone"},
      {"flat", 1, "Input for Shift and fractiles is not monotone"},
      {"count", 1, "Input for number of curves is out of range"},
      {"neg", 1, "Input amounts leave no positive axis to plot"},
      {"huge", 1, "Input amounts differ too much in size to scale"},
      {"sig", 1, "is not a valid DORVAK data file"},
      {"lpt1.dat", 1, "LPT1.DAT: conflicts with a reserved DOS name"},
      {"num", 3, "Runtime error 106: invalid numeric format"},
      {"missing", 3, "C:\\WORK\\MISSING.DAT: Runtime error 2: file not found"},
  };
  for (const Case& c : cases) {
    const ProgramResult run = RunDv927({"--print", c.file}, {{"DVPRPORT", "PORT.PS"}});
    EXPECT_EQ(run.exit_code, c.exit_code) << c.file << ": " << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << c.file << ": " << run.err;
    EXPECT_EQ(run.err.rfind("dv927: ", 0), 0u) << run.err;
    EXPECT_FALSE(fs::exists(work_ / "PORT.PS")) << c.file;
    // --estimates reads with the same checks.
    EXPECT_EQ(RunDv927({"--estimates", c.file}).exit_code, c.exit_code) << c.file;
  }
}

TEST_F(BatchPrint, APrinterThatFailsGivesFour) {
  const ProgramResult unset = RunDv927({"--print", "TEST1"});
  EXPECT_EQ(unset.exit_code, 4);
  EXPECT_NE(unset.err.find("DVPRPORT"), std::string::npos) << unset.err;

  // LPT3 is meant as a port that is not there. On a machine that has one, the print could succeed
  // or reach a real printer.
  if (fs::exists("/dev/lp2") || fs::exists("/dev/usb/lp2"))
    GTEST_SKIP() << "this machine has a third printer port";
  const ProgramResult offline = RunDv927({"--print", "TEST1"}, {{"DVPRPORT", "LPT3"}});
  EXPECT_EQ(offline.exit_code, 4);
  EXPECT_NE(offline.err.find("LPT3 does not respond"), std::string::npos) << offline.err;

  const ProgramResult no_folder = RunDv927({"--print", "TEST1", "--output", work_ / "no/such/r.ps"});
  EXPECT_EQ(no_folder.exit_code, 4);
  EXPECT_NE(no_folder.err.find("no/such/r.ps"), std::string::npos) << no_folder.err;
}

// Every way the report or the estimates can fail to reach their place ends
// with 4 and a line that names the place, never with 0: a full disk or
// device, a PDF that Ghostscript cannot make.
TEST_F(BatchPrint, AnOutputThatCannotBeWrittenGivesFourAndNamesIt) {
  testing_support::SmallDisk disk;
  // Filling comes before the runs, so that their writes find no room. Mounting may be refused, and
  // then the cases that need this disk are passed over one by one while the others still run.
  if (disk.mounted()) disk.Fill();
  const std::string full_disk = disk.path().string();
  // Standard output on /dev/full, as `dv927 ... > /dev/full` has it.
  const std::vector<std::string> to_full_stdout = {"/bin/sh", "-c",
                                                   "exec \"$0\" \"$@\" > /dev/full", DV927_PATH};
  struct Case {
    std::string what;
    std::vector<std::string> args;  // after the program, or a whole command line
    std::string said;
    bool needs_small_disk = false;
  };
  const std::string missing = (work_ / "no/such").string();
  const Case cases[] = {
      {"report to /dev/full", {"--print", "TEST1", "--output", "/dev/full"}, "/dev/full"},
      {"report on a full disk", {"--print", "TEST1", "--output", full_disk + "/r.ps"},
       full_disk + "/r.ps", true},
      {"PDF in a missing folder", {"--print", "TEST1", "--output", missing + "/r.pdf"},
       missing + "/r.pdf"},
      {"PDF on a full disk", {"--print", "TEST2", "--output", full_disk + "/r.pdf"},
       full_disk + "/r.pdf", true},
      {"report on full standard output", {"--print", "TEST1", "--output", "-"}, "standard output"},
      {"text estimates on full standard output", {"--estimates", "TEST2"}, "standard output"},
      {"CSV points on full standard output",
       {"--estimates", "TEST2", "--format", "csv", "--points"}, "standard output"},
      {"JSON on full standard output", {"--estimates", "TEST2", "--format", "json"},
       "standard output"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needs_small_disk && !disk.mounted()) {
      std::cout << "[  SKIPPED ] " << c.what << ": " << disk.refusal() << "\n";
      continue;
    }
    ProgramResult run;
    // The expected text also picks the way to run: cases that must name standard output go through
    // the shell line above, the others through RunDv927. A new case with this text therefore gets
    // /dev/full without asking.
    if (c.said == "standard output") {
      std::vector<std::string> argv = to_full_stdout;
      argv.insert(argv.end(), c.args.begin(), c.args.end());
      run = testing_support::RunProgram({argv, work_, {{"HOME", home_.path().string()}}});
    } else {
      run = RunDv927(c.args);
    }
    EXPECT_EQ(run.exit_code, 4) << run.err;
    EXPECT_NE(run.err.find("dv927: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
  }
}

TEST_F(BatchPrint, AMalformedPrinterListIsNamedOnceAndThePrintGoesOn) {
  // The list has a colon where an equals sign belongs, as in LPT1=cups:Office. The port is a file,
  // so the print does not depend on the list and still ends with 0.
  const ProgramResult run = RunDv927({"--print", "TEST1"},
                                     {{"DVPRPORT", "OUT.PS"}, {"DORVAK_PRINTERS", "LPT1:cups:Office"}});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const std::string warning = "DORVAK_PRINTERS: ignored \"LPT1:cups:Office\"";
  EXPECT_NE(run.err.find(warning), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find(warning), run.err.rfind(warning));
  EXPECT_TRUE(home_.Read("WORK/OUT.PS").starts_with("%!PS-Adobe-1.0\r\n"));
}

// A report file written over the last one takes its place only when whole:
// on a full disk the previous report stays byte for byte.
TEST_F(BatchPrint, AFailedOutputFileKeepsThePreviousReport) {
  testing_support::SmallDisk disk;
  if (!disk.mounted()) GTEST_SKIP() << disk.refusal();
  const std::string previous = "%!PS-Adobe-1.0\r\n(the last report)\r\nshowpage\r\n";
  // The unnamed stream is closed at the end of this statement, so the old report is complete on
  // the disk before Fill takes the remaining room. The other order would leave no room for it.
  std::ofstream(disk.path() / "REPORT.PS", std::ios::binary) << previous;
  disk.Fill();
  const ProgramResult run = RunDv927({"--print", "TEST1", "--output", disk.path() / "REPORT.PS"});
  EXPECT_EQ(run.exit_code, 4) << run.err;
  EXPECT_NE(run.err.find("REPORT.PS"), std::string::npos) << run.err;
  std::ifstream kept(disk.path() / "REPORT.PS", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), previous);
}

// The same where the disk fails later than any full disk does: at the
// temporary file's write, its close (a quota, NFS) or its rename.
TEST_F(BatchPrint, AReportFileThatFailsOnTheWayKeepsThePreviousReport) {
  const std::string previous = "%!PS-Adobe-1.0\r\n(the last report)\r\nshowpage\r\n";
  // A fault names the system call, the files it applies to and the errno it gives. The three
  // stages matter because data accepted by write can still be lost at close, and a whole file
  // still needs the rename to take its place.
  const struct {
    const char* what;
    testing_support::IoFault fault;
  } cases[] = {
      {"write fails", {"write", testing_support::kTemporaryFiles, EIO}},
      {"close fails at the quota", {"close", testing_support::kTemporaryFiles, EDQUOT}},
      {"close fails", {"close", testing_support::kTemporaryFiles, EIO}},
      {"rename fails", {"rename", testing_support::kTemporaryFiles, EIO}},
  };
  const fs::path report = work_ / "REPORT.PS";
  // One file's report, and the report of a total.
  const std::vector<std::string> commands[] = {
      {"--print", "TEST1"}, {"--aggregate", "TEST1", "TEST2", "--xlabel=Barrels", "--print"}};
  for (const auto& command : commands) {
    for (const auto& c : cases) {
      SCOPED_TRACE(command[0] + std::string(": ") + c.what);
      std::ofstream(report, std::ios::binary) << previous;
      std::vector<std::string> args = command;
      args.insert(args.end(), {"--output", report.string()});
      const ProgramResult run = RunDv927(args, testing_support::FaultEnvironment(c.fault));
      EXPECT_EQ(run.exit_code, 4) << run.err;
      EXPECT_EQ(run.err, "dv927: " + report.string() + ": Runtime error 101: disk write error\n");
      EXPECT_EQ(home_.Read("WORK/REPORT.PS"), previous);
      // The folder must hold the samples and the report and nothing else: a temporary file left
      // behind would appear as a fourth name. A sample added to SampleHome would have to be added
      // to this set too.
      std::set<std::string> left;
      for (const auto& entry : fs::directory_iterator(work_)) left.insert(entry.path().filename());
      EXPECT_EQ(left, (std::set<std::string>{"REPORT.PS", "TEST1.DAT", "TEST2.DAT"}));
    }
  }
}

TEST_F(BatchPrint, DoesNotWriteTheReportOverItsDataFile) {
  const std::string before = home_.Read("WORK/TEST1.DAT");
  // The data file is named in two ways, test1 and its full host path, so a comparison of the texts
  // would miss the match. Code 2 marks a wrong command line, and the data must be unchanged.
  const ProgramResult run = RunDv927({"--print", "test1", "--output", work_ / "TEST1.DAT"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("is the data file itself"), std::string::npos) << run.err;
  EXPECT_EQ(home_.Read("WORK/TEST1.DAT"), before);
}

TEST_F(BatchPrint, APdfPathGivesATwoPagePdf) {
  const fs::path pdf = work_ / "report 100%.pdf";  // a blank and a % on the way to gs
  const ProgramResult run = RunDv927({"--print", "TEST2", "--output", pdf});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(home_.Read("WORK/report 100%.pdf").substr(0, 5), "%PDF-");
  fs::copy_file(pdf, work_ / "plain.pdf");  // the renderer's page names take no %
  const auto rendered = report_test::RunGhostscript(work_ / "plain.pdf");
  EXPECT_EQ(rendered.exit_code, 0) << rendered.output;
  EXPECT_EQ(rendered.pages, 2);

  const ProgramResult no_gs =
      RunDv927({"--print", "TEST2", "--output", work_ / "x.pdf"}, {{"PATH", "/nonexistent"}});
  // With no existing folder on PATH, gs cannot be found. This counts as a failed output, and no
  // half-made x.pdf may stay.
  EXPECT_EQ(no_gs.exit_code, 4);
  EXPECT_NE(no_gs.err.find("Ghostscript"), std::string::npos) << no_gs.err;
  EXPECT_FALSE(fs::exists(work_ / "x.pdf"));
}

TEST_F(BatchPrint, HelpVersionAndUsageNeedNoTerminal) {
  // Both programs must answer alike. The expected texts are built from the program's file name, so
  // renaming a binary changes what is expected here.
  for (const char* program : {DV927_PATH, DVINSTALL_PATH}) {
    const std::string name = fs::path(program).filename();
    const auto help = testing_support::RunProgram({{program, "--help"}, work_, {}});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_EQ(help.out.rfind("Usage: " + name, 0), 0u) << help.out;
    const auto version = testing_support::RunProgram({{program, "--version"}, work_, {}});
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out, name + " (DORVAK) 92.7\n");
    const auto wrong = testing_support::RunProgram({{program, "--frobnicate"}, work_, {}});
    EXPECT_EQ(wrong.exit_code, 2);
    EXPECT_EQ(wrong.out, "");
    EXPECT_EQ(wrong.err, name + ": unknown option '--frobnicate'; try '" + name + " --help'\n");
  }
}

// The estimates against the report's own value texts: the text table shows
// them as they stand, CSV and JSON give the full values they come from.
class BatchEstimates : public BatchPrint {
 protected:
  BatchEstimates() {
    // Amounts in millions, a curve with MP below 1 (no unconditional mode).
    WriteData("SCALED.DAT",
              "DORVAK92.7\nBig\nSub\nbarrels\n2\n0.8\n0\n1200000\n2500000\n"
              "1\n100000\n300000\n900000\n");
  }

  // The check is EXPECT and not ASSERT, because a fatal check of GoogleTest returns without a
  // value and does not compile in a function that returns one. After a failed run the map may be
  // empty, and at() in the callers then throws.
  std::map<std::string, std::string> Report(const std::string& name) const {
    const ProgramResult run = RunDv927({"--print", name, "--output", "-"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return ReportValues(run.out);
  }
};

// Report name -> estimate name, for curve n.
std::map<std::string, std::string> EstimateNames(int n) {
  // A curve has 6 inputs and, for two sides, 3 + 1 + 7 names: 6 + 22 = 28, the value columns of
  // the CSV without the points. For n = 1, CF95val1 leads to F95 and CondF95val1 to CondF95. The
  // letter case of val and Val must match the report, as the lookup is exact.
  const std::string k = std::to_string(n);
  std::map<std::string, std::string> names = {{"MPval" + k, "MP"},    {"Shiftval" + k, "Shift"},
                                              {"CF95val" + k, "F95"}, {"CF05val" + k, "F05"},
                                              {"MuVal" + k, "Mu"},    {"SigmaVal" + k, "Sigma"}};
  for (const std::string side : {"Cond", "Uncond"}) {
    for (const std::string what : {"Mean", "Median", "Mode"})
      names[side + what + "Val" + k] = side + what;
    names[side + "SDval" + k] = side + "SD";
    for (const std::string f : {"F95", "F90", "F75", "F50", "F25", "F10", "F05"})
      names[side + f + "val" + k] = side + f;
  }
  return names;
}

// The report's text for a full value; "--------" stands for no value.
std::string AsReportShows(const std::string& full) {
  // An empty CSV field is a missing value, such as a mode that does not exist. FormatValue
  // shortens the full number to the report's form, so the comparison is made on texts and needs no
  // tolerance.
  return full.empty() ? "--------" : dorvak::FormatValue(std::stod(full));
}

TEST_F(BatchEstimates, CsvAgreesWithTheReport) {
  for (const std::string name : {"TEST1", "TEST2", "SCALED"}) {
    const auto report = Report(name);
    const ProgramResult run = RunDv927({"--estimates", name, "--format", "csv", "--points"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    std::istringstream csv(run.out);
    std::string header_line;
    std::getline(csv, header_line);
    std::vector<std::string> header;
    std::istringstream header_fields(header_line);
    for (std::string field; std::getline(header_fields, field, ',');) header.push_back(field);
    // That is 172 columns: four that come before the inputs, six inputs, 22 estimates and two
    // numbers for each of the 70 points.
    ASSERT_EQ(header.size(), 4u + 6u + 22u + 140u) << header_line;

    int rows = 0;
    for (std::string row; std::getline(csv, row);) {
      ++rows;
      std::vector<std::string> fields;
      std::istringstream row_fields(row);
      for (std::string field; std::getline(row_fields, field, ',');) fields.push_back(field);
      // getline gives no field after a final comma: "a,b," yields two instead of three. Adding the
      // empty one keeps a row whose last value is missing as long as the header.
      if (row.back() == ',') fields.emplace_back();
      ASSERT_EQ(fields.size(), header.size()) << row;
      std::map<std::string, std::string> by_name;
      for (std::size_t i = 0; i < header.size(); ++i) by_name[header[i]] = fields[i];
      EXPECT_EQ(by_name["curve"], std::to_string(rows));
      EXPECT_EQ(by_name["scale"], name == "SCALED" ? "MILLION" : "");
      // by_name[] yields an empty text for an unknown column, which then reads as "--------",
      // whereas at() throws if the report lacks the name.
      for (const auto& [in_report, estimate] : EstimateNames(rows))
        EXPECT_EQ(AsReportShows(by_name[estimate]), report.at(in_report))
            << name << " " << in_report;
    }
    EXPECT_EQ(rows, name == "TEST1" ? 1 : 2) << run.out;
  }
}

// A name outside ASCII is code page 437 inside the program; every table
// gives it in UTF-8, as scripts read it.
TEST_F(BatchEstimates, ANameOutsideAsciiIsUtf8InEveryTable) {
  std::filesystem::copy_file(work_ / "TEST1.DAT", work_ / "caf\xc3\xa9.DAT");
  const std::string name = "C:\\WORK\\caf\xc3\xa9.DAT";
  const std::string in_json = "\"C:\\\\WORK\\\\caf\xc3\xa9.DAT\"";
  const struct {
    std::vector<std::string> args;
    std::string shown;
  } runs[] = {
      {{"--estimates", "caf\xc3\xa9.DAT", "--format", "csv"}, name + ","},
      {{"--estimates", "caf\xc3\xa9.DAT"}, "Data file  " + name + "\n"},
      {{"--estimates", "caf\xc3\xa9.DAT", "--format", "json"}, in_json},
      {{"--aggregate", "caf\xc3\xa9.DAT", "TEST1", "--format", "csv"}, "file," + name + ","},
      {{"--aggregate", "caf\xc3\xa9.DAT", "TEST1"}, "  " + name + "\n"},
  };
  for (const auto& r : runs) {
    const ProgramResult run = RunDv927(r.args, {{"LC_ALL", "C.UTF-8"}});
    SCOPED_TRACE(r.args.front() + " " + r.args.back());
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.out.find(r.shown), std::string::npos) << run.out;
  }
}

TEST_F(BatchEstimates, JsonAgreesWithTheReport) {
  for (const std::string name : {"TEST2", "SCALED"}) {
    const auto report = Report(name);
    const ProgramResult run = RunDv927({"--estimates", name, "--format", "json", "--points"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["scale"], name == "SCALED" ? "MILLION" : "");
    EXPECT_EQ(json["file"], "C:\\WORK\\" + name + ".DAT");
    EXPECT_EQ(testing_support::JsonLayoutFault(run.out), "");
    // Each curve's sides and points on lines of their own, under the curve.
    for (const std::string& line : testing_support::Lines(run.out)) {
      if (line.find("\"conditional\"") != std::string::npos ||
          line.find("\"unconditional\"") != std::string::npos ||
          line.find("\"points\"") != std::string::npos) {
        EXPECT_EQ(line.find_first_not_of(' '), 3u) << line;
      }
    }
    // Printable text stays as it is, for people reading the JSON too.
    EXPECT_NE(run.out.find("\"C:\\\\WORK\\\\" + name + ".DAT\""), std::string::npos) << run.out;
    ASSERT_EQ(json["curves"].size(), 2u);
    for (int n = 1; n <= 2; ++n) {
      const auto& curve = json["curves"][static_cast<std::size_t>(n - 1)];
      const auto shows = [](const nlohmann::json& value) {
        return value.is_null() ? std::string("--------") : dorvak::FormatValue(value.get<double>());
      };
      const std::string k = std::to_string(n);
      for (const std::string input : {"MP", "Shift", "Mu", "Sigma"})
        EXPECT_EQ(shows(curve[input]),
                  report.at(input + (input == "MP" || input == "Shift" ? "val" : "Val") + k));
      EXPECT_EQ(shows(curve["F95"]), report.at("CF95val" + k));
      for (const std::string side : {"Cond", "Uncond"}) {
        const auto& values = curve[side == "Cond" ? "conditional" : "unconditional"];
        EXPECT_EQ(shows(values["mean"]), report.at(side + "MeanVal" + k));
        EXPECT_EQ(shows(values["median"]), report.at(side + "MedianVal" + k));
        EXPECT_EQ(shows(values["mode"]), report.at(side + "ModeVal" + k)) << name << side << k;
        EXPECT_EQ(shows(values["sd"]), report.at(side + "SDval" + k));
        for (const std::string f : {"F95", "F90", "F75", "F50", "F25", "F10", "F05"})
          EXPECT_EQ(shows(values["fractiles"][f]), report.at(side + f + "val" + k));
      }
      const auto& points = curve["points"];
      ASSERT_GT(points.size(), 60u);
      ASSERT_LE(points.size(), 70u);
      EXPECT_LT(points.front()["x"].get<double>(), points.back()["x"].get<double>());
    }
  }
}

TEST_F(BatchEstimates, TextShowsTheReportsTexts) {
  const auto report = Report("SCALED");
  const ProgramResult run = RunDv927({"--estimates", "SCALED"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("Amounts    in MILLION\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("X axis     MILLION BARRELS\n"), std::string::npos) << run.out;
  // Row "Mean" of curve 1: conditional then unconditional.
  const std::regex mean_row(R"(\n  Mean +(\S+) +(\S+)\n)");
  std::smatch row;
  ASSERT_TRUE(std::regex_search(run.out, row, mean_row)) << run.out;
  EXPECT_EQ(row[1], report.at("CondMeanVal1"));
  EXPECT_EQ(row[2], report.at("UncondMeanVal1"));
  const std::regex mode_row(R"(\n  Mode +(\S+) +(\S+)\n)");
  ASSERT_TRUE(std::regex_search(run.out, row, mode_row)) << run.out;
  EXPECT_EQ(row[2], "--------");
  // The word Point belongs to the table of points, which must be left out unless --points asks for
  // it.
  EXPECT_EQ(run.out.find("Point"), std::string::npos);
  EXPECT_NE(RunDv927({"--estimates", "SCALED", "--points"}).out.find("Point"), std::string::npos);
}

}  // namespace
