#include "platform/cups_printer.h"

#include <cups/cups.h>  // for httpConnect2, cupsGetNamedDest, cupsCreateJob
#include <signal.h>     // for sigprocmask, sigtimedwait

#include <cstring>  // for strcmp

namespace platform {
namespace {

// How long a connection attempt to the server may take before the printer
// counts as not responding.
constexpr int kConnectMilliseconds = 10000;

struct HttpClose {
  void operator()(http_t* http) const { httpClose(http); }
};
using UniqueHttp = std::unique_ptr<http_t, HttpClose>;

struct DestFree {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using UniqueDest = std::unique_ptr<cups_dest_t, DestFree>;

// The program owns the terminal: libcups must never prompt on it for a
// password. A server that wants one refuses the job instead.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

UniqueHttp Connect(const std::string& server) {
  cupsSetPasswordCB2(NoPassword, nullptr);
  // cupsSetServer also takes "host:port" apart and sets the port.
  if (!server.empty()) cupsSetServer(server.c_str());
  return UniqueHttp(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                 kConnectMilliseconds, nullptr));
}

bool OptionIs(const cups_dest_t& dest, const char* name, const char* value) {
  const char* found = cupsGetOption(name, dest.num_options, dest.options);
  return found != nullptr && std::strcmp(found, value) == 0;
}

// A server that drops the connection mid-request must not kill the program
// with SIGPIPE: the failed write is reported instead. The signal is held
// back while the job is sent and any pending one discarded afterwards.
class HoldBrokenPipe {
 public:
  HoldBrokenPipe() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    held_ = pthread_sigmask(SIG_BLOCK, &pipe, &previous_) == 0;
  }
  ~HoldBrokenPipe() {
    if (!held_) return;
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    const timespec no_wait{0, 0};
    while (sigtimedwait(&pipe, nullptr, &no_wait) == SIGPIPE) {
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  HoldBrokenPipe(const HoldBrokenPipe&) = delete;
  HoldBrokenPipe& operator=(const HoldBrokenPipe&) = delete;

 private:
  sigset_t previous_{};
  bool held_ = false;
};

}  // namespace

struct CupsPrinter::Connection {
  UniqueHttp http;
};

CupsPrinter::CupsPrinter(std::string server, std::string destination)
    : server_(std::move(server)), destination_(std::move(destination)) {}

CupsPrinter::~CupsPrinter() = default;

bool CupsPrinter::Ready() {
  if (connection_) return true;
  UniqueHttp http = Connect(server_);
  if (!http) return false;
  UniqueDest dest(cupsGetNamedDest(http.get(), destination_.empty() ? nullptr : destination_.c_str(),
                                   nullptr));
  if (!dest) return false;
  // IPP printer-state 5 is "stopped": jobs would only wait in the queue.
  if (OptionIs(*dest, "printer-is-accepting-jobs", "false") ||
      OptionIs(*dest, "printer-state", "5"))
    return false;
  queue_ = dest->name;
  connection_ = std::make_unique<Connection>(Connection{std::move(http)});
  return true;
}

void CupsPrinter::Append(std::string_view bytes) { pending_.append(bytes); }

DosError CupsPrinter::Submit(const std::string& title) {
  if (!connection_) return DosError::kDeviceWriteFault;
  HoldBrokenPipe hold;
  http_t* http = connection_->http.get();
  const int job = cupsCreateJob(http, queue_.c_str(), title.c_str(), 0, nullptr);
  if (job <= 0) return DosError::kDeviceWriteFault;
  bool sent = cupsStartDocument(http, queue_.c_str(), job, title.c_str(), CUPS_FORMAT_POSTSCRIPT,
                                1) == HTTP_STATUS_CONTINUE;
  sent = sent && cupsWriteRequestData(http, pending_.data(), pending_.size()) == HTTP_STATUS_CONTINUE;
  sent = sent && cupsFinishDocument(http, queue_.c_str()) == IPP_STATUS_OK;
  if (!sent) {
    // The connection may be mid-request: cancel on a fresh one, so that no
    // part of the report stays queued.
    if (UniqueHttp fresh = Connect(server_)) cupsCancelJob2(fresh.get(), queue_.c_str(), job, 1);
    connection_.reset();
    return DosError::kDeviceWriteFault;
  }
  job_id_ = job;
  pending_.clear();
  connection_.reset();
  return DosError::kNone;
}

std::string CupsPrinter::Whereabouts() const {
  std::string text = "CUPS destination ";
  text += queue_.empty() ? (destination_.empty() ? std::string("(default)") : destination_) : queue_;
  if (job_id_ > 0) text += ", job " + std::to_string(job_id_);
  return text;
}

}  // namespace platform
