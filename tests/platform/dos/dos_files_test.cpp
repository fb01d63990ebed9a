#include "platform/dos/dos_files.h"

#include <gtest/gtest.h>
#include <fcntl.h>         // for open
#include <stdlib.h>        // for posix_openpt
#include <sys/resource.h>  // for setrlimit
#include <sys/stat.h>      // for mkfifo
#include <sys/wait.h>      // for waitpid
#include <termios.h>       // for tcgetattr
#include <unistd.h>        // for fork

#include <chrono>      // for minutes
#include <climits>     // for PATH_MAX
#include <csignal>     // for signal, kill
#include <cstdlib>     // for system
#include <filesystem>  // for permissions, exists
#include <string>      // for string
#include <tuple>       // for tuple

#include "platform/dos/dos_file_impl.h"
#include "platform/dos/dos_host.h"
#include "platform/host/environment.h"
#include "tests/support/test_pc.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

// Drive C: is <temp>/c with current directory C:\WORK, drive A: is <temp>/a;
// D: points at a folder that does not exist, E: at nothing.
class DosFilesTest : public ::testing::Test {
 protected:
  DosFilesTest()
      : files_({{'C', (temp_.path() / "c").string()},
                {'A', (temp_.path() / "a").string()},
                {'D', (temp_.path() / "gone").string()},
                {'E', ""}},
               'C', "\\WORK") {
    fs::create_directories(temp_.path() / "c" / "WORK" / "Sub");
    fs::create_directories(temp_.path() / "a");
  }

  std::string Host(const std::string& relative) const { return (temp_.path() / relative).string(); }
  std::string Read(const std::string& relative) const { return temp_.Read(relative); }
  void MakeReadOnly(const std::string& relative) const {
    fs::permissions(temp_.path() / relative,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }

  TempFolder temp_;
  DosFileSystem files_;
};

TEST_F(DosFilesTest, ResolvesDosNamesToHostPaths) {
  temp_.Write("c/WORK/Data.dat", "x");
  temp_.Write("c/WORK/Report.txt", "x");
  temp_.Write("c/WORK/REPORT.TXT", "x");
  temp_.Write("c/TOP.DAT", "x");
  temp_.Write("c/WORK/A?B.DAT", "x");  // the host takes a name DOS refuses
  struct Case {
    const char* dos_name;
    const char* host;  // below the temporary folder; empty when an error is expected
    DosError error;
  };
  const Case cases[] = {
      {"C:\\WORK\\DATA.DAT", "c/WORK/Data.dat", DosError::kNone},  // matched ignoring case
      {"data.dat", "c/WORK/Data.dat", DosError::kNone},             // current directory
      {"c:data.DAT", "c/WORK/Data.dat", DosError::kNone},           // drive's current directory
      {"Report.txt", "c/WORK/Report.txt", DosError::kNone},         // exact match first
      {"REPORT.TXT", "c/WORK/REPORT.TXT", DosError::kNone},
      {"NewFile.Dat", "c/WORK/NewFile.Dat", DosError::kNone},       // new name kept as given
      {"\\work\\sub\\x.dat", "c/WORK/Sub/x.dat", DosError::kNone},  // from the root
      {"/WORK/SUB/X.DAT", "c/WORK/Sub/X.DAT", DosError::kNone},     // "/" as separator
      {"C:\\", "c", DosError::kNone},
      {"..\\top.dat", "c/TOP.DAT", DosError::kNone},
      {"SUB\\..\\Data.Dat", "c/WORK/Data.dat", DosError::kNone},
      {"A:TEST.DAT", "a/TEST.DAT", DosError::kNone},  // other drive: its root
      {"a:\\test.dat", "a/test.dat", DosError::kNone},
      {"B:X.DAT", "", DosError::kDriveNotReady},      // unmapped
      {"D:\\X.DAT", "", DosError::kDriveNotReady},    // folder missing
      {"E:X.DAT", "", DosError::kDriveNotReady},      // mapped to nothing
      {"C:\\MISSING\\X.DAT", "", DosError::kPathNotFound},
      {"C:\\WORK\\DATA.DAT\\X", "", DosError::kPathNotFound},  // a file is no folder
      {"C:\\..\\X.DAT", "", DosError::kPathNotFound},          // never above the root
      {"..\\..\\X.DAT", "", DosError::kPathNotFound},
      {"A:\\..\\c\\TOP.DAT", "", DosError::kPathNotFound},
      {"AB:X.DAT", "", DosError::kPathNotFound},
      {"A?B.DAT", "", DosError::kPathNotFound},
      {"D:\\A?B.DAT", "", DosError::kDriveNotReady},  // the drive is told first
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dos_name);
    const auto host = files_.HostPath(c.dos_name);
    EXPECT_EQ(host.error(), c.error);
    if (host) {
      EXPECT_EQ(fs::path(*host).lexically_normal(), fs::path(Host(c.host)).lexically_normal());
    }
  }
}

TEST(DosDeviceNames, AreReservedWhateverSurroundsThem) {
  const std::pair<const char*, bool> cases[] = {
      {"con", true},         {"Lpt1.dat", true},  {"C:\\ANY\\PRN.XYZ", true}, {"nul", true},
      {"COM4", true},        {"\\X\\aux", true},  {"C:/dir/Lpt3.txt", true},  {"A:CON", true},
      {"CON1", false},       {"COM5", false},     {"LPT4", false},           {"CONX.DAT", false},
      {"C:\\CON\\X", false}, {"MYDATA.DAT", false},
  };
  for (const auto& [name, device] : cases)
    EXPECT_EQ(DosFileSystem::IsReservedDevice(name), device) << name;
}

TEST(DosDeviceNames, MapToTheHostsDevices) {
  using Paths = std::vector<std::string>;
  const std::pair<const char*, Paths> cases[] = {
      {"LPT1", {"/dev/usb/lp0", "/dev/lp0"}}, {"LPT2", {"/dev/usb/lp1", "/dev/lp1"}},
      {"LPT3", {"/dev/usb/lp2", "/dev/lp2"}}, {"COM1", {"/dev/ttyS0"}},
      {"COM2", {"/dev/ttyS1"}},               {"COM3", {"/dev/ttyS2"}},
      {"COM4", {"/dev/ttyS3"}},               {"CON", {"/dev/tty"}},
  };
  for (const auto& [device, paths] : cases)
    EXPECT_EQ(DosFileSystem::BuiltInDevicePaths(device), paths) << device;
}

TEST(DosCurrentDirectory, FollowsTheHostWorkingDirectory) {
  MapEnvironment environment;
  environment.Set("HOME", "/home/u/");
  struct Case {
    const char* working;
    const char* current;
  };
  const Case cases[] = {
      {"/home/u", "C:\\"},
      {"/home/u/Work/Sub", "C:\\Work\\Sub"},
      {"/home/user2", "Z:\\home\\user2"},
      {"/srv/Data", "Z:\\srv\\Data"},
      {"/", "Z:\\"},
      // Up to 47 characters the path stays; a longer one is a free drive.
      {"/srv/a23456789b123456789c123456789d1234567890", "Z:\\srv\\a23456789b123456789c123456789d1234567890"},
      {"/srv/a23456789b123456789c123456789d1234567890x", "D:\\"},
      // A folder name code page 437 cannot spell, or one a DOS name cannot
      // hold, is a free drive too: its stand-ins would name nothing.
      {"/srv/\xd0\x94\xd0\xbe\xd0\xba", "D:\\"},      // Cyrillic
      {"/home/u/\xe6\x96\x87\xe6\x9b\xb8", "D:\\"},   // CJK
      {"/srv/\xce\xa9\xce\xbb", "D:\\"},              // Greek
      {"/srv/bad\xff\xfe", "D:\\"},                     // not UTF-8
      {"/srv/back\\slash", "D:\\"},
      {"/srv/esc\x1b]2;x\x07", "D:\\"},
      {"/srv/what?", "D:\\"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DosFileSystem::FromHost(environment, c.working).CurrentDirectory(), c.current)
        << c.working;
  environment.Set("DORVAK_DRIVES", "D=/srv/dist");
  const std::string long_folder = "/home/u/" + std::string(45, 'w');
  const auto files = DosFileSystem::FromHost(environment, long_folder);
  EXPECT_EQ(files.CurrentDirectory(), "E:\\");
  EXPECT_EQ(files.Drives().at('E'), long_folder);
  EXPECT_EQ(files.Drives().at('D'), "/srv/dist");
  EXPECT_EQ(DosFileSystem({}, 'c', "\\").CurrentDirectory(), "C:\\");
  EXPECT_EQ(DosFileSystem({}, 'C', "\\WORK").CurrentDirectory(), "C:\\WORK");
}

// A start folder whose path is longer than the host takes (PATH_MAX): its
// files are read, saved and named as they are in any other folder.
TEST(DosCurrentDirectory, AStartFolderTooLongForTheHostWorks) {
  testing_support::TempFolder temp;
  const int back = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(back, 0);
  ASSERT_EQ(::chdir(temp.path().c_str()), 0);
  const std::string part(200, 'd');
  std::string deep = temp.path().string();
  while (deep.size() <= PATH_MAX) {
    ASSERT_EQ(::mkdir(part.c_str(), 0700), 0);
    ASSERT_EQ(::chdir(part.c_str()), 0);
    deep += "/" + part;
  }
  {
    const int fd = ::open("TEST1.DAT", O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "DORVAK92.7\r\n", 12), 12);
    ::close(fd);
  }
  MapEnvironment environment;
  environment.Set("HOME", temp.path().string());
  {
    DosFileSystem files = DosFileSystem::FromEnvironment(environment);
    EXPECT_EQ(files.CurrentDirectory(), "D:\\");
    auto read = files.OpenRead("test1.dat");
    ASSERT_TRUE(read) << Code(read.error());
    EXPECT_EQ(*read->ReadAll(), "DORVAK92.7\r\n");
    EXPECT_EQ(files.ReplaceFile("TEST1.DAT", "saved\r\n"), DosError::kNone);
    auto saved = files.OpenRead("D:\\TEST1.DAT");
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved->ReadAll(), "saved\r\n");
    const auto report = files.HostPath("REPORT.PS");
    ASSERT_TRUE(report);
    EXPECT_EQ(files.ShownHostPath(*report), deep + "/REPORT.PS");
  }
  ASSERT_EQ(::fchdir(back), 0);
  ::close(back);
  // The tree is deeper than a path can name: rm walks it by descriptors.
  EXPECT_EQ(std::system(("rm -rf '" + (temp.path() / part).string() + "'").c_str()), 0);
}

TEST(DosDrives, ComeFromHomeRootAndTheDriveList) {
  MapEnvironment environment;
  environment.Set("HOME", "/home/u");
  environment.Set("DORVAK_DRIVES", "A=/media/floppy;d=/srv/dist;bogus;1=/x;;C=");
  const auto files = DosFileSystem::FromHost(environment, "/tmp", "/opt/dist");
  const DosFileSystem::DriveMap expected = {
      {'A', "/media/floppy"}, {'C', ""}, {'D', "/srv/dist"}, {'Z', "/"}};
  EXPECT_EQ(files.Drives(), expected);

  environment.Unset("DORVAK_DRIVES");
  const auto installer = DosFileSystem::FromHost(environment, "/tmp", "/opt/dist");
  EXPECT_EQ(installer.Drives().at('A'), "/opt/dist");
  EXPECT_EQ(installer.Drives().at('C'), "/home/u");
}

TEST_F(DosFilesTest, FileWritesAreBufferedUntilClose) {
  auto file = files_.Create("Out.txt");
  ASSERT_TRUE(file) << Code(file.error());
  EXPECT_FALSE(file->IsDevice());
  EXPECT_EQ(file->WriteLine("first"), DosError::kNone);
  EXPECT_EQ(Read("c/WORK/Out.txt"), "");  // still in the buffer
  EXPECT_EQ(file->Write(std::string(40000, 'x')), DosError::kNone);
  EXPECT_GE(Read("c/WORK/Out.txt").size(), 40000U);  // a full buffer goes out
  EXPECT_EQ(file->Write("end"), DosError::kNone);
  EXPECT_EQ(file->Close(), DosError::kNone);
  EXPECT_EQ(Read("c/WORK/Out.txt"), "first\r\n" + std::string(40000, 'x') + "end");
  EXPECT_EQ(file->Close(), DosError::kFileNotOpen);

  auto again = files_.Create("OUT.TXT");  // truncates the same file
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Close(), DosError::kNone);
  EXPECT_EQ(Read("c/WORK/Out.txt"), "");
}

TEST_F(DosFilesTest, CreateNewLeavesAnExistingFileAloneAndUnreadableFilesAreRefused) {
  temp_.Write("c/WORK/KEEP.DAT", "precious");
  fs::permissions(temp_.path() / "c/WORK/KEEP.DAT", fs::perms::owner_write);  // 0200
  EXPECT_EQ(files_.OpenRead("KEEP.DAT").error(), DosError::kAccessDenied);
  EXPECT_EQ(files_.CreateNew("KEEP.DAT").error(), DosError::kAccessDenied);
  EXPECT_EQ(files_.CreateNew("SUB").error(), DosError::kAccessDenied);
  EXPECT_EQ(files_.CreateNew("PRN").error(), DosError::kAccessDenied);
  fs::permissions(temp_.path() / "c/WORK/KEEP.DAT", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Read("c/WORK/KEEP.DAT"), "precious");
  auto fresh = files_.CreateNew("NEW.DAT");
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->Close(), DosError::kNone);
  EXPECT_TRUE(fs::exists(temp_.path() / "c/WORK/NEW.DAT"));
}

TEST_F(DosFilesTest, ABlockReadIsFullUntilTheEndEvenWhenTheHostHandsOverPieces) {
  // A pipe delivers what its writer wrote so far: the read must wait for the
  // rest of the block, or a copy loop would take a short block for the end.
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const pid_t writer = fork();
  if (writer == 0) {
    close(ends[0]);
    for (int piece = 0; piece < 3; ++piece) {
      if (write(ends[1], "abcd", 4) != 4) _exit(1);
      usleep(20000);
    }
    _exit(0);
  }
  close(ends[1]);
  DosFile file(DosFile::Impl::ForFile(dos_host::UniqueFd(ends[0]), true, false, false));
  std::uint8_t block[10];
  EXPECT_EQ(file.Read(block).value(), 10U);
  EXPECT_EQ(file.Read(block).value(), 2U);
  EXPECT_EQ(file.Read(block).value(), 0U);
  waitpid(writer, nullptr, 0);
}

// A named pipe would block the open for ever and a terminal would hand over
// the user's keys: neither is a file.
// One file system object resolves many names in a batch run: what the host
// holds is looked at anew each time.
TEST_F(DosFilesTest, FoldersMadeRemovedOrRenamedBetweenLooksAreSeen) {
  EXPECT_EQ(files_.OpenRead("NEW\\X.DAT").error(), DosError::kPathNotFound);
  temp_.Write("c/WORK/new/X.DAT", "one");
  auto first = files_.OpenRead("NEW\\X.DAT");
  ASSERT_TRUE(first);
  EXPECT_EQ(*first->ReadAll(), "one");
  fs::rename(Host("c/WORK/new"), Host("c/WORK/NEW"));
  temp_.Write("c/WORK/new/X.DAT", "two");  // exact spelling wins over the renamed one
  std::string host;
  ASSERT_TRUE(files_.OpenRead("new\\X.DAT", &host));
  EXPECT_EQ(host, Host("c/WORK/new/X.DAT"));
  auto exact = files_.OpenRead("NEW\\X.DAT", &host);
  ASSERT_TRUE(exact);
  EXPECT_EQ(host, Host("c/WORK/NEW/X.DAT"));
  EXPECT_EQ(*exact->ReadAll(), "one");
  fs::remove_all(Host("c/WORK/NEW"));
  fs::remove_all(Host("c/WORK/new"));
  EXPECT_EQ(files_.OpenRead("NEW\\X.DAT").error(), DosError::kPathNotFound);
}

TEST_F(DosFilesTest, NamesOfAnotherCaseFollowAFolderThatChanges) {
  // A folder unchanged for a minute is read once for many such names; what
  // is made, renamed or removed in it afterwards is seen all the same.
  temp_.Write("c/WORK/one.dat", "x");
  temp_.Write("c/WORK/zone.dat", "x");
  const fs::path work = temp_.path() / "c" / "WORK";
  fs::last_write_time(work, fs::file_time_type::clock::now() - std::chrono::minutes(1));
  EXPECT_EQ(*files_.HostPath("ONE.DAT"), Host("c/WORK/one.dat"));
  EXPECT_EQ(*files_.HostPath("ZONE.DAT"), Host("c/WORK/zone.dat"));
  // A name in the host's own bytes matches as well as one in code page 437.
  temp_.Write("c/WORK/\xC3\x96lfeld.dat", "x");
  fs::last_write_time(work, fs::file_time_type::clock::now() - std::chrono::minutes(1));
  EXPECT_EQ(*files_.HostPath("\xC3\x96LFELD.DAT"), Host("c/WORK/\xC3\x96lfeld.dat"));
  temp_.Write("c/WORK/three.dat", "x");
  EXPECT_EQ(*files_.HostPath("THREE.DAT"), Host("c/WORK/three.dat"));
  fs::last_write_time(work, fs::file_time_type::clock::now() - std::chrono::minutes(1));
  EXPECT_EQ(*files_.HostPath("THREE.DAT"), Host("c/WORK/three.dat"));
  fs::rename(work / "one.dat", work / "four.dat");
  EXPECT_EQ(*files_.HostPath("ONE.DAT"), Host("c/WORK/ONE.DAT"));  // a new name, as given
  EXPECT_EQ(*files_.HostPath("FOUR.DAT"), Host("c/WORK/four.dat"));
  fs::last_write_time(work, fs::file_time_type::clock::now() - std::chrono::minutes(1));
  EXPECT_EQ(*files_.HostPath("FOUR.DAT"), Host("c/WORK/four.dat"));
  fs::remove(work / "four.dat");
  EXPECT_EQ(files_.OpenRead("FOUR.DAT").error(), DosError::kFileNotFound);
}

TEST_F(DosFilesTest, SpecialFilesAreFilesThatCannotBeOpened) {
  ASSERT_EQ(mkfifo(Host("c/WORK/FIFO.DAT").c_str(), 0644), 0);
  files_.MapDrive('Z', "/");
  for (const char* name : {"FIFO.DAT", "Z:\\DEV\\.\\TTY", "Z:\\DEV\\NULL"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(files_.OpenRead(name).error(), DosError::kAccessDenied);
    EXPECT_EQ(files_.OpenReadWrite(name).error(), DosError::kAccessDenied);
    EXPECT_EQ(files_.Create(name).error(), DosError::kAccessDenied);
    EXPECT_EQ(files_.CreateNew(name).error(), DosError::kAccessDenied);
    EXPECT_EQ(files_.ReplaceFile(name, "x"), DosError::kAccessDenied);
  }
  EXPECT_TRUE(fs::is_fifo(Host("c/WORK/FIFO.DAT")));  // still the pipe
}

TEST(DosHostErrors, GiveTheirDosCodes) {
  using dos_host::FromErrno;
  using dos_host::Operation;
  const std::tuple<int, Operation, DosError> cases[] = {
      {ENOENT, Operation::kRead, DosError::kFileNotFound},
      {EACCES, Operation::kWrite, DosError::kAccessDenied},
      {EROFS, Operation::kWrite, DosError::kDiskWriteProtected},  // a read-only mount
      {ENOSPC, Operation::kWrite, DosError::kDiskWriteError},
      {EIO, Operation::kRead, DosError::kDiskReadError},
      {EIO, Operation::kWrite, DosError::kDiskWriteError},
  };
  for (const auto& [error_number, operation, code] : cases)
    EXPECT_EQ(FromErrno(error_number, operation), code) << error_number;
}

TEST_F(DosFilesTest, ReadsBlocksAndWholeFiles) {
  temp_.Write("c/WORK/IN.DAT", "0123456789");
  auto file = files_.OpenRead("in.dat");
  ASSERT_TRUE(file);
  std::uint8_t block[4];
  auto got = file->Read(block);
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, 4U);
  EXPECT_EQ(file->ReadAll().value(), "456789");
  EXPECT_EQ(file->Read(block).value(), 0U);
  EXPECT_EQ(file->Write("x"), DosError::kFileNotOpenForOutput);

  auto both = files_.OpenReadWrite("IN.DAT");
  ASSERT_TRUE(both);
  EXPECT_EQ(both->ReadAll().value(), "0123456789");
}

// The size a file had when it was opened ends a read early only while the
// file still has that size.
TEST_F(DosFilesTest, AFileThatGrowsAfterTheOpenIsReadToItsNewEnd) {
  temp_.Write("c/WORK/GROWS.DAT", "0123");
  auto file = files_.OpenRead("GROWS.DAT");
  ASSERT_TRUE(file);
  temp_.Write("c/WORK/GROWS.DAT", "0123456789");
  std::uint8_t block[16];
  EXPECT_EQ(file->Read(block).value(), 10U);
  EXPECT_EQ(file->Read(block).value(), 0U);
}

TEST_F(DosFilesTest, FailedOpensGiveDosCodes) {
  EXPECT_EQ(files_.OpenRead("NONE.DAT").error(), DosError::kFileNotFound);
  EXPECT_EQ(files_.OpenReadWrite("NONE.DAT").error(), DosError::kFileNotFound);
  EXPECT_EQ(files_.OpenRead("\\NOPE\\X.DAT").error(), DosError::kPathNotFound);
  EXPECT_EQ(files_.Create("\\NOPE\\X.DAT").error(), DosError::kPathNotFound);
  EXPECT_EQ(files_.OpenRead("C:\\WORK\\SUB").error(), DosError::kAccessDenied);
  EXPECT_EQ(files_.Create("C:\\WORK\\SUB").error(), DosError::kAccessDenied);
  EXPECT_EQ(files_.Create("B:\\X.DAT").error(), DosError::kDriveNotReady);
  EXPECT_EQ(files_.Erase("NONE.DAT"), DosError::kFileNotFound);
  EXPECT_EQ(files_.MakeDirectory("SUB"), DosError::kAccessDenied);  // exists
  EXPECT_EQ(files_.MakeDirectory("\\NOPE\\NEW"), DosError::kPathNotFound);
}

TEST_F(DosFilesTest, ErasesAndMakesDirectories) {
  temp_.Write("a/_DVTEST.FIL", "");
  EXPECT_EQ(files_.Erase("A:_dvtest.fil"), DosError::kNone);
  EXPECT_FALSE(fs::exists(Host("a/_DVTEST.FIL")));
  EXPECT_EQ(files_.MakeDirectory("A:\\Dorvak"), DosError::kNone);
  EXPECT_TRUE(fs::is_directory(Host("a/Dorvak")));
  EXPECT_EQ(files_.MakeDirectory("A:\\DORVAK"), DosError::kAccessDenied);
}

TEST_F(DosFilesTest, ReadOnlyFileRefusesWriting) {
  temp_.Write("c/WORK/RO.DAT", "old");
  MakeReadOnly("c/WORK/RO.DAT");
  EXPECT_EQ(files_.OpenReadWrite("RO.DAT").error(), DosError::kAccessDenied);
  EXPECT_EQ(files_.Create("RO.DAT").error(), DosError::kAccessDenied);
  EXPECT_EQ(files_.ReplaceFile("RO.DAT", "new"), DosError::kAccessDenied);
  EXPECT_EQ(files_.Erase("RO.DAT"), DosError::kAccessDenied);
  EXPECT_EQ(Read("c/WORK/RO.DAT"), "old");
  auto file = files_.OpenRead("RO.DAT");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->ReadAll().value(), "old");
}

TEST_F(DosFilesTest, FolderWithoutWriteBitIsWriteProtected) {
  temp_.Write("a/OLD.DAT", "old");
  MakeReadOnly("a");
  EXPECT_EQ(files_.Create("A:_DVTEST.FIL").error(), DosError::kDiskWriteProtected);
  EXPECT_EQ(files_.MakeDirectory("A:\\DORVAK"), DosError::kDiskWriteProtected);
  EXPECT_EQ(files_.ReplaceFile("A:OLD.DAT", "new"), DosError::kDiskWriteProtected);
  EXPECT_EQ(files_.Erase("A:OLD.DAT"), DosError::kDiskWriteProtected);
  auto file = files_.OpenReadWrite("A:OLD.DAT");  // opening alone writes nothing
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Write("x"), DosError::kDiskWriteProtected);
  EXPECT_EQ(file->Close(), DosError::kNone);
  EXPECT_EQ(Read("a/OLD.DAT"), "old");
  EXPECT_FALSE(fs::exists(Host("a/_DVTEST.FIL")));
}

TEST_F(DosFilesTest, FailedFlushIsADiskWriteError) {
  // /dev/full: every write gives ENOSPC.
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  DosFile file(DosFile::Impl::ForFile(dos_host::UniqueFd(full), false, true, false));
  EXPECT_EQ(file.WriteLine("buffered"), DosError::kNone);
  EXPECT_EQ(file.Close(), DosError::kDiskWriteError);
}

TEST_F(DosFilesTest, ReplaceFileKeepsModeAndLeavesNothingBehind) {
  EXPECT_EQ(files_.ReplaceFile("NEW.DAT", "one\r\n"), DosError::kNone);
  EXPECT_EQ(Read("c/WORK/NEW.DAT"), "one\r\n");
  fs::permissions(Host("c/WORK/NEW.DAT"), fs::perms(0640));
  EXPECT_EQ(files_.ReplaceFile("new.dat", "two\r\n"), DosError::kNone);
  EXPECT_EQ(Read("c/WORK/NEW.DAT"), "two\r\n");
  EXPECT_EQ(fs::status(Host("c/WORK/NEW.DAT")).permissions(), fs::perms(0640));
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(Host("c/WORK"))) ++entries;
  EXPECT_EQ(entries, 2);  // NEW.DAT and Sub
}

// A write that fails for real halfway: the child may not write files larger
// than 1000 bytes, so the new text cannot be written whole.
TEST_F(DosFilesTest, FailedReplaceLeavesThePreviousFileWhole) {
  temp_.Write("c/WORK/KEEP.DAT", "previous");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(Code(files_.ReplaceFile("KEEP.DAT", std::string(5000, 'n'))));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), Code(DosError::kDiskWriteError));
  EXPECT_EQ(Read("c/WORK/KEEP.DAT"), "previous");
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(Host("c/WORK"))) ++entries;
  EXPECT_EQ(entries, 2);  // KEEP.DAT and Sub: the temporary file is gone
}

TEST_F(DosFilesTest, DeviceIsOpenedOnEachWriteUntilItWorks) {
  const std::string printer = Host("printer");
  files_.SetDeviceHostPath("PRN", printer);  // PRN is LPT1
  auto device = files_.Create("lpt1");
  ASSERT_TRUE(device);  // created although nothing is there yet
  EXPECT_TRUE(device->IsDevice());
  EXPECT_EQ(device->WriteLine("%!PS-Adobe-1.0"), DosError::kDeviceWriteFault);
  temp_.Write("printer", "");  // the printer comes on line
  EXPECT_EQ(device->WriteLine("%!PS-Adobe-1.0"), DosError::kNone);
  EXPECT_EQ(Read("printer"), "%!PS-Adobe-1.0\r\n");  // at once, not at close
  EXPECT_EQ(device->Close(), DosError::kNone);

  files_.SetDeviceHostPath("COM2", "/dev/full");  // refuses every write
  auto refusing = files_.Create("C:\\ANY\\com2.xyz");
  ASSERT_TRUE(refusing);
  EXPECT_EQ(refusing->WriteLine("x"), DosError::kDeviceWriteFault);
  EXPECT_EQ(refusing->WriteLine("x"), DosError::kDeviceWriteFault);
}

TEST_F(DosFilesTest, SerialPortGetsTheBytesAsTheyAre) {
  // A pseudo-terminal stands in for the serial line, with the output
  // processing a serial port starts with (LF sent as CR LF).
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string line_path = ::ptsname(master);
  {
    const int line = ::open(line_path.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(line, 0);
    termios settings{};
    ASSERT_EQ(::tcgetattr(line, &settings), 0);
    settings.c_oflag |= OPOST | ONLCR;
    ASSERT_EQ(::tcsetattr(line, TCSANOW, &settings), 0);
    ::close(line);
  }
  files_.SetDeviceHostPath("COM1", line_path);
  auto port = files_.Create("AUX");
  ASSERT_TRUE(port);
  EXPECT_EQ(port->WriteLine("%!PS-Adobe-1.0"), DosError::kNone);
  char received[64];
  const ssize_t n = ::read(master, received, sizeof received);
  ASSERT_GT(n, 0);
  EXPECT_EQ(std::string(received, static_cast<std::size_t>(n)), "%!PS-Adobe-1.0\r\n");
  EXPECT_EQ(port->Close(), DosError::kNone);
  ::close(master);
}

TEST_F(DosFilesTest, DeviceNamesNeverBecomeFiles) {
  files_.SetDeviceHostPath("LPT1", Host("printer"));
  temp_.Write("printer", "");
  auto device = files_.Create("C:\\WORK\\PRN.XYZ");
  ASSERT_TRUE(device);
  EXPECT_EQ(device->Write("page"), DosError::kNone);
  EXPECT_EQ(Read("printer"), "page");

  auto null = files_.Create("nul.dat");
  ASSERT_TRUE(null);
  EXPECT_EQ(null->WriteLine("gone"), DosError::kNone);
  EXPECT_EQ(null->Close(), DosError::kNone);
  auto empty = files_.OpenRead("\\NUL");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->ReadAll().value(), "");
  EXPECT_EQ(files_.Erase("NUL"), DosError::kAccessDenied);

  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(Host("c/WORK"))) ++entries;
  EXPECT_EQ(entries, 1);  // only Sub
}

TEST_F(DosFilesTest, KeepsHostModeOnCopies) {
  auto file = files_.Create("DV927.EXE");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->SetHostMode(0755), DosError::kNone);
  EXPECT_EQ(file->HostMode(), 0755U);
  EXPECT_EQ(file->Close(), DosError::kNone);
  EXPECT_EQ(fs::status(Host("c/WORK/DV927.EXE")).permissions(), fs::perms(0755));
}

}  // namespace
}  // namespace platform
