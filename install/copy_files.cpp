#include "install/copy_files.h"

#include <cstdint>  // for uint8_t
#include <string>   // for string
#include <vector>   // for vector

#include "console/console_conventions.h"
#include "install/choice_key.h"
#include "install/install_screen.h"
#include "install/io_stop.h"
#include "platform/console.h"
#include "platform/dos/dos_files.h"

namespace dorvak {
platform::MaybeEnd CopyDistributionFiles(Pc& pc, char source, char destination) {
  pc.console.WriteLine("Copying files ...");
  for (std::size_t i = 0; i < kDistributionFiles.size(); ++i) {
    if (i > 0) pc.console.WriteLine();  // ends the line of the file before
    const DistributionFile& file = kDistributionFiles[i];
    const std::string from = std::string(1, source) + std::string(file.source);
    const std::string to = std::string(1, destination) + std::string(file.destination);
    pc.console.Write("   " + from + "  =>  " + to);
    if (auto end = CopyOneFile(pc, from, to)) return end;
  }
  return std::nullopt;
}

platform::MaybeEnd CopyOneFile(Pc& pc, std::string_view source, std::string_view destination) {
  auto from = pc.files.OpenReadWrite(source);
  if (!from) {
    Beep(pc);
    SetPlainColours(pc, kWhite);
    pc.console.Write("  ! File missing -- press any key");
    ReadChoiceKey(pc);
    SetPlainColours(pc, kYellow);
    return std::nullopt;
  }
  // Two drives mapped to one folder: the file is in place already, and
  // creating the destination would empty it.
  if (pc.files.SameFile(source, destination)) return StopOn(from->Close());
  // Written beside the old copy and put in its place only when complete: a
  // failed or interrupted re-install keeps the working installation.
  auto to = pc.files.CreateReplacing(destination);
  if (!to) return StopOn(to.error());

  std::vector<std::uint8_t> block(kCopyBlockBytes);
  std::size_t got = 0;
  do {
    auto read = from->Read(block);
    if (!read) return StopOn(read.error());
    got = *read;
    if (got > 0) {
      const std::string_view bytes(reinterpret_cast<const char*>(block.data()), got);
      if (auto end = StopOn(to->Write(bytes))) return end;
    }
  } while (got == kCopyBlockBytes);

  // The program must stay runnable after the copy. Only the read, write and
  // run bits go over: a set-user-id bit would otherwise land on a file now
  // owned by whoever installs.
  constexpr unsigned kPermissionBits = 0777;
  if (auto end = StopOn(to->SetHostMode(from->HostMode() & kPermissionBits))) return end;
  if (auto end = StopOn(from->Close())) return end;
  return StopOn(to->Close());
}

}  // namespace dorvak
