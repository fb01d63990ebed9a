#include "cli/pdf_output.h"

#include <fcntl.h>     // for O_RDONLY, O_WRONLY, O_CREAT
#include <spawn.h>     // for posix_spawn
#include <stdlib.h>    // for mkdtemp
#include <sys/wait.h>  // for waitpid
#include <unistd.h>    // for access

#include <cerrno>        // for errno
#include <cstring>       // for strerror, strncmp
#include <filesystem>    // for remove_all
#include <fstream>       // for ifstream, ofstream
#include <iterator>      // for istreambuf_iterator
#include <sstream>       // for istringstream
#include <system_error>  // for error_code
#include <vector>        // for vector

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

std::string TemporaryRoot() {
  const char* folder = std::getenv("TMPDIR");
  return folder && *folder ? folder : "/tmp";
}

// A folder of our own for the PostScript, the PDF, Ghostscript's words and
// Ghostscript's own temporary files; removed with all it holds at the end.
class WorkFolder {
 public:
  explicit WorkFolder(const std::string& root) : path_(root + "/dv927-pdf-XXXXXX") {
    made_ = ::mkdtemp(path_.data()) != nullptr;
  }
  ~WorkFolder() {
    std::error_code ignored;
    if (made_) std::filesystem::remove_all(path_, ignored);
  }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;

  bool made() const { return made_; }
  std::string File(const char* name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool made_ = false;
};

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Ghostscript reads "%" in an output file name as a page-number template.
std::string LiteralOutputName(const std::string& path) {
  std::string name;
  for (const char ch : path) {
    name += ch;
    if (ch == '%') name += '%';
  }
  return name;
}

// What Ghostscript said, cut to the one line that tells most: the first
// that names an error, else the first; without its "GPL Ghostscript N:".
std::string GhostscriptSaid(const std::string& words) {
  constexpr std::size_t kShownLength = 120;
  std::istringstream lines(words.substr(0, 4096));
  std::string first;
  std::string error;
  for (std::string line; std::getline(lines, line);) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r' || line.back() == '.'))
      line.pop_back();
    if (line.empty()) continue;
    if (first.empty()) first = line;
    if (error.empty() && (line.find("rror") != std::string::npos)) error = line;
  }
  std::string said = error.empty() ? first : error;
  if (said.starts_with("GPL Ghostscript")) {
    if (const auto colon = said.find(": "); colon != std::string::npos) said.erase(0, colon + 2);
  }
  if (said.size() > kShownLength) said = said.substr(0, kShownLength) + "...";
  return said;
}

// Ghostscript's environment: ours, with its temporary files in the folder.
std::vector<std::string> GhostscriptEnvironment(const std::string& folder) {
  std::vector<std::string> variables;
  for (char** entry = environ; entry && *entry; ++entry)
    if (std::strncmp(*entry, "TMPDIR=", 7) != 0) variables.emplace_back(*entry);
  variables.push_back("TMPDIR=" + folder);
  return variables;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Runs gs on the folder's report.ps into its report.pdf, its words into
// gs.txt; empty, or why it did not run to a good end.
std::string RunGhostscript(const std::string& gs, const WorkFolder& folder) {
  std::vector<std::string> args = {gs,
                                   "-q",
                                   "-dSAFER",
                                   "-dBATCH",
                                   "-dNOPAUSE",
                                   "-sDEVICE=pdfwrite",
                                   "-sOutputFile=" + LiteralOutputName(folder.File("report.pdf")),
                                   "-f",
                                   folder.File("report.ps")};
  std::vector<std::string> variables = GhostscriptEnvironment(folder.path());
  std::vector<char*> argv = Pointers(args);
  std::vector<char*> envp = Pointers(variables);

  // Ghostscript reads no keyboard, and what it says is ours to sum up.
  const std::string words = folder.File("gs.txt");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, words.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, gs.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return "cannot start Ghostscript (" + std::string(std::strerror(spawned)) + ")";

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR)
      return "lost track of Ghostscript (" + std::string(std::strerror(errno)) + ")";
  }
  if (WIFSIGNALED(status))
    return "Ghostscript was stopped by signal " + std::to_string(WTERMSIG(status));
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  const std::string said = GhostscriptSaid(ReadFile(words));
  return "Ghostscript could not make the PDF" + (said.empty() ? "" : " (" + said + ")");
}

bool IsBlank(char ch) {
  return ch == ' ' || ch == '\r' || ch == '\n' || ch == '\t' || ch == '\f' || ch == '\0';
}

}  // namespace

bool IsWholePdf(std::string_view bytes) {
  if (!bytes.starts_with("%PDF-")) return false;
  constexpr std::string_view kStartXref = "startxref";
  const auto start = bytes.rfind(kStartXref);
  if (start == std::string_view::npos) return false;
  std::size_t at = start + kStartXref.size();
  while (at < bytes.size() && IsBlank(bytes[at])) ++at;
  std::size_t offset = 0;
  const std::size_t digits = at;
  while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && at - digits < 19)
    offset = offset * 10 + static_cast<std::size_t>(bytes[at++] - '0');
  if (at == digits || offset >= start) return false;
  while (at < bytes.size() && IsBlank(bytes[at])) ++at;
  if (bytes.substr(at, 5) != "%%EOF") return false;
  for (at += 5; at < bytes.size(); ++at)
    if (!IsBlank(bytes[at])) return false;
  return true;
}

MadePdf MakePdf(const std::string& postscript, const std::string& search_path) {
  const std::string gs = FindGhostscript(search_path);
  if (gs.empty())
    return {{},
            "a PDF needs Ghostscript (the gs program, Debian package ghostscript), which is not "
            "installed; print to a .ps file instead"};

  // Whatever fails in the temporary folder, the cure is room there.
  const std::string root = TemporaryRoot();
  const std::string cure = "; see that " + root + " has room, or set TMPDIR to a folder that has";
  const WorkFolder folder(root);
  if (!folder.made())
    return {{}, "cannot make a folder for Ghostscript in " + root + " (" +
                    std::strerror(errno) + ")" + cure};
  if (!WriteFile(folder.File("report.ps"), postscript))
    return {{}, "cannot write the PostScript for Ghostscript in " + root + cure};

  if (const std::string failed = RunGhostscript(gs, folder); !failed.empty())
    return {{}, failed + cure};
  MadePdf made;
  made.bytes = ReadFile(folder.File("report.pdf"));
  if (!IsWholePdf(made.bytes)) {
    made.bytes.clear();
    made.failure = "Ghostscript ended without a whole PDF" + cure;
  }
  return made;
}

}  // namespace dorvak::cli
