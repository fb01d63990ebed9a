// A printer port that is a CUPS destination. The first write asks the
// server whether the destination takes jobs now (an unreachable server, an
// unknown destination, a stopped queue or one that rejects jobs is a printer
// that does not respond); the report is then kept whole and handed over as
// one job when the port is closed, so a job is queued whole or not at all.
#pragma once

#include <memory>       // for unique_ptr
#include <string>       // for string
#include <string_view>  // for string_view

#include "platform/dos_error.h"

namespace platform {

inline constexpr std::string_view kCupsMissingText =
    ": libcups.so.2 cannot be loaded (install the package libcups2)";

class CupsPrinter {
 public:
  // server: "host", "host:port" or a socket path; empty is the server the
  // CUPS client settings name. destination: empty is the default one.
  CupsPrinter(std::string server, std::string destination);
  ~CupsPrinter();
  CupsPrinter(const CupsPrinter&) = delete;
  CupsPrinter& operator=(const CupsPrinter&) = delete;

  // Asks the server again each time until it says yes.
  bool Ready();
  // Keeps the bytes for the job; only after Ready().
  void Append(std::string_view bytes);
  // One job, titled as given, of the kept bytes as application/postscript.
  // Anything that fails cancels the job: 160, the device write fault.
  DosError Submit(const std::string& title);
  // "CUPS destination NAME, job N" once submitted; the destination alone
  // before, with kCupsMissingText after it when libcups could not be loaded.
  std::string Whereabouts() const;
  // Ready() failed because libcups (loaded on the first job) is missing.
  bool LibraryMissing() const { return library_missing_; }

 private:
  struct Connection;

  std::string server_;
  std::string destination_;  // as asked for
  std::string queue_;        // the name the server gave, once Ready()
  std::unique_ptr<Connection> connection_;
  std::string pending_;
  int job_id_ = 0;
  bool library_missing_ = false;
};

}  // namespace platform
