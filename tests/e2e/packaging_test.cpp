// The installed layout: make install and make uninstall under DESTDIR, the
// Debian package's contents, and the manual pages rendering cleanly.
#include <gtest/gtest.h>
#include <fcntl.h>     // for open
#include <sys/file.h>  // for flock
#include <unistd.h>    // for geteuid, close

#include <cstdio>      // for popen
#include <filesystem>  // for path, recursive_directory_iterator
#include <fstream>     // for ofstream
#include <set>         // for set
#include <string>      // for string

#include "tests/support/program_run.h"
#include "tests/support/test_pc.h"

namespace {

namespace fs = std::filesystem;

struct ShellRun {
  int exit_code = -1;
  std::string output;  // standard output and standard error together
};

ShellRun Shell(const std::string& command) {
  ShellRun run;
  FILE* pipe = ::popen((command + " </dev/null 2>&1").c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
  const int status = ::pclose(pipe);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

std::string Make(const std::string& target, const std::string& more = "") {
  return "make -s -C " + Quoted(DORVAK_SOURCE_DIR) + " " + target +
         " BUILD=" + Quoted(DORVAK_BINARY_DIR) + " " + more;
}

// Files and links below root, as paths relative to it.
std::set<std::string> FilesBelow(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (!entry.is_directory() || entry.is_symlink())
      files.insert(entry.path().lexically_relative(root).string());
  return files;
}

const std::set<std::string> kInstalled = {"bin/dv927",
                                          "bin/dvinstall",
                                          "share/man/man1/dv927.1.gz",
                                          "share/man/man1/dvinstall.1.gz",
                                          "share/dorvak/DV927.EXE",
                                          "share/dorvak/TEST1.DAT",
                                          "share/dorvak/TEST2.DAT",
                                          "share/dorvak/DORVAK.DOC",
                                          "share/dorvak/-READ.ME",
                                          "share/doc/dorvak/copyright",
                                          "share/doc/dorvak/README.md",
                                          "share/doc/dorvak/changelog.gz"};

// Every install, and cpack too, rewrites the install manifest in the build
// folder, which is the user's (make uninstall reads it): the tests that
// install take turns and put back what was there.
class KeptManifest {
 public:
  KeptManifest()
      : lock_(::open((fs::path(DORVAK_BINARY_DIR) / ".packaging-test-lock").c_str(),
                     O_CREAT | O_RDWR | O_CLOEXEC, 0600)),
        path_(fs::path(DORVAK_BINARY_DIR) / "install_manifest.txt") {
    if (lock_ >= 0) ::flock(lock_, LOCK_EX);
    if (fs::exists(path_)) fs::copy_file(path_, saved_.path() / "manifest");
  }
  ~KeptManifest() {
    std::error_code ignored;
    fs::remove(path_, ignored);
    if (fs::exists(saved_.path() / "manifest")) fs::copy_file(saved_.path() / "manifest", path_);
    if (lock_ >= 0) ::close(lock_);
  }
  KeptManifest(const KeptManifest&) = delete;
  KeptManifest& operator=(const KeptManifest&) = delete;

 private:
  int lock_;
  fs::path path_;
  testing_support::TempFolder saved_;
};

// One test, since install, uninstall and the package all go through the
// build folder's one manifest.
TEST(Packaging, InstallUninstallAndTheDebianPackage) {
  KeptManifest kept;
  testing_support::TempFolder destdir;
  const fs::path prefix = destdir.path() / "opt/dv";

  const auto install =
      Shell(Make("install", "DESTDIR=" + Quoted(destdir.path()) + " PREFIX=/opt/dv"));
  ASSERT_EQ(install.exit_code, 0) << install.output;
  EXPECT_EQ(FilesBelow(prefix), kInstalled);
  // The installer's disk holds the installed program itself.
  EXPECT_TRUE(fs::equivalent(prefix / "share/dorvak/DV927.EXE", prefix / "bin/dv927"));
  const auto version =
      testing_support::RunProgram({{(prefix / "bin/dv927").string(), "--version"}, {}, {}});
  EXPECT_EQ(version.out, "dv927 (DORVAK) 92.7\n");
  for (const char* program : {"bin/dv927", "bin/dvinstall"}) {
    const auto kind = Shell("file -b " + Quoted(prefix / program));
    EXPECT_NE(kind.output.find(", stripped"), std::string::npos) << program << ": " << kind.output;
  }

  // A file of the user's beside ours stays.
  const fs::path mine = prefix / "bin/mine";
  { std::ofstream(mine) << "x"; }
  const auto uninstall = Shell(Make("uninstall", "DESTDIR=" + Quoted(destdir.path())));
  ASSERT_EQ(uninstall.exit_code, 0) << uninstall.output;
  EXPECT_EQ(FilesBelow(destdir.path()), std::set<std::string>{"opt/dv/bin/mine"});
  EXPECT_FALSE(fs::exists(prefix / "share/dorvak"));
  EXPECT_FALSE(fs::exists(prefix / "share/doc/dorvak"));

  const auto deb = Shell(Make("deb"));
  ASSERT_EQ(deb.exit_code, 0) << deb.output;
  const auto listing =
      Shell("dpkg-deb -c " + std::string(DORVAK_BINARY_DIR) + "/dorvak_92.7_*.deb");
  ASSERT_EQ(listing.exit_code, 0) << listing.output;
  for (const std::string& file : kInstalled)
    EXPECT_NE(listing.output.find("./usr/" + file), std::string::npos) << file << "\n"
                                                                       << listing.output;
  EXPECT_EQ(listing.output.find("_tests"), std::string::npos) << listing.output;
  const auto fields =
      Shell("dpkg-deb -f " + std::string(DORVAK_BINARY_DIR) + "/dorvak_92.7_*.deb Depends");
  EXPECT_NE(fields.output.find("libc6"), std::string::npos) << fields.output;  // from shlibdeps
  // Opened at run time, so named by hand.
  for (const char* library : {"libtinfo6", "libpng16-16"})
    EXPECT_NE(fields.output.find(library), std::string::npos) << fields.output;
  // Debian's own checks: no errors (warnings and notes are the maintainer's call).
  const auto lintian = Shell("lintian --fail-on error " + std::string(DORVAK_BINARY_DIR) +
                             "/dorvak_92.7_*.deb");
  EXPECT_EQ(lintian.exit_code, 0) << lintian.output;
}

// apt installs the package with its dependencies on a fresh Debian 12 root,
// the program runs there, and a purge leaves none of its files.
TEST(DebianPackage, InstallsRunsAndPurgesOnAFreshDebian12) {
  if (::geteuid() != 0) GTEST_SKIP() << "a Debian 12 root made by debootstrap needs root";
  if (Shell("command -v debootstrap").exit_code != 0)
    GTEST_SKIP() << "debootstrap is not installed (make test installs it)";
  KeptManifest kept;
  testing_support::TempFolder work;
  const auto package =
      Shell("cpack -G DEB --config " + Quoted(fs::path(DORVAK_BINARY_DIR) / "CPackConfig.cmake") +
            " -B " + Quoted(work.path() / "package"));
  ASSERT_EQ(package.exit_code, 0) << package.output;

  const fs::path root = work.path() / "root";
  const auto bootstrap = Shell("debootstrap --variant=minbase bookworm " + Quoted(root));
  if (bootstrap.exit_code != 0)
    GTEST_SKIP() << "debootstrap could not make a Debian 12 root (are Debian's packages "
                    "reachable?):\n"
                 << bootstrap.output.substr(
                        bootstrap.output.size() > 2000 ? bootstrap.output.size() - 2000 : 0);
  for (const auto& entry : fs::directory_iterator(work.path() / "package"))
    if (entry.path().extension() == ".deb") fs::copy_file(entry.path(), root / "tmp/dorvak.deb");
  ASSERT_TRUE(fs::exists(root / "tmp/dorvak.deb"));

  const auto in_root = [&](const std::string& command) {
    return Shell("chroot " + Quoted(root) + " /bin/sh -c '" + command + "'");
  };
  const auto install = in_root(
      "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "
      "/tmp/dorvak.deb");
  ASSERT_EQ(install.exit_code, 0) << install.output;
  const auto version = in_root("dv927 --version");
  EXPECT_EQ(version.output, "dv927 (DORVAK) 92.7\n");
  EXPECT_EQ(in_root("test -e /usr/share/dorvak/DV927.EXE").exit_code, 0);

  const auto purge = in_root("DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq dorvak");
  ASSERT_EQ(purge.exit_code, 0) << purge.output;
  EXPECT_NE(in_root("dpkg -s dorvak").exit_code, 0);
  for (const std::string& file : kInstalled) EXPECT_FALSE(fs::exists(root / "usr" / file)) << file;
  EXPECT_FALSE(fs::exists(root / "usr/share/dorvak"));
}

TEST(ManualPages, RenderWithoutWarnings) {
  for (const char* page : {"dv927.1", "dvinstall.1"}) {
    const fs::path path = fs::path(DORVAK_SOURCE_DIR) / "dist/man" / page;
    const auto groff = Shell("groff -ww -z -man " + Quoted(path));
    EXPECT_EQ(groff.exit_code, 0);
    EXPECT_EQ(groff.output, "") << page;
    const auto man = Shell("MANWIDTH=80 man --warnings -l " + Quoted(path) + " >/dev/null");
    EXPECT_EQ(man.exit_code, 0);
    EXPECT_EQ(man.output, "") << page;
  }
}

}  // namespace
