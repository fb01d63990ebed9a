#include <fcntl.h>     // for open, fcntl
#include <signal.h>    // for sigprocmask
#include <sys/stat.h>  // for fstat, fchmod
#include <termios.h>   // for tcgetattr, tcsetattr
#include <unistd.h>    // for read, write, pread, rename, unlink, getpid, lseek

#include <cerrno>   // for errno
#include <cstdlib>  // for random

#include "platform/characters/cp437.h"  // for Cp437ToUtf8
#include "platform/dos/dos_file_impl.h"
#include "platform/dos/dos_file.h"

namespace platform {

using dos_host::FromErrno;
using dos_host::Operation;

int WriteFully(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  dos_host::UniqueFd owned(fd);
  return ::fsync(fd) == 0 ? 0 : errno;
}

namespace {

// Holds nest: the signals are let through again when the last one ends.
int hold_depth = 0;
sigset_t mask_before_holds;

// Copies the whole of `from` (read from its start) into `to` from its start,
// cutting `to` to that length; 0 or the errno.
int CopyAll(int from, int to) {
  if (::ftruncate(to, 0) != 0 || ::lseek(to, 0, SEEK_SET) != 0) return errno;
  std::string block(65536, '\0');
  off_t offset = 0;
  for (;;) {
    const ssize_t got = ::pread(from, block.data(), block.size(), offset);
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) break;
    if (const int error =
            WriteFully(to, std::string_view(block.data(), static_cast<std::size_t>(got)));
        error != 0)
      return error;
    offset += got;
  }
  return ::fsync(to) == 0 ? 0 : errno;
}

// The existing regular file `target` opened again for writing, or -1 (errno).
int OpenForCopy(const std::string& target) {
  const int opened = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (opened < 0) return -1;
  struct stat info {};
  if (::fstat(opened, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int error = S_ISREG(info.st_mode) ? errno : EINVAL;
    ::close(opened);
    errno = error;
    return -1;
  }
  return opened;
}

// Copies the whole of `from` into the existing file `target`, which keeps its
// identity: its links, owner and mode. Its old bytes are kept beside it first,
// and put back should the copy fail midway, so that its other names never
// hold part of a file; without room for them nothing is touched.
int CopyInto(int from, const std::string& target) {
  const int old_fd = ::open(target.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (old_fd < 0) return errno;
  dos_host::UniqueFd old(old_fd);
  const std::string kept_path = dos_host::ParentFolder(target) + "/.dorvak-" +
                                std::to_string(::getpid()) + "-" + std::to_string(random()) +
                                ".old";
  const int kept_fd = ::open(kept_path.c_str(),
                             O_RDWR | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
  if (kept_fd < 0) return errno;
  dos_host::UniqueFd kept(kept_fd);
  struct KeptFile {
    std::string path;
    ~KeptFile() { ::unlink(path.c_str()); }
  } erase_kept{kept_path};
  if (const int error = CopyAll(old.get(), kept.get()); error != 0) return error;

  const int opened = OpenForCopy(target);
  if (opened < 0) return errno;
  dos_host::UniqueFd to(opened);
  int error = CopyAll(from, to.get());
  if (error == 0) error = to.Close();
  if (error == 0) return 0;
  // The old bytes go back through a descriptor of their own: the one that
  // failed may fail again.
  to.Close();
  if (const int again = OpenForCopy(target); again >= 0) {
    dos_host::UniqueFd restore(again);
    if (CopyAll(kept.get(), restore.get()) == 0) restore.Close();
  }
  return error;
}

}  // namespace

EndingSignalsHold::EndingSignalsHold() {
  if (hold_depth++ > 0) return;
  sigset_t ending;
  sigemptyset(&ending);
  for (const int signal_number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) sigaddset(&ending, signal_number);
  sigprocmask(SIG_BLOCK, &ending, &mask_before_holds);
}

EndingSignalsHold::~EndingSignalsHold() {
  if (--hold_depth > 0) return;
  sigprocmask(SIG_SETMASK, &mask_before_holds, nullptr);
}

DosFile::Impl::~Impl() {
  if (replacement && !replacement->done) {
    fd.Close();
    ::unlink(replacement->temporary.c_str());
  }
}

int DosFile::Impl::PutInPlace() {
  Replacement& r = *replacement;
  if (r.in_place) {
    if (CopyInto(fd.get(), r.target) == 0) {
      ::unlink(r.temporary.c_str());
      r.done = true;
      return 0;
    }
    // The old file is no longer whole, the new content is: it takes the old
    // file's place after all, as its own file.
  }
  if (::rename(r.temporary.c_str(), r.target.c_str()) != 0) return errno;
  r.done = true;
  SyncFolder(dos_host::ParentFolder(r.target));
  return 0;
}

std::unique_ptr<DosFile::Impl> DosFile::Impl::ForFile(dos_host::UniqueFd fd, bool readable,
                                                      bool writable, bool write_protected) {
  auto impl = std::make_unique<Impl>();
  impl->kind = Kind::kFile;
  impl->fd = std::move(fd);
  impl->readable = readable;
  impl->writable = writable;
  impl->write_protected = write_protected;
  return impl;
}

std::unique_ptr<DosFile::Impl> DosFile::Impl::ForDevice(std::vector<std::string> host_paths) {
  auto impl = std::make_unique<Impl>();
  impl->kind = Kind::kDevice;
  impl->readable = true;
  impl->writable = true;
  impl->device_paths = std::move(host_paths);
  return impl;
}

std::unique_ptr<DosFile::Impl> DosFile::Impl::ForNull() {
  auto impl = std::make_unique<Impl>();
  impl->kind = Kind::kNull;
  impl->readable = true;
  impl->writable = true;
  return impl;
}

std::unique_ptr<DosFile::Impl> DosFile::Impl::ForCups(std::unique_ptr<CupsPrinter> printer,
                                                      std::vector<std::string> fallback_paths) {
  auto impl = ForDevice(std::move(fallback_paths));
  impl->cups_only = impl->device_paths.empty();
  impl->cups = std::move(printer);
  return impl;
}

DosError DosFile::Impl::Flush() {
  if (pending.empty()) return DosError::kNone;
  const int error = WriteFully(fd.get(), pending);
  // What could not be written is dropped: the caller has the error, and a
  // later flush must not write a stale piece behind newer bytes.
  pending.clear();
  return error == 0 ? DosError::kNone : FromErrno(error, Operation::kWrite);
}

DosError DosFile::Impl::WriteToDevice(std::string_view bytes) {
  if (cups && !fd.valid() && !cups_engaged) {
    bool local_device = false;
    for (const auto& candidate : device_paths)
      local_device = local_device || ::access(candidate.c_str(), F_OK) == 0;
    if (cups_only || !local_device) {
      // The printer check: the server is asked again on every try.
      if (!cups->Ready()) return DosError::kDeviceWriteFault;
      cups_engaged = true;
    }
  }
  if (cups_engaged) {
    cups->Append(bytes);
    return DosError::kNone;
  }
  if (!fd.valid()) {
    std::string path = device_paths.empty() ? std::string() : device_paths.back();
    for (const auto& candidate : device_paths)
      if (::access(candidate.c_str(), F_OK) == 0) {
        path = candidate;
        break;
      }
    // Opened without blocking, so that a serial port waiting for its modem
    // lines cannot hang the program; writes block again as usual.
    const int opened = path.empty() ? -1
                                    : ::open(path.c_str(),
                                             O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (opened < 0) return DosError::kDeviceWriteFault;
    fd = dos_host::UniqueFd(opened);
    device_path_open = path;
    const int flags = ::fcntl(opened, F_GETFL);
    if (flags >= 0) ::fcntl(opened, F_SETFL, flags & ~O_NONBLOCK);
    // A serial line's output processing would turn each LF into CR LF: the
    // bytes go out as they are written.
    termios line{};
    if (::tcgetattr(opened, &line) == 0 && (line.c_oflag & OPOST) != 0) {
      line.c_oflag &= ~static_cast<tcflag_t>(OPOST);
      ::tcsetattr(opened, TCSANOW, &line);
    }
  }
  if (WriteFully(fd.get(), bytes) != 0) {
    // Closed, so that the next write opens the device again for real.
    fd.Close();
    return DosError::kDeviceWriteFault;
  }
  return DosError::kNone;
}

DosFile::DosFile() = default;
// A replacement that was not closed is dropped, not put in place: it may be
// incomplete. A CUPS job is handed over by Close() alone: a port dropped on
// the way out of an error leaves nothing queued.
static void DropOrClose(DosFile& file, std::unique_ptr<DosFile::Impl>& impl) {
  if (impl && impl->replacement) {
    impl.reset();
    return;
  }
  if (impl) impl->cups.reset();
  file.Close();
}

DosFile::~DosFile() { DropOrClose(*this, impl_); }
DosFile::DosFile(DosFile&&) noexcept = default;
DosFile& DosFile::operator=(DosFile&& other) noexcept {
  if (this != &other) {
    DropOrClose(*this, impl_);
    impl_ = std::move(other.impl_);
    closed_whereabouts_ = std::move(other.closed_whereabouts_);
  }
  return *this;
}
DosFile::DosFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

bool DosFile::IsOpen() const { return impl_ != nullptr; }
bool DosFile::IsDevice() const { return impl_ && impl_->kind != Impl::Kind::kFile; }

IoResult<std::size_t> DosFile::Read(std::span<std::uint8_t> buffer) {
  if (!impl_) return DosError::kFileNotOpen;
  if (!impl_->readable) return DosError::kFileNotOpenForInput;
  // Devices are written to; reading one gives the end at once.
  if (impl_->kind != Impl::Kind::kFile) return std::size_t{0};
  if (const DosError error = impl_->Flush(); error != DosError::kNone) return error;
  // A block read fills the buffer unless the file ends first, as on DOS;
  // the host may hand a file over in shorter pieces (pipes, network file
  // systems), and a short count would read as the end of the file.
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    const ssize_t got = ::read(impl_->fd.get(), buffer.data() + filled, buffer.size() - filled);
    if (got == 0) break;
    if (got > 0) {
      filled += static_cast<std::size_t>(got);
      auto& unread = impl_->unread_since_open;
      if (unread && static_cast<std::uint64_t>(got) <= *unread) {
        *unread -= static_cast<std::uint64_t>(got);
        if (*unread == 0) break;
      } else {
        unread.reset();  // the file grew: read on until the host says it ends
      }
    } else if (errno != EINTR) {
      return FromErrno(errno, Operation::kRead);
    }
  }
  return filled;
}

IoResult<std::string> DosFile::ReadAll() {
  std::string text;
  std::vector<std::uint8_t> block(65536);
  for (;;) {
    auto got = Read(block);
    if (!got) return got.error();
    if (*got == 0) return text;
    text.append(reinterpret_cast<const char*>(block.data()), *got);
  }
}

DosError DosFile::Write(std::string_view bytes) {
  if (!impl_) return DosError::kFileNotOpen;
  if (!impl_->writable) return DosError::kFileNotOpenForOutput;
  switch (impl_->kind) {
    case Impl::Kind::kNull: return DosError::kNone;
    case Impl::Kind::kDevice: return impl_->WriteToDevice(bytes);
    case Impl::Kind::kFile: break;
  }
  if (impl_->write_protected) return DosError::kDiskWriteProtected;
  if (impl_->pending.size() + bytes.size() <= Impl::kBufferBytes) {
    impl_->pending.append(bytes);
    return DosError::kNone;
  }
  if (const DosError error = impl_->Flush(); error != DosError::kNone) return error;
  if (bytes.size() < Impl::kBufferBytes) {
    impl_->pending.append(bytes);
    return DosError::kNone;
  }
  const int error = WriteFully(impl_->fd.get(), bytes);
  return error == 0 ? DosError::kNone : FromErrno(error, Operation::kWrite);
}

DosError DosFile::WriteLine(std::string_view text) {
  // One piece, so that a device gets the whole line in one write.
  std::string line(text);
  line += "\r\n";
  return Write(line);
}

DosError DosFile::Close() {
  if (!impl_) return DosError::kFileNotOpen;
  std::unique_ptr<Impl> impl = std::move(impl_);
  DosError result = impl->kind == Impl::Kind::kFile ? impl->Flush() : DosError::kNone;
  if (impl->cups_engaged)
    result = impl->cups ? impl->cups->Submit(impl->job_title) : DosError::kDeviceWriteFault;
  if (impl->replacement && result == DosError::kNone) {
    // On the disk whole, and closed, before it takes the old file's place: a
    // close that fails keeps the old file, and none can fail once the new
    // one is in place, which would call a saved file unsaved. (A copy into
    // the old file still reads from it; its close no longer matters then.)
    int error = ::fsync(impl->fd.get()) == 0 ? 0 : errno;
    if (error == 0 && !impl->replacement->in_place) error = impl->fd.Close();
    if (error == 0) error = impl->PutInPlace();
    if (error != 0) result = FromErrno(error, Operation::kWrite);
  }
  closed_whereabouts_ = impl->Whereabouts();
  const int close_error = impl->fd.Close();
  const bool replaced = impl->replacement && impl->replacement->done;
  if (result == DosError::kNone && close_error != 0 && !replaced)
    result = impl->kind == Impl::Kind::kFile ? FromErrno(close_error, Operation::kWrite)
                                             : DosError::kDeviceWriteFault;
  return result;
}

void DosFile::SetJobTitle(std::string_view title) {
  if (!impl_) return;
  // Job titles are UTF-8; DOS names are code page 437.
  std::string text;
  for (const char c : title) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte >= 0x80)
      text += Cp437ToUtf8(byte);
    else if (byte >= 0x20)
      text += c;
  }
  impl_->job_title = text;
}

std::string DosFile::Impl::Whereabouts() const {
  if (cups && (cups_engaged || cups->LibraryMissing())) return cups->Whereabouts();
  if (kind == Kind::kNull) return "NUL";
  return device_path_open;
}

std::string DosFile::Whereabouts() const {
  return impl_ ? impl_->Whereabouts() : closed_whereabouts_;
}

unsigned DosFile::HostMode() const {
  if (!impl_ || impl_->kind != Impl::Kind::kFile) return 0;
  struct stat info {};
  if (::fstat(impl_->fd.get(), &info) != 0) return 0;
  return static_cast<unsigned>(info.st_mode) & 07777U;
}

DosError DosFile::SetHostMode(unsigned mode) {
  if (!impl_) return DosError::kFileNotOpen;
  if (impl_->kind != Impl::Kind::kFile) return DosError::kNone;
  if (::fchmod(impl_->fd.get(), static_cast<mode_t>(mode & 07777U)) != 0)
    return FromErrno(errno, Operation::kWrite);
  return DosError::kNone;
}

}  // namespace platform
