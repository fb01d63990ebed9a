// A report or an image that dv927 writes takes the old file's place only
// when it is whole: on a full disk, or when Ghostscript gives up or leaves
// a cut PDF, the old file stays byte for byte, nothing of the run's own is
// left beside it, and the run ends with 4 and one line of ours.
#include <gtest/gtest.h>

#include <cerrno>      // for EIO, EDQUOT
#include <filesystem>  // for path, directory_iterator, permissions
#include <fstream>     // for ofstream
#include <iostream>    // for cout
#include <set>         // for set
#include <string>      // for string
#include <vector>      // for vector

#include "tests/support/io_fault.h"
#include "tests/support/program_run.h"
#include "tests/support/sample_home.h"
#include "tests/support/small_disk.h"
#include "tests/support/test_pc.h"
#include "tests/support/text_lines.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Lines;
using testing_support::ProgramResult;

const std::string kOldBytes = "the old file, which must stay as it is\n";

std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The one line a failed output gives: ours, naming the file, and nothing
// that says the output went there.
void ExpectOneLineOfOurs(const ProgramResult& run, const std::string& path) {
  EXPECT_EQ(run.exit_code, 4) << run.err;
  const auto lines = Lines(run.err);
  ASSERT_EQ(lines.size(), 1u) << run.err;
  EXPECT_EQ(lines[0].rfind("dv927: " + path + ": ", 0), 0u) << run.err;
  EXPECT_EQ(run.err.find("went to"), std::string::npos) << run.err;
}

class WholeOutput : public testing::Test, protected testing_support::SampleHome {
 protected:
  // The commands that write a file to path: one file's report, the total's.
  static std::vector<std::vector<std::string>> ReportCommands(const std::string& path) {
    return {{"--print", "TEST2", "--output", path},
            {"--aggregate", "TEST1", "TEST2", "--xlabel=Barrels", "--print", "--output", path}};
  }
  static std::vector<std::vector<std::string>> GraphCommands(const std::string& path) {
    return {{"--graph", path, "TEST2"},
            {"--aggregate", "TEST1", "TEST2", "--xlabel=Barrels", "--graph", path}};
  }
};

TEST_F(WholeOutput, APdfReportOnAFullDiskKeepsTheOldFile) {
  testing_support::SmallDisk disk;
  if (!disk.mounted()) GTEST_SKIP() << disk.refusal();
  const fs::path old = disk.path() / "r.pdf";
  std::ofstream(old, std::ios::binary) << kOldBytes;
  disk.Fill();
  for (const auto& args : ReportCommands(old.string())) {
    SCOPED_TRACE(args[0]);
    const ProgramResult run = RunDv927(args);
    ExpectOneLineOfOurs(run, old.string());
    EXPECT_EQ(ReadAll(old), kOldBytes);
    EXPECT_EQ(Entries(disk.path()), (std::set<std::string>{".filler", "r.pdf"}));
  }

  // The disk full is the one Ghostscript works on: TMPDIR's.
  const fs::path beside = work_ / "r.pdf";
  for (const auto& args : ReportCommands(beside.string())) {
    SCOPED_TRACE(args[0] + " with TMPDIR full");
    std::ofstream(beside, std::ios::binary) << kOldBytes;
    const ProgramResult run = RunDv927(args, {{"TMPDIR", disk.path().string()}});
    ExpectOneLineOfOurs(run, beside.string());
    EXPECT_NE(run.err.find("set TMPDIR to a folder that has"), std::string::npos) << run.err;
    EXPECT_EQ(ReadAll(beside), kOldBytes);
    EXPECT_EQ(Entries(disk.path()), (std::set<std::string>{".filler", "r.pdf"}));
  }
}

// Ghostscript stands in for itself here: a gs that ends well with a cut
// PDF, or with none, or fails with its own lines, or is killed.
TEST_F(WholeOutput, AGhostscriptThatFailsOrCutsThePdfKeepsTheOldFile) {
  const struct {
    const char* what;
    const char* does;  // shell, with $out the PDF it is to write
  } cases[] = {
      {"cut at a block", "head -c 4096 \"$DORVAK_TEST_PDF\" > \"$out\"; exit 0"},
      {"ends before its last %%EOF", "head -c -7 \"$DORVAK_TEST_PDF\" > \"$out\"; exit 0"},
      {"writes nothing", ": > \"$out\"; exit 0"},
      {"writes no file", "exit 0"},
      {"fails with its own lines",
       "echo 'GPL Ghostscript 10.00.0: Unrecoverable error, exit code 1'; "
       "echo 'Error: /ioerror in --showpage--' >&2; echo 'Operand stack:' >&2; exit 1"},
      {"writes a whole PDF but fails", "cp \"$DORVAK_TEST_PDF\" \"$out\"; exit 1"},
      {"is killed", "kill -9 $$"},
  };
  // A whole PDF of the report, for the stand-in to cut.
  const fs::path whole = work_ / "whole.pdf";
  ASSERT_EQ(RunDv927({"--print", "TEST2", "--output", whole.string()}).exit_code, 0);
  const std::string whole_bytes = ReadAll(whole);
  ASSERT_EQ(whole_bytes.substr(whole_bytes.size() - 6), "%%EOF\n");

  const testing_support::TempFolder bin;
  const testing_support::TempFolder tmp;
  const fs::path old = work_ / "r.pdf";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bin.Write("gs",
              std::string("#!/bin/sh\nfor a; do case $a in -sOutputFile=*) out=${a#-sOutputFile=};; "
                          "esac; done\n") +
                  c.does + "\n");
    fs::permissions(bin.path() / "gs", fs::perms::owner_all);
    for (const auto& args : ReportCommands(old.string())) {
      SCOPED_TRACE(args[0]);
      std::ofstream(old, std::ios::binary) << kOldBytes;
      const ProgramResult run =
          RunDv927(args, {{"PATH", bin.path().string() + ":/usr/bin:/bin"},
                          {"TMPDIR", tmp.path().string()},
                          {"DORVAK_TEST_PDF", whole.string()}});
      ExpectOneLineOfOurs(run, old.string());
      EXPECT_NE(run.err.find("Ghostscript"), std::string::npos) << run.err;
      EXPECT_EQ(run.err.find("Operand stack"), std::string::npos) << run.err;
      EXPECT_EQ(ReadAll(old), kOldBytes);
      EXPECT_TRUE(Entries(tmp.path()).empty());  // Ghostscript's folder is gone too
    }
  }
}

TEST_F(WholeOutput, AnImageOnAFullDiskKeepsTheOldImageAndLeavesNoNewOne) {
  testing_support::SmallDisk disk;
  if (!disk.mounted()) GTEST_SKIP() << disk.refusal();
  for (const std::string name : {"g.png", "g.svg", "g.pdf"})
    std::ofstream(disk.path() / ("old-" + name), std::ios::binary) << kOldBytes;
  disk.Fill();
  for (const std::string name : {"g.png", "g.svg", "g.pdf"}) {
    for (const bool replacing : {true, false}) {
      const fs::path path = disk.path() / ((replacing ? "old-" : "") + name);
      for (const auto& args : GraphCommands(path.string())) {
        SCOPED_TRACE(path.string() + " " + args.back());
        const ProgramResult run = RunDv927(args);
        ExpectOneLineOfOurs(run, path.string());
        if (replacing) {
          EXPECT_EQ(ReadAll(path), kOldBytes);
        }
        EXPECT_EQ(Entries(disk.path()), (std::set<std::string>{".filler", "old-g.png",
                                                               "old-g.svg", "old-g.pdf"}));
      }
    }
  }
}

// Where the disk fails later than a full one does: the image's write, its
// close (a quota, NFS) or its rename.
TEST_F(WholeOutput, AnImageThatFailsOnTheWayKeepsTheOldImage) {
  const struct {
    const char* what;
    testing_support::IoFault fault;
  } cases[] = {
      {"write fails", {"write", testing_support::kTemporaryFiles, EIO}},
      {"close fails at the quota", {"close", testing_support::kTemporaryFiles, EDQUOT}},
      {"rename fails", {"rename", testing_support::kTemporaryFiles, EIO}},
  };
  const fs::path image = work_ / "g.svg";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(image, std::ios::binary) << kOldBytes;
    const ProgramResult run =
        RunDv927({"--graph", image.string(), "TEST2"}, testing_support::FaultEnvironment(c.fault));
    ExpectOneLineOfOurs(run, image.string());
    EXPECT_EQ(ReadAll(image), kOldBytes);
    EXPECT_EQ(Entries(work_), (std::set<std::string>{"TEST1.DAT", "TEST2.DAT", "g.svg"}));
  }
}

// The guide's `--print *.DAT --output 'reports/' [--pdf]` in a folder
// without reports/: it is made, with the folders above it, and each report
// says where it went and nothing else is said.
TEST_F(WholeOutput, AReportFolderNamedWithASlashIsMadeWhenMissing) {
  for (const bool pdf : {false, true}) {
    SCOPED_TRACE(pdf ? "PDF" : "PostScript");
    const std::string folder = pdf ? "pdf/reports/" : "reports/";
    std::vector<std::string> args = {"--print", "TEST1.DAT", "TEST2.DAT", "--output", folder};
    if (pdf) args.push_back("--pdf");
    const ProgramResult run = RunDv927(args);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const std::string extension = pdf ? ".pdf" : ".ps";
    EXPECT_EQ(Entries(work_ / folder),
              (std::set<std::string>{"TEST1" + extension, "TEST2" + extension}));
    const auto lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 2u) << run.err;
    for (const auto& line : lines) EXPECT_NE(line.find(": the report went to " + folder), std::string::npos) << line;
  }

  // A file in the way is one line, and no report.
  std::ofstream(work_ / "taken", std::ios::binary) << kOldBytes;
  const ProgramResult blocked = RunDv927({"--print", "TEST1.DAT", "--output", "taken/reports/"});
  EXPECT_EQ(blocked.exit_code, 4);
  const auto lines = Lines(blocked.err);
  ASSERT_EQ(lines.size(), 1u) << blocked.err;
  EXPECT_EQ(lines[0].rfind("dv927: --output taken/reports/: the folder cannot be made", 0), 0u)
      << blocked.err;
  EXPECT_EQ(ReadAll(work_ / "taken"), kOldBytes);
}

}  // namespace
