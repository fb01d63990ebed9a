// A CUPS server of the test's own: cupsd in the foreground with its
// configuration, spool, logs and socket in a temporary folder, and queues
// whose backend keeps each job's bytes as a file, so that a test can read
// exactly what a printer would have received.
#pragma once

#include <sys/types.h>  // for pid_t

#include <chrono>      // for seconds
#include <cstdint>     // for uintmax_t
#include <filesystem>  // for path
#include <optional>    // for optional
#include <string>      // for string
#include <vector>      // for vector

#include "tests/support/test_pc.h"

namespace testing_support {

class PrivateCupsd {
 public:
  // Why a private server cannot run here (no cupsd, no CUPS programs), or
  // nothing when it can.
  static std::optional<std::string> Unavailable();

  // Starts the server and waits until it answers; started() tells.
  PrivateCupsd();
  ~PrivateCupsd();  // stops the server
  PrivateCupsd(const PrivateCupsd&) = delete;
  PrivateCupsd& operator=(const PrivateCupsd&) = delete;

  bool started() const { return pid_ > 0; }
  // What CUPS_SERVER must hold for clients and libcups to reach it.
  std::string server() const { return (folder_.path() / "cups.sock").string(); }
  // Why it did not start, with the end of its error log.
  std::string Log() const;

  // A raw queue on the keeping backend, accepting and enabled.
  bool AddQueue(const std::string& queue);
  // An administration command (lpadmin, cupsdisable, cupsenable, cupsreject,
  // cupsaccept...) run against this server; true when it succeeds.
  bool Run(const std::vector<std::string>& argv) const;
  // Stops the server now, for a test of a server that goes away.
  void Stop();
  // Ends the server at once, as a crash does: every connection drops,
  // mid-request or not.
  void Crash();
  // The bytes of job documents the server has taken in so far, finished or
  // not: a job that is still streaming shows here.
  std::uintmax_t SpooledBytes() const;

  struct Job {
    int id = 0;
    std::string title;
    std::string format;
  };
  // Every job the queue has held, finished or not.
  std::vector<Job> Jobs(const std::string& queue) const;
  // The bytes the queue's printer received for a job, once the job is done;
  // nothing when it does not finish in time.
  std::optional<std::string> Printed(const std::string& queue, int job,
                                     std::chrono::seconds patience = std::chrono::seconds(30)) const;

 private:
  std::filesystem::path OutputFolder(const std::string& queue) const;

  TempFolder folder_;
  pid_t pid_ = -1;
};

}  // namespace testing_support
