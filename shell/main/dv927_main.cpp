// DV927: the assessment program, in the user's terminal. It takes no
// arguments; the exit code is 0 on a normal end, the DOS error code after a
// run-time error.
#include <cstdio>  // for fprintf
#include <string>  // for string

#include "platform/console.h"
#include "platform/dos_files.h"
#include "platform/environment.h"
#include "platform/graphics_device.h"
#include "platform/pc.h"
#include "platform/program_end.h"
#include "platform/terminal.h"
#include "shell/startup.h"

int main() {
  platform::ProcessEnvironment environment;
  std::string why;
  auto session = platform::TerminalSession::Open(environment, &why);
  if (!session) {
    std::fprintf(stderr, "dv927: %s; run it in a terminal window.\n", why.c_str());
    return 1;
  }
  platform::DosFileSystem files = platform::DosFileSystem::FromEnvironment(environment);
  auto graphics = platform::MakeTerminalGraphics(*session, environment);
  platform::Console console;
  session->Attach(console);
  platform::Pc pc{console,     session->keyboard(), session->speaker(), session->clock(),
                  environment, files,               *graphics};
  const platform::ProgramEnd end = dorvak::MainLoop(pc);
  session->Finish(console, end);
  return end.exit_code;
}
