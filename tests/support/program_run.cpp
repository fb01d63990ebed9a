/*
 * Runs a program in a forked child with its standard streams redirected, waits for it to end and
 * returns the exit code with the text it printed. The child writes to two files in a fresh
 * temporary folder, so the parent can wait first and read afterwards; with pipes, a child that
 * printed much would block until somebody read. The folder is removed before the result is
 * returned.
 */
#include "tests/support/program_run.h"

#include <fcntl.h>     // for open
#include <sys/wait.h>  // for waitpid
#include <unistd.h>    // for fork, execve, dup2, chdir, pipe

#include <cstdlib>  // for getenv, mkdtemp
#include <fstream>  // for ifstream
#include <sstream>  // for ostringstream

namespace testing_support {
namespace {

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

ProgramResult RunProgram(const ProgramOptions& options) {
  std::string folder_template = (std::filesystem::temp_directory_path() / "dvrun-XXXXXX").string();
  const std::filesystem::path folder = ::mkdtemp(folder_template.data());
  const std::string out_path = (folder / "out").string();
  const std::string err_path = (folder / "err").string();

  std::map<std::string, std::string> environment = options.environment;
  if (!environment.count("PATH")) {
    const char* path = std::getenv("PATH");
    environment["PATH"] = path ? path : "/usr/bin:/bin";
  }
  // envp holds pointers into env_texts, and argv into args. The strings are therefore complete
  // before a pointer is taken, and both vectors must stay unchanged until execve.
  std::vector<std::string> env_texts;
  for (const auto& [name, value] : environment) env_texts.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (auto& text : env_texts) envp.push_back(text.data());
  envp.push_back(nullptr);
  std::vector<std::string> args = options.argv;
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  ProgramResult result;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    // The pipe takes the place of the output file on descriptor 1, so result.out comes back empty
    // in this case.
    if (int ends[2]; options.closed_pipe_out) {
      if (::pipe(ends) != 0) ::_exit(126);
      ::close(ends[0]);
      ::dup2(ends[1], 1);
    }
    ::dup2(err, 2);
    ::setsid();  // no controlling terminal either
    if (!options.working_directory.empty() && ::chdir(options.working_directory.c_str()) != 0)
      ::_exit(126);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  // A program ended by a signal keeps the exit code -1. 126 can mean that the child's set-up
  // failed, 127 that execve did.
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    result.exit_code = WEXITSTATUS(status);
  result.out = Slurp(out_path);
  result.err = Slurp(err_path);
  std::filesystem::remove_all(folder);
  return result;
}

}  // namespace testing_support
