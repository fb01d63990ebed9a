/*
 * Builds a throwaway CUPS installation in a temporary folder, runs cupsd on it as a child process,
 * and drives it through the administration programs and libcups. The methods share pid_, which is
 * positive while the server is held to be running and -1 once Stop or Crash has reaped it.
 * AddQueue gives a queue its own output folder and names that folder in the device URI. The shell
 * backend leaves finished jobs there, and Printed polls for them by job number.
 */
#include "tests/support/private_cupsd.h"

#include <cups/cups.h>   // for httpConnect2, cupsGetJobs2
#include <fcntl.h>       // for open
#include <signal.h>      // for kill
#include <sys/socket.h>  // for socket, connect
#include <sys/un.h>      // for sockaddr_un
#include <sys/wait.h>    // for waitpid
#include <unistd.h>      // for fork, execv, access

#include <cstdlib>  // for getenv
#include <cstring>  // for strncpy
#include <fstream>  // for ofstream
#include <sstream>  // for ostringstream
#include <thread>   // for sleep_for

namespace testing_support {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kCupsLibrary = "/usr/lib/cups";

// The first executable of that name in PATH or the system folders (the
// administration programs live in /usr/sbin, often not in a test's PATH).
std::string FindProgram(const std::string& name) {
  // The system folders are appended, so a program found through PATH wins over theirs.
  std::string folders = std::getenv("PATH") ? std::getenv("PATH") : "";
  folders += ":/usr/sbin:/usr/bin:/sbin:/bin";
  std::istringstream list(folders);
  for (std::string folder; std::getline(list, folder, ':');) {
    // A shell reads an empty PATH entry as the current directory; here it is skipped.
    if (folder.empty()) continue;
    const std::string candidate = folder + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// A socket file that does not exist yet and one that nobody listens on both give false, which lets
// the constructor poll with this.
bool Answers(const std::string& socket_path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The struct starts zeroed and the copy stops one byte short, so the path stays terminated.
  std::strncpy(address.sun_path, socket_path.c_str(), sizeof(address.sun_path) - 1);
  const bool connected =
      ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  ::close(fd);
  return connected;
}

// The stream is a temporary, so the file is flushed and closed by the end of the statement, before
// a later step runs or reads it.
void WriteText(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// The queue's device: "keep:FOLDER" keeps each job as FOLDER/job-N, written
// under another name first so that a file that exists is complete.
constexpr const char* kKeepBackend = R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct keep "Unknown" "Keeps each job as a file"'; exit 0; fi
folder=${DEVICE_URI#keep:}
if [ $# -ge 6 ]; then cat "$6" > "$folder/.job-$1"; else cat > "$folder/.job-$1"; fi || exit 1
mv "$folder/.job-$1" "$folder/job-$1"
)";

}  // namespace

std::optional<std::string> PrivateCupsd::Unavailable() {
  // cupsd lets only root (and its system group) add queues.
  if (::geteuid() != 0) return std::string("a private cupsd needs root to add its queues");
  for (const char* program : {"cupsd", "lpadmin", "cupsenable", "cupsdisable"})
    if (FindProgram(program).empty())
      return std::string(program) + " is not installed (Debian packages cups-daemon, cups-client)";
  if (::access((std::string(kCupsLibrary) + "/daemon/cups-exec").c_str(), X_OK) != 0)
    return std::string("no ") + kCupsLibrary + "/daemon/cups-exec to run backends with";
  return std::nullopt;
}

PrivateCupsd::PrivateCupsd() {
  // pid_ keeps its -1, so started() is false and Stop has nothing to do.
  if (Unavailable()) return;
  const fs::path root = folder_.path();
  // cupsd runs its backends as the lp user: they must reach the folders.
  fs::permissions(root, fs::perms(0755));
  for (const char* sub : {"spool", "tmp", "cache", "state", "log", "bin/backend", "out"})
    fs::create_directories(root / sub);
  // The mode is set in a separate step because the umask cuts the mode of a newly created folder.
  for (const char* sub : {"spool", "tmp", "out"}) fs::permissions(root / sub, fs::perms(0777));
  // ServerBin names a single folder. Links bring in the system's helper programs, while
  // bin/backend stays a real folder that holds just the keeping backend.
  for (const char* sub : {"daemon", "filter", "notifier", "cgi-bin"})
    if (fs::exists(fs::path(kCupsLibrary) / sub))
      fs::create_directory_symlink(fs::path(kCupsLibrary) / sub, root / "bin" / sub);
  WriteText(root / "bin/backend/keep", kKeepBackend);
  fs::permissions(root / "bin/backend/keep", fs::perms(0755));

  WriteText(root / "cupsd.conf",
            "Listen " + server() +
                "\nLogLevel warn\nBrowsing No\nWebInterface No\n"
                "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n");
  const std::string r = root.string();
  WriteText(root / "cups-files.conf",
            "ServerRoot " + r + "\nServerBin " + r + "/bin\nRequestRoot " + r +
                "/spool\nCacheDir " + r + "/cache\nStateDir " + r + "/state\nTempDir " + r +
                "/tmp\nAccessLog " + r + "/log/access_log\nErrorLog " + r +
                "/log/error_log\nPageLog " + r + "/log/page_log\n");

  // The strings are built before the fork, so the child has little left to do but open its log and
  // exec.
  const std::string cupsd = FindProgram("cupsd");
  const std::string conf = (root / "cupsd.conf").string();
  const std::string files = (root / "cups-files.conf").string();
  const std::string output = (root / "log/output").string();
  pid_ = ::fork();
  if (pid_ == 0) {
    const int log = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (log >= 0) {
      ::dup2(log, 1);
      ::dup2(log, 2);
    }
    ::execl(cupsd.c_str(), "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // A failed fork leaves pid_ at -1, which already reads as not started.
  if (pid_ < 0) return;
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  // Polls every 20 ms for up to 30 seconds, and gives up early when cupsd exits. In that case
  // waitpid here has already reaped it, so the one in Stop returns -1 instead of 0, its loop ends
  // at once and pid_ becomes -1.
  while (!Answers(server())) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_ || std::chrono::steady_clock::now() > deadline) {
      Stop();
      return;
    }
    std::this_thread::sleep_for(20ms);
  }
}

PrivateCupsd::~PrivateCupsd() { Stop(); }

// Asks with SIGTERM first and turns to SIGKILL after 10 seconds. A second call returns at once, so
// the destructor may follow an explicit Stop or Crash.
void PrivateCupsd::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  int status = 0;
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(20ms);
  }
  pid_ = -1;
}

// SIGKILL cannot be caught, so cupsd gets no chance to finish requests or tidy up. The blocking
// wait leaves no zombie behind, and pid_ is then free to be reset.
void PrivateCupsd::Crash() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

// Adds up the regular files under spool and tmp at every depth. The server changes these folders
// during the walk, so errors go into error codes instead of being thrown.
std::uintmax_t PrivateCupsd::SpooledBytes() const {
  std::uintmax_t bytes = 0;
  std::error_code error;
  for (const char* sub : {"spool", "tmp"}) {
    for (auto it = fs::recursive_directory_iterator(folder_.path() / sub, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
      std::error_code gone;  // a file the server removed meanwhile
      const std::uintmax_t size = it->is_regular_file(gone) ? it->file_size(gone) : 0;
      // A file that vanished between the two queries sets the code and adds nothing to the sum.
      if (!gone) bytes += size;
    }
  }
  return bytes;
}

// Each file is given in full under its own name; one that does not exist leaves just its heading.
std::string PrivateCupsd::Log() const {
  std::string text;
  for (const char* name : {"log/output", "log/error_log"}) {
    std::ifstream in(folder_.path() / name);
    std::ostringstream contents;
    contents << in.rdbuf();
    text += std::string(name) + ":\n" + contents.str();
  }
  return text;
}

fs::path PrivateCupsd::OutputFolder(const std::string& queue) const {
  return folder_.path() / "out" / queue;
}

// The URI becomes, for example, keep:/tmp/x/out/q, from which the backend strips "keep:" to get
// the folder. "raw" passes the job through unfiltered, and -E after -p enables the queue and makes
// it accept jobs.
bool PrivateCupsd::AddQueue(const std::string& queue) {
  const fs::path out = OutputFolder(queue);
  fs::create_directories(out);
  fs::permissions(out, fs::perms(0777));
  return Run({"lpadmin", "-p", queue, "-v", "keep:" + out.string(), "-m", "raw", "-E"});
}

// Waits for the command to end. A program that is not found, a failed fork, death by a signal and
// a non-zero exit, including the 127 of a failed exec, all give false. An empty argv throws from
// at(0).
bool PrivateCupsd::Run(const std::vector<std::string>& argv) const {
  const std::string program = FindProgram(argv.at(0));
  if (program.empty()) return false;
  std::vector<char*> args;
  // execv takes pointers to non-const char but does not change the strings. They point into argv,
  // which outlives the call.
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const std::string server_setting = server();
  const std::string output = (folder_.path() / "log/commands").string();
  const pid_t child = ::fork();
  if (child == 0) {
    ::setenv("CUPS_SERVER", server_setting.c_str(), 1);
    // Appending keeps the output of earlier commands in the same log.
    const int log = ::open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (log >= 0) {
      ::dup2(log, 1);
      ::dup2(log, 2);
    }
    ::execv(program.c_str(), args.data());
    ::_exit(127);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Opens a connection for each call, with a timeout of 10000 ms. An empty result can mean either no
// jobs or no connection.
std::vector<PrivateCupsd::Job> PrivateCupsd::Jobs(const std::string& queue) const {
  std::vector<Job> found;
  http_t* http = httpConnect2(server().c_str(), ippPort(), nullptr, AF_UNSPEC,
                              HTTP_ENCRYPTION_NEVER, 1, 10000, nullptr);
  if (!http) return found;
  cups_job_t* jobs = nullptr;
  const int count = cupsGetJobs2(http, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
  // The texts are copied into strings here, before cupsFreeJobs releases them. A count of zero or
  // below skips the loop.
  for (int i = 0; i < count; ++i)
    found.push_back({jobs[i].id, jobs[i].title ? jobs[i].title : "",
                     jobs[i].format ? jobs[i].format : ""});
  cupsFreeJobs(count, jobs);
  httpClose(http);
  return found;
}

// The backend renames a job's file into place when it is complete, so its existence is enough to
// start reading. The file is looked for before the deadline is checked, so even a patience of zero
// finds a job that is already done.
std::optional<std::string> PrivateCupsd::Printed(const std::string& queue, int job,
                                                 std::chrono::seconds patience) const {
  const fs::path file = OutputFolder(queue) / ("job-" + std::to_string(job));
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!fs::exists(file)) {
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(50ms);
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream contents;
  contents << in.rdbuf();
  return contents.str();
}

}  // namespace testing_support
