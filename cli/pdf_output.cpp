/*
 * Turns PostScript text into a PDF by running the gs program as a child process. WritePdf looks
 * for gs on the given search path, stores the PostScript in a temporary file, starts gs with that
 * file's name as its last argument and waits for it to end. An empty optional means success and a
 * string is the reason for failure, so a step that fails returns at once with its own text. The
 * temporary file lives until WritePdf returns, so it stays on disk while gs is being waited for.
 */
#include "cli/pdf_output.h"

#include <fcntl.h>     // for O_RDONLY
#include <spawn.h>     // for posix_spawn
#include <sys/wait.h>  // for waitpid
#include <unistd.h>    // for access, close, write, unlink

#include <cerrno>   // for errno
#include <cstdlib>  // for mkstemps
#include <cstring>  // for strerror
#include <sstream>  // for istringstream
#include <vector>   // for vector

extern char** environ;

namespace dorvak::cli {
namespace {

// The gs program on the search path, or empty.
std::string FindGhostscript(const std::string& search_path) {
  std::istringstream folders(search_path);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // An empty entry would turn into "/gs" in the root folder, so it is skipped: "/usr/bin::/opt"
    // tries "/usr/bin/gs", then "/opt/gs".
    if (folder.empty()) continue;
    const std::string candidate = folder + "/gs";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// The PostScript in a temporary file of its own, removed again at the end.
class TemporaryFile {
 public:
  TemporaryFile() {
    const char* folder = std::getenv("TMPDIR");
    path_ = std::string(folder && *folder ? folder : "/tmp") + "/dv927-report-XXXXXX.ps";
    // The 3 is the length of ".ps", which mkstemps leaves alone; it replaces the six X's inside
    // path_ itself, so path_ then names the real file. On failure fd_ stays negative, and Write
    // and the destructor both test for that.
    fd_ = ::mkstemps(path_.data(), 3);
  }
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (fd_ >= 0) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  bool Write(const std::string& bytes) {
    if (fd_ < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      // One write may take only part of the bytes, so the next round starts after those already
      // written.
      done += static_cast<std::size_t>(n);
    }
    return true;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
};

// Ghostscript reads "%" in an output file name as a page-number template.
std::string LiteralOutputName(const std::string& path) {
  std::string name;
  for (const char ch : path) {
    name += ch;
    if (ch == '%') name += '%';
  }
  return name;
}

}  // namespace

std::optional<std::string> WritePdf(const std::string& postscript, const std::string& pdf_path,
                                    const std::string& search_path) {
  const std::string gs = FindGhostscript(search_path);
  if (gs.empty())
    return "a PDF needs Ghostscript (the gs program, Debian package ghostscript), which is not "
           "installed; print to a .ps file instead";

  TemporaryFile input;
  if (!input.Write(postscript))
    return "cannot write a temporary file for Ghostscript: " + std::string(std::strerror(errno));

  std::vector<std::string> args = {gs,
                                   "-q",
                                   "-dSAFER",
                                   "-dBATCH",
                                   "-dNOPAUSE",
                                   "-sDEVICE=pdfwrite",
                                   "-sOutputFile=" + LiteralOutputName(pdf_path),
                                   "-f",
                                   input.path()};
  // These pointers reach into the strings of args, so args must not change until the spawn is
  // done.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  // Ghostscript reads no keyboard; anything it says goes to our stderr.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // Descriptor 1 becomes a copy of 2, which keeps the messages of gs out of our own standard
  // output.
  posix_spawn_file_actions_adddup2(&actions, 2, 1);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, gs.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, so errno is not consulted here.
  if (spawned != 0) return "cannot start Ghostscript: " + std::string(std::strerror(spawned));

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return "lost track of Ghostscript: " + std::string(std::strerror(errno));
  }
  // The exit status has a meaning only after a normal exit; a gs ended by a signal counts as a
  // failure too.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "Ghostscript could not make the PDF " + pdf_path;
  return std::nullopt;
}

}  // namespace dorvak::cli
