#include "platform/printing/cups_printer.h"

#include <cups/cups.h>  // for the types and signatures of the calls below
#include <signal.h>     // for sigprocmask, sigtimedwait

#include <cstring>  // for strcmp

#include "platform/host/shared_library.h"

namespace platform {
namespace {

// How long a connection attempt to the server may take before the printer
// counts as not responding.
constexpr int kConnectMilliseconds = 10000;

// libcups is loaded on the first job only: linked in, it and the 35
// libraries it needs were most of every run's start-up time.
struct CupsCalls {
  decltype(&::cupsSetPasswordCB2) SetPasswordCB2 = nullptr;
  decltype(&::cupsSetServer) SetServer = nullptr;
  decltype(&::cupsServer) Server = nullptr;
  decltype(&::ippPort) IppPort = nullptr;
  decltype(&::cupsEncryption) Encryption = nullptr;
  decltype(&::httpConnect2) HttpConnect2 = nullptr;
  decltype(&::httpClose) HttpClose = nullptr;
  decltype(&::cupsGetNamedDest) GetNamedDest = nullptr;
  decltype(&::cupsFreeDests) FreeDests = nullptr;
  decltype(&::cupsGetOption) GetOption = nullptr;
  decltype(&::cupsCreateJob) CreateJob = nullptr;
  decltype(&::cupsStartDocument) StartDocument = nullptr;
  decltype(&::cupsWriteRequestData) WriteRequestData = nullptr;
  decltype(&::cupsFinishDocument) FinishDocument = nullptr;
  decltype(&::cupsCancelJob2) CancelJob2 = nullptr;
};

struct LoadedCups {
  SharedLibrary library{"libcups.so.2"};
  CupsCalls calls;
  bool complete = false;

  LoadedCups() {
    complete = library.loaded() && library.Bind(calls.SetPasswordCB2, "cupsSetPasswordCB2") &&
               library.Bind(calls.SetServer, "cupsSetServer") &&
               library.Bind(calls.Server, "cupsServer") && library.Bind(calls.IppPort, "ippPort") &&
               library.Bind(calls.Encryption, "cupsEncryption") &&
               library.Bind(calls.HttpConnect2, "httpConnect2") &&
               library.Bind(calls.HttpClose, "httpClose") &&
               library.Bind(calls.GetNamedDest, "cupsGetNamedDest") &&
               library.Bind(calls.FreeDests, "cupsFreeDests") &&
               library.Bind(calls.GetOption, "cupsGetOption") &&
               library.Bind(calls.CreateJob, "cupsCreateJob") &&
               library.Bind(calls.StartDocument, "cupsStartDocument") &&
               library.Bind(calls.WriteRequestData, "cupsWriteRequestData") &&
               library.Bind(calls.FinishDocument, "cupsFinishDocument") &&
               library.Bind(calls.CancelJob2, "cupsCancelJob2");
  }
};

// Loaded once, on first use; nothing when the library or a call is missing.
const CupsCalls* Cups() {
  static const LoadedCups loaded;
  return loaded.complete ? &loaded.calls : nullptr;
}

struct HttpClose {
  void operator()(http_t* http) const { Cups()->HttpClose(http); }
};
using UniqueHttp = std::unique_ptr<http_t, HttpClose>;

struct DestFree {
  void operator()(cups_dest_t* dest) const { Cups()->FreeDests(1, dest); }
};
using UniqueDest = std::unique_ptr<cups_dest_t, DestFree>;

// The program owns the terminal: libcups must never prompt on it for a
// password. A server that wants one refuses the job instead.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

UniqueHttp Connect(const CupsCalls& cups, const std::string& server) {
  cups.SetPasswordCB2(NoPassword, nullptr);
  // cupsSetServer also takes "host:port" apart and sets the port.
  if (!server.empty()) cups.SetServer(server.c_str());
  return UniqueHttp(cups.HttpConnect2(cups.Server(), cups.IppPort(), nullptr, AF_UNSPEC,
                                      cups.Encryption(), 1, kConnectMilliseconds, nullptr));
}

bool OptionIs(const CupsCalls& cups, const cups_dest_t& dest, const char* name,
              const char* value) {
  const char* found = cups.GetOption(name, dest.num_options, dest.options);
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
  const CupsCalls* cups = Cups();
  library_missing_ = cups == nullptr;
  if (!cups) return false;
  UniqueHttp http = Connect(*cups, server_);
  if (!http) return false;
  UniqueDest dest(cups->GetNamedDest(
      http.get(), destination_.empty() ? nullptr : destination_.c_str(), nullptr));
  if (!dest) return false;
  // IPP printer-state 5 is "stopped": jobs would only wait in the queue.
  if (OptionIs(*cups, *dest, "printer-is-accepting-jobs", "false") ||
      OptionIs(*cups, *dest, "printer-state", "5"))
    return false;
  queue_ = dest->name;
  connection_ = std::make_unique<Connection>(Connection{std::move(http)});
  return true;
}

void CupsPrinter::Append(std::string_view bytes) { pending_.append(bytes); }

DosError CupsPrinter::Submit(const std::string& title) {
  if (!connection_) return DosError::kDeviceWriteFault;
  HoldBrokenPipe hold;
  // Loaded, since a connection exists.
  const CupsCalls& cups = *Cups();
  http_t* http = connection_->http.get();
  const int job = cups.CreateJob(http, queue_.c_str(), title.c_str(), 0, nullptr);
  if (job <= 0) return DosError::kDeviceWriteFault;
  bool sent = cups.StartDocument(http, queue_.c_str(), job, title.c_str(), CUPS_FORMAT_POSTSCRIPT,
                                 1) == HTTP_STATUS_CONTINUE;
  sent = sent &&
         cups.WriteRequestData(http, pending_.data(), pending_.size()) == HTTP_STATUS_CONTINUE;
  sent = sent && cups.FinishDocument(http, queue_.c_str()) == IPP_STATUS_OK;
  if (!sent) {
    // The connection may be mid-request: cancel on a fresh one, so that no
    // part of the report stays queued.
    if (UniqueHttp fresh = Connect(cups, server_))
      cups.CancelJob2(fresh.get(), queue_.c_str(), job, 1);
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
  if (library_missing_) text += kCupsMissingText;
  return text;
}

}  // namespace platform
